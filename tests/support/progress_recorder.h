// SPDX-License-Identifier: GPL-3.0-or-later
// A progress sink that remembers every call, for checking what a reply phase reported.
#pragma once

#include <cstdint>
#include <vector>

#include "chipbench/link/progress_sink.h"

namespace testsupport {

// Records every progress call, and checks that progress never moves backwards.
class ProgressRecorder final : public chipbench::ProgressSink {
 public:
  void progressBegin(std::uint32_t n) override {
    begins.push_back(n);
    position = 0;
  }
  void progressStep() override {
    steps++;
    position++;
  }
  void progressSet(std::uint32_t value) override {
    if (value < position) movedBack = true;
    position = value;
    sets.push_back(value);
  }

  std::vector<std::uint32_t> begins;
  std::vector<std::uint32_t> sets;
  std::uint32_t steps = 0;
  std::uint32_t position = 0;
  bool movedBack = false;
};

}  // namespace testsupport
