// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/hex_rows.h"

#include <algorithm>

namespace chipbench {

namespace {

// Turns image bytes into fixed-size text cells and scroll requests into a new top row.
// BuildHexRows fills rows the caller owns, and cell() returns views into them, so a view lasts
// only as long as its row stays alive and unchanged. After an edit RebuildCharacters renews the
// character cell alone and leaves the hexadecimal text as it was.
constexpr char kDigits[] = "0123456789ABCDEF";

std::uint8_t ByteAt(std::span<const std::uint8_t> image, std::uint64_t address) {
  return address < image.size() ? image[address] : 0xFF;
}

}  // namespace

std::string_view HexRow::cell(int column) const {
  if (column == 0) return {address.data(), address.size()};
  // Tested before the range check, which would reject 17 because a row has at most 16 bytes.
  if (column == kCharacterColumn) return {characters.data(), count};
  if (column < 1 || column > static_cast<int>(count)) return {};
  const auto& text = bytes[static_cast<std::size_t>(column - 1)];
  return {text.data(), text.size()};
}

std::array<char, 2> ByteText(std::uint8_t byte) {
  return {kDigits[byte >> 4], kDigits[byte & 0x0F]};
}

std::size_t BuildHexRows(std::span<const std::uint8_t> image, std::uint32_t chipSize,
                         std::uint32_t topRow, HexRows& rows) {
  std::size_t built = 0;
  for (; built < rows.size(); ++built) {
    // Computed in 64 bits: row 0x10000000 starts at 0x100000000, which would wrap to 0 in 32.
    const std::uint64_t address = (std::uint64_t{topRow} + built) * kBytesPerRow;
    if (address >= chipSize) break;
    HexRow& row = rows[built];
    for (int digit = 7; digit >= 0; --digit) {
      // The highest digit comes first: for 0x1230, digit 3 puts '1' at index 4 of "00001230".
      row.address[static_cast<std::size_t>(7 - digit)] = kDigits[(address >> (4 * digit)) & 0x0F];
    }
    // A chip of 0x25 bytes gives its third row 5 bytes. Cells past the count keep their old
    // content, which cell() hides.
    row.count =
        static_cast<std::uint8_t>(std::min<std::uint64_t>(kBytesPerRow, chipSize - address));
    for (std::size_t i = 0; i < row.count; ++i) {
      const std::uint8_t byte = ByteAt(image, address + i);
      row.bytes[i] = ByteText(byte);
      row.characters[i] = ByteCharacter(byte);
    }
  }
  return built;
}

void RebuildCharacters(std::span<const std::uint8_t> image, std::uint32_t rowAddress, HexRow& row) {
  for (std::size_t i = 0; i < row.count; ++i)
    row.characters[i] = ByteCharacter(ByteAt(image, rowAddress + i));
}

std::uint32_t NextTopRow(std::uint32_t topRow, std::uint32_t rowCount, ScrollRequest request,
                         std::uint32_t trackPosition) {
  const std::uint32_t last = LastTopRow(rowCount);
  switch (request) {
    case ScrollRequest::LineUp:
      return topRow > 0 ? topRow - 1 : topRow;
    case ScrollRequest::LineDown:
      return topRow < last ? topRow + 1 : topRow;
    case ScrollRequest::PageUp:
      return topRow > kVisibleRows ? topRow - kVisibleRows : 0;
    case ScrollRequest::PageDown:
      // With 64 rows the last top row is 45, so a page down from 30 stops there instead of
      // reaching 49.
      return topRow + kVisibleRows <= last ? topRow + kVisibleRows : last;
    case ScrollRequest::ThumbPosition:
    case ScrollRequest::ThumbTrack:
      return std::min(trackPosition, last);
    case ScrollRequest::Top:
      return 0;
    case ScrollRequest::Bottom:
      return last;
    default:
      return topRow;
  }
}

}  // namespace chipbench
