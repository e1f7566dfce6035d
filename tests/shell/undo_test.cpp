// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "chipbench/buffer/crc16.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/texts/hex_text.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

using testsupport::Shell;

// Runs short scripts of edits against the real shell and a small model side by side, and compares
// the two after each step. A step is plain data: Perform turns it into the shell's own calls,
// while Model::apply works out the expected bytes and history by itself. The two share only the
// starting image, so a mistake in the shell's undo handling cannot slip into the expected values.
// Both must take the same steps in the same order, since each step builds on the result of the one
// before.
enum class Act : std::uint8_t { CellEdit, Fill, Swap, Paste, Undo, Redo };

struct Step {
  Act act;
  std::uint32_t address = 0;             // CellEdit, Fill, Paste
  std::uint32_t last = 0;                // Fill
  std::vector<std::uint8_t> bytes = {};  // CellEdit and Fill take the first
};

// What each step does to the image, kept apart from the shell: the images before each step
// that changed a byte, and those undone since.
struct Model {
  std::vector<std::uint8_t> image;
  // Whole images with the latest at the back. An undo or redo moves one image across, so the two
  // stacks together keep their total until a new change clears redo.
  std::vector<std::vector<std::uint8_t>> undo;
  std::vector<std::vector<std::uint8_t>> redo;

  // Takes the finished image, not the edit, so a step that writes the bytes already there is seen
  // as no change and leaves both stacks alone, redo included.
  void change(std::vector<std::uint8_t> next) {
    if (next == image) return;
    undo.push_back(image);
    redo.clear();
    image = std::move(next);
  }
  // Edits work on a copy and end in change(). Undo and Redo return before it, as change() would
  // record them as edits and clear redo. Addresses are not checked here, so a step must fit the
  // image.
  void apply(const Step& step) {
    std::vector<std::uint8_t> next = image;
    switch (step.act) {
      case Act::CellEdit:
        next[step.address] = step.bytes[0];
        break;
      case Act::Fill:
        // The last address is included: 0x20 to 0x9F fills 128 bytes.
        for (std::uint32_t a = step.address; a <= step.last; ++a) next[a] = step.bytes[0];
        break;
      case Act::Swap:
        // Swaps the bytes of each pair; with an odd size the final byte would stay where it is.
        for (std::size_t a = 0; a + 1 < next.size(); a += 2) std::swap(next[a], next[a + 1]);
        break;
      case Act::Paste:
        std::copy(step.bytes.begin(), step.bytes.end(), next.begin() + step.address);
        break;
      case Act::Undo:
        if (undo.empty()) return;
        redo.push_back(image);
        image = undo.back();
        undo.pop_back();
        return;
      case Act::Redo:
        if (redo.empty()) return;
        undo.push_back(image);
        image = redo.back();
        redo.pop_back();
        return;
    }
    change(std::move(next));
  }
};

// Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this function, and the
// test goes on to compare the images.
void Perform(Shell& shell, const Step& step) {
  AppState& state = shell.state;
  switch (step.act) {
    case Act::CellEdit: {
      // The grid counts rows from the top of the view, not from address 0.
      const auto row = static_cast<int>(step.address / kBytesPerRow - state.view.topRow);
      // Column 0 of a row holds no data byte, so byte 0 is in column 1.
      const auto column = static_cast<int>(step.address % kBytesPerRow) + 1;
      ASSERT_TRUE(BeginCellEdit(state, row, column));
      return CommitCellEdit(state, shell.ui, HexText(step.bytes[0], 2));
    }
    case Act::Fill:
      // The entry is queued before the command, which takes its range and value from the fill
      // dialog while it runs.
      shell.ui.fillEntries.push_back(
          {HexText(step.address, 8), HexText(step.last, 8), HexText(step.bytes[0], 2)});
      return OnCommand(state, shell.ui, CommandId::Fill);
    case Act::Swap:
      return OnCommand(state, shell.ui, CommandId::Swap);
    case Act::Paste:
      return ReplaceBufferBytes(state, shell.ui, step.address, step.bytes);
    case Act::Undo:
      return OnCommand(state, shell.ui, CommandId::Undo);
    case Act::Redo:
      return OnCommand(state, shell.ui, CommandId::Redo);
  }
}

TEST(Undo, EverySequenceLeavesTheImageTheCrcAndTheRowsRight) {
  using A = Act;
  const struct {
    const char* name;
    bool patterned;  // else the erased chip
    // In the last case the fill after the undo empties redo, so the Redo does nothing; two undos
    // then return to the start and the third finds nothing left.
    std::vector<Step> steps;
  } cases[] = {
      {"cell edit undone and redone",
       true,
       {{A::CellEdit, 0x13, 0, {0x5A}}, {A::Undo}, {A::Redo}, {A::Undo}, {A::Undo}, {A::Redo}}},
      {"fill, then a cell inside it",
       true,
       {{A::Fill, 0x20, 0x9F, {0x00}},
        {A::CellEdit, 0x40, 0, {0x77}},
        {A::Undo},
        {A::Undo},
        {A::Redo},
        {A::Redo},
        {A::Redo}}},
      {"swap and a pasted range across rows",
       true,
       {{A::Swap},
        {A::Paste, 0x7C, 0, {1, 2, 3, 4, 5, 6}},
        {A::Undo},
        {A::Undo},
        {A::Redo},
        {A::Swap},
        {A::Undo},
        {A::Undo}}},
      {"the last byte",
       true,
       {{A::CellEdit, 0xFF, 0, {0x00}}, {A::Paste, 0xFE, 0, {9, 9}}, {A::Undo}, {A::Undo}}},
      {"steps that change nothing are not recorded",
       false,
       {{A::Fill, 0x00, 0xFF, {0xFF}},
        {A::Undo},
        {A::Paste, 0x10, 0, {0xFF, 0xFF}},
        {A::Swap},
        {A::CellEdit, 0x05, 0, {0xFF}},
        {A::CellEdit, 0x05, 0, {0x12}},
        {A::CellEdit, 0x05, 0, {0x12}},
        {A::Undo},
        {A::Undo}}},
      {"a new change after undo drops the redo",
       true,
       {{A::CellEdit, 0x01, 0, {0x11}},
        {A::CellEdit, 0x02, 0, {0x22}},
        {A::Undo},
        {A::Fill, 0x80, 0x8F, {0xEE}},
        {A::Redo},
        {A::Undo},
        {A::Undo},
        {A::Undo}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    shell.choose("24C02");
    if (c.patterned) shell.pattern();
    const std::uint32_t size = shell.state.session.chip.chipSize;
    // Copied after the optional pattern, so the model starts from the very bytes the shell holds,
    // with no history on either side.
    Model model{{shell.image(), shell.image() + size}, {}, {}};
    EXPECT_FALSE(shell.ui.enabled(CommandId::Undo));
    EXPECT_FALSE(shell.ui.enabled(CommandId::Redo));
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      Perform(shell, c.steps[i]);
      model.apply(c.steps[i]);
      // Stops the whole test at the first difference, since later steps would only repeat it.
      ASSERT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + size), model.image);
      EXPECT_EQ(shell.ui.text(ControlId::CrcValue), ChecksumText(Crc16(shell.image(), size)));
      EXPECT_EQ(shell.ui.enabled(CommandId::Undo), !model.undo.empty());
      EXPECT_EQ(shell.ui.enabled(CommandId::Redo), !model.redo.empty());
      // Checks the rows against the model rather than the shell's buffer, so a row left undrawn
      // after an undo shows up. Row 0 is taken to start at address 0.
      for (std::size_t row = 0; row < shell.ui.rows.size(); ++row) {
        for (std::uint32_t b = 0; b < kBytesPerRow; ++b) {
          ASSERT_EQ(shell.ui.rows[row][b + 1], HexText(model.image[row * kBytesPerRow + b], 2))
              << "row " << row << " byte " << b;
        }
      }
    }
  }
}

}  // namespace
}  // namespace chipbench
