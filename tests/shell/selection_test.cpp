// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/hexview/hex_selection.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Replays scripted clicks, drags, keys and scrolls against the hex view and checks the selection
// they leave, then checks what depends on that selection: row marks, status text, Copy commands
// and the Fill dialog's first fields. Events go through Send to the hex view's functions, which
// change state.edit.selection and draw on the recording port. A selection is an anchor and a
// caret, both byte offsets, and the caret may lie before the anchor. Table cases build a new Shell
// each, so no selection carries over, and choose a chip before selecting.
enum class Input : std::uint8_t { Press, ShiftPress, Drag, Key, ShiftKey, ScrollTo };

// Filled by position, so key events write 0, 0 for the unused row and column to reach the move.
// Rows count from the top shown row and may be negative or past the last one, as when the mouse is
// dragged outside the view.
struct Event {
  Input input;
  int row = 0;  // Press, Drag; the top row for ScrollTo
  int column = 0;
  CaretMove move = CaretMove::Left;
};

// Keys must also report that they were handled, even when the caret is already at an end of the
// chip and cannot move. A script that sends a key before anything is selected therefore fails
// here.
void Send(Shell& shell, const Event& e) {
  AppState& state = shell.state;
  switch (e.input) {
    case Input::Press:
      return PressHexCell(state, shell.ui, e.row, e.column, false);
    case Input::ShiftPress:
      return PressHexCell(state, shell.ui, e.row, e.column, true);
    case Input::Drag:
      return DragToHexCell(state, shell.ui, e.row, e.column);
    case Input::Key:
      EXPECT_TRUE(MoveCaret(state, shell.ui, e.move, false));
      return;
    case Input::ShiftKey:
      EXPECT_TRUE(MoveCaret(state, shell.ui, e.move, true));
      return;
    case Input::ScrollTo:
      return ScrollHexView(state, shell.ui, ScrollRequest::ThumbPosition,
                           static_cast<std::uint32_t>(e.row));
  }
}

struct Expected {
  std::uint32_t anchor, caret;
};

// A press on column 1 to 16 selects offset (top + row) * 16 + column - 1: row 2, column 5 gives 2
// * 16 + 4 = 0x24. Column 0 stands for the row's first byte. Column 17 selects nothing when
// pressed, but a drag over it reaches the row's last byte, 0x1F on row 1.
TEST(Selection, MouseAndKeysMoveTheCaretAndTheAnchorStaysWhenExtending) {
  using I = Input;
  using K = CaretMove;
  // Dragging outside scrolls one row and takes the edge row: from top 0, row 25 gives top 1 and
  // shown row 18, so the caret is (1 + 18) * 16 = 0x130. An arrow without shift starts from the
  // caret, not the anchor: anchor 0x00 and caret 0x10, then Left, gives 0x0F for both.
  const struct {
    const char* name;
    std::vector<Event> events;
    // Empty when the events must leave nothing selected.
    std::optional<Expected> selection;
    std::uint32_t top;
  } cases[] = {
      {"click", {{I::Press, 2, 5}}, Expected{0x24, 0x24}, 0},
      {"click on the address", {{I::Press, 1, 0}}, Expected{0x10, 0x10}, 0},
      {"click on the characters", {{I::Press, 0, 17}}, {}, 0},
      {"click below the rows", {{I::Press, 19, 1}}, {}, 0},
      {"shift-click down", {{I::Press, 0, 3}, {I::ShiftPress, 3, 2}}, Expected{0x02, 0x31}, 0},
      {"shift-click up", {{I::Press, 3, 2}, {I::ShiftPress, 0, 3}}, Expected{0x31, 0x02}, 0},
      {"shift-click first", {{I::ShiftPress, 1, 1}}, Expected{0x10, 0x10}, 0},
      {"drag", {{I::Press, 0, 1}, {I::Drag, 1, 16}, {I::Drag, 2, 4}}, Expected{0x00, 0x23}, 0},
      {"drag over the characters", {{I::Press, 0, 1}, {I::Drag, 1, 17}}, Expected{0x00, 0x1F}, 0},
      {"drag below scrolls a row",
       {{I::Press, 18, 1}, {I::Drag, 25, 1}},
       Expected{0x120, 0x130},
       1},
      {"drag above scrolls a row",
       {{I::ScrollTo, 5}, {I::Press, 0, 1}, {I::Drag, -3, 2}},
       Expected{0x50, 0x41},
       4},
      {"drag above the first row", {{I::Press, 0, 4}, {I::Drag, -1, 1}}, Expected{0x03, 0x03}, 0},
      {"shift+arrows",
       {{I::Press, 0, 1},
        {I::ShiftKey, 0, 0, K::Right},
        {I::ShiftKey, 0, 0, K::Right},
        {I::ShiftKey, 0, 0, K::Down}},
       Expected{0x00, 0x12},
       0},
      {"an arrow alone collapses",
       {{I::Press, 0, 1}, {I::ShiftKey, 0, 0, K::Down}, {I::Key, 0, 0, K::Left}},
       Expected{0x0F, 0x0F},
       0},
      {"clamped at the start",
       {{I::Press, 0, 2}, {I::Key, 0, 0, K::Up}, {I::Key, 0, 0, K::Left}, {I::Key, 0, 0, K::Left}},
       Expected{0x00, 0x00},
       0},
      {"end and home", {{I::Press, 1, 5}, {I::ShiftKey, 0, 0, K::End}}, Expected{0x14, 0x1F}, 0},
      {"home", {{I::Press, 1, 5}, {I::ShiftKey, 0, 0, K::Home}}, Expected{0x14, 0x10}, 0},
      {"page down moves 19 rows and the view as little as needed",
       {{I::Press, 0, 1}, {I::Key, 0, 0, K::PageDown}},
       Expected{0x130, 0x130},
       1},
      {"page up back",
       {{I::Press, 0, 1}, {I::Key, 0, 0, K::PageDown}, {I::ShiftKey, 0, 0, K::PageUp}},
       Expected{0x130, 0x00},
       0},
      {"clamped at the last byte",
       {{I::ScrollTo, 4077},
        {I::Press, 18, 15},
        {I::Key, 0, 0, K::Right},
        {I::Key, 0, 0, K::Right},
        {I::Key, 0, 0, K::Down},
        {I::Key, 0, 0, K::PageDown}},
       Expected{0xFFFF, 0xFFFF},
       4077},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    // This chip has 0x10000 bytes, so 4096 rows of 16. With 19 rows shown the last possible top is
    // 4096 - 19 = 4077, where row 18, column 15 is offset 0xFFFE.
    shell.choose("24C512");
    for (const Event& e : c.events) Send(shell, e);
    EXPECT_EQ(shell.ui.scrollBar.position, c.top);
    const auto& selection = shell.state.edit.selection;
    // Stops the test on a mismatch, because the expected value is dereferenced below on the
    // strength of this check.
    ASSERT_EQ(selection.has_value(), c.selection.has_value());
    if (!selection) continue;
    EXPECT_EQ(selection->anchor, c.selection->anchor);
    EXPECT_EQ(selection->caret, c.selection->caret);
  }
}

TEST(Selection, KeysDoNothingWithoutASelectionOrAChip) {
  Shell shell;
  EXPECT_FALSE(MoveCaret(shell.state, shell.ui, CaretMove::Down, false));
  // The same cell would select byte 0x00 if a chip were chosen.
  PressHexCell(shell.state, shell.ui, 0, 1, false);
  EXPECT_FALSE(shell.state.edit.selection);
  shell.choose("24C512");
  // Choosing a chip selects nothing by itself, and a shifted key must not start a selection
  // either.
  EXPECT_FALSE(MoveCaret(shell.state, shell.ui, CaretMove::Down, true));
  EXPECT_FALSE(shell.state.edit.selection);
}

// Bit n of a row's mask stands for its byte n. Bytes 0x0C to 0x13 cover bits 12 to 15 of the first
// row, 0xF000, and bits 0 to 3 of the second, 0x000F. The status gives the lower address first
// whichever end is the anchor, and counts both ends: 0x13 - 0x0C + 1 = 8.
TEST(Selection, MarksTheSelectedBytesOfEachShownRowAndSaysTheRange) {
  const struct {
    std::uint32_t anchor, caret;
    std::vector<std::uint16_t> rows;  // the first rows' selected bits
    const char* status;
  } cases[] = {
      {0x00, 0x00, {0x0001, 0x0000}, "Address 0x00000000: 31"},
      {0x0C, 0x13, {0xF000, 0x000F, 0x0000}, "Selected 0x0000000C–0x00000013, length 8"},
      {0x13, 0x0C, {0xF000, 0x000F, 0x0000}, "Selected 0x0000000C–0x00000013, length 8"},
      {0x10,
       0x3F,
       {0x0000, 0xFFFF, 0xFFFF, 0xFFFF, 0x0000},
       "Selected 0x00000010–0x0000003F, length 48"},
      {0xFF, 0xFF, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x8000}, "Address 0x000000FF: 2A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    Shell shell;
    shell.choose("24C02");
    // Gives each byte a known value for the single-byte status: offset 0x00 holds 0x31, and offset
    // 0xFF holds 0xFF * 7 + 0x31 = 0x72A, cut to 0x2A.
    shell.pattern();
    SelectBytes(shell.state, shell.ui, {c.anchor, c.caret}, Reveal::Minimal);
    // The table lists just the first rows, so more may be shown, but fewer would make the indexing
    // below run past the end.
    ASSERT_GE(shell.ui.marks.size(), c.rows.size());
    for (std::size_t row = 0; row < c.rows.size(); ++row) {
      EXPECT_EQ(shell.ui.marks[row].selected, c.rows[row]) << "row " << row;
      EXPECT_EQ(shell.ui.marks[row].differing, 0U);
    }
    EXPECT_EQ(shell.ui.status[StatusPart::Selection], c.status);
    EXPECT_TRUE(shell.ui.enabled(CommandId::Copy));
  }
}

TEST(Copy, HexTextAndCharactersOfTheSelectionAcrossRows) {
  // The length 9 is given because the zero byte would otherwise end the literal after "Hi". With
  // 0x80 added, the ten bytes fill 0x0C to 0x15 and cross the row border at 0x10. As text, 0x00
  // and 0x80 become dots while 0x7F is kept.
  const std::string placed = std::string("Hi\0there\x7F", 9) + "\x80";
  const struct {
    std::uint32_t anchor, caret;
    CommandId command;
    const char* clipboard;
  } cases[] = {
      {0x0C, 0x15, CommandId::Copy, "48 69 00 74 68 65 72 65 7F 80"},
      {0x15, 0x0C, CommandId::CopyAsText, "Hi.there\x7F."},
      {0x0C, 0x0C, CommandId::Copy, "48"},
      {0x0E, 0x0E, CommandId::CopyAsText, "."},
      {0xFE, 0xFF, CommandId::Copy, "FF FF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clipboard);
    Shell shell;
    shell.choose("24C02");
    // Must follow the choice of chip, since the image has no room before it. Bytes not overwritten
    // stay erased, which is why 0xFE and 0xFF copy as FF.
    std::copy(placed.begin(), placed.end(), shell.image() + 0x0C);
    SelectBytes(shell.state, shell.ui, {c.anchor, c.caret}, Reveal::Minimal);
    OnCommand(shell.state, shell.ui, c.command);
    EXPECT_EQ(shell.ui.clipboard, c.clipboard);
  }
}

TEST(Copy, NothingWithoutASelection) {
  Shell shell;
  shell.choose("24C02");
  EXPECT_FALSE(shell.ui.enabled(CommandId::Copy));
  EXPECT_FALSE(shell.ui.enabled(CommandId::CopyAsText));
  // A known text shows that the command leaves the clipboard alone; an empty one could not be told
  // from one overwritten with nothing.
  shell.ui.clipboard = "before";
  OnCommand(shell.state, shell.ui, CommandId::Copy);
  EXPECT_EQ(shell.ui.clipboard, "before");
}

// Without a selection the dialog offers the whole chip, 0x00 to 0xFF for these 256 bytes. With one
// it offers the lower offset as start and the higher as end, so a selection made backwards gives
// the same fields.
TEST(Selection, FillOpensOnTheSelectedRange) {
  const struct {
    std::optional<Expected> selection;
    const char* start;
    const char* end;
  } cases[] = {
      {{}, "00000000", "000000FF"},
      {Expected{0x10, 0x2F}, "00000010", "0000002F"},
      {Expected{0x2F, 0x10}, "00000010", "0000002F"},
      {Expected{0x42, 0x42}, "00000042", "00000042"},
  };
  for (const auto& c : cases) {
    Shell shell;
    shell.choose("24C02");
    if (c.selection) {
      SelectBytes(shell.state, shell.ui, {c.selection->anchor, c.selection->caret},
                  Reveal::Minimal);
    }
    // No Fill entries are scripted, so the port records the first fields and then cancels, and the
    // image is not filled.
    OnCommand(shell.state, shell.ui, CommandId::Fill);
    ASSERT_EQ(shell.ui.fillInitialFields.size(), 1U);
    EXPECT_EQ(shell.ui.fillInitialFields[0].start, c.start);
    EXPECT_EQ(shell.ui.fillInitialFields[0].end, c.end);
    EXPECT_EQ(shell.ui.fillInitialFields[0].value, "FF");
  }
}

}  // namespace
}  // namespace chipbench
