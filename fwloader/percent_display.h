// SPDX-License-Identifier: GPL-3.0-or-later
// The programming percentage, shown one column right of where it started.
#pragma once

#include <ostream>
#include <string>

namespace fwloader {

class PercentDisplay {
 public:
  // On a terminal every new value overwrites the last one in place; elsewhere (a pipe, a file)
  // each new value is appended after a blank, so the line stays readable.
  PercentDisplay(std::ostream& out, bool terminal) : out_(out), terminal_(terminal) {}

  // Marks the starting position: call it where the cursor stands after the label.
  void begin();
  // Shows the value as a whole percentage when it differs from the one shown last.
  void show(double percent);

 private:
  std::ostream& out_;
  bool terminal_;
  std::string shown_;
};

}  // namespace fwloader
