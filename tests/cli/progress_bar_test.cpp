#include "chipbench/cli/progress_bar.h"

#include <gtest/gtest.h>

namespace {

using chipbench::cli::ProgressLine;

TEST(ProgressLine, ShowsPercentBytesAndRate) {
  const struct {
    std::uint64_t done;
    std::uint64_t total;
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
    EXPECT_EQ(ProgressLine("Reading...", c.done, c.total, c.seconds), c.line);
  }
}

}  // namespace
