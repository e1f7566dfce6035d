// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/edit_history.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/crc16_edit.h"

namespace chipbench {

namespace {

// Above this many changed bytes one full CRC pass is cheaper than the per-byte updates.
constexpr std::uint32_t kIncrementalCrcLimit = 256;

}  // namespace

// Keeps the history behind undo and redo as one list of steps with a cursor, next_, between those
// done and those undone. An edit saves the old bytes before the image changes, then passes through
// record, which trims them, and push, which stores the step and enforces the bound. Undo and redo
// move the cursor and swap a step's content with the image, so steps are replayed strictly in list
// order and the image must not be altered behind the history's back.
StepChange EditHistory::replaceRange(ChipImage& image, std::uint32_t start,
                                     std::span<const std::uint8_t> bytes) {
  std::uint8_t* at = image.data() + start;
  std::vector<std::uint8_t> before(at, at + bytes.size());
  std::copy(bytes.begin(), bytes.end(), at);
  return record(image, start, std::move(before));
}

StepChange EditHistory::changeRange(ChipImage& image, std::uint32_t start, std::uint32_t length,
                                    const std::function<void()>& change) {
  // This pointer serves only the copy taken before `change` runs; record asks the image for its
  // data again. If `change` throws, no step is recorded.
  const std::uint8_t* at = image.data() + start;
  std::vector<std::uint8_t> before(at, at + length);
  change();
  return record(image, start, std::move(before));
}

StepChange EditHistory::replaceImage(ChipImage& image, ChipImage fresh) {
  // After the swap `fresh` holds the old image, which is what the step must keep.
  std::swap(image, fresh);
  const ChangedRange changed = RangeThatDiffers(image, fresh);
  overBound_ = {};
  // Returning before push leaves the steps waiting for redo in place; record does the same for an
  // edit that changes nothing.
  if (changed.empty()) return {};
  return push(
      Step{changed.start, changed.end - changed.start, StepKind::WholeImage, {}, std::move(fresh)});
}

StepChange EditHistory::record(const ChipImage& image, std::uint32_t start,
                               std::vector<std::uint8_t> before) {
  overBound_ = {};
  const std::uint8_t* now = image.data() + start;
  const auto first = std::mismatch(before.begin(), before.end(), now).first;
  if (first == before.end()) return {};
  // Searching backwards and taking base() gives the position just past the last changed byte. With
  // 1 2 3 4 before and 1 9 3 4 now, first is at 1 and last at 2, so the step keeps the single byte
  // 2 at start + 1.
  const auto last =
      std::mismatch(before.rbegin(), before.rend(), std::reverse_iterator(now + before.size()))
          .first.base();
  const auto offset = static_cast<std::uint32_t>(first - before.begin());
  if (first != before.begin() || last != before.end()) {
    // A new vector is sized to the trimmed bytes, whereas erasing in place would keep the capacity
    // of the whole range.
    std::vector<std::uint8_t> trimmed(first, last);
    before = std::move(trimmed);
  } else {
    before.shrink_to_fit();
  }
  const auto length = static_cast<std::uint32_t>(before.size());
  return push(Step{start + offset, length, StepKind::Range, std::move(before), {}});
}

StepChange EditHistory::push(Step step) {
  // A new step makes the undone ones unreachable; their sizes must leave kept_ before they are
  // erased.
  for (std::size_t i = next_; i < steps_.size(); ++i) kept_ -= steps_[i].kept();
  steps_.erase(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end());
  kept_ += step.kept();
  steps_.push_back(std::move(step));
  // The newest step survives this loop even when it is too large. With a bound of 10 and steps of
  // 4 and 4, adding 5 gives 13, so the oldest goes and 9 remain.
  while (kept_ > bound_ && steps_.size() > 1) {
    kept_ -= steps_.front().kept();
    steps_.pop_front();
  }
  const Step& last = steps_.back();
  // change.before views the step's heap buffer. Moving the vector to overBound_ below hands that
  // buffer over, so the view stays valid.
  const StepChange change{last.start, last.length, last.kind, last.bytes};
  if (kept_ > bound_) {
    // Alone over the bound: it happened but cannot be undone. A range's bytes stay for the
    // caller.
    overBound_ = std::move(steps_.back().bytes);
    steps_.clear();
    kept_ = 0;
  }
  next_ = steps_.size();
  return change;
}

StepChange EditHistory::exchange(ChipImage& image, Step& step) {
  if (step.kind == StepKind::WholeImage) {
    // cover() can change the room of the kept image, so its share of kept_ is taken out and
    // counted again, before the throw too. The swap below needs the same care, as the step then
    // holds a different image.
    kept_ -= step.image.room();
    const bool covered = step.image.cover(image.size());
    kept_ += step.image.room();
    if (!covered) throw std::bad_alloc();
    kept_ -= step.image.room();
    std::swap(image, step.image);
    kept_ += step.image.room();
    return {step.start, step.length, step.kind, {}};
  }
  // A save since may have let the image's end read as erased again.
  if (!image.cover(step.start + step.length)) throw std::bad_alloc();
  // Afterwards step.bytes holds what the image had just before, which is what the returned
  // `before` has to show.
  std::swap_ranges(step.bytes.begin(), step.bytes.end(), image.data() + step.start);
  return {step.start, step.length, step.kind, step.bytes};
}

StepChange EditHistory::undo(ChipImage& image) {
  if (!canUndo()) return {};
  return exchange(image, steps_[--next_]);
}

StepChange EditHistory::redo(ChipImage& image) {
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
  for (const Step& step : steps_) {
    // Rounds capacity plus 8 up to a multiple of 16 and adds 16: a capacity of 1 counts as 32, one
    // of 100 as 128.
    total += (step.bytes.capacity() + 8 + 15) / 16 * 16 + 16;
    if (step.image.data() != nullptr) total += step.image.room() + 1;
  }
  return total;
}

std::uint16_t Crc16AfterChange(std::uint16_t crc, const std::uint8_t* image, std::uint32_t length,
                               const StepChange& change) {
  if (!change.changed()) return crc;
  // A whole-image change carries no old bytes to update from, whatever its length.
  if (change.kind == StepKind::WholeImage || change.length > kIncrementalCrcLimit) {
    return Crc16(image, length);
  }
  for (std::uint32_t i = 0; i < change.length; ++i) {
    const std::uint32_t address = change.start + i;
    // Trimming removes only the equal ends, so unchanged bytes can remain inside the range. Each
    // update starts from the CRC the previous one gave.
    if (change.before[i] != image[address])
      crc = Crc16AfterEdit(crc, length, address, change.before[i], image[address]);
  }
  return crc;
}

}  // namespace chipbench
