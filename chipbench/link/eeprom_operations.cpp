// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/eeprom_operations.h"

#include <array>

#include "chipbench/chip_types/chip_types.h"
#include "chipbench/link/reply_phases.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"

namespace chipbench {
namespace {

// Reads, writes and erases serial EEPROMs of the 24, 25 and 93 families in blocks of kEepromBlock
// bytes. Each public function looks up the type's command byte and builds a two-byte trailer; read
// and write send the request first and move data only if that succeeded. The trailer is the block
// count, low byte first, for the 24 and 25 families, and the address bits followed by a one-byte
// count for the 93 family. The 93 erase sends its own request and then waits for replies instead
// of moving data.
std::array<std::uint8_t, 2> le16(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

std::array<std::uint8_t, 2> trailer93(const ChipType& type, std::uint8_t blockCount) {
  return {type.addressBits, blockCount};
}

// The callers pass range in blocks and total in bytes, and total is how much destination must
// hold. A request that cannot be sent returns before destination is touched.
unsigned read(d2xx::Handle handle, std::uint8_t command, std::uint8_t position,
              std::span<const std::uint8_t> trailer, std::uint32_t range, std::uint32_t total,
              std::uint8_t* destination, ProgressSink& progress) {
  if (!sendRequest(handle, command, position, trailer)) return kResultFailed;
  return downloadStream(handle, progress, range, kEepromBlock, total, destination,
                        DownloadStepping::BeforeEveryRead);
}

// A null source is passed on as it is and stands for a fill, with no data from the caller. A
// failed request has its own upload code here, unlike in read.
unsigned write(d2xx::Handle handle, std::uint8_t command, std::uint8_t position,
               std::span<const std::uint8_t> trailer, std::uint32_t blockCount,
               const std::uint8_t* source, ProgressSink& progress) {
  if (!sendRequest(handle, command, position, trailer)) return kUploadRequestFailed;
  return uploadBlocks(handle, progress, blockCount, kEepromBlock, blockCount * kEepromBlock, source,
                      AcceptanceRule::Eeprom);
}

}  // namespace

unsigned eeprom24Read(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                      std::uint16_t blockCount, std::uint8_t* destination, ProgressSink& progress) {
  const std::uint8_t command = requestTypeFor(chipType).readCommand;
  // The 24C00 is smaller than a block: the request says 0 and one whole block comes back.
  const std::uint32_t blocks = blockCount == 0 ? 1 : blockCount;
  // The trailer carries the count as given, 0 included, while the transfer uses the adjusted one:
  // for 0 the request says 0 and one block is expected.
  return read(handle, command, position, le16(blockCount), blocks, blocks * kEepromBlock,
              destination, progress);
}

unsigned eeprom24Write(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType, bool fill,
                       std::uint16_t blockCount, const std::uint8_t* source,
                       ProgressSink& progress) {
  const std::uint8_t command = requestTypeFor(chipType).programCommand;
  const std::uint32_t blocks = blockCount == 0 ? 1 : blockCount;
  // Unlike the read, the adjusted count goes into the request too, so a count of 0 is sent as 1.
  // With fill set, source is ignored.
  return write(handle, command, position, le16(blocks), blocks, fill ? nullptr : source, progress);
}

unsigned eeprom25Read(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                      std::uint16_t blockCount, std::uint8_t* destination, ProgressSink& progress) {
  const std::uint8_t command = requestTypeFor(chipType).readCommand;
  // No adjustment for 0 here: a count of 0 is sent as 0 and asks for no bytes.
  return read(handle, command, position, le16(blockCount), blockCount, blockCount * kEepromBlock,
              destination, progress);
}

unsigned eeprom25Write(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType, bool fill,
                       std::uint16_t blockCount, const std::uint8_t* source,
                       ProgressSink& progress) {
  const std::uint8_t command = requestTypeFor(chipType).programCommand;
  // Fill wins over source, so a caller that sets it may pass null.
  return write(handle, command, position, le16(blockCount), blockCount, fill ? nullptr : source,
               progress);
}

unsigned eeprom93Read(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                      std::uint8_t blockCount, std::uint8_t* destination, ProgressSink& progress) {
  const ChipType& type = requestTypeFor(chipType);
  // The product is worked out in at least int width, so the one-byte count does not wrap when
  // turned into bytes.
  return read(handle, type.readCommand, position, trailer93(type, blockCount), blockCount,
              blockCount * kEepromBlock, destination, progress);
}

unsigned eeprom93Write(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                       std::uint8_t blockCount, const std::uint8_t* source,
                       ProgressSink& progress) {
  const ChipType& type = requestTypeFor(chipType);
  return write(handle, type.programCommand, position, trailer93(type, blockCount), blockCount,
               source, progress);
}

// Uses the type's erase command, and no data follows the request. The result comes from waiting on
// blockCount replies, and a request that cannot be sent gives the same code as a failed write
// request.
unsigned eeprom93Erase(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                       std::uint8_t blockCount, ProgressSink& progress) {
  const ChipType& type = requestTypeFor(chipType);
  if (!sendRequest(handle, type.eraseCommand, position, trailer93(type, blockCount))) {
    return kUploadRequestFailed;
  }
  return awaitBlockReplies(handle, progress, blockCount);
}

}  // namespace chipbench
