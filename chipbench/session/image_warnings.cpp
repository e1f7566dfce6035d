// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/image_warnings.h"

#include <algorithm>

#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/size_text.h"

namespace chipbench {

namespace {

std::string Address(std::uint64_t address) {
  return "0x" + HexText(static_cast<std::uint32_t>(address), 6);
}

std::string Size(std::uint64_t bytes) {
  return SizeText(bytes, CurrentLanguage());
}

}  // namespace

std::string ImageWarningText(const ImageWarning& warning) {
  switch (warning.concern) {
    case ImageConcern::AllErased:
      return std::string(CatalogText(TextKey::WARNING_IMAGE_ERASED));
    case ImageConcern::Capsule:
      if (warning.capsule && warning.capsule->imageOffset) {
        return FillIn(CatalogText(TextKey::WARNING_IMAGE_CAPSULE),
                      {warning.capsule->kind, Address(*warning.capsule->imageOffset)});
      }
      return FillIn(CatalogText(TextKey::WARNING_IMAGE_UPDATE),
                    {warning.capsule ? warning.capsule->kind : std::string()});
    case ImageConcern::DescriptorSize:
      return FillIn(CatalogText(TextKey::WARNING_DESCRIPTOR_SIZE),
                    {Size(warning.claimedSize), Size(warning.chipSize)});
    case ImageConcern::RegionPastEnd:
      if (!warning.region) break;
      return FillIn(CatalogText(TextKey::WARNING_REGION_PAST_END),
                    {warning.region->title, Address(warning.region->from),
                     Address(warning.region->to), Size(warning.chipSize)});
  }
  return {};
}

std::optional<Message> ImageChecksQuestion(std::span<const std::uint8_t> image,
                                           std::uint64_t chipSize) {
  const std::vector<ImageWarning> warnings = CheckImageForChip(image, chipSize);
  if (warnings.empty()) return std::nullopt;
  std::string lines;
  for (const ImageWarning& warning : warnings) lines += "- " + ImageWarningText(warning) + "\n";
  lines.pop_back();
  return MainMessage(FillIn(CatalogText(TextKey::MSG_IMAGE_CHECKS), {lines}),
                     TextKey::MSG_IMAGE_CHECKS);
}

std::vector<std::string> LayoutWarnings(const FlashLayout& layout, std::uint64_t chipSize) {
  std::vector<std::string> lines;
  if (!layout.found) return lines;
  if (layout.flashSize && *layout.flashSize != chipSize) {
    ImageWarning size;
    size.concern = ImageConcern::DescriptorSize;
    size.claimedSize = *layout.flashSize;
    size.chipSize = chipSize;
    lines.push_back(ImageWarningText(size));
  }
  for (const FlashRegion& region : layout.regions) {
    if (region.to < chipSize) continue;
    ImageWarning past;
    past.concern = ImageConcern::RegionPastEnd;
    past.region = region;
    past.chipSize = chipSize;
    lines.push_back(ImageWarningText(past));
  }
  return lines;
}

std::string LayoutSummary(const FlashLayout& layout) {
  std::string text;
  for (const FlashRegion& region : layout.regions) {
    if (!text.empty()) text += ", ";
    text += region.title;
  }
  if (layout.mac) text += "; MAC " + MacText(*layout.mac);
  return FillIn(CatalogText(TextKey::STATUS_LAYOUT), {text});
}

std::optional<BoardGbe> GbeOf(std::span<const std::uint8_t> image) {
  const FlashLayout layout = ReadFlashLayout(image);
  const FlashRegion* gbe = layout.region("gbe");
  if (gbe == nullptr || gbe->to >= image.size()) return std::nullopt;
  return BoardGbe{*gbe, {image.begin() + gbe->from, image.begin() + gbe->to + 1}, layout.mac};
}

std::optional<Message> GbeChangeQuestion(const BoardGbe& board,
                                         std::span<const std::uint8_t> image) {
  const FlashRegion& region = board.region;
  // An image too short to reach the region leaves 0xFF there once padded.
  std::vector<std::uint8_t> written(board.bytes.size(), 0xFF);
  if (region.from < image.size()) {
    const std::size_t reach = std::min<std::size_t>(image.size() - region.from, written.size());
    std::copy_n(image.begin() + region.from, reach, written.begin());
  }
  if (written == board.bytes) return std::nullopt;
  // Without a descriptor's word on which bank is valid, the region's first bytes.
  const auto mac = [](const std::optional<MacAddress>& address,
                      const std::vector<std::uint8_t>& bytes) {
    MacAddress first{};
    std::copy_n(bytes.begin(), std::min(bytes.size(), first.size()), first.begin());
    return MacText(address.value_or(first));
  };
  const auto after = GbeOf(image);
  return MainMessage(
      FillIn(CatalogText(TextKey::MSG_GBE_CHANGES),
             {mac(board.mac, board.bytes), mac(after ? after->mac : std::nullopt, written)}),
      TextKey::MSG_GBE_CHANGES);
}

}  // namespace chipbench
