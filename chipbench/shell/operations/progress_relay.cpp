// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/operations/progress_relay.h"

#include <cstdio>
#include <tuple>

#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/size_text.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

// "0:42", "12:05", "1:02:05".
std::string Duration(std::chrono::seconds left) {
  const long long total = left.count();
  char text[32];
  if (total >= 3600) {
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  }
  return text;
}

}  // namespace

std::string ProgressFiguresText(std::uint64_t done, std::uint64_t total,
                                std::optional<std::chrono::seconds> left) {
  const Language language = CurrentLanguage();
  // An empty total counts as complete, which also keeps the division from running on zero. The
  // quotient rounds down, so 999 of 1000 bytes reads 99 percent.
  const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
  std::string text =
      FillIn(CatalogText(TextKey::PROGRESS_AMOUNT),
             {std::to_string(percent), SizeText(done, language), SizeText(total, language)});
  if (left) text += " · " + FillIn(CatalogText(TextKey::PROGRESS_TIME_LEFT), {Duration(*left)});
  return text;
}

void ProgressRelay::progressBegin(std::uint32_t n) {
  range_ = n;
  position_ = 0;
  shownStep_ = 0;
  began_ = clock_();
  // The capture calls figures() here, on the calling thread, so the fields above must be reset
  // first and the user-interface thread gets only finished text.
  std::ignore = ui_.runOnUiThread([this, n, text = figures()] {
    ui_.setProgressRange(n);
    ui_.setProgressPosition(0);
    ui_.setProgressFigures(text);
  });
}

void ProgressRelay::progressStep() {
  progressSet(position_ + 1);
}

void ProgressRelay::progressSet(std::uint32_t position) {
  position_ = position;
  show();
}

std::string ProgressRelay::figures() const {
  // A busy bar (an erase that outlasts its ticks, a wait for the programmer) has no amount.
  if (range_ == 0 || bytes_ == 0) return {};
  // Multiplying before dividing keeps the fraction: 4096 bytes at position 3 of 8 give 1536, while
  // 3 / 8 alone would be 0.
  const std::uint64_t done = bytes_ * position_ / range_;
  std::optional<std::chrono::seconds> left;
  const auto elapsed = clock_() - began_;
  // The rate of the first second says little; the end needs no estimate.
  if (position_ > 0 && position_ < range_ && elapsed >= std::chrono::seconds(1)) {
    // Assumes the remaining positions take as long as the past ones: 10 s for 25 of 100 leave 10 *
    // 75 / 25 = 30 s.
    const double seconds =
        std::chrono::duration<double>(elapsed).count() * (range_ - position_) / position_;
    left = std::chrono::seconds(static_cast<long long>(seconds));
  }
  return ProgressFiguresText(done, bytes_, left);
}

void ProgressRelay::show() {
  // Maps the position onto kShownSteps: with a range of 2048, positions 0 to 3 are step 0 and
  // position 4 is step 1. The product is taken in 64 bits, as 32 would overflow from position
  // 8388608.
  const std::uint64_t step =
      range_ == 0 ? kShownSteps : std::uint64_t{position_} * kShownSteps / range_;
  // The last position always passes, so the bar ends full; a zero range passes too, because no
  // position is below it.
  if (step == shownStep_ && position_ < range_) return;
  shownStep_ = static_cast<std::uint32_t>(step);
  const std::uint32_t position = position_;
  std::ignore = ui_.runOnUiThread([this, position, text = figures()] {
    ui_.setProgressPosition(position);
    ui_.setProgressFigures(text);
  });
}

}  // namespace chipbench
