// SPDX-License-Identifier: GPL-3.0-or-later
// The Intel HEX and S-record parser and writer on any text and any bytes. Input: a byte whose
// lowest bit picks the format (0 Intel HEX, 1 S-records), two bytes of the capacity in units
// of 16 bytes (big-endian), then the text; the same text is also written out as image bytes.
#include <cstdint>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/buffer/image_formats.h"
#include "fuzz/require.h"
#include "fuzz/utf8_check.h"

namespace {

using chipbench::ImageFormat;
using chipbench::ParsedImage;

ParsedImage Parse(ImageFormat format, std::string_view text, std::uint32_t capacity) {
  return format == ImageFormat::IntelHex ? chipbench::ParseIntelHex(text, capacity)
                                         : chipbench::ParseSRecords(text, capacity);
}

ParsedImage ParseStream(ImageFormat format, std::string_view text, std::uint32_t capacity) {
  std::istringstream stream{std::string(text)};
  return format == ImageFormat::IntelHex ? chipbench::ParseIntelHex(stream, capacity)
                                         : chipbench::ParseSRecords(stream, capacity);
}

std::string Format(ImageFormat format, std::span<const std::uint8_t> data) {
  return format == ImageFormat::IntelHex ? chipbench::FormatIntelHex(data)
                                         : chipbench::FormatSRecords(data);
}

// The most lines a text can have, and the one after the last where a missing end is told.
std::uint32_t MostLines(std::string_view text) {
  std::uint32_t ends = 0;
  for (const char c : text) ends += c == '\n' || c == '\r' ? 1 : 0;
  return ends + 2;
}

// Formatted in either format and parsed back, the bytes come back whole, and need exactly
// their own size.
void CheckRoundTrip(std::span<const std::uint8_t> data) {
  const auto size = static_cast<std::uint32_t>(data.size());
  for (const ImageFormat format : {ImageFormat::IntelHex, ImageFormat::SRecord}) {
    const std::string text = Format(format, data);
    const ParsedImage back = Parse(format, text, size);
    fuzz::Require(back.ok, "a formatted image parses");
    fuzz::Require(std::equal(back.data.begin(), back.data.end(), data.begin(), data.end()),
                  "format then parse gives back the bytes");
    if (size != 0) fuzz::Require(!Parse(format, text, size - 1).ok, "one byte less is refused");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const ImageFormat format = (data[0] & 1) == 0 ? ImageFormat::IntelHex : ImageFormat::SRecord;
  const std::uint32_t capacity = (std::uint32_t{data[1]} << 8 | data[2]) * 16;
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  const ParsedImage parsed = Parse(format, text, capacity);
  const ParsedImage streamed = ParseStream(format, text, capacity);
  fuzz::Require(parsed.ok == streamed.ok && parsed.data == streamed.data &&
                    parsed.line == streamed.line && parsed.error == streamed.error,
                "a stream parses as the same text does");
  if (parsed.ok) {
    fuzz::Require(parsed.data.size() <= capacity, "a parse never yields more than the capacity");
    fuzz::Require(parsed.line == 0 && parsed.error.empty(), "success carries no error");
    CheckRoundTrip(parsed.data);
  } else {
    fuzz::Require(parsed.line >= 1 && parsed.line <= MostLines(text),
                  "a failure names a line of the text or the one after it");
    fuzz::Require(!parsed.error.empty(), "a failure says what is wrong");
    fuzz::RequireValidUtf8(parsed.error, "parse error");
    fuzz::Require(parsed.data.empty(), "a failure yields no image");
  }
  CheckRoundTrip({data + 3, size - 3});
  return 0;
}
