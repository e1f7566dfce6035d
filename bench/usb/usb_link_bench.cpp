// SPDX-License-Identifier: GPL-3.0-or-later
// Whole-chip transfers through the real libftdi backend on a simulated FT245R, with the
// emulated programmer streaming at 1 MB/s, the bridge's bounded buffers and the programmer's
// and host's times jittered from a seed. The figures are modelled time on the bus, not wall
// time: the mean and the worst over several seeds against the least the bus or the protocol
// allows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/usb/simulated_programmer.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/chip_types/chip_types.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/progress_sink.h"
#include "emulator/bridge_timing.h"
#include "emulator/programmer.h"

namespace {

using chipbench::ChipRecord;
using chipbench::ChipTarget;
using chipbench::familyChips;
using chipbench::kFamilyCount;
using std::chrono::duration;

using benchsupport::kFifoRate;
// Data per second the bus carries at best: one 62-byte packet each packet time.
const double kUsbRate = 62.0 / duration<double>(emu::kPacketTime).count();

ChipTarget target(std::string_view name) {
  for (int family = 1; family < kFamilyCount; ++family) {
    for (const ChipRecord& record : familyChips(family)) {
      if (record.name.substr(0, record.name.find(' ')) == name) {
        return ChipTarget{'A', record.chipType, record.size, record.eraseTicks};
      }
    }
  }
  throw std::invalid_argument(std::string(name));
}

using Rig = benchsupport::SimulatedProgrammer;

double transferLimit(std::uint32_t size) {
  return size / std::min<double>(kFifoRate, kUsbRate);
}

double seconds(emu::Time time) {
  return duration<double>(time).count();
}

// The seeds each figure is taken over.
constexpr std::uint32_t kSeeds = 5;

struct Spread {
  double mean = 0;
  double worst = 0;
};

void report(benchmark::State& state, const Spread& modelled, double floor, const char* floorName) {
  state.counters["mean_s"] = modelled.mean;
  state.counters["worst_s"] = modelled.worst;
  state.counters[floorName] = floor;
  state.counters["mean_of_it"] = modelled.mean / floor;
  state.counters["worst_of_it"] = modelled.worst / floor;
}

// Runs `operation` once per seed on a fresh bus and gives the modelled seconds it took.
template <typename Operation>
Spread overSeeds(benchmark::State& state, const char* settings, Operation operation) {
  Spread spread;
  for (std::uint32_t seed = 1; seed <= kSeeds; ++seed) {
    Rig rig(settings, static_cast<std::uint8_t>(state.range(0)), seed);
    const double start = rig.seconds();
    if (!operation(rig.handle())) {
      state.SkipWithError("the operation failed");
      return spread;
    }
    const double took = rig.seconds() - start;
    spread.mean += took / kSeeds;
    spread.worst = std::max(spread.worst, took);
  }
  return spread;
}

void BM_Read(benchmark::State& state, const char* chip, const char* settings) {
  const ChipTarget target = ::target(chip);
  std::vector<std::uint8_t> back(target.chipSize);
  chipbench::NoProgress progress;
  for (auto _ : state) {
    const Spread spread = overSeeds(state, settings, [&](d2xx::Handle handle) {
      return chipbench::readChip(handle, target, back.data(), progress) == 0;
    });
    report(state, spread, transferLimit(target.chipSize), "bus_limit_s");
  }
}

// The protocol's floor for a program and its read-back. The host sends no block before the
// reply to the one before, and the bridge sends that two-byte reply, a short packet, only when
// its latency timer runs out, the timer having restarted with the packet of the previous reply.
// From that packet the reply is ready after C: the packet itself, the block crossing the FIFO
// and its programming (pages or an EEPROM write cycle, jittered); it goes at the first whole
// multiple of the timer L after C. So a block takes L * ceil(C / L) at best, averaged here over
// the programming time's spread with a host that turns around at once; its part past C is the
// timer's mean wait per block reply, which no host avoids on this protocol, as it cannot know
// when to ask. At 16 ms that is nearly the whole timer (the block's work hides in it), at 1 ms
// the rest of the second millisecond. The read-back adds its transfer.
struct Floor {
  double seconds = 0;
  double meanWait = 0;  // per block reply
};

Floor programFloor(const ChipTarget& target, std::uint8_t latencyMs) {
  const bool flash = chipbench::isFlashType(target.chipType);
  const std::uint32_t block = flash ? 512 : 128;
  const std::uint32_t units = flash ? 2 : 1;
  const emu::WorkTime& work = flash ? emu::kPageProgram : emu::kEepromCycle;
  const double latency = latencyMs / 1000.0;
  const double fixed = seconds(emu::kPacketTime + emu::transferTime(block, kFifoRate));
  // The sum of `units` even draws, integrated on a grid.
  constexpr int kSteps = 100;
  const double low = seconds(work.low);
  const double step = (seconds(work.high) - low) / kSteps;
  double cycles = 0;
  double waits = 0;
  int samples = 0;
  for (int a = 0; a <= kSteps; ++a) {
    for (int b = 0; b <= (units == 2 ? kSteps : 0); ++b) {
      const double ready = fixed + units * low + (a + b) * step;
      const double cycle = latency * std::ceil(ready / latency - 1e-9);
      cycles += cycle;
      waits += cycle - ready;
      samples++;
    }
  }
  const double blocks = static_cast<double>(target.chipSize) / block;
  return Floor{transferLimit(target.chipSize) + blocks * cycles / samples, waits / samples};
}

void BM_ProgramVerify(benchmark::State& state, const char* chip, const char* settings) {
  const ChipTarget target = ::target(chip);
  std::vector<std::uint8_t> image(target.chipSize);
  for (std::size_t a = 0; a < image.size(); ++a) image[a] = static_cast<std::uint8_t>(a * 13 + 5);
  std::vector<std::uint8_t> back(target.chipSize);
  chipbench::NoProgress progress;
  for (auto _ : state) {
    const Spread spread = overSeeds(state, settings, [&](d2xx::Handle handle) {
      return chipbench::programChip(handle, target, image.data(), progress) == 0 &&
             chipbench::readChip(handle, target, back.data(), progress) == 0 && back == image;
    });
    const Floor floor = programFloor(target, static_cast<std::uint8_t>(state.range(0)));
    report(state, spread, floor.seconds, "floor_s");
    state.counters["timer_wait_ms"] = floor.meanWait * 1000;
  }
}

// The argument is the bridge's latency timer: 1 ms as the backend sets it, 16 ms as D2XX
// leaves it.
BENCHMARK_CAPTURE(BM_Read, W25Q128, "W25Q128", "chip=W25Q128,fill=pattern")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ProgramVerify, W25Q128, "W25Q128", "chip=W25Q128")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Read, 24C512, "24C512", "chip=24C512,supply=5,fill=pattern")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_ProgramVerify, 24C512, "24C512", "chip=24C512,supply=5")
    ->Arg(1)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

}  // namespace
