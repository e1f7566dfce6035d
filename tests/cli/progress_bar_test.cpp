// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/progress_bar.h"

#include <gtest/gtest.h>

namespace {

using chipbench::cli::ProgressLine;

// The 30 cells fill rounding down: 4 of 16 MiB is 7.5 cells and shows 7. A count past the total is
// held to it, so 300 of 256 prints 256 B, and a total of zero shows as complete.
TEST(ProgressLine, ShowsPercentBytesAndRate) {
  const struct {
    std::uint64_t done;
    std::uint64_t total;
    // The rate is bytes over this time, 128 in 0.5 s giving 256 B/s; at zero seconds it is left
    // out.
    double seconds;
    const char* line;
  } cases[] = {
      {0, 256, 0.0, "Reading... [..............................]   0%  0 B / 256 B"},
      {128, 256, 0.5, "Reading... [###############...............]  50%  128 B / 256 B  256 B/s"},
      {4 << 20, 16 << 20, 2.0,
       "Reading... [#######.......................]  25%  4.0 MiB / 16.0 MiB  2.0 MiB/s"},
      {16 << 20, 16 << 20, 4.0,
       "Reading... [##############################] 100%  16.0 MiB / 16.0 MiB  4.0 MiB/s"},
      {300, 256, 0.0, "Reading... [##############################] 100%  256 B / 256 B"},
      {0, 0, 0.0, "Reading... [##############################] 100%  0 B / 0 B"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ProgressLine("Reading...", c.done, c.total, c.seconds, 100), c.line);
  }
}

// A line as wide as the terminal wraps, and every redraw then leaves a line of garbage.
TEST(ProgressLine, FitsTheTerminalWidth) {
  // With less room the bar shrinks first, to 10 cells at 60 columns; at 40 bar and rate are gone,
  // and at 30 the text itself is cut to 29 characters.
  const struct {
    std::size_t columns;
    const char* line;
  } cases[] = {
      {80, "Reading... [#######.......................]  25%  4.0 MiB / 16.0 MiB  2.0 MiB/s"},
      {60, "Reading... [##........]  25%  4.0 MiB / 16.0 MiB  2.0 MiB/s"},
      {40, "Reading...  25%  4.0 MiB / 16.0 MiB"},
      {30, "Reading...  25%  4.0 MiB / 16"},
      {1, ""},
  };
  for (const auto& c : cases) {
    const std::string line = ProgressLine("Reading...", 4 << 20, 16 << 20, 2.0, c.columns);
    EXPECT_EQ(line, c.line) << c.columns;
    // Strictly less, since the last column must stay free.
    EXPECT_LT(line.size(), c.columns);
  }
}

}  // namespace
