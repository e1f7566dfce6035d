// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/production/serial_number.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

namespace chipbench {
namespace {

// Turns the text of a serial field into a SerialField, and a number into the bytes put in a chip's
// image or the text shown for it. This table pairs names with formats and is read both ways, by
// ParseSerialField and by SerialFormatName. The parser holds START and STEP to SerialLimit, and
// SerialBytes relies on numbers staying within it. MergeSerial places those bytes in the image. No
// state is kept, so counting on from START is the caller's work. A new format needs an entry here
// and a case in each switch below.
constexpr std::array<std::pair<std::string_view, SerialFormat>, 5> kFormats{{
    {"dec8", SerialFormat::Dec8},
    {"hex8", SerialFormat::Hex8},
    {"le32", SerialFormat::Le32},
    {"be32", SerialFormat::Be32},
    {"mac", SerialFormat::Mac},
}};

bool ParseNumber(std::string_view text, std::uint64_t& value) {
  int base = 10;
  if (text.starts_with("0x") || text.starts_with("0X")) {
    text.remove_prefix(2);
    base = 16;
  }
  // A bare "0x" ends here. The prefix had to go because from_chars does not accept one. Its end
  // pointer must reach the end of the text, so "12a" is refused, as is a number too large for 64
  // bits.
  if (text.empty()) return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return ec == std::errc{} && end == text.data() + text.size();
}

// Twelve hexadecimal digits, with or without a colon between each two.
bool ParseMac(std::string_view text, std::uint64_t& value) {
  // Colons are dropped only at indexes 2, 5, 8, 11 and 14 of a 17-character text. One anywhere
  // else stays among the digits and fails the length test or the hexadecimal parse.
  std::string digits;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ':' && text.size() == 17 && i % 3 == 2) continue;
    digits += text[i];
  }
  if (digits.size() != 12 || (text.size() != 12 && text.size() != 17)) return false;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
  return ec == std::errc{} && end == digits.data() + digits.size();
}

}  // namespace

std::optional<SerialField> ParseSerialField(std::string_view text, std::string& error) {
  // A mac START holds colons itself: the address and the format come first, a STEP after it
  // only when the START is written without them.
  std::vector<std::string_view> parts;
  // Splits at the first two colons only: "0x1FF0:mac:00:1E:06:00:00:01" gives "0x1FF0" and "mac",
  // and leaves the whole address in `rest`.
  std::string_view rest = text;
  for (int i = 0; i < 2; ++i) {
    const auto colon = rest.find(':');
    if (colon == std::string_view::npos) break;
    parts.push_back(rest.substr(0, colon));
    rest.remove_prefix(colon + 1);
  }
  if (parts.size() != 2) {
    error = "expected ADDRESS:FORMAT:START[:STEP], got '" + std::string(text) + "'";
    return std::nullopt;
  }
  SerialField field;
  std::uint64_t address = 0;
  // Tested before the cast to 32 bits, which would turn 0x100000000 into address 0.
  if (!ParseNumber(parts[0], address) || address > 0xFFFFFFFF) {
    error = "bad serial address '" + std::string(parts[0]) + "'";
    return std::nullopt;
  }
  field.address = static_cast<std::uint32_t>(address);
  const auto* format = std::find_if(kFormats.begin(), kFormats.end(),
                                    [&](const auto& entry) { return entry.first == parts[1]; });
  if (format == kFormats.end()) {
    error = "unknown serial format '" + std::string(parts[1]) + "' (dec8, hex8, le32, be32, mac)";
    return std::nullopt;
  }
  field.format = format->second;
  std::string_view start = rest;
  std::string_view step;
  // A START with colons is taken by its length of 17, since its own colons would pass for the one
  // before STEP. "00:1E:06:00:00:01:2" therefore splits at index 17 into the address and step 2;
  // "001E06000001:2" splits at its first colon.
  const bool colonMac = field.format == SerialFormat::Mac && rest.size() >= 17 && rest[2] == ':';
  const std::size_t stepAt =
      colonMac ? (rest.size() > 17 ? 17 : std::string_view::npos) : rest.find(':');
  if (stepAt != std::string_view::npos) {
    // Can only hold for a mac with colons, where the position came from the length:
    // "00:1E:06:00:00:01x2" is refused.
    if (rest[stepAt] != ':') {
      error = "bad serial start '" + std::string(rest) + "'";
      return std::nullopt;
    }
    start = rest.substr(0, stepAt);
    step = rest.substr(stepAt + 1);
  }
  const bool startOk = field.format == SerialFormat::Mac ? ParseMac(start, field.start)
                                                         : ParseNumber(start, field.start);
  if (!startOk || field.start > SerialLimit(field.format)) {
    error = "bad serial start '" + std::string(start) + "' for " +
            std::string(SerialFormatName(field.format));
    return std::nullopt;
  }
  // A colon with nothing after it also comes in here and is refused as an empty number, rather
  // than passing as the default step of 1.
  if (!step.empty() || stepAt != std::string_view::npos) {
    if (!ParseNumber(step, field.step) || field.step == 0 ||
        field.step > SerialLimit(field.format)) {
      error = "bad serial step '" + std::string(step) + "' (a number from 1 up)";
      return std::nullopt;
    }
  }
  return field;
}

std::string_view SerialFormatName(SerialFormat format) {
  for (const auto& [name, value] : kFormats) {
    if (value == format) return name;
  }
  return "dec8";
}

std::uint32_t SerialWidth(SerialFormat format) {
  switch (format) {
    case SerialFormat::Dec8:
    case SerialFormat::Hex8:
      return 8;
    case SerialFormat::Le32:
    case SerialFormat::Be32:
      return 4;
    case SerialFormat::Mac:
      return 6;
  }
  return 8;
}

std::uint64_t SerialLimit(SerialFormat format) {
  switch (format) {
    case SerialFormat::Dec8:
      return 99'999'999;
    case SerialFormat::Hex8:
    case SerialFormat::Le32:
    case SerialFormat::Be32:
      return 0xFFFF'FFFF;
    case SerialFormat::Mac:
      return 0xFFFF'FFFF'FFFF;
  }
  return 0;
}

bool SerialFitsChip(const SerialField& field, std::uint32_t chipSize) {
  // Added in 64 bits: in 32 bits, address 0xFFFFFFFF plus 8 would wrap to 7 and seem to fit. A
  // dec8 field at 0xFFF8 just fits a chip of 0x10000 bytes; at 0xFFF9 it does not.
  return std::uint64_t{field.address} + SerialWidth(field.format) <= chipSize;
}

std::vector<std::uint8_t> SerialBytes(SerialFormat format, std::uint64_t number) {
  const std::uint32_t width = SerialWidth(format);
  std::vector<std::uint8_t> bytes(width);
  switch (format) {
    case SerialFormat::Dec8:
    case SerialFormat::Hex8: {
      char text[16];
      // The 8 in the format is a least width: 42 becomes "00000042", but a number over SerialLimit
      // would print longer and lose its last digits in the copy. The terminating 0 is not copied.
      std::snprintf(text, sizeof text, format == SerialFormat::Dec8 ? "%08llu" : "%08llX",
                    static_cast<unsigned long long>(number));
      std::copy_n(text, width, bytes.begin());
      break;
    }
    case SerialFormat::Le32:
      for (std::uint32_t i = 0; i < width; ++i) {
        // 0x12345678 is stored as 78 56 34 12.
        bytes[i] = static_cast<std::uint8_t>(number >> (8 * i));
      }
      break;
    case SerialFormat::Be32:
    case SerialFormat::Mac:
      for (std::uint32_t i = 0; i < width; ++i) {
        // The width sets the first shift, so one loop serves both formats: 24 bits for be32, 40
        // for mac.
        bytes[i] = static_cast<std::uint8_t>(number >> (8 * (width - 1 - i)));
      }
      break;
  }
  return bytes;
}

std::string SerialText(SerialFormat format, std::uint64_t number) {
  switch (format) {
    case SerialFormat::Dec8:
    case SerialFormat::Hex8: {
      // Taken from the same bytes as the image, so the log shows the chip's digits with their
      // leading zeros.
      const std::vector<std::uint8_t> bytes = SerialBytes(format, number);
      return {bytes.begin(), bytes.end()};
    }
    case SerialFormat::Le32:
    case SerialFormat::Be32:
      return std::to_string(number);
    case SerialFormat::Mac: {
      std::string text;
      char byte[4];
      for (const std::uint8_t b : SerialBytes(format, number)) {
        std::snprintf(byte, sizeof byte, "%02X", unsigned{b});
        if (!text.empty()) text += ':';
        text += byte;
      }
      return text;
    }
  }
  return {};
}

void MergeSerial(std::vector<std::uint8_t>& image, const SerialField& field, std::uint64_t number) {
  const std::vector<std::uint8_t> bytes = SerialBytes(field.format, number);
  const std::size_t end = std::size_t{field.address} + bytes.size();
  // Must come before the copy, which writes over existing elements and does not lengthen the
  // vector. A le32 field at 0x200 in an image of 0x100 bytes makes it 0x204 long; a longer image
  // keeps its size.
  if (image.size() < end) image.resize(end, 0xFF);
  std::copy(bytes.begin(), bytes.end(), image.begin() + field.address);
}

}  // namespace chipbench
