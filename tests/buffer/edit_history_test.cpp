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

// The window's buffer with its CRC label kept up to date only through the returned changes.
class EditedBuffer {
 public:
  EditedBuffer() {
    std::optional<ChipBuffers> buffers = AllocateBuffers(kChip);
    if (!buffers) throw std::runtime_error("no memory for the test buffers");
    buffers_ = std::move(*buffers);
    const std::vector<std::uint8_t> start = testing::RandomBytes(kChip, 1);
    std::copy(start.begin(), start.end(), image());
    crc_ = Crc16(image(), kChip);
  }

  std::uint8_t* image() { return buffers_.buffer.get(); }
  std::vector<std::uint8_t> contents() { return {image(), image() + kChip}; }
  std::uint16_t crc() const { return crc_; }

  StepChange apply(const Action& a, std::uint32_t seed) {
    StepChange change;
    switch (a.op) {
      case Op::CellEdit: {
        const std::uint8_t value[] = {a.value};
        change = history.replaceRange(image(), a.address, value);
        break;
      }
      case Op::Fill:
        change = history.changeRange(image(), a.address, a.length, [&] {
          FillRange(buffers_, a.address, a.address + a.length - 1, a.value);
        });
        break;
      case Op::Paste:
        change = history.replaceRange(image(), a.address, testing::RandomBytes(a.length, seed));
        break;
      case Op::Open:
      case Op::Read: {
        const std::vector<std::uint8_t> loaded = testing::RandomBytes(kChip, seed);
        change = history.changeImage(image(), kChip,
                                     [&] { std::copy(loaded.begin(), loaded.end(), image()); });
        break;
      }
      case Op::Swap:
        change = history.changeImage(image(), kChip, [&] { SwapBytePairs(buffers_, kChip); });
        break;
    }
    return track(change);
  }
  StepChange undo() { return track(history.undo(image())); }
  StepChange redo() { return track(history.redo(image())); }

  EditHistory history;

 private:
  StepChange track(const StepChange& change) {
    crc_ = Crc16AfterChange(crc_, image(), kChip, change);
    return change;
  }
  ChipBuffers buffers_;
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
  const StepChange change = buffer.history.replaceRange(buffer.image(), 100, paste);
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

TEST(EditHistory, ThousandCellEditsOnTheLargestChipStayWellUnderAMegabyte) {
  constexpr std::uint32_t kLargest = 16777216;
  std::vector<std::uint8_t> image(kLargest, 0xFF);
  EditHistory history;
  std::mt19937 random(2);
  for (int edit = 0; edit < 1000; ++edit) {
    const std::uint8_t value[] = {static_cast<std::uint8_t>(random() & 0x7F)};
    history.replaceRange(image.data(), random() % kLargest, value);
  }
  EXPECT_LT(history.footprint(), std::size_t{256} << 10);
}

}  // namespace
}  // namespace chipbench
