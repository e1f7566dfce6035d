// SPDX-License-Identifier: GPL-3.0-or-later
// The verify's and the blank check's count of differing bytes over the largest chip, next to
// Memcmp16MB of the same run (the goal: within 2x).
#include <benchmark/benchmark.h>

#include <vector>

#include "chipbench/buffer/image_comparison.h"

#include "bench/buffer/largest_chip_image.h"

namespace chipbench {
namespace {

std::uint32_t Changes(const benchmark::State& state) {
  return static_cast<std::uint32_t>(state.range(0));
}

void CompareImages16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  const std::vector<std::uint8_t> other = WithChanges(image, Changes(state));
  for (auto _ : state)
    benchmark::DoNotOptimize(CompareImages(image.data(), other.data(), kLargestChip));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(CompareImages16MB)->Arg(0)->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

void CompareWithErased16MB(benchmark::State& state) {
  const std::vector<std::uint8_t> image =
      WithChanges(std::vector<std::uint8_t>(kLargestChip, 0xFF), Changes(state));
  for (auto _ : state) benchmark::DoNotOptimize(CompareWithErased(image.data(), kLargestChip));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(CompareWithErased16MB)->Arg(0)->Arg(1)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chipbench
