// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli as a function: the whole program behind main(), for main and the benchmarks.
#pragma once

#include <functional>
#include <iosfwd>
#include <span>
#include <string>

namespace chipbench::cli {

struct Console {
  std::ostream& out;
  std::ostream& err;
  std::istream& in;
  bool inIsTerminal = false;
  bool errIsTerminal = false;
  bool outIsTerminal = false;
  bool emulated = false;  // MORVA_EMULATOR's devices are in use: said before a device is touched
};

// Runs one command line (without the program name) and returns the exit code. `environment`
// reads the locale variables.
[[nodiscard]] int RunCli(std::span<const std::string> words, const Console& console,
                         const std::function<const char*(const char*)>& environment);

}  // namespace chipbench::cli
