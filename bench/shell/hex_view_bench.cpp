// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of one hex-view scroll step on the smallest chip (one row), a chip of 32 rows and
// the largest chip: with the same 19 rows shown the cost must not depend on the size; on the
// largest chip with 100,000 differing bytes marked it should cost about what it costs without.
// And a one-byte cell commit with its CRC update next to a full CRC pass.
#include <benchmark/benchmark.h>

#include <random>
#include <tuple>

#include "bench/shell/null_port.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/window/chip_selection.h"

namespace chipbench {
namespace {

// A shell with one chip selected, by its size.
struct Selected {
  AppState state;
  NullPort ui;

  explicit Selected(std::uint32_t size) {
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

// The marks of a comparison with a file that differs from the buffer in `count` bytes, one at
// a random place in each of `count` equal stretches; none for 0.
void MarkScatteredDifferences(AppState& state, std::uint32_t count) {
  if (count == 0) return;
  const std::uint8_t* buffer = state.session.buffers.buffer.data();
  DifferenceMarks& marks = state.edit.marks.emplace();
  marks.with = ComparedWith::File;
  marks.image.assign(buffer, buffer + kLargest);
  const std::uint32_t stretch = kLargest / count;
  std::mt19937 random(3);
  for (std::uint32_t i = 0; i < count; ++i) marks.image[i * stretch + random() % stretch] ^= 0x5A;
  marks.differences.emplace(buffer, kLargest, marks.image.data(), kLargest);
}

// A line down through the shell, the rows and their marks, on the largest chip.
void LineDownWithMarkedBytes(benchmark::State& bench) {
  Selected shell(kLargest);
  MarkScatteredDifferences(shell.state, static_cast<std::uint32_t>(bench.range(0)));
  for (auto _ : bench) {
    ScrollHexView(shell.state, shell.ui, ScrollRequest::LineDown);
    benchmark::DoNotOptimize(shell.state.view.rows);
  }
  const auto& marks = shell.state.edit.marks;
  bench.counters["marked bytes"] =
      static_cast<double>(marks && marks->differences ? marks->differences->count() : 0);
}
BENCHMARK(LineDownWithMarkedBytes)->Arg(0)->Arg(100000);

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
    benchmark::DoNotOptimize(Crc16(shell.state.session.buffers.buffer.data(), kLargest));
  }
}
BENCHMARK(FullCrcOfTheLargestChip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chipbench
