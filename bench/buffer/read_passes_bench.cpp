// SPDX-License-Identifier: GPL-3.0-or-later
// Comparing two read passes of the largest chip, and looking at one read, each timed beside a
// memcmp of 16 MiB in the same iteration (the goal: within 2x); `memcmp ratio` is their ratio.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "chipbench/buffer/read_looks.h"
#include "chipbench/buffer/read_passes.h"

#include "bench/buffer/largest_chip_image.h"

namespace chipbench {
namespace {

using Clock = std::chrono::steady_clock;

// Fixed: a look at a plain image takes nanoseconds, and the library would run millions of
// iterations, each with its memcmp, before the manual time reached its minimum.
constexpr int kIterations = 40;

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The iteration's time is the work's; the memcmp after it is timed for the counters.
template <typename Work>
void BesideMemcmp(benchmark::State& state, Work work) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  static const std::vector<std::uint8_t> same = LargestChipImage();
  double workSeconds = 0;
  double memcmpSeconds = 0;
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    work();
    const Clock::time_point middle = Clock::now();
    benchmark::DoNotOptimize(std::memcmp(image.data(), same.data(), image.size()));
    const Clock::time_point end = Clock::now();
    workSeconds += Seconds(middle - start);
    memcmpSeconds += Seconds(end - middle);
    state.SetIterationTime(Seconds(middle - start));
  }
  state.counters["memcmp ms"] = memcmpSeconds * 1000 / static_cast<double>(state.iterations());
  state.counters["memcmp ratio"] = workSeconds / memcmpSeconds;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}

// `count` single bits flipped at random places.
std::vector<std::uint8_t> WithFlippedBits(std::vector<std::uint8_t> image, std::int64_t count,
                                          std::uint32_t seed) {
  std::mt19937 random(seed);
  for (std::int64_t i = 0; i < count; ++i)
    image[random() % image.size()] ^= static_cast<std::uint8_t>(1U << (random() % 8));
  return image;
}

// The first pass is kept in place; with two passes a tie keeps its bytes, so every iteration
// compares the same passes.
void ComparePasses16MB(benchmark::State& state) {
  std::vector<std::uint8_t> first = WithFlippedBits(LargestChipImage(), state.range(0), 1);
  const std::vector<std::uint8_t> second = WithFlippedBits(LargestChipImage(), state.range(0), 2);
  const std::array<std::span<const std::uint8_t>, 2> passes = {first, second};
  BesideMemcmp(state, [&] {
    const PassesCompared compared = ComparePasses(passes, first);
    benchmark::DoNotOptimize(compared.unstableCount);
  });
}
BENCHMARK(ComparePasses16MB)
    ->Arg(0)
    ->Arg(8)
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

using Image = const std::vector<std::uint8_t>& (*)();

// The image is made on first use, so that other benchmarks of the binary do not pay for it.
void LookAtRead16MB(benchmark::State& state, Image image) {
  const std::vector<std::uint8_t>& bytes = image();
  BesideMemcmp(state, [&] { benchmark::DoNotOptimize(LookAtRead(bytes).look); });
}

const std::vector<std::uint8_t>& Erased() {
  static const std::vector<std::uint8_t> image(kLargestChip, 0xFF);
  return image;
}

const std::vector<std::uint8_t>& MirroredAtHalf() {
  static const std::vector<std::uint8_t> image = [] {
    std::vector<std::uint8_t> bytes = LargestChipImage();
    std::memcpy(bytes.data() + kLargestChip / 2, bytes.data(), kLargestChip / 2);
    return bytes;
  }();
  return image;
}

BENCHMARK_CAPTURE(LookAtRead16MB, plain, &LargestChipImage)
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LookAtRead16MB, erased, &Erased)
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LookAtRead16MB, mirrored, &MirroredAtHalf)
    ->Iterations(kIterations)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chipbench
