// The cost of one hex-view scroll step on the smallest chip (one row), a chip of 32 rows and
// the largest chip: with the same 19 rows shown the cost must not depend on the size. And a
// one-byte cell commit with its CRC update next to a full CRC pass.
#include <benchmark/benchmark.h>

#include <tuple>

#include "bench/shell/null_port.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/window/chip_selection.h"

namespace chipbench {
namespace {

// A shell with the images allocated and one chip selected, by its size.
struct Selected {
  AppState state;
  NullPort ui;

  explicit Selected(std::uint32_t size) {
    state.buffers = *AllocateBuffers(maxChipSize());
    for (int family = 1; family < kFamilyCount; ++family) {
      const auto chips = familyChips(family);
      for (std::size_t i = 0; i < chips.size(); ++i) {
        if (chips[i].size != size) continue;
        OnFamilySelected(state, ui, family);
        OnChipSelected(state, ui, static_cast<int>(i));
        return;
      }
    }
  }
};

constexpr std::uint32_t kSmallest = 16;
constexpr std::uint32_t kFullView = 512;
constexpr std::uint32_t kLargest = 16 * 1024 * 1024;

void ScrollStep(benchmark::State& bench, ScrollRequest request) {
  Selected shell(static_cast<std::uint32_t>(bench.range(0)));
  for (auto _ : bench) {
    // At the end of the chip a step still rebuilds every shown row, so it costs the same.
    ScrollHexView(shell.state, shell.ui, request);
    benchmark::DoNotOptimize(shell.state.view.rows);
  }
  bench.counters["rows shown per step"] = benchmark::Counter(
      static_cast<double>(shell.ui.shownRows), benchmark::Counter::kAvgIterations);
}

void LineDown(benchmark::State& bench) {
  ScrollStep(bench, ScrollRequest::LineDown);
}
void PageDown(benchmark::State& bench) {
  ScrollStep(bench, ScrollRequest::PageDown);
}

void ThumbToTheEnd(benchmark::State& bench) {
  Selected shell(static_cast<std::uint32_t>(bench.range(0)));
  std::uint32_t position = 0;
  for (auto _ : bench) {
    // Alternates between the two ends, so every step moves the whole view.
    position = position == 0 ? shell.state.view.rowCount : 0;
    ScrollHexView(shell.state, shell.ui, ScrollRequest::ThumbTrack, position);
    benchmark::DoNotOptimize(shell.state.view.rows);
  }
}

BENCHMARK(LineDown)->Arg(kSmallest)->Arg(kFullView)->Arg(kLargest);
BENCHMARK(PageDown)->Arg(kSmallest)->Arg(kFullView)->Arg(kLargest);
BENCHMARK(ThumbToTheEnd)->Arg(kSmallest)->Arg(kFullView)->Arg(kLargest);

void CellCommitOnTheLargestChip(benchmark::State& bench) {
  Selected shell(kLargest);
  std::uint8_t value = 0;
  for (auto _ : bench) {
    std::ignore = BeginCellEdit(shell.state, 5, 9);
    CommitCellEdit(shell.state, shell.ui, value++ % 2 == 0 ? "5A" : "A5");
  }
}
BENCHMARK(CellCommitOnTheLargestChip);

void FullCrcOfTheLargestChip(benchmark::State& bench) {
  Selected shell(kLargest);
  for (auto _ : bench) {
    benchmark::DoNotOptimize(Crc16(shell.state.buffers.buffer.get(), kLargest));
  }
}
BENCHMARK(FullCrcOfTheLargestChip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chipbench
