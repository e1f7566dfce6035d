// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two images of the largest chip next to memcmp (the goal: within 2x), and the walk
// to the next difference across the whole chip.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "chipbench/buffer/differences.h"

#include "bench/buffer/largest_chip_image.h"

namespace chipbench {
namespace {

void Memcmp16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  const std::vector<std::uint8_t> same = LargestChipImage();
  for (auto _ : state)
    benchmark::DoNotOptimize(std::memcmp(image.data(), same.data(), image.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(Memcmp16MB)->Unit(benchmark::kMillisecond);

void Compare16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  const std::vector<std::uint8_t> other =
      WithChanges(LargestChipImage(), static_cast<std::uint32_t>(state.range(0)));
  for (auto _ : state) {
    const Differences differences(image.data(), kLargestChip, other.data(), kLargestChip);
    benchmark::DoNotOptimize(differences.count());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(Compare16MB)->Arg(0)->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

// From the first byte to the last, the only two differences.
void NextDifferenceAcross16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  std::vector<std::uint8_t> other = LargestChipImage();
  other.front() ^= 1;
  other.back() ^= 1;
  const Differences differences(image.data(), kLargestChip, other.data(), kLargestChip);
  for (auto _ : state) {
    const auto next = differences.next(0);
    if (!next || next->address != kLargestChip - 1) state.SkipWithError("wrong difference");
    benchmark::DoNotOptimize(next);
  }
}
BENCHMARK(NextDifferenceAcross16MB)->Unit(benchmark::kMicrosecond);

// The 19 visible rows' marks with 100,000 differences in the image.
void VisibleMarks(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  const std::vector<std::uint8_t> other = WithChanges(LargestChipImage(), 100000);
  const Differences differences(image.data(), kLargestChip, other.data(), kLargestChip);
  std::uint32_t top = 0;
  for (auto _ : state) {
    for (std::uint32_t row = 0; row < kVisibleRows; ++row)
      benchmark::DoNotOptimize(differences.rowMarks((top + row) * kBytesPerRow));
    top = (top + 4099) % (kLargestChip / kBytesPerRow - kVisibleRows);
  }
}
BENCHMARK(VisibleMarks);

}  // namespace
}  // namespace chipbench
