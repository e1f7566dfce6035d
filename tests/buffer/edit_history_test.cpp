// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/edit_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/crc16_variants.h"
#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

constexpr std::uint32_t kChip = 65536;

enum class Op { CellEdit, Fill, Paste, Open, Read, Swap };

struct Action {
  Op op;
  std::uint32_t address = 0;
  std::uint32_t length = 0;
  std::uint8_t value = 0;
};

ChipImage ImageOf(const std::vector<std::uint8_t>& bytes) {
  std::optional<ChipImage> image = ChipImage::CopyOf(bytes);
  if (!image) throw std::runtime_error("no memory for the test image");
  return std::move(*image);
}

// The window's buffer with its CRC label kept up to date only through the returned changes.
class EditedBuffer {
 public:
  EditedBuffer() : image_(ImageOf(testing::RandomBytes(kChip, 1))) { crc_ = Crc16(image(), kChip); }

  std::uint8_t* image() { return image_.data(); }
  std::vector<std::uint8_t> contents() { return {image(), image() + kChip}; }
  std::uint16_t crc() const { return crc_; }

  StepChange apply(const Action& a, std::uint32_t seed) {
    StepChange change;
    switch (a.op) {
      case Op::CellEdit: {
        const std::uint8_t value[] = {a.value};
        change = history.replaceRange(image_, a.address, value);
        break;
      }
      case Op::Fill:
        change = history.changeRange(image_, a.address, a.length, [&] {
          FillRange(image_, a.address, a.address + a.length - 1, a.value);
        });
        break;
      case Op::Paste:
        change = history.replaceRange(image_, a.address, testing::RandomBytes(a.length, seed));
        break;
      case Op::Open:
      case Op::Read:
        change = history.replaceImage(image_, ImageOf(testing::RandomBytes(kChip, seed)));
        break;
      case Op::Swap: {
        ChipImage swapped = ImageOf(contents());
        SwapBytePairs(swapped, kChip);
        change = history.replaceImage(image_, std::move(swapped));
        break;
      }
    }
    return track(change);
  }
  StepChange undo() { return track(history.undo(image_)); }
  StepChange redo() { return track(history.redo(image_)); }

  EditHistory history;

 private:
  StepChange track(const StepChange& change) {
    crc_ = Crc16AfterChange(crc_, image(), kChip, change);
    return change;
  }
  ChipImage image_;
  std::uint16_t crc_ = 0;
};

struct Sequence {
  std::string name;
  std::vector<Action> actions;
};

class EditHistorySequence : public ::testing::TestWithParam<Sequence> {};

// Every state on the way back and forth is the one the image had, and the CRC kept through the
// changes equals a full pass.
TEST_P(EditHistorySequence, UndoAndRedoRestoreEveryStateAndTheCrc) {
  EditedBuffer buffer;
  std::vector<std::vector<std::uint8_t>> states{buffer.contents()};
  std::uint32_t seed = 100;
  for (const Action& action : GetParam().actions) {
    ASSERT_TRUE(buffer.apply(action, seed++).changed());
    states.push_back(buffer.contents());
    ASSERT_EQ(buffer.crc(), Crc16Reference(buffer.image(), kChip));
  }
  for (std::size_t back = states.size() - 1; back > 0; --back) {
    ASSERT_TRUE(buffer.history.canUndo());
    ASSERT_TRUE(buffer.undo().changed());
    ASSERT_EQ(buffer.contents(), states[back - 1]) << "undo to state " << back - 1;
    ASSERT_EQ(buffer.crc(), Crc16Reference(buffer.image(), kChip)) << "state " << back - 1;
  }
  EXPECT_FALSE(buffer.history.canUndo());
  EXPECT_FALSE(buffer.undo().changed());
  for (std::size_t forward = 1; forward < states.size(); ++forward) {
    ASSERT_TRUE(buffer.history.canRedo());
    buffer.redo();
    ASSERT_EQ(buffer.contents(), states[forward]) << "redo to state " << forward;
    ASSERT_EQ(buffer.crc(), Crc16Reference(buffer.image(), kChip)) << "state " << forward;
  }
  EXPECT_FALSE(buffer.history.canRedo());
  EXPECT_FALSE(buffer.redo().changed());
}

std::string SequenceName(const ::testing::TestParamInfo<Sequence>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(
    Steps, EditHistorySequence,
    ::testing::Values(
        Sequence{"CellEdits",
                 {{Op::CellEdit, 0, 1, 0x00},
                  {Op::CellEdit, kChip - 1, 1, 0x5A},
                  {Op::CellEdit, 0, 1, 0x11}}},
        Sequence{"FillAndPaste",
                 {{Op::Fill, 16, 4000, 0xFF}, {Op::Paste, 10, 30, 0}, {Op::Fill, 0, kChip, 0}}},
        Sequence{"WholeImages",
                 {{Op::Open}, {Op::Swap}, {Op::Read}, {Op::CellEdit, 7, 1, 0xEE}, {Op::Swap}}},
        Sequence{"EveryKind",
                 {{Op::Read},
                  {Op::CellEdit, 1000, 1, 0x42},
                  {Op::Fill, 990, 20, 0x00},
                  {Op::Paste, kChip - 300, 300, 0},
                  {Op::Swap},
                  {Op::Open},
                  {Op::CellEdit, kChip - 1, 1, 0x01}}}),
    SequenceName);

// Undoing in the middle and then changing something drops what could have been redone.
TEST(EditHistory, NewStepClearsRedo) {
  EditedBuffer buffer;
  buffer.apply({Op::CellEdit, 5, 1, 0x01}, 0);
  buffer.apply({Op::CellEdit, 6, 1, 0x02}, 0);
  buffer.undo();
  ASSERT_TRUE(buffer.history.canRedo());
  buffer.apply({Op::Fill, 100, 10, 0x03}, 0);
  EXPECT_FALSE(buffer.history.canRedo());
  buffer.undo();
  buffer.undo();
  EXPECT_FALSE(buffer.history.canUndo());
  EXPECT_EQ(buffer.crc(), Crc16Reference(buffer.image(), kChip));
}

// A step that leaves every byte as it was is not recorded and does not clear redo.
TEST(EditHistory, StepThatChangesNothingIsNotRecorded) {
  EditedBuffer buffer;
  const std::uint8_t at5 = buffer.image()[5];
  buffer.apply({Op::Fill, 0, 4, 0x77}, 0);
  buffer.undo();
  const Action unchanged[] = {{Op::CellEdit, 5, 1, at5}, {Op::Fill, 9, 1, buffer.image()[9]}};
  for (const Action& action : unchanged) {
    EXPECT_FALSE(buffer.apply(action, 0).changed());
    EXPECT_TRUE(buffer.history.canRedo());
  }
  EXPECT_FALSE(buffer.history.canUndo());
}

// Only the bytes between the first and the last changed one are kept and reported.
TEST(EditHistory, StepIsTrimmedToTheChangedBytes) {
  EditedBuffer buffer;
  std::vector<std::uint8_t> paste(buffer.image() + 100, buffer.image() + 200);
  paste[10] ^= 1;
  paste[20] ^= 1;
  ChipImage image = ImageOf(buffer.contents());
  const StepChange change = buffer.history.replaceRange(image, 100, paste);
  EXPECT_EQ(change.start, 110u);
  EXPECT_EQ(change.length, 11u);
  EXPECT_EQ(buffer.history.keptBytes(), 11u);
}

// Whole images beyond the bound drop the oldest steps; the newest stay undoable.
TEST(EditHistory, BoundDropsTheOldestSteps) {
  EditedBuffer buffer;
  buffer.history = EditHistory(3 * kChip + kChip / 2);
  std::vector<std::vector<std::uint8_t>> states{buffer.contents()};
  for (std::uint32_t seed = 1; seed <= 5; ++seed) {
    buffer.apply({Op::Read}, seed + 10);
    states.push_back(buffer.contents());
    EXPECT_LE(buffer.history.keptBytes(), 3 * kChip + kChip / 2);
  }
  for (int back = 0; back < 3; ++back) ASSERT_TRUE(buffer.undo().changed());
  EXPECT_EQ(buffer.contents(), states[2]);
  EXPECT_FALSE(buffer.history.canUndo());
  EXPECT_EQ(buffer.crc(), Crc16Reference(buffer.image(), kChip));
}

// A step larger than the whole bound still happens and still updates the CRC.
TEST(EditHistory, StepOverTheBoundHappensWithoutUndo) {
  EditedBuffer buffer;
  buffer.history = EditHistory(100);
  buffer.apply({Op::CellEdit, 3, 1, 0x00}, 0);
  const StepChange change = buffer.apply({Op::Read}, 9);
  EXPECT_TRUE(change.changed());
  EXPECT_FALSE(buffer.history.canUndo());
  EXPECT_EQ(buffer.history.keptBytes(), 0u);
  EXPECT_EQ(buffer.crc(), Crc16Reference(buffer.image(), kChip));
}

// A whole image of another size comes back whole, and an image brought back is grown to the
// one it replaces: a larger chip chosen since must find erased bytes, not the end of memory.
TEST(EditHistory, WholeImagesOfOtherSizesComeBackWhole) {
  const std::vector<std::uint8_t> large = testing::RandomBytes(3000, 3);
  const std::vector<std::uint8_t> small = testing::RandomBytes(100, 4);
  ChipImage image = ImageOf(large);
  EditHistory history;
  ASSERT_TRUE(history.replaceImage(image, ImageOf(small)).changed());
  EXPECT_EQ(image.size(), 100U);
  history.undo(image);
  EXPECT_EQ(std::vector<std::uint8_t>(image.data(), image.data() + image.size()), large);

  ChipImage grown = ImageOf(small);
  ASSERT_TRUE(history.replaceImage(grown, ImageOf(large)).changed());
  ASSERT_TRUE(grown.cover(8000));  // a larger chip chosen after the step
  history.undo(grown);
  ASSERT_GE(grown.size(), 8000U);
  std::vector<std::uint8_t> expected = small;
  expected.resize(8000, 0xFF);
  EXPECT_EQ(std::vector<std::uint8_t>(grown.data(), grown.data() + 8000), expected);
  EXPECT_EQ(grown[grown.size()], 0);
}

// Whole images are exchanged, not copied: a Read's step keeps the image it replaced.
TEST(EditHistory, AWholeImageStepKeepsTheImageItReplaced) {
  ChipImage image = ImageOf(testing::RandomBytes(kChip, 5));
  const std::uint8_t* replaced = image.data();
  EditHistory history;
  history.replaceImage(image, ImageOf(testing::RandomBytes(kChip, 6)));
  EXPECT_EQ(history.keptBytes(), kChip);
  history.undo(image);
  EXPECT_EQ(image.data(), replaced);
}

TEST(EditHistory, ThousandCellEditsOnTheLargestChipStayWellUnderAMegabyte) {
  constexpr std::uint32_t kLargest = 16777216;
  ChipImage image;
  ASSERT_TRUE(image.cover(kLargest));
  EditHistory history;
  std::mt19937 random(2);
  for (int edit = 0; edit < 1000; ++edit) {
    const std::uint8_t value[] = {static_cast<std::uint8_t>(random() & 0x7F)};
    history.replaceRange(image, random() % kLargest, value);
  }
  EXPECT_LT(history.footprint(), std::size_t{256} << 10);
}

}  // namespace
}  // namespace chipbench
