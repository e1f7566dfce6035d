// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/checked_read.h"

#include <algorithm>
#include <span>

#include "chipbench/buffer/checksums.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/session/chip_steps.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/size_text.h"

namespace chipbench {

namespace {

std::string Address(std::uint32_t address) {
  return "0x" + HexText(address, 8);
}

}  // namespace

std::optional<LinkError> ReadChipPasses(Session& session, ProgressSink& progress,
                                        const std::function<void(int pass)>& passBegins) {
  session.lastRead = {};
  const int passes = std::clamp(session.readPasses, 1, static_cast<int>(kMaxReadPasses));
  const std::uint32_t size = session.chip.chipSize;
  // Room for every pass before the first: a check that runs out of memory half way reads the
  // chip for nothing.
  std::vector<ChipImage> further(static_cast<std::size_t>(std::max(passes - 2, 0)));
  for (ChipImage& image : further) {
    if (!image.reserve(size)) return LinkError::NoMemory;
  }
  if (const auto error = ReadChip(session, progress)) return error;
  std::vector<std::span<const std::uint8_t>> read{session.buffers.buffer.bytes()};
  for (int pass = 2; pass <= passes; ++pass) {
    passBegins(pass);
    ChipImage& image =
        pass == 2 ? session.buffers.verifyBuffer : further[static_cast<std::size_t>(pass - 3)];
    if (readChip(session.programmer.deviceHandle, session.target(), image.data(), progress) != 0) {
      return LinkError::ReadFailed;
    }
    image.written(size);
    read.push_back(image.bytes());
  }
  ReadReport& report = session.lastRead;
  report.passes = passes;
  if (passes >= 2) {
    ChipImage& kept = session.buffers.buffer;
    report.compared = ComparePasses(read, {kept.data(), size});
  }
  report.looks = LookAtRead(session.buffers.buffer.bytes());
  return std::nullopt;
}

ReadCheck CheckOfLastRead(const Session& session) {
  const ReadReport& report = session.lastRead;
  return {std::max(report.passes, 1), report.compared.unstableCount};
}

std::string DiagnosisText(const PassesCompared& compared) {
  switch (compared.diagnosis) {
    case ReadDiagnosis::BadContact:
      return std::string(CatalogText(TextKey::DIAGNOSIS_BAD_CONTACT));
    case ReadDiagnosis::ClipSlipped:
      return FillIn(CatalogText(TextKey::DIAGNOSIS_CLIP_SLIPPED), {Address(compared.slipAddress)});
    case ReadDiagnosis::NoChip:
      return std::string(CatalogText(TextKey::DIAGNOSIS_NO_CHIP));
    case ReadDiagnosis::None:
    case ReadDiagnosis::Unclear:
      break;
  }
  return std::string(CatalogText(TextKey::DIAGNOSIS_UNCLEAR));
}

Message PassesMessage(const Session& session) {
  const ReadReport& report = session.lastRead;
  const PassesCompared& compared = report.compared;
  if (compared.identical()) {
    Message message = CatalogMessage(TextKey::MSG_READ_TWICE_IDENTICAL);
    if (report.passes != 2) {
      message = MainMessage(
          FillIn(CatalogText(TextKey::MSG_READ_PASSES_IDENTICAL), {std::to_string(report.passes)}),
          TextKey::MSG_READ_PASSES_IDENTICAL);
    }
    // What the user compares with the next dump, or with a copy made elsewhere.
    if (const auto sha256 = Sha256Hex(session.buffers.buffer.bytes())) {
      message.text += "\nSHA-256: " + *sha256;
    }
    return message;
  }
  const std::string first = compared.listed.empty() ? "" : Address(compared.listed[0].address);
  return MainMessage(
      FillIn(CatalogText(TextKey::MSG_READ_PASSES_DIFFER),
             {std::to_string(compared.unstableCount), std::to_string(session.chip.chipSize), first,
              DiagnosisText(compared)}),
      TextKey::MSG_READ_PASSES_DIFFER);
}

std::optional<std::string> ReadLooksWarning(const Session& session) {
  const SelectedChip& chip = session.chip;
  return ReadLooksWarning(session.lastRead.looks,
                          displayName(chipAt({chip.family, chip.position})));
}

std::optional<std::string> ReadLooksWarning(const ReadLooks& looks, const std::string& chip) {
  switch (looks.look) {
    case ReadLook::AllErased:
      return std::string(CatalogText(TextKey::WARNING_READS_ERASED));
    case ReadLook::AllZero:
      return std::string(CatalogText(TextKey::WARNING_READS_ZERO));
    case ReadLook::Mirrored:
      return FillIn(CatalogText(TextKey::WARNING_MIRRORED),
                    {SizeText(looks.period, CurrentLanguage()), chip});
    case ReadLook::Plain:
      break;
  }
  return std::nullopt;
}

std::string PassValuesText(const std::vector<std::uint8_t>& values) {
  std::string text;
  for (const std::uint8_t value : values) {
    if (!text.empty()) text += ", ";
    text += HexText(value, 2);
  }
  return text;
}

}  // namespace chipbench
