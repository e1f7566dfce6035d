// SPDX-License-Identifier: GPL-3.0-or-later
// The hex view as data: the visible rows built from the image, and where a scroll request
// takes the top row. Only the visible rows are ever built, so a scroll step costs the same on
// every chip size.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace chipbench {

inline constexpr std::uint32_t kBytesPerRow = 16;
inline constexpr std::uint32_t kVisibleRows = 19;
// Address, the sixteen bytes, the characters.
inline constexpr int kHexColumns = 18;
inline constexpr int kCharacterColumn = 17;

// One row of the view: the address of its first byte and its bytes as the cells show them.
struct HexRow {
  std::array<char, 8> address{};
  std::array<std::array<char, 2>, kBytesPerRow> bytes{};
  std::array<char, kBytesPerRow> characters{};
  std::uint8_t count = 0;  // bytes in the row

  // The text of column 0 to 17; empty for a byte the row does not have.
  [[nodiscard]] std::string_view cell(int column) const;
};

using HexRows = std::array<HexRow, kVisibleRows>;

// "%.2X" of a byte.
[[nodiscard]] std::array<char, 2> ByteText(std::uint8_t byte);

// A byte from 0x20 to 0x7F shows as itself, every other byte as '.'.
[[nodiscard]] constexpr char ByteCharacter(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7F ? static_cast<char>(byte) : '.';
}

// chipSize / 16, rounded up.
[[nodiscard]] constexpr std::uint32_t RowCount(std::uint32_t chipSize) {
  return chipSize / kBytesPerRow + (chipSize % kBytesPerRow != 0 ? 1 : 0);
}

// The highest top row: rowCount - 19, or 0 for fewer rows.
[[nodiscard]] constexpr std::uint32_t LastTopRow(std::uint32_t rowCount) {
  return rowCount > kVisibleRows ? rowCount - kVisibleRows : 0;
}

// Builds the rows from `topRow` on that lie below chipSize, at most 19; returns how many. Bytes
// past the end of `image` show as erased (0xFF), as an image that has not grown to the chip yet.
std::size_t BuildHexRows(std::span<const std::uint8_t> image, std::uint32_t chipSize,
                         std::uint32_t topRow, HexRows& rows);

// Rebuilds only the character cell of a row after one of its bytes changed.
void RebuildCharacters(std::span<const std::uint8_t> image, std::uint32_t rowAddress, HexRow& row);

// The scroll requests of the vertical scroll bar and the wheel; 8 and above (the redraw
// request 20 among them) keep the top row.
enum class ScrollRequest : std::uint16_t {
  LineUp = 0,
  LineDown = 1,
  PageUp = 2,
  PageDown = 3,
  ThumbPosition = 4,
  ThumbTrack = 5,
  Top = 6,
  Bottom = 7,
  EndScroll = 8,
  Redraw = 20,
};

// The top row after a request; a thumb position beyond the last top row counts as the last.
[[nodiscard]] std::uint32_t NextTopRow(std::uint32_t topRow, std::uint32_t rowCount,
                                       ScrollRequest request, std::uint32_t trackPosition);

}  // namespace chipbench
