// Whole-chip transfers through the real libftdi backend on a simulated FT245R, with the
// emulated programmer streaming at 1 MB/s. The figures are modelled time on the bus, not
// wall time: `modelled_s` against `limit_s`, what the bus and the chip allow at best.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/discovery.h"
#include "chipbench/link/progress_sink.h"
#include "common/d2xx/ftdi_backend.h"
#include "emulator/emulated_backend.h"
#include "emulator/programmer.h"
#include "usbsim/bus.h"
#include "usbsim/emulated_ports.h"

namespace {

using chipbench::ChipRecord;
using chipbench::ChipTarget;
using chipbench::familyChips;
using chipbench::kFamilyCount;
using std::chrono::duration;

constexpr std::uint32_t kFifoRate = 1'000'000;
// Data per second the bus carries at best: one 62-byte packet each packet time.
const double kUsbRate = 62.0 / duration<double>(usbsim::kPacketTime).count();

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

// The programmer on the bus, found as the desktop program finds it, and our handle to it.
class Rig {
 public:
  Rig(const std::string& settings, std::uint8_t latencyMs) {
    bus_.plug(usbsim::programmerPort(settings, kFifoRate));
    d2xx::setBackend(
        d2xx::makeFtdiBackend({d2xx::builtInUsbIds(), [this] { return bus_.clock(); }}));
    chipbench::ProgrammerState state;
    chipbench::discoverProgrammer(state, [](auto, auto&) {});
    handle_ = state.deviceHandle;
    if (handle_ == d2xx::kNoHandle) throw std::runtime_error("no programmer on the bus");
    // What the bridge runs at when the backend's own setting is not in force.
    if (latencyMs != bus_.state(0).latencyMs) bus_.forceLatency(0, latencyMs);
  }
  ~Rig() {
    std::ignore = d2xx::close(handle_);
    emu::Config none;
    none.devices.clear();
    d2xx::setBackend(std::make_unique<emu::EmulatedBackend>(none));
  }
  Rig(const Rig&) = delete;
  Rig& operator=(const Rig&) = delete;

  [[nodiscard]] d2xx::Handle handle() const { return handle_; }
  [[nodiscard]] double seconds() const { return duration<double>(bus_.now()).count(); }
  [[nodiscard]] emu::Programmer& programmer() {
    return dynamic_cast<emu::Programmer&>(*bus_.device(0));
  }

 private:
  usbsim::Bus bus_;
  d2xx::Handle handle_ = d2xx::kNoHandle;
};

double transferLimit(std::uint32_t size) {
  return size / std::min<double>(kFifoRate, kUsbRate);
}

void report(benchmark::State& state, double modelled, double limit) {
  state.counters["modelled_s"] = modelled;
  state.counters["limit_s"] = limit;
  state.counters["of_limit"] = modelled / limit;
}

void BM_Read(benchmark::State& state, const char* chip, const char* settings) {
  const ChipTarget target = ::target(chip);
  std::vector<std::uint8_t> back(target.chipSize);
  chipbench::NoProgress progress;
  for (auto _ : state) {
    Rig rig(settings, static_cast<std::uint8_t>(state.range(0)));
    const double start = rig.seconds();
    if (chipbench::readChip(rig.handle(), target, back.data(), progress) != 0) {
      state.SkipWithError("the read failed");
      return;
    }
    report(state, rig.seconds() - start, transferLimit(target.chipSize));
  }
}

// The chip's own limit for a write: its page or block times, added to the bus time of the
// data, then a read-back.
double programLimit(const ChipTarget& target) {
  const bool flash = target.chipType >= 3 && target.chipType <= 6;
  const double work =
      flash ? target.chipSize / 256.0 * duration<double>(emu::kPageProgramTime).count()
            : target.chipSize / 128.0 * duration<double>(emu::kEepromBlockTime).count();
  return work + 2 * transferLimit(target.chipSize);
}

void BM_ProgramVerify(benchmark::State& state, const char* chip, const char* settings) {
  const ChipTarget target = ::target(chip);
  std::vector<std::uint8_t> image(target.chipSize);
  for (std::size_t a = 0; a < image.size(); ++a) image[a] = static_cast<std::uint8_t>(a * 13 + 5);
  std::vector<std::uint8_t> back(target.chipSize);
  chipbench::NoProgress progress;
  for (auto _ : state) {
    Rig rig(settings, static_cast<std::uint8_t>(state.range(0)));
    const double start = rig.seconds();
    if (chipbench::programChip(rig.handle(), target, image.data(), progress) != 0 ||
        chipbench::readChip(rig.handle(), target, back.data(), progress) != 0 || back != image) {
      state.SkipWithError("program + verify failed");
      return;
    }
    report(state, rig.seconds() - start, programLimit(target));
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
