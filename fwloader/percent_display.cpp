// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/percent_display.h"

#include "fwloader/text_output.h"

namespace fwloader {
namespace {

// Redraws the percentage by returning to a cursor position saved once, so begin() must run before
// the first show().
constexpr char kSaveCursor[] =
    "\x1b"
    "7";
constexpr char kRestoreCursorOneRight[] =
    "\x1b"
    "8"
    "\x1b[1C";

}  // namespace

void PercentDisplay::begin() {
  shown_.clear();
  if (terminal_) out_ << kSaveCursor;
}

void PercentDisplay::show(double percent) {
  std::string text = FormatText("%.0f%%", percent);
  // Short lines often round alike, 12.1 and 12.4 both to 12%, and are not printed again.
  if (text == shown_) return;
  out_ << (terminal_ ? kRestoreCursorOneRight : " ") << text << std::flush;
  shown_ = std::move(text);
}

}  // namespace fwloader
