// SPDX-License-Identifier: GPL-3.0-or-later
// fwloader's image path on any text: its records, the scrambling round trip, the validation,
// and for an image that validated the program packets, which must carry exactly the image's
// data bytes at their addresses. Input: the HEX text before scrambling.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz/packet_recorder.h"
#include "fuzz/require.h"
#include "fuzz/utf8_check.h"
#include "fwloader/hex_record.h"
#include "fwloader/image_programming.h"
#include "fwloader/image_validation.h"
#include "fwloader/scrambling.h"

namespace {

// The sample image's constants.
constexpr fwloader::ScrambleKey kSampleKey{0x2B, 0xD7, 0x5E};
// The two command letters, the word count and the two address bytes; PacketBytes takes everything
// after them as data.
constexpr std::size_t kPacketHeader = 5;

using AddressedBytes = std::vector<std::pair<std::uint32_t, std::uint8_t>>;

// Splits at line feeds only, so a carriage return stays in its line. "a\nb" and "a\nb\n" both give
// two lines, and empty text gives none. The views point into the caller's text, which must outlive
// them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

void CheckRecords(std::string_view text) {
  for (std::string_view line : Lines(text)) {
    // A line that does not parse is skipped, since any text is allowed here; only the records that
    // parse have rules to keep.
    const auto record = fwloader::ParseRecord(line);
    if (!record) continue;
    fuzz::Require(record->data.size() == record->count, "a record holds its byte count");
    // Besides its data, a record needs 11 characters: the colon, two for the count, four for the
    // address, two for the type and two for the checksum. With 16 data bytes that makes 43.
    fuzz::Require(line.size() >= 11 + 2 * std::size_t{record->count},
                  "a record's fields lie inside its line");
  }
}

// Descrambling gives back the text line by line, whatever the key.
void CheckRoundTrip(std::string_view text, fwloader::ScrambleKey key) {
  const std::vector<std::uint8_t> stored = fwloader::Scramble(text, key);
  fwloader::LineReader reader(stored, key);
  std::string line;
  std::string joined;
  while (true) {
    const auto result = reader.next(line);
    if (result == fwloader::LineReader::Result::End) break;
    joined += line;
    // An unterminated line is the last one and had no line feed, so it is joined without one.
    // Adding it would turn "a\nb" into "a\nb\n" and fail the comparison.
    if (result == fwloader::LineReader::Result::Unterminated) break;
    joined += '\n';
  }
  fuzz::Require(joined == text, "descrambling gives back the text");
  // Equal text alone would not show stored bytes left unread at the end, so the position is
  // checked as well.
  fuzz::Require(reader.position() == stored.size(), "the reader used up the image");
}

// The data bytes of the text at their flash addresses, in record order.
AddressedBytes ImageBytes(std::string_view text) {
  AddressedBytes bytes;
  // The base holds for all data records after a segment record until the next one replaces it;
  // before the first it is 0.
  std::uint32_t segmentBase = 0;
  for (std::string_view line : Lines(text)) {
    const auto record = fwloader::ParseRecord(line);
    if (!record) continue;
    if (record->type == fwloader::RecordSegment) segmentBase = record->segmentBase();
    if (record->type != fwloader::RecordData) continue;
    for (std::size_t i = 0; i < record->data.size(); ++i) {
      // With a base of 0x1000 and a record address of 0x20, the byte at index 3 lands at 0x1023.
      // An address written twice is listed twice.
      bytes.emplace_back(segmentBase + record->address() + static_cast<std::uint32_t>(i),
                         record->data[i]);
    }
  }
  return bytes;
}

// Every packet is whole, stays in one page of the flash, and says how much it carries.
AddressedBytes PacketBytes(const std::vector<std::vector<std::uint8_t>>& packets) {
  AddressedBytes bytes;
  for (const std::vector<std::uint8_t>& packet : packets) {
    // This must stay ahead of the indexing below. It also makes the length at least 1, so the last
    // address cannot fall below the first.
    fuzz::Require(packet.size() > kPacketHeader, "a packet carries data");
    fuzz::Require(packet[0] == 'w' && packet[1] == 'f', "a packet is a flash program command");
    const std::size_t length = packet.size() - kPacketHeader;
    // The address is sent high byte first: 0x12 then 0x34 gives 0x1234.
    const std::uint32_t address = packet[3] * 256U + packet[4];
    fuzz::Require(std::size_t{packet[2]} * 2 == length, "a packet's word count matches its data");
    fuzz::Require(address % 2 == 0, "a packet starts on a word");
    fuzz::Require(length <= fwloader::kPageSize, "a packet fits a page");
    // The address of the last byte, not the one after it, so a packet that exactly fills a page
    // still counts as inside it.
    const std::uint32_t last = address + static_cast<std::uint32_t>(length) - 1;
    fuzz::Require(address / fwloader::kPageSize == last / fwloader::kPageSize,
                  "a packet stays in one page");
    fuzz::Require(last <= fwloader::kFlashLast, "a packet stays in the flash");
    for (std::size_t i = 0; i < length; ++i) {
      bytes.emplace_back(address + static_cast<std::uint32_t>(i), packet[kPacketHeader + i]);
    }
  }
  return bytes;
}

// Programs an image that has passed validation into a recording backend, then compares what was
// sent with what the text describes.
void CheckProgramming(std::string_view text, const fwloader::FirmwareImage& image, bool terminal) {
  auto owned = std::make_unique<fuzz::PacketRecorder>();
  // Taken before the move below, which leaves owned empty. The recorder itself stays where it is,
  // so the reference remains good while the backend lives.
  const fuzz::PacketRecorder& recorder = *owned;
  d2xx::setBackend(std::move(owned));
  std::ostringstream shown;
  fwloader::PercentDisplay display(shown, terminal);
  fuzz::Require(fwloader::ProgramImage(1, image, display),
                "a validated image programs when every packet is acknowledged");
  // Comparing the vectors also checks order and repeats: the same bytes sent in another sequence
  // would fail.
  fuzz::Require(PacketBytes(recorder.writes) == ImageBytes(text),
                "the packets carry exactly the image's data bytes");
  fuzz::RequireValidUtf8(shown.str(), "percentage display");
}

}  // namespace

// The record and round trip checks run on any text. Programming is reached only by text that
// validates after scrambling with the sample key.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckRecords(text);
  // The input's first, middle and last bytes form the key, so it varies with the text; one byte of
  // input fills all three. Empty input has no such bytes and is skipped.
  if (size != 0) CheckRoundTrip(text, {data[0], data[size / 2], data[size - 1]});

  const std::vector<std::uint8_t> stored = fwloader::Scramble(text, kSampleKey);
  const fwloader::FirmwareImage image{stored, kSampleKey, 0};
  std::ostringstream out;
  const bool valid = fwloader::ValidateImage(image, out);
  fuzz::RequireValidUtf8(out.str(), "validation messages");
  // Checks both directions: a refusal without a message fails, and so does a message for a valid
  // image.
  fuzz::Require(valid == out.str().empty(), "a refused image says why, a valid one says nothing");
  if (!valid) return 0;
  const std::vector<std::string_view> lines = Lines(text);
  // back() may not be called on an empty vector, so text without lines gives no record and fails
  // the next check.
  const auto last = lines.empty() ? std::nullopt : fwloader::ParseRecord(lines.back());
  fuzz::Require(last && last->type == fwloader::RecordEnd,
                "a valid image ends with its end record");
  // An odd input size selects the terminal display, so both ways of showing progress get
  // exercised.
  CheckProgramming(text, image, size % 2 != 0);
  return 0;
}
