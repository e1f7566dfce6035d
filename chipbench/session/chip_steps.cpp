// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/chip_steps.h"

#include <algorithm>
#include <string>
#include <tuple>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/resync.h"
#include "chipbench/link/transport.h"
#include "chipbench/texts/hex_text.h"

namespace chipbench {

namespace {

std::uint8_t Position(const Session& session) {
  return static_cast<std::uint8_t>(session.programmer.socketPosition);
}

std::string Line(TextKey label, const std::string& value) {
  return std::string(CatalogText(label)) + ' ' + value + '\n';
}

// Where the chip first differs from the buffer, and how much.
std::string DifferenceDetails(const Comparison& comparison, const std::uint8_t* buffer,
                              const std::uint8_t* chip) {
  const std::uint32_t at = comparison.firstAddress;
  return Line(TextKey::DETAIL_ADDRESS, HexText(at, 8)) +
         Line(TextKey::DETAIL_BUFFER_BYTE, HexText(buffer[at], 2)) +
         Line(TextKey::DETAIL_CHIP_BYTE, HexText(chip[at], 2)) +
         Line(TextKey::DETAIL_DIFFERING_BYTES, std::to_string(comparison.differing));
}

std::string NotErasedDetails(const Comparison& comparison, const std::uint8_t* chip) {
  const std::uint32_t at = comparison.firstAddress;
  return Line(TextKey::DETAIL_ADDRESS, HexText(at, 8)) +
         Line(TextKey::DETAIL_CHIP_BYTE, HexText(chip[at], 2)) +
         Line(TextKey::DETAIL_NOT_ERASED_BYTES, std::to_string(comparison.differing));
}

// Whether the device at that bus place is still listed.
bool StillListed(const std::string& path) {
  std::uint32_t count = 0;
  // Without a list nothing proves it gone.
  if (d2xx::createDeviceList(count) != d2xx::kOk) return true;
  for (std::uint32_t index = 0; index < count; ++index) {
    d2xx::DeviceInfo info;
    if (d2xx::describe(index, info) == d2xx::kOk && info.path == path) return true;
  }
  return false;
}

}  // namespace

bool LineSettled(const Session& session) {
  return lineSettled(session.programmer.deviceHandle);
}

std::optional<LinkError> FindLine(Session& session, ProgressSink& progress) {
  if (resynchronise(session.programmer.deviceHandle, progress)) return std::nullopt;
  return LinkError::ProgrammerLost;
}

std::optional<LinkError> QuerySupply(Session& session, bool& fiveVolt) {
  if (querySupply(session.programmer.deviceHandle, fiveVolt) == 0) return std::nullopt;
  return LinkError::ProgrammerSilent;
}

std::optional<TextKey> VoltageQuestion(bool fiveVolt, std::uint8_t chipType) {
  if (fiveVolt && (isFlashType(chipType) || isSpiEepromType(chipType)))
    return TextKey::MSG_VOLTAGE_CHIP_3V3;
  if (!fiveVolt && isFiveVoltType(chipType)) return TextKey::MSG_VOLTAGE_CHIP_5V;
  return std::nullopt;
}

std::optional<LinkError> QueryIdentity(Session& session, Identity& identity) {
  IdentityReply& reply = session.programmer.identReply;
  if (queryIdentity(session.programmer.deviceHandle, reply) != 0) {
    return LinkError::ProgrammerSilent;
  }
  identity = decodeIdentity(reply);
  return std::nullopt;
}

std::optional<LinkError> ReadJedecStep(Session& session) {
  if (readJedecId(session.programmer.deviceHandle, Position(session), session.detectedJedec) == 0) {
    return std::nullopt;
  }
  return LinkError::JedecIdUnread;
}

std::optional<LinkError> ReadShortIdStep(Session& session) {
  if (readShortId(session.programmer.deviceHandle, Position(session), session.detectedId) == 0) {
    return std::nullopt;
  }
  return LinkError::ShortIdUnread;
}

std::optional<ChipLocation> ChipByJedec(const Session& session) {
  const auto& jedec = session.detectedJedec;
  return findByJedec(jedec[0], jedec[1], jedec[2]);
}

std::optional<ChipLocation> ChipByShortId(const Session& session) {
  return findByShortId(session.detectedId);
}

std::vector<ChipLocation> DetectMatches(const Session& session) {
  const auto& jedec = session.detectedJedec;
  std::vector<ChipLocation> matches = findAllByJedec(jedec[0], jedec[1], jedec[2]);
  return matches.empty() ? findAllByShortId(session.detectedId) : matches;
}

std::optional<LinkError> ReadChip(Session& session, ProgressSink& progress) {
  ChipImage& image = session.buffers.buffer;
  // Not erased first: each page is touched once, as the read reaches it.
  if (readChip(session.programmer.deviceHandle, session.target(), image.data(), progress) == 0) {
    image.written(session.chip.chipSize);
    return std::nullopt;
  }
  image.erase(session.chip.chipSize);
  return LinkError::ReadFailed;
}

std::optional<LinkError> ProgramChip(Session& session, ProgressSink& progress) {
  session.coverChip();  // bytes past the image's end are erased ones
  const unsigned result = programChip(session.programmer.deviceHandle, session.target(),
                                      session.buffers.buffer.data(), progress);
  if (result == 0) return std::nullopt;
  return ProgramFailure(result);
}

std::optional<LinkError> EraseChip(Session& session, ProgressSink& progress) {
  const unsigned result = eraseChip(session.programmer.deviceHandle, session.target(), progress);
  if (result == 0) return std::nullopt;
  return EraseFailure(result);
}

std::optional<LinkError> ReadBackChip(Session& session, ReadBack kind, ProgressSink& progress) {
  const std::uint32_t size = session.chip.chipSize;
  session.buffers.verifyBuffer.erase(size);
  session.coverChip();
  std::uint8_t* chip = session.buffers.verifyBuffer.data();
  session.comparison = {};
  if (readChip(session.programmer.deviceHandle, session.target(), chip, progress) != 0) {
    return LinkError::ReadFailed;
  }
  session.comparison = kind == ReadBack::BlankCheck
                           ? CompareWithErased(chip, size)
                           : CompareImages(session.buffers.buffer.data(), chip, size);
  return std::nullopt;
}

Message ReadBackMessage(const Session& session, ReadBack kind) {
  const Comparison& comparison = session.comparison;
  const std::uint8_t* chip = session.buffers.verifyBuffer.data();
  TextKey passed = TextKey::MSG_DATA_IDENTICAL;
  TextKey failed = TextKey::MSG_DATA_DIFFERENT;
  if (kind == ReadBack::VerifyAfterProgram) {
    passed = TextKey::MSG_PROGRAM_DONE;
    failed = TextKey::MSG_PROGRAM_VERIFY_FAILED;
  } else if (kind == ReadBack::BlankCheck) {
    passed = TextKey::MSG_CHIP_EMPTY;
    failed = TextKey::MSG_CHIP_NOT_EMPTY;
  }
  if (comparison.same()) return CatalogMessage(passed);
  Message message = CatalogMessage(failed);
  message.details = kind == ReadBack::BlankCheck
                        ? NotErasedDetails(comparison, chip)
                        : DifferenceDetails(comparison, session.buffers.buffer.data(), chip);
  return message;
}

bool LetGoIfVanished(Session& session) {
  d2xx::Handle& handle = session.programmer.deviceHandle;
  if (handle == d2xx::kNoHandle) return false;
  std::string path;
  if (d2xx::location(handle, path) == d2xx::kOk && StillListed(path)) return false;
  std::ignore = d2xx::close(handle);
  handle = d2xx::kNoHandle;
  session.programmer.offline = true;
  return true;
}

}  // namespace chipbench
