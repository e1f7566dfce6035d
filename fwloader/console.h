// SPDX-License-Identifier: GPL-3.0-or-later
// The console the tool talks to, and the wait for a key.
#pragma once

#include <istream>
#include <ostream>

namespace fwloader {

struct Console {
  std::ostream& out;
  std::istream& in;
  bool terminal = false;  // cursor control is used only on a terminal
};

// Prompts and waits for Enter; returns at once at the end of input.
void WaitForKey(Console& console);

}  // namespace fwloader
