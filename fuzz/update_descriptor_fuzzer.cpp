// SPDX-License-Identifier: GPL-3.0-or-later
// The update check on any downloaded body: the descriptor's evaluation, the message texts it
// leads to, and the whole check reading the body from a local file (no network).
// Input: the three installed firmware characters, then the body.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/text_catalogue.h"
#include "chipbench/update/update_check.h"
#include "chipbench/update/update_descriptor.h"
#include "fuzz/languages.h"
#include "fuzz/private_temp_dir.h"
#include "fuzz/require.h"
#include "fuzz/utf8_check.h"

namespace {

using chipbench::Language;
using chipbench::UpdateKind;

// The check keeps no more of a body than this.
constexpr std::size_t kKeptBytes = 4096;

// The message the check shows for a kind, or nothing.
std::optional<std::string> ExpectedMessage(UpdateKind kind, std::string_view body,
                                           const chipbench::FirmwareCharacters& installed,
                                           Language language) {
  switch (kind) {
    case UpdateKind::None:
      return std::nullopt;
    case UpdateKind::Program:
      return chipbench::UpdateProgramMessage(language, body[4], body[5]);
    case UpdateKind::Firmware:
      return chipbench::UpdateFirmwareMessage(language, installed, {body[6], body[7], body[8]});
  }
  fuzz::Require(false, "the evaluation gives one of the three kinds");
  return std::nullopt;
}

void CheckWholeCheck(std::string_view body, const chipbench::FirmwareCharacters& installed,
                     UpdateKind kind, Language language) {
  const std::filesystem::path file = fuzz::PrivateTempDir() / "update.dat";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    fuzz::Require(static_cast<bool>(out.flush()), "the body file is written");
  }
  chipbench::SetCurrentLanguage(language);
  chipbench::UpdateCheck check;
  check.url = "file://" + file.string();
  check.installedFirmware = installed;
  int shown = 0;
  const std::optional<std::string> expected = ExpectedMessage(kind, body, installed, language);
  check.showMessage = [&](std::string_view caption, std::string_view text, chipbench::BoxKind box) {
    ++shown;
    fuzz::Require(caption == chipbench::CatalogText(chipbench::TextKey::CAPTION_MAIN, language),
                  "the update message has the main caption");
    fuzz::Require(box == chipbench::BoxKind::Information, "the update message informs");
    fuzz::Require(expected && text == *expected, "the check shows the message of its kind");
  };
  chipbench::RunUpdateCheck(check);
  fuzz::Require(shown == (expected ? 1 : 0), "the check shows a message only for something newer");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  chipbench::FirmwareCharacters installed{};
  std::copy_n(input.begin(), std::min<std::size_t>(input.size(), 3), installed.begin());
  const std::string_view body = input.substr(std::min<std::size_t>(input.size(), 3));

  const UpdateKind kind = chipbench::EvaluateDescriptor(body, installed);
  fuzz::Require(
      kind == UpdateKind::None || kind == UpdateKind::Program || kind == UpdateKind::Firmware,
      "the evaluation gives one of the three kinds");
  if (body.size() < 9 || !body.starts_with("7259")) {
    fuzz::Require(kind == UpdateKind::None, "a short body or another model names nothing");
  }
  for (Language language : fuzz::kLanguages) {
    if (const auto message = ExpectedMessage(kind, body, installed, language)) {
      fuzz::RequireValidUtf8(*message, "update message");
    }
  }
  // Bodies are read only up to what the check keeps; longer ones cost time and show nothing new.
  if (body.size() <= kKeptBytes) {
    CheckWholeCheck(body, installed, kind, fuzz::kLanguages[size % fuzz::kLanguages.size()]);
  }
  return 0;
}
