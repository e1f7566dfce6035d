// SPDX-License-Identifier: GPL-3.0-or-later
// What 1,000 cell edits on the largest chip cost in undo memory (the goal: well under 1 MiB),
// as counters: the history's own estimate and what the allocator reports.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <random>

#include "chipbench/buffer/edit_history.h"

#include "bench/buffer/largest_chip_image.h"

namespace chipbench {
namespace {

void UndoMemoryOfThousandCellEdits(benchmark::State& state) {
  ChipImage image;
  if (!image.cover(kLargestChip)) {
    state.SkipWithError("no memory for the image");
    return;
  }
  std::size_t footprint = 0;
  std::size_t allocated = 0;
  for (auto _ : state) {
    const std::size_t before = mallinfo2().uordblks;
    EditHistory history;
    std::mt19937 random(2);
    for (int edit = 0; edit < 1000; ++edit) {
      const std::uint8_t value[] = {static_cast<std::uint8_t>(random() & 0x7F)};
      history.replaceRange(image, random() % kLargestChip, value);
    }
    allocated = mallinfo2().uordblks - before;
    footprint = history.footprint();
    while (history.canUndo()) history.undo(image);
  }
  state.counters["footprint_bytes"] = static_cast<double>(footprint);
  state.counters["allocated_bytes"] = static_cast<double>(allocated);
}
BENCHMARK(UndoMemoryOfThousandCellEdits)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chipbench
