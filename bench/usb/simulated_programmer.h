// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated programmer on a simulated USB bus, found as the desktop program finds it through
// the real libftdi and our backend, with its bridge and its work jittered from a seed.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "chipbench/link/discovery.h"
#include "common/d2xx/ftdi_backend.h"
#include "emulator/emulated_backend.h"
#include "emulator/programmer.h"
#include "usbsim/bus.h"
#include "usbsim/emulated_ports.h"

namespace benchsupport {

// The programmer's FIFO side and the emulator's `rate`.
inline constexpr std::uint32_t kFifoRate = 1'000'000;

class SimulatedProgrammer {
 public:
  SimulatedProgrammer(const std::string& settings, std::uint8_t latencyMs, std::uint32_t seed) {
    usbsim::PortSpec port =
        usbsim::programmerPort(settings + ",jitter=" + std::to_string(seed), kFifoRate);
    port.bridge.jitterSeed = seed;
    bus_.plug(std::move(port));
    d2xx::FtdiOptions options;
    options.ids = d2xx::builtInUsbIds();
    options.clock = [this] { return bus_.clock(); };
    d2xx::setBackend(d2xx::makeFtdiBackend(std::move(options)));
    chipbench::ProgrammerState state;
    chipbench::discoverProgrammer(state, [](auto, auto&) {});
    handle_ = state.deviceHandle;
    if (handle_ == d2xx::kNoHandle) throw std::runtime_error("no programmer on the bus");
    // What the bridge runs at when the backend's own setting is not in force.
    if (latencyMs != bus_.state(0).latencyMs) bus_.forceLatency(0, latencyMs);
  }
  ~SimulatedProgrammer() {
    std::ignore = d2xx::close(handle_);
    emu::Config none;
    none.devices.clear();
    d2xx::setBackend(std::make_unique<emu::EmulatedBackend>(none));
  }
  SimulatedProgrammer(const SimulatedProgrammer&) = delete;
  SimulatedProgrammer& operator=(const SimulatedProgrammer&) = delete;

  [[nodiscard]] d2xx::Handle handle() const { return handle_; }
  // Modelled time on the bus.
  [[nodiscard]] double seconds() const { return std::chrono::duration<double>(bus_.now()).count(); }

 private:
  usbsim::Bus bus_;
  d2xx::Handle handle_ = d2xx::kNoHandle;
};

}  // namespace benchsupport
