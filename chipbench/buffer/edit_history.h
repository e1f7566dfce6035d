// SPDX-License-Identifier: GPL-3.0-or-later
// Undo and redo of the buffer's changes. A range step keeps only the bytes of the range it
// changed (trimmed to the first and last byte that really changed), so a cell edit costs a
// byte; undo and redo exchange the kept bytes with the image, so one copy serves both
// directions. A whole-image step (Open, Read, Swap) keeps the image it replaced, as it was, and
// undo and redo exchange the two images: nothing is copied on the way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "chipbench/buffer/chip_image.h"

namespace chipbench {

enum class StepKind : std::uint8_t { Range, WholeImage };

// What a record, undo or redo did to the image: the bytes [start, start + length) changed. For a
// range, `before` holds what they were, valid until the history is used again; a whole image
// has no `before`.
struct StepChange {
  std::uint32_t start = 0;
  std::uint32_t length = 0;  // 0: nothing changed, nothing was recorded
  StepKind kind = StepKind::Range;
  std::span<const std::uint8_t> before;
  [[nodiscard]] bool changed() const { return length != 0; }
};

class EditHistory {
 public:
  static constexpr std::size_t kDefaultBound = std::size_t{256} << 20;

  // `bound`: the kept bytes of all steps together; the oldest steps go first. A step larger
  // than the whole bound is applied but cannot be undone.
  explicit EditHistory(std::size_t bound = kDefaultBound) : bound_(bound) {}

  // Writes `bytes` at `start` (a cell edit, a pasted range) as one step. The range lies within
  // the image.
  StepChange replaceRange(ChipImage& image, std::uint32_t start,
                          std::span<const std::uint8_t> bytes);

  // Runs `change`, which may alter only image[start, start + length), as one step (Fill).
  StepChange changeRange(ChipImage& image, std::uint32_t start, std::uint32_t length,
                         const std::function<void()>& change);

  // `fresh` becomes the image as one whole-image step (Open, Read, Swap). Equal images (bytes
  // past a size count as erased) make no step.
  StepChange replaceImage(ChipImage& image, ChipImage fresh);

  [[nodiscard]] bool canUndo() const { return next_ > 0; }
  [[nodiscard]] bool canRedo() const { return next_ < steps_.size(); }
  // Nothing happens (an empty change) when there is nothing to undo or redo. An image brought
  // back is first grown to the size of the one it replaces (a larger chip may have been chosen
  // since), which throws std::bad_alloc when memory is short.
  StepChange undo(ChipImage& image);
  StepChange redo(ChipImage& image);

  // For a new chip or a new buffer size, where the kept ranges no longer fit.
  void clear();

  // The changed bytes kept, and an estimate of all memory the history holds.
  [[nodiscard]] std::size_t keptBytes() const { return kept_; }
  [[nodiscard]] std::size_t footprint() const;

 private:
  struct Step {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    StepKind kind = StepKind::Range;
    std::vector<std::uint8_t> bytes;  // a range: the other side of it from the image's
    ChipImage image;                  // a whole image: the other one
    [[nodiscard]] std::size_t kept() const { return bytes.size() + image.room(); }
  };

  StepChange record(const ChipImage& image, std::uint32_t start, std::vector<std::uint8_t> before);
  StepChange push(Step step);
  StepChange exchange(ChipImage& image, Step& step);

  std::size_t bound_;
  std::size_t kept_ = 0;
  std::deque<Step> steps_;
  std::size_t next_ = 0;  // steps_[0, next_) can be undone, the rest redone
  std::vector<std::uint8_t> overBound_;
};

// The CRC-16 of the first `length` bytes of `image` after `change`, given the CRC before it:
// byte by byte for a few changed bytes, a full pass otherwise.
[[nodiscard]] std::uint16_t Crc16AfterChange(std::uint16_t crc, const std::uint8_t* image,
                                             std::uint32_t length, const StepChange& change);

}  // namespace chipbench
