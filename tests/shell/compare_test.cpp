// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "chipbench/buffer/image_formats.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "emulator/config.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

using testsupport::Shell;

std::string Hex2(std::uint8_t byte) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[byte >> 4], kDigits[byte & 15]};
}

std::uint32_t Differing(const std::uint8_t* a, const std::uint8_t* b, std::uint32_t size) {
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < size; ++i) count += a[i] != b[i] ? 1 : 0;
  return count;
}

// Every read-back that finds differences marks each of them, not only the first.
TEST(ReadBackDifferences, EveryDifferingByteIsMarkedAndTheFirstSelected) {
  struct Case {
    const char* name;
    const char* setting;
    const char* chip;
    CommandId command;
    ComparedWith with;
  } cases[] = {
      {"verify, every byte", "supply=5,chip=24C02,fill=pattern", "24C02", CommandId::Verify,
       ComparedWith::Chip},
      {"program, one corrupted byte", "supply=5,chip=24C02,fault=corrupt:C5", "24C02",
       CommandId::Program, ComparedWith::Chip},
      {"blank check", "supply=5,chip=24C64,fill=zero", "24C64", CommandId::Blank,
       ComparedWith::Erased},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell(std::string("devices=programmer,") + c.setting);
    shell.choose(c.chip);
    shell.pattern();
    shell.command(c.command);
    const std::uint32_t size = shell.state.session.chip.chipSize;
    const std::uint8_t* chip = shell.state.session.buffers.verifyBuffer.data();
    const std::vector<std::uint8_t> erased(size, 0xFF);
    const std::uint8_t* ours = c.with == ComparedWith::Erased ? erased.data() : shell.image();
    ASSERT_TRUE(shell.state.edit.marks && shell.state.edit.marks->differences);
    const DifferenceMarks& marks = *shell.state.edit.marks;
    EXPECT_EQ(marks.with, c.with);
    const std::uint32_t count = Differing(ours, chip, size);
    ASSERT_GT(count, 0U);
    EXPECT_EQ(marks.differences->count(), count);
    for (std::uint32_t a = 0; a < size; ++a) {
      ASSERT_EQ(marks.differences->differs(a), ours[a] != chip[a]) << a;
    }
    const std::uint32_t first = marks.differences->nth(0)->address;
    ASSERT_TRUE(shell.state.edit.selection);
    EXPECT_EQ(shell.state.edit.selection->caret, first);
    // The first difference's row is shown with its mark and what a screen reader says of it.
    const std::uint32_t row = first / kBytesPerRow - shell.state.view.topRow;
    ASSERT_LT(row, shell.ui.marks.size());
    const HexRowMarks& shown = shell.ui.marks[row];
    EXPECT_TRUE(shown.differing & (1U << (first % kBytesPerRow)));
    EXPECT_EQ(shown.descriptions[first % kBytesPerRow], "differs: chip " + Hex2(chip[first]));
    EXPECT_TRUE(shell.ui.enabled(CommandId::NextDifference));
    EXPECT_TRUE(shell.ui.enabled(CommandId::UseChipData));
  }
}

TEST(ReadBackDifferences, StatusCountsWithThousandsSeparators) {
  struct Case {
    const char* setting;
    const char* chip;
    CommandId command;
    std::string status;
  } cases[] = {
      {"supply=5,chip=24C02,fault=corrupt:C5", "24C02", CommandId::Program,
       "Difference 1 of 1 at 0x000000C5: buffer 94, chip 6B"},
      {"supply=5,chip=24C64,fill=zero", "24C64", CommandId::Blank,
       "Byte not erased, 1 of 8,192, at 0x00000000: chip 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    Shell shell(std::string("devices=programmer,") + c.setting);
    shell.choose(c.chip);
    shell.pattern();
    shell.command(c.command);
    EXPECT_EQ(shell.ui.status[StatusPart::Message], c.status);
  }
}

TEST(ReadBackDifferences, AComparisonThatFindsNothingDropsTheMarks) {
  Shell shell("devices=programmer,supply=5,chip=24C02,fill=pattern");
  shell.choose("24C02");
  shell.pattern();
  shell.command(CommandId::Verify);
  ASSERT_TRUE(shell.state.edit.marks);
  shell.command(CommandId::Program);  // its verify finds the chip as the buffer
  EXPECT_FALSE(shell.state.edit.marks);
  for (const HexRowMarks& row : shell.ui.marks) EXPECT_EQ(row.differing, 0);
  EXPECT_FALSE(shell.ui.enabled(CommandId::NextDifference));
  EXPECT_FALSE(shell.ui.enabled(CommandId::UseChipData));
}

TEST(ReadBackDifferences, UseChipDataIsOneUndoableStep) {
  Shell shell("devices=programmer,supply=5,chip=24C02,fill=pattern");
  shell.choose("24C02");
  shell.pattern();
  const std::vector<std::uint8_t> before(shell.image(), shell.image() + 256);
  shell.command(CommandId::Verify);
  const std::vector<std::uint8_t> chip(shell.state.session.buffers.verifyBuffer.data(),
                                       shell.state.session.buffers.verifyBuffer.data() + 256);
  OnCommand(shell.state, shell.ui, CommandId::UseChipData);
  EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), chip);
  EXPECT_FALSE(shell.state.edit.marks);  // the buffer changed
  EXPECT_EQ(shell.ui.rows[0][1], Hex2(chip[0]));
  OnCommand(shell.state, shell.ui, CommandId::Undo);
  EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), before);
  OnCommand(shell.state, shell.ui, CommandId::Redo);
  EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), chip);
}

class CompareWithFile : public testing::Test {
 protected:
  std::string write(const std::string& name, const std::string& bytes) {
    const auto path = (folder_.path() / name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    return write(name, std::string(bytes.begin(), bytes.end()));
  }
  void compare(Shell& shell, const std::string& path) {
    shell.ui.fileNames.push_back(path);
    OnCommand(shell.state, shell.ui, CommandId::CompareWithFile);
  }
  testsupport::ScratchFolder folder_;
};

TEST_F(CompareWithFile, MarksWhatDiffersFromTheFile) {
  struct Case {
    const char* name;
    std::size_t length;                  // of the file, from the buffer's first bytes
    std::vector<std::uint32_t> changed;  // addresses whose file byte is flipped
    std::uint32_t expected;              // differences
    std::string status;
  } cases[] = {
      {"no difference", 256, {}, 0, "The file and the buffer are identical"},
      {"one", 256, {0x1F}, 1, "Difference 1 of 1 at 0x0000001F: buffer 0A, file F5"},
      {"every byte", 256, {}, 256, "Difference 1 of 256 at 0x00000000: buffer 31, file CE"},
      {"shorter file", 250, {}, 6, "Difference 1 of 6 at 0x000000FA: buffer 07, file --"},
      {"longer file", 260, {}, 4, "Difference 1 of 4 at 0x00000100: buffer --, file 31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shell shell;
    shell.choose("24C02");
    shell.pattern();
    std::vector<std::uint8_t> file(c.length);
    for (std::size_t a = 0; a < c.length; ++a) {
      file[a] = static_cast<std::uint8_t>(a * 7 + 0x31);
      if (std::string_view(c.name) == "every byte") file[a] ^= 0xFF;
    }
    for (std::uint32_t a : c.changed) file[a] ^= 0xFF;
    compare(shell, write("image.bin", file));
    EXPECT_TRUE(shell.ui.messages.empty());
    EXPECT_EQ(shell.ui.status[StatusPart::Message], c.status);
    if (c.expected == 0) {
      EXPECT_FALSE(shell.state.edit.marks);
      continue;
    }
    ASSERT_TRUE(shell.state.edit.marks);
    EXPECT_EQ(shell.state.edit.marks->with, ComparedWith::File);
    EXPECT_EQ(shell.state.edit.marks->differences->count(), c.expected);
    EXPECT_FALSE(shell.ui.enabled(CommandId::UseChipData));  // a file is no chip's image
    EXPECT_TRUE(shell.ui.enabled(CommandId::NextDifference));
  }
}

TEST_F(CompareWithFile, ReadsIntelHexAndSRecords) {
  for (const char* name : {"image.hex", "image.s19"}) {
    SCOPED_TRACE(name);
    Shell shell;
    shell.choose("24C02");
    shell.pattern();
    std::vector<std::uint8_t> file(shell.image(), shell.image() + 256);
    file[0x80] = 0x00;
    const std::string text =
        std::string_view(name).ends_with(".hex") ? FormatIntelHex(file) : FormatSRecords(file);
    compare(shell, write(name, text));
    ASSERT_TRUE(shell.state.edit.marks);
    EXPECT_EQ(shell.state.edit.marks->differences->count(), 1U);
    EXPECT_EQ(shell.ui.status[StatusPart::Message],
              "Difference 1 of 1 at 0x00000080: buffer " + Hex2(shell.image()[0x80]) + ", file 00");
    EXPECT_EQ(shell.ui.marks[0x80 / kBytesPerRow - shell.state.view.topRow].descriptions[0],
              "differs: file 00");
  }
}

TEST_F(CompareWithFile, NextAndPreviousWalkTheDifferencesAndStopAtTheEnds) {
  Shell shell;
  shell.choose("24C02");
  shell.pattern();
  std::vector<std::uint8_t> file(shell.image(), shell.image() + 256);
  for (std::uint32_t a : {0x10U, 0x20U, 0xF0U}) file[a] ^= 0x01;
  compare(shell, write("three.bin", file));
  ClearSelection(shell.state, shell.ui);
  struct Step {
    CommandId command;
    std::uint32_t selected;
    std::string index;
  } steps[] = {
      {CommandId::PreviousDifference, 0xF0, "3"},  // no selection: from the end
      {CommandId::PreviousDifference, 0x20, "2"}, {CommandId::PreviousDifference, 0x10, "1"},
      {CommandId::PreviousDifference, 0x10, "1"},  // the first: nothing moves
      {CommandId::NextDifference, 0x20, "2"},     {CommandId::NextDifference, 0xF0, "3"},
      {CommandId::NextDifference, 0xF0, "3"},  // the last: nothing moves
  };
  for (const Step& step : steps) {
    OnCommand(shell.state, shell.ui, step.command);
    ASSERT_TRUE(shell.state.edit.selection);
    EXPECT_EQ(shell.state.edit.selection->caret, step.selected);
    EXPECT_EQ(shell.state.edit.selection->length(), 1U);
    EXPECT_TRUE(
        shell.ui.status[StatusPart::Message].starts_with("Difference " + step.index + " of 3 at "))
        << shell.ui.status[StatusPart::Message];
  }
  ClearSelection(shell.state, shell.ui);
  OnCommand(shell.state, shell.ui, CommandId::NextDifference);  // no selection: from the start
  EXPECT_EQ(shell.state.edit.selection->caret, 0x10U);
}

TEST_F(CompareWithFile, MarksGoWhenTheBufferChanges) {
  Shell shell;
  shell.choose("24C02");
  shell.pattern();
  std::vector<std::uint8_t> file(shell.image(), shell.image() + 256);
  file[3] ^= 0xFF;
  compare(shell, write("one.bin", file));
  ASSERT_TRUE(shell.state.edit.marks);
  const std::uint8_t edit[] = {0x00};
  ReplaceBufferBytes(shell.state, shell.ui, 9, edit);
  EXPECT_FALSE(shell.state.edit.marks);
  for (const HexRowMarks& row : shell.ui.marks) EXPECT_EQ(row.differing, 0);
  EXPECT_FALSE(shell.ui.enabled(CommandId::NextDifference));
}

TEST_F(CompareWithFile, AFileThatCannotBeReadSaysSoAsOpenDoes) {
  Shell shell;
  shell.choose("24C02");
  compare(shell, (folder_.path() / "missing.bin").string());
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"The file is invalid."});
  EXPECT_FALSE(shell.state.edit.marks);
}

}  // namespace
}  // namespace chipbench
