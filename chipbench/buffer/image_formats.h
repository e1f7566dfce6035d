// SPDX-License-Identifier: GPL-3.0-or-later
// Chip images as text: Intel HEX and Motorola S-records, besides raw binary files.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chipbench {

enum class ImageFormat : std::uint8_t { Binary, IntelHex, SRecord };

// By the file name's extension, in any case: .hex and .ihex are Intel HEX, .srec and .s19
// S-records, anything else raw binary.
[[nodiscard]] ImageFormat FormatForPath(const std::filesystem::path& path);

// A parsed text image: byte n is chip address n, from 0 up to the highest address a record
// wrote; addresses no record wrote are 0xFF. On failure `line` (from 1) is where it went wrong
// and `error` says what, in English.
struct ParsedImage {
  bool ok = false;
  std::vector<std::uint8_t> data;
  std::uint32_t line = 0;
  std::string error;
};

// Addresses at or past `capacity` are refused, so that a stray record cannot ask for gigabytes.
// Lines end in LF, CR or CRLF; blank lines, blanks around a record and a UTF-8 byte order mark
// are skipped, and a Ctrl-Z ends the text. Where records overlap the later one wins; a missing
// end record is reported on the line after the last. Intel HEX offsets wrap within their
// segment under a type 02 record and run on linearly otherwise.
[[nodiscard]] ParsedImage ParseIntelHex(std::string_view text, std::uint32_t capacity);
[[nodiscard]] ParsedImage ParseSRecords(std::string_view text, std::uint32_t capacity);

// The same from a stream, read a line at a time: memory holds one line besides the image,
// and a line longer than any record is refused without reading on.
[[nodiscard]] ParsedImage ParseIntelHex(std::istream& text, std::uint32_t capacity);
[[nodiscard]] ParsedImage ParseSRecords(std::istream& text, std::uint32_t capacity);

// The whole of `data` from address 0, with CR-less line ends.
[[nodiscard]] std::string FormatIntelHex(std::span<const std::uint8_t> data);
[[nodiscard]] std::string FormatSRecords(std::span<const std::uint8_t> data);

}  // namespace chipbench
