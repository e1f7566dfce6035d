// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/layout_command.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/cli/image_file.h"
#include "chipbench/layout/flash_descriptor.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/size_text.h"

namespace chipbench::cli {

namespace {

// Each column's text at the same width: "0x7F0000  ".
std::string Row(std::string_view title, std::string_view from, std::string_view to,
                std::string_view size) {
  std::string line(title);
  line.resize(std::max<std::size_t>(line.size() + 1, 21), ' ');
  const auto column = [&line](std::string_view text) {
    const std::size_t start = line.size();
    line += text;
    line.resize(std::max(line.size() + 1, start + 10), ' ');
  };
  column(from);
  column(to);
  return line.append(size).append("\n");
}

std::string Address(std::uint32_t address) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%06X", address);
  return text;
}

}  // namespace

LayoutOutcome RunLayout(const Arguments& arguments, std::ostream& out, std::ostream& err) {
  LayoutOutcome outcome;
  const ImageFormat format = arguments.format.value_or(FormatForPath(arguments.file));
  const LoadedImage image = LoadWholeImage(arguments.file, format, maxChipSize());
  if (!image.ok) {
    outcome.code = ExitCode::Usage;
    outcome.message = image.error;
    err << outcome.message << '\n';
    return outcome;
  }
  const FlashLayout layout = ReadFlashLayout(image.data);
  outcome.fields["found"] = layout.found;
  if (!layout.found) {
    outcome.code = ExitCode::CheckFailed;
    outcome.message = arguments.file + ": " + std::string(CatalogText(TextKey::LAYOUT_NONE));
    err << outcome.message << '\n';
    return outcome;
  }
  const Language language = CurrentLanguage();
  outcome.fields["flash_size"] = layout.flashSize ? Json(*layout.flashSize) : Json();
  Json regions = Json::array();
  std::string table;
  for (const FlashRegion& region : layout.regions) {
    regions.push_back({{"name", region.name},
                       {"title", region.title},
                       {"from", region.from},
                       {"to", region.to},
                       {"size", region.size()}});
    table += Row(region.title, Address(region.from), Address(region.to),
                 SizeText(region.size(), language));
  }
  outcome.fields["regions"] = regions;
  outcome.fields["mac"] = layout.mac ? Json(MacText(*layout.mac)) : Json();
  const std::vector<std::string> warnings = LayoutWarnings(layout, image.data.size());
  outcome.fields["warnings"] = warnings;
  if (!arguments.json) {
    if (layout.flashSize) {
      out << FillIn(CatalogText(TextKey::LAYOUT_FLASH_SIZE),
                    {SizeText(*layout.flashSize, language)})
          << '\n';
    }
    out << Row(CatalogText(TextKey::LAYOUT_REGION), CatalogText(TextKey::LAYOUT_FROM),
               CatalogText(TextKey::LAYOUT_TO), CatalogText(TextKey::LAYOUT_SIZE))
        << table;
    if (layout.mac) {
      out << FillIn(CatalogText(TextKey::LAYOUT_MAC), {MacText(*layout.mac)}) << '\n';
    }
  }
  for (const std::string& warning : warnings) err << "warning: " << warning << '\n';
  return outcome;
}

}  // namespace chipbench::cli
