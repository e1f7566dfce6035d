// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/flash_operations.h"

#include <array>

#include "chipbench/chip_types/chip_types.h"
#include "chipbench/link/reply_phases.h"
#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"

namespace chipbench {
namespace {

// Puts the low byte first whatever the host's byte order: 65536 pages (0x00010000) go out as 00 00
// 01 00.
std::array<std::uint8_t, 4> le32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// Shared by both program calls, which differ only in the command byte. The page count must be
// even, because uploadBlocks sends and reads from `source` in whole 512-byte blocks.
unsigned program(d2xx::Handle handle, std::uint8_t command, std::uint8_t position,
                 std::uint32_t pageCount, const std::uint8_t* source, ProgressSink& progress) {
  if (!sendRequest(handle, command, position, le32(pageCount))) return kUploadRequestFailed;
  // One upload block holds two pages, so the progress range is half the page count: 4096 pages
  // make 1 MiB, sent as 2048 blocks with one step each.
  return uploadBlocks(handle, progress, pageCount / 2, kFlashUploadBlock, pageCount * kFlashPage,
                      source, AcceptanceRule::Flash);
}

}  // namespace

unsigned flashRead(d2xx::Handle handle, std::uint8_t position, std::uint32_t pageCount,
                   std::uint8_t* destination, ProgressSink& progress) {
  if (!sendRequest(handle, kCmdFlashRead, position, le32(pageCount))) return kResultFailed;
  // Progress steps once per eight reads that brought data, hence the range of pageCount / 8. With
  // full 256-byte reads, 4096 pages give 512 steps.
  return downloadStream(handle, progress, pageCount / 8, kFlashReadChunk, pageCount * kFlashPage,
                        destination, DownloadStepping::AfterEighthRead);
}

unsigned flashProgram(d2xx::Handle handle, std::uint8_t position, std::uint32_t pageCount,
                      const std::uint8_t* source, ProgressSink& progress) {
  return program(handle, kCmdFlashProgram, position, pageCount, source, progress);
}

unsigned flashProgramSst(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                         std::uint32_t pageCount, const std::uint8_t* source,
                         ProgressSink& progress) {
  // The chip type decides only which command is sent; the upload and its result codes are the same
  // as for flashProgram.
  return program(handle, requestTypeFor(chipType).programCommand, position, pageCount, source,
                 progress);
}

unsigned flashErase(d2xx::Handle handle, std::uint8_t position, std::uint8_t chipType,
                    std::uint16_t eraseTicks, std::chrono::milliseconds eraseLimit,
                    ProgressSink& progress) {
  const std::uint8_t command = requestTypeFor(chipType).eraseCommand;
  // The tick count travels as two bytes, low byte first.
  const std::array<std::uint8_t, 2> trailer{static_cast<std::uint8_t>(eraseTicks),
                                            static_cast<std::uint8_t>(eraseTicks >> 8)};
  if (!sendRequest(handle, command, position, trailer)) return kEraseRequestFailed;
  // The tick count sent to the programmer also sets the progress range and a floor for the wait,
  // 24 ms x ticks x 4. With 100 ticks the wait lasts up to 9.6 s even if `eraseLimit` is 5 s.
  return awaitEraseTicks(handle, progress, eraseTicks, eraseLimit);
}

}  // namespace chipbench
