// SPDX-License-Identifier: GPL-3.0-or-later
// CRC-16 over the largest chip next to a plain memory copy of the same bytes, and the update
// after a one-byte edit next to a full computation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/crc16_edit.h"
#include "chipbench/buffer/crc16_variants.h"

#include "bench/buffer/largest_chip_image.h"

namespace chipbench {
namespace {

void Memcpy16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  std::vector<std::uint8_t> copy(image.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), image.data(), image.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(Memcpy16MB)->Unit(benchmark::kMillisecond);

template <std::uint16_t (*Method)(const std::uint8_t*, std::size_t)>
void Crc16Over16MB(benchmark::State& state) {
  const std::vector<std::uint8_t>& image = LargestChipImage();
  for (auto _ : state) benchmark::DoNotOptimize(Method(image.data(), image.size()));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(Crc16Over16MB<Crc16>)->Name("Crc16_16MB")->Unit(benchmark::kMillisecond);
BENCHMARK(Crc16Over16MB<Crc16Slicing>)->Name("Crc16Slicing_16MB")->Unit(benchmark::kMillisecond);
BENCHMARK(Crc16Over16MB<Crc16Reference>)
    ->Name("Crc16Reference_16MB")
    ->Unit(benchmark::kMillisecond);

void Crc16AfterEdit16MB(benchmark::State& state) {
  std::mt19937 random(2);
  std::uint16_t crc = 0x5A3C;
  for (auto _ : state) {
    const auto address = static_cast<std::uint32_t>(random() % kLargestChip);
    crc = Crc16AfterEdit(crc, kLargestChip, address, static_cast<std::uint8_t>(crc),
                         static_cast<std::uint8_t>(address));
    benchmark::DoNotOptimize(crc);
  }
}
BENCHMARK(Crc16AfterEdit16MB)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace chipbench
