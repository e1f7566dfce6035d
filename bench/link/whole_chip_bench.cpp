// SPDX-License-Identifier: GPL-3.0-or-later
// Host-side throughput of whole-chip transfers against the emulated programmer. The USB
// bridge carries about 1 MB/s, so the host side should move at least 100 MB/s to never be
// the bottleneck. Also what building the emulated programmer costs every process that uses it.
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "chipbench/link/chip_operations.h"
#include "chipbench/link/progress_sink.h"
#include "common/d2xx/d2xx.h"
#include "emulator/environment.h"

namespace {

constexpr std::uint32_t kSize = 16 * 1024 * 1024;

struct Bench {
  Bench() {
    std::string error;
    d2xx::setBackend(emu::backendFromSetting("chip=W25Q128,fill=pattern", error));
    std::ignore = d2xx::open(0, handle);
    std::ignore = d2xx::setTimeouts(handle, 2000, 0);
    std::mt19937 random(7);
    std::generate(image.begin(), image.end(), [&] { return static_cast<std::uint8_t>(random()); });
  }
  ~Bench() { std::ignore = d2xx::close(handle); }

  d2xx::Handle handle = d2xx::kNoHandle;
  chipbench::ChipTarget chip{'A', 4, kSize, 1600};
  std::vector<std::uint8_t> image = std::vector<std::uint8_t>(kSize);
  std::vector<std::uint8_t> back = std::vector<std::uint8_t>(kSize);
  chipbench::NoProgress progress;
};

// What the heap has handed out and not had back.
std::size_t HeapInUse() {
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
}

// The emulated programmer as a process that uses MORVA_EMULATOR builds it, and the heap it
// holds once built.
void BM_EmulatedProgrammerStartUp(benchmark::State& state) {
  std::string error;
  const std::size_t heldBefore = HeapInUse();
  auto held = emu::backendFromSetting("chip=W25Q128,fill=pattern", error);
  const std::size_t heldAfter = HeapInUse();
  held.reset();
  for (auto _ : state)
    benchmark::DoNotOptimize(emu::backendFromSetting("chip=W25Q128,fill=pattern", error));
  state.counters["held"] =
      benchmark::Counter(static_cast<double>(heldAfter - heldBefore), benchmark::Counter::kDefaults,
                         benchmark::Counter::OneK::kIs1024);
}

void BM_FlashRead16MB(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    if (chipbench::readChip(b.handle, b.chip, b.back.data(), b.progress) != 0) {
      state.SkipWithError("read failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize);
}

void BM_FlashProgramAndVerify16MB(benchmark::State& state) {
  Bench b;
  for (auto _ : state) {
    if (chipbench::programChip(b.handle, b.chip, b.image.data(), b.progress) != 0 ||
        chipbench::readChip(b.handle, b.chip, b.back.data(), b.progress) != 0 ||
        !std::equal(b.image.begin(), b.image.end(), b.back.begin())) {
      state.SkipWithError("program or verify failed");
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kSize * 2);
}

BENCHMARK(BM_EmulatedProgrammerStartUp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlashRead16MB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlashProgramAndVerify16MB)->Unit(benchmark::kMillisecond);

}  // namespace
