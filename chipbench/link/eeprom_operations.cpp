// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/eeprom_operations.h"

#include <array>

#include "chipbench/link/reply_phases.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"

namespace chipbench {
namespace {

std::array<std::uint8_t, 2> le16(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

std::array<std::uint8_t, 2> trailer93(std::uint8_t chipType, std::uint8_t blockCount) {
  return {eeprom93AddressBits(chipType), blockCount};
}

bool isSixteenBit93(std::uint8_t chipType) {
  return chipType >= 35;
}

unsigned read(d2xx::Handle handle, std::uint8_t command, std::uint8_t position,
              std::span<const std::uint8_t> trailer, std::uint32_t range, std::uint32_t total,
              std::uint8_t* destination, ProgressSink& progress) {
  if (!sendRequest(handle, command, position, trailer)) return kResultFailed;
  return downloadStream(handle, progress, range, kEepromBlock, total, destination,
                        DownloadStepping::BeforeEveryRead);
}

unsigned write(d2xx::Handle handle, std::uint8_t command, std::uint8_t position,
               std::span<const std::uint8_t> trailer, std::uint32_t blockCount,
               const std::uint8_t* source, ProgressSink& progress) {
  if (!sendRequest(handle, command, position, trailer)) return kUploadRequestFailed;
  return uploadBlocks(handle, progress, blockCount, kEepromBlock, blockCount * kEepromBlock, source,
                      AcceptanceRule::Eeprom);
}

}  // namespace

std::uint8_t eeprom93AddressBits(std::uint8_t chipType) {
  switch (chipType) {
    case 30:
      return 7;
    case 31:
      return 9;
    case 32:
      return 11;
    case 35:
      return 6;
    case 36:
      return 8;
    case 37:
      return 10;
    default:
      return 0;
  }
}

unsigned eeprom24Read(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                      std::uint16_t blockCount, std::uint8_t* destination, ProgressSink& progress) {
  const std::uint8_t command = chipType == 12 ? 0x0F : 0x0E;
  // The 24C00 is smaller than a block: the request says 0 and one whole block comes back.
  const std::uint32_t blocks = blockCount == 0 ? 1 : blockCount;
  return read(handle, command, position, le16(blockCount), blocks, blocks * kEepromBlock,
              destination, progress);
}

unsigned eeprom24Write(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType, bool fill,
                       std::uint16_t blockCount, const std::uint8_t* source,
                       ProgressSink& progress) {
  const std::uint8_t command = chipType == 10 ? 0x10 : chipType == 11 ? 0x11 : 0x12;
  const std::uint32_t blocks = blockCount == 0 ? 1 : blockCount;
  return write(handle, command, position, le16(blocks), blocks, fill ? nullptr : source, progress);
}

unsigned eeprom25Read(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                      std::uint16_t blockCount, std::uint8_t* destination, ProgressSink& progress) {
  const std::uint8_t command = chipType == 20 ? 0x19 : 0x1A;
  return read(handle, command, position, le16(blockCount), blockCount, blockCount * kEepromBlock,
              destination, progress);
}

unsigned eeprom25Write(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType, bool fill,
                       std::uint16_t blockCount, const std::uint8_t* source,
                       ProgressSink& progress) {
  std::uint8_t command = 0x1E;
  if (chipType == 20) command = 0x1B;
  if (chipType == 21) command = 0x1C;
  if (chipType == 22) command = 0x1D;
  return write(handle, command, position, le16(blockCount), blockCount, fill ? nullptr : source,
               progress);
}

unsigned eeprom93Read(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                      std::uint8_t blockCount, std::uint8_t* destination, ProgressSink& progress) {
  const std::uint8_t command = isSixteenBit93(chipType) ? 0x16 : 0x13;
  return read(handle, command, position, trailer93(chipType, blockCount), blockCount,
              blockCount * kEepromBlock, destination, progress);
}

unsigned eeprom93Write(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                       std::uint8_t blockCount, const std::uint8_t* source,
                       ProgressSink& progress) {
  const std::uint8_t command = isSixteenBit93(chipType) ? 0x18 : 0x15;
  return write(handle, command, position, trailer93(chipType, blockCount), blockCount, source,
               progress);
}

unsigned eeprom93Erase(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                       std::uint8_t blockCount, ProgressSink& progress) {
  const std::uint8_t command = isSixteenBit93(chipType) ? 0x17 : 0x14;
  if (!sendRequest(handle, command, position, trailer93(chipType, blockCount))) {
    return kUploadRequestFailed;
  }
  return awaitBlockReplies(handle, progress, blockCount);
}

}  // namespace chipbench
