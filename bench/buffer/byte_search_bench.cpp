// SPDX-License-Identifier: GPL-3.0-or-later
// Finding a pattern that is not there, over the largest chip, next to one memchr pass over the
// same bytes (the goal: within 3x).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "chipbench/buffer/byte_search.h"

#include "bench/buffer/largest_chip_image.h"

namespace chipbench {
namespace {

void MemchrPass16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImageWithoutZero();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(image.data(), 0x00, image.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(MemchrPass16MB)->Unit(benchmark::kMillisecond);

void FindAbsent(benchmark::State& state, const char* hex) {
  const std::vector<std::uint8_t>& image = LargestChipImageWithoutZero();
  const SearchPattern pattern = *ParseHexPattern(hex).pattern;
  for (auto _ : state) {
    const auto hit = FindNext(image.data(), kLargestChip, pattern, 0);
    if (hit) state.SkipWithError("the pattern is in the image");
    benchmark::DoNotOptimize(hit);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK_CAPTURE(FindAbsent, EightBytes16MB, "12 34 56 78 9A BC DE F0")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindAbsent, EightBytesWithWildcards16MB, "12 ?? 56 78 ?? BC DE F0")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FindAbsent, LeadingWildcard16MB, "?? 34 56 78 9A BC DE F0")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chipbench
