// Finding a pattern that is not there, over the largest chip, next to one memchr pass over the
// same bytes (the goal: within 3x).
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "chipbench/buffer/byte_search.h"

namespace chipbench {
namespace {

constexpr std::uint32_t kLargestChip = 16777216;

// Random bytes without 0x00, so that memchr for 0x00 reads them all.
const std::vector<std::uint8_t>& Image() {
  static const std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> bytes(kLargestChip);
    std::mt19937 random(1);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(1 + random() % 255);
    return bytes;
  }();
  return image;
}

void MemchrPass16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = Image();
  for (auto _ : state) benchmark::DoNotOptimize(std::memchr(image.data(), 0x00, image.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(MemchrPass16MB)->Unit(benchmark::kMillisecond);

void FindAbsent(benchmark::State& state, const char* hex) {
  const std::vector<std::uint8_t>& image = Image();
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
