// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/edit_history.h"

#include <algorithm>
#include <cstring>

#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/crc16_edit.h"

namespace chipbench {

namespace {

// Above this many changed bytes one full CRC pass is cheaper than the per-byte updates.
constexpr std::uint32_t kIncrementalCrcLimit = 256;

}  // namespace

StepChange EditHistory::replaceRange(std::uint8_t* image, std::uint32_t start,
                                     std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> before(image + start, image + start + bytes.size());
  std::copy(bytes.begin(), bytes.end(), image + start);
  return record(image, start, std::move(before), StepKind::Range);
}

StepChange EditHistory::changeRange(std::uint8_t* image, std::uint32_t start, std::uint32_t length,
                                    const std::function<void()>& change) {
  std::vector<std::uint8_t> before(image + start, image + start + length);
  change();
  return record(image, start, std::move(before), StepKind::Range);
}

StepChange EditHistory::changeImage(std::uint8_t* image, std::uint32_t length,
                                    const std::function<void()>& change) {
  std::vector<std::uint8_t> before(image, image + length);
  change();
  return record(image, 0, std::move(before), StepKind::WholeImage);
}

StepChange EditHistory::record(std::uint8_t* image, std::uint32_t start,
                               std::vector<std::uint8_t> before, StepKind kind) {
  overBound_ = {};
  const std::uint8_t* now = image + start;
  const auto first = std::mismatch(before.begin(), before.end(), now).first;
  if (first == before.end()) return {};
  const auto last =
      std::mismatch(before.rbegin(), before.rend(), std::reverse_iterator(now + before.size()))
          .first.base();
  const auto offset = static_cast<std::uint32_t>(first - before.begin());
  if (first != before.begin() || last != before.end()) {
    std::vector<std::uint8_t> trimmed(first, last);
    before = std::move(trimmed);
  } else {
    before.shrink_to_fit();
  }

  for (std::size_t i = next_; i < steps_.size(); ++i) kept_ -= steps_[i].bytes.size();
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end());
  kept_ += before.size();
  steps_.push_back(Step{start + offset, kind, std::move(before)});
  while (kept_ > bound_ && steps_.size() > 1) {
    kept_ -= steps_.front().bytes.size();
    steps_.pop_front();
  }
  const StepChange change{steps_.back().start,
                          static_cast<std::uint32_t>(steps_.back().bytes.size()), kind,
                          steps_.back().bytes};
  if (kept_ > bound_) {
    // Alone over the bound: it happened but cannot be undone. Its bytes stay for the caller.
    overBound_ = std::move(steps_.back().bytes);
    steps_.clear();
    kept_ = 0;
  }
  next_ = steps_.size();
  return change;
}

StepChange EditHistory::exchange(std::uint8_t* image, Step& step) {
  std::swap_ranges(step.bytes.begin(), step.bytes.end(), image + step.start);
  return {step.start, static_cast<std::uint32_t>(step.bytes.size()), step.kind, step.bytes};
}

StepChange EditHistory::undo(std::uint8_t* image) {
  if (!canUndo()) return {};
  return exchange(image, steps_[--next_]);
}

StepChange EditHistory::redo(std::uint8_t* image) {
  if (!canRedo()) return {};
  return exchange(image, steps_[next_++]);
}

void EditHistory::clear() {
  overBound_ = {};
  steps_.clear();
  next_ = 0;
  kept_ = 0;
}

std::size_t EditHistory::footprint() const {
  std::size_t total = sizeof(*this);
  // A deque allocates its elements in chunks; count the slots in use and one spare chunk.
  total += (steps_.size() + 16) * sizeof(Step);
  // Each kept range is one allocation: its bytes plus the allocator's bookkeeping.
  for (const Step& step : steps_) total += (step.bytes.capacity() + 8 + 15) / 16 * 16 + 16;
  return total;
}

std::uint16_t Crc16AfterChange(std::uint16_t crc, const std::uint8_t* image, std::uint32_t length,
                               const StepChange& change) {
  if (!change.changed()) return crc;
  if (change.length > kIncrementalCrcLimit) return Crc16(image, length);
  for (std::uint32_t i = 0; i < change.length; ++i) {
    const std::uint32_t address = change.start + i;
    if (change.before[i] != image[address])
      crc = Crc16AfterEdit(crc, length, address, change.before[i], image[address]);
  }
  return crc;
}

}  // namespace chipbench
