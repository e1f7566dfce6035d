// SPDX-License-Identifier: GPL-3.0-or-later
// Loading and saving an image of the largest chip.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

#include "chipbench/buffer/binary_file.h"

#include "bench/buffer/largest_chip_image.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;

struct Bench {
  fs::path folder;
  ChipImage image;

  Bench() {
    std::string pattern = (fs::temp_directory_path() / "chipbench-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no temporary folder");
    folder = pattern;
    if (!image.cover(kLargestChip)) throw std::runtime_error("no memory for the image");
    std::mt19937 random(3);
    for (std::uint32_t i = 0; i < kLargestChip; ++i) {
      image[i] = static_cast<std::uint8_t>(random());
    }
  }
  ~Bench() {
    std::error_code ignored;
    fs::remove_all(folder, ignored);
  }
};

void WriteBinaryFile16MB(benchmark::State& state) {
  Bench bench;
  for (auto _ : state) {
    if (!WriteBinaryFile(bench.image, kLargestChip, bench.folder / "chip.bin")) {
      state.SkipWithError("save failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargestChip);
}
BENCHMARK(WriteBinaryFile16MB)->Unit(benchmark::kMillisecond);

void LoadBinaryFile16MB(benchmark::State& state) {
  Bench bench;
  if (!WriteBinaryFile(bench.image, kLargestChip, bench.folder / "chip.bin")) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    if (LoadBinaryFile(bench.folder / "chip.bin", kLargestChip, bench.image) != LoadResult::Loaded) {
      state.SkipWithError("load failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * kLargestChip);
}
BENCHMARK(LoadBinaryFile16MB)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace chipbench
