// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/console.h"

#include <string>

#include "fwloader/texts.h"

namespace fwloader {

void WaitForKey(Console& console) {
  console.out << text::kPressEnter << std::flush;
  std::string line;
  // At the end of input nobody echoed a line end, so the prompt's line is ended here.
  if (!std::getline(console.in, line)) console.out << '\n';
  console.out << std::flush;
}

}  // namespace fwloader
