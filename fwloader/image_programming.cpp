// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/image_programming.h"

#include <algorithm>
#include <array>
#include <string>

#include "fwloader/bootloader_protocol.h"
#include "fwloader/hex_record.h"
#include "fwloader/scrambling.h"

namespace fwloader {
namespace {

// Reads the stored image line by line and sends its data records as packets, each acknowledged
// before the next goes out. ProgramImage keeps the segment base that data records add to their own
// addresses, ProgramRecord cuts the data at page boundaries, and SendPacket frames one piece. The
// first failure ends the pass, and packets already sent are not undone.
constexpr std::size_t kPacketHeader = 5;

}  // namespace

bool SendPacket(d2xx::Handle handle, std::uint32_t address, std::span<const std::uint8_t> data) {
  // Keeps the copy inside the array. An odd size would round down in the word count, so callers
  // pass even sizes.
  if (data.size() > kPageSize) return false;
  std::array<std::uint8_t, kPacketHeader + kPageSize> packet{
      'w',
      'f',
      static_cast<std::uint8_t>(data.size() / 2),
      static_cast<std::uint8_t>(address >> 8),
      static_cast<std::uint8_t>(address),
  };
  std::copy(data.begin(), data.end(), packet.begin() + kPacketHeader);
  // Only the filled part goes out: 16 data bytes make 21 bytes, not the array's 133.
  return WriteAll(handle, std::span(packet).first(kPacketHeader + data.size())) && WaitAck(handle);
}

bool ProgramRecord(d2xx::Handle handle, std::uint32_t address, std::span<const std::uint8_t> data) {
  // A loop rather than one split, so that a record longer than a page cannot lose bytes.
  while (!data.empty()) {
    // 16 bytes at 0x78 have room for 8, so 8 go to 0x78 and 8 to 0x80.
    const std::size_t room = kPageSize - address % kPageSize;
    const std::size_t length = std::min(room, data.size());
    if (!SendPacket(handle, address, data.first(length))) return false;
    address += static_cast<std::uint32_t>(length);
    data = data.subspan(length);
  }
  return true;
}

bool ProgramImage(d2xx::Handle handle, const FirmwareImage& image, PercentDisplay& display) {
  LineReader reader(image.stored, image.key);
  std::string line;
  std::uint32_t segmentBase = 0;
  display.begin();
  while (true) {
    const auto result = reader.next(line);
    if (result == LineReader::Result::End) return true;
    if (result != LineReader::Result::Line) return false;
    const auto record = ParseRecord(line);
    if (!record) return false;
    if (record->type == RecordSegment) {
      segmentBase = record->segmentBase();
    } else if (record->type == RecordData &&
               !ProgramRecord(handle, segmentBase + record->address(), record->data)) {
      return false;
    }
    // From the position, not a running sum, so that the last line shows exactly 100%.
    display.show(100.0 * static_cast<double>(reader.position()) /
                 static_cast<double>(reader.length()));
  }
}

}  // namespace fwloader
