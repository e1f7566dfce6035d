// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "chipbench/buffer/crc16.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Tests the hex view's scrolling, its row contents and the editing of single byte cells. Scroll
// and wheel requests move a top row, and the visible rows are rebuilt from the image as lists of
// cells: the address, sixteen bytes, then the characters. A cell edit runs from BeginCellEdit to
// either CommitCellEdit or CancelCellEdit, and scrolling is held off in between. Commits are also
// checked against the image and the checksum label.
std::string FirstAddress(const testsupport::RecordingPort& ui) {
  return ui.rows.empty() ? std::string() : ui.rows.front()[0];
}

TEST(HexView, RowsAndScrollingByChipSize) {
  using R = ScrollRequest;
  const struct {
    const char* chip;
    std::vector<ScrollRequest> requests;
    // Requests apply in order, each held between 0 and the row count less 19. Two pages down, a
    // line up and a page up give 19 + 19 - 1 - 19 = 18. The W25Q128 has 1048576 rows, so its last
    // top row is 1048557. Chips with fewer than 19 rows stay at 0.
    std::uint32_t top;
    std::size_t rows;
    const char* firstAddress;
    const char* lastAddress;
  } cases[] = {
      {"24C00", {}, 0, 1, "00000000", "00000000"},
      {"24C00", {R::LineDown, R::Bottom, R::PageDown}, 0, 1, "00000000", "00000000"},
      {"24C01", {R::Bottom, R::PageDown, R::LineDown}, 0, 8, "00000000", "00000070"},
      {"24C512", {R::PageDown}, 19, 19, "00000130", "00000250"},
      {"24C512", {R::Bottom}, 4077, 19, "0000FED0", "0000FFF0"},
      {"24C512", {R::Bottom, R::LineDown, R::PageDown}, 4077, 19, "0000FED0", "0000FFF0"},
      {"24C512", {R::PageDown, R::PageDown, R::LineUp, R::PageUp}, 18, 19, "00000120", "00000240"},
      {"24C512", {R::PageDown, R::PageUp, R::PageUp, R::LineUp}, 0, 19, "00000000", "00000120"},
      {"24C512", {R::Bottom, R::Top}, 0, 19, "00000000", "00000120"},
      {"W25Q128", {R::Bottom}, 1048557, 19, "00FFFED0", "00FFFFF0"},
      {"W25Q128", {R::Bottom, R::EndScroll, R::Redraw}, 1048557, 19, "00FFFED0", "00FFFFF0"},
  };
  for (const auto& c : cases) {
    Shell shell;
    shell.choose(c.chip);
    for (ScrollRequest request : c.requests) ScrollHexView(shell.state, shell.ui, request);
    EXPECT_EQ(shell.ui.scrollBar.position, c.top) << c.chip;
    ASSERT_EQ(shell.ui.rows.size(), c.rows) << c.chip;
    EXPECT_EQ(FirstAddress(shell.ui), c.firstAddress) << c.chip;
    EXPECT_EQ(shell.ui.rows.back()[0], c.lastAddress) << c.chip;
  }
}

TEST(HexView, ScrollBarCoversEveryRowWithAPageOf19) {
  Shell shell;
  shell.choose("24C512");
  // The maximum is the last row, not the last top row; that one is 4095 - 19 + 1 = 4077.
  EXPECT_EQ(shell.ui.scrollBar.maximum, 4095U);
  EXPECT_EQ(shell.ui.scrollBar.page, 19U);
  // A thumb dragged beyond the last top row stops there.
  ScrollHexView(shell.state, shell.ui, ScrollRequest::ThumbTrack, 5000);
  EXPECT_EQ(shell.ui.scrollBar.position, 4077U);
  ScrollHexView(shell.state, shell.ui, ScrollRequest::ThumbPosition, 100);
  // Row 100 starts at 100 * 16 = 1600, which is 0x640.
  EXPECT_EQ(FirstAddress(shell.ui), "00000640");
}

TEST(HexView, CellsShowBytesAndCharacters) {
  Shell shell;
  shell.choose("24C00");
  // The values sit around the limits of what is shown as a character: 0x20, 0x7E and 0x7F appear
  // as themselves, while 0x1F, 0x80 and 0xFF turn into points. The 0x2E is a real point and looks
  // the same.
  const std::uint8_t bytes[16] = {0x41, 0x7F, 0x80, 0x0A, 0x20, 0x7E, 0x00, 0xFF,
                                  0x30, 0x39, 0x61, 0x7A, 0x1F, 0xC3, 0x2E, 0x5A};
  std::copy(std::begin(bytes), std::end(bytes), shell.image());
  // Copying into the image does not touch the row texts already built, so the view has to be
  // rebuilt before they are read.
  ResetHexView(shell.state, shell.ui);
  const auto& row = shell.ui.rows.at(0);
  EXPECT_EQ(row[1], "41");
  EXPECT_EQ(row[2], "7F");
  EXPECT_EQ(row[16], "5A");
  EXPECT_EQ(row[17], std::string("A\x7F..") + " ~..09az...Z");
}

TEST(HexView, WheelMovesOneRowPerMessageWhateverItsDelta) {
  // Only the sign counts: 360 moves up one row just as 120 does, and a delta of 0 moves down like
  // a negative one.
  const struct {
    int delta;
    std::uint32_t top;
  } cases[] = {{360, 9}, {120, 9}, {-120, 11}, {-720, 11}, {0, 11}};
  for (const auto& c : cases) {
    Shell shell;
    shell.choose("24C512");
    ScrollHexView(shell.state, shell.ui, ScrollRequest::ThumbPosition, 10);
    WheelHexView(shell.state, shell.ui, c.delta);
    EXPECT_EQ(shell.ui.scrollBar.position, c.top) << c.delta;
  }
}

TEST(HexView, WheelDoesNothingWithoutAChip) {
  Shell shell;
  const int builds = shell.ui.rowBuilds;
  WheelHexView(shell.state, shell.ui, -120);
  EXPECT_EQ(shell.ui.rowBuilds, builds);
}

TEST(HexView, NothingScrollsWhileACellIsEdited) {
  Shell shell;
  shell.choose("24C512");
  ASSERT_TRUE(BeginCellEdit(shell.state, 0, 1));
  ScrollHexView(shell.state, shell.ui, ScrollRequest::PageDown);
  WheelHexView(shell.state, shell.ui, -120);
  EXPECT_EQ(shell.ui.scrollBar.position, 0U);
  CancelCellEdit(shell.state);
  // The same request that was ignored during the edit now moves a full page, which shows that the
  // open cell was what held it back.
  ScrollHexView(shell.state, shell.ui, ScrollRequest::PageDown);
  EXPECT_EQ(shell.ui.scrollBar.position, 19U);
}

TEST(HexView, FillAndSwapKeepTheTopRow) {
  Shell shell;
  shell.choose("24C512");
  ScrollHexView(shell.state, shell.ui, ScrollRequest::ThumbPosition, 100);
  OnCommand(shell.state, shell.ui, CommandId::Swap);
  EXPECT_EQ(FirstAddress(shell.ui), "00000640");
  shell.ui.fillEntries.push_back({"640", "641", "5A"});
  OnCommand(shell.state, shell.ui, CommandId::Fill);
  EXPECT_EQ(FirstAddress(shell.ui), "00000640");
  EXPECT_EQ(shell.ui.rows[0][1], "5A");
  EXPECT_EQ(shell.ui.rows[0][2], "5A");
  EXPECT_EQ(shell.ui.rows[0][3], "FF");
}

TEST(CellEdit, OnlyByteCellsOfShownRowsOpen) {
  Shell shell;
  shell.choose("24C01");  // 8 rows
  // Columns 1 to 16 hold bytes; 0 is the address and 17 the characters. Row 8 is one past the last
  // row of this 128-byte chip.
  const struct { int row, column; } refused[] = {{0, 0}, {0, 17}, {8, 1}, {-1, 1}, {0, 18}};
  for (const auto& c : refused) {
    EXPECT_FALSE(BeginCellEdit(shell.state, c.row, c.column)) << c.row << "," << c.column;
    EXPECT_FALSE(shell.state.view.editing);
  }
  EXPECT_EQ(BeginCellEdit(shell.state, 7, 16), "FF");
  EXPECT_TRUE(shell.state.view.editing);
}

TEST(CellEdit, CommitStoresTheTypedByte) {
  const struct {
    const char* typed;
    std::uint8_t stored;
    // The cell keeps the typed characters, padded on the left to two, and is not rewritten from
    // the stored byte: "C." stores 0xC0 but still reads "C.", and "a5" stays in lower case.
    const char* shown;
  } cases[] = {
      {"7", 0x07, "07"},  {".", 0x00, "0."},  {"", 0x00, "00"},
      {"41", 0x41, "41"}, {"a5", 0xA5, "a5"}, {"C.", 0xC0, "C."},
  };
  for (const auto& c : cases) {
    Shell shell;
    shell.choose("24C512");
    shell.pattern();
    ScrollHexView(shell.state, shell.ui, ScrollRequest::ThumbPosition, 10);
    ASSERT_TRUE(BeginCellEdit(shell.state, 2, 6));
    CommitCellEdit(shell.state, shell.ui, c.typed);
    // Top row 10 plus shown row 2 is row 12, and column 6 is the sixth byte, so the address is 12
    // * 16 + 5 = 0xC5.
    EXPECT_EQ(shell.image()[0xC5], c.stored) << c.typed;
    // The neighbour must keep its pattern value. The cast reduces 0xC4 * 7 + 0x31 = 1421 to a
    // byte, 0x8D.
    EXPECT_EQ(shell.image()[0xC4], static_cast<std::uint8_t>(0xC4 * 7 + 0x31)) << c.typed;
    EXPECT_EQ(shell.ui.rows[2][6], c.shown) << c.typed;
    // The character column has no address cell in front, so the byte in column 6 is character 5.
    EXPECT_EQ(shell.ui.rows[2][17][5], ByteCharacter(c.stored)) << c.typed;
    EXPECT_EQ(shell.ui.text(ControlId::CrcValue),
              ChecksumText(Crc16(shell.image(), shell.state.session.chip.chipSize)))
        << c.typed;
    EXPECT_FALSE(shell.state.view.editing);
  }
}

TEST(CellEdit, CancelLeavesTheByte) {
  Shell shell;
  shell.choose("24C02");
  shell.pattern();
  const std::string crc = shell.ui.text(ControlId::CrcValue);
  ASSERT_TRUE(BeginCellEdit(shell.state, 0, 1));
  CancelCellEdit(shell.state);
  CommitCellEdit(shell.state, shell.ui, "00");  // the focus loss after closing commits nothing
  EXPECT_EQ(shell.image()[0], 0x31);
  EXPECT_EQ(shell.ui.rows[0][1], "31");
  EXPECT_EQ(shell.ui.text(ControlId::CrcValue), crc);
}

TEST(CellEdit, ChecksumFollowsAfterAFileChangedTheImage) {
  Shell shell;
  shell.choose("24C02");
  shell.pattern();
  shell.state.view.shownCrc.reset();  // the image changed while the label showed nothing
  ASSERT_TRUE(BeginCellEdit(shell.state, 1, 1));
  // With shownCrc empty there is no earlier checksum to build on, yet the commit must still show
  // the one for the whole image.
  CommitCellEdit(shell.state, shell.ui, "00");
  EXPECT_EQ(shell.ui.text(ControlId::CrcValue), ChecksumText(Crc16(shell.image(), 256)));
}

}  // namespace
}  // namespace chipbench
