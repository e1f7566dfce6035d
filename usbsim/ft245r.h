// SPDX-License-Identifier: GPL-3.0-or-later
// An FT245R USB-to-FIFO bridge as the host sees it over USB, with a device on its FIFO side.
// Time is modelled, never waited for: every call takes the current time and says when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "emulator/bridge_timing.h"
#include "emulator/device.h"
#include "emulator/link_time.h"

namespace usbsim {

using emu::Time;

using emu::kPacketData;
using emu::kPacketSize;
using emu::kPacketTime;
// The two status bytes that head every packet to the host: modem status, line status.
inline constexpr std::uint8_t kModemStatus = 0x01;
inline constexpr std::uint8_t kLineStatus = 0x60;
// The latency timer after power-up.
inline constexpr std::uint8_t kPowerUpLatencyMs = 16;

struct BridgeSettings {
  std::uint32_t fifoRate = 1'000'000;  // bytes per second each way on the FIFO side; 0: no limit
  std::uint8_t minLatencyMs = 1;       // smaller latency values are refused with a stall
  bool latencyRefused = false;         // every latency request is refused
  std::uint8_t bitMode = 0;            // the mode another program left the bridge in
  std::optional<std::uint64_t> jitterSeed;  // jitters the host's turnaround
};

// How a bulk IN transfer ended, and with how many bytes (status bytes included).
struct InResult {
  enum Kind { Complete, TimedOut, Overflow, Unplugged } kind = Complete;
  std::size_t length = 0;
  Time end{};
};

// How a bulk OUT transfer ended: whole packets written, unless the time-out came first.
struct OutResult {
  std::size_t written = 0;
  bool timedOut = false;
  bool failed = false;  // a bus error after `written` bytes
  Time end{};
};

class Ft245r {
 public:
  Ft245r(std::unique_ptr<emu::Device> device, BridgeSettings settings);

  // One bulk OUT transfer of host data for the FIFO. In a bit-bang mode the bytes drive the
  // pins and the device sees nothing.
  OutResult write(std::span<const std::uint8_t> bytes, Time now, std::optional<Time> deadline);

  // One bulk IN transfer into `buffer`: packets until a short one, a full buffer, the deadline
  // or, once `deliverable` data bytes have gone to the host in all, the device's unplugging.
  InResult read(std::span<std::uint8_t> buffer, Time now, std::optional<Time> deadline,
                std::optional<std::uint64_t> deliverable);

  [[nodiscard]] bool setLatency(std::uint8_t ms);
  void forceLatency(std::uint8_t ms);
  [[nodiscard]] std::uint8_t latency() const { return latencyMs_; }
  void setBitMode(std::uint8_t mode) { bitMode_ = mode; }
  [[nodiscard]] std::uint8_t bitMode() const { return bitMode_; }
  // Data the device wrote into the transmit buffer is dropped; the device goes on with what it
  // was doing, as the purge never reaches it.
  void flushToHost();
  // The bridge's reset: both directions flushed.
  void reset() { flushToHost(); }

  [[nodiscard]] std::uint64_t delivered() const { return delivered_; }
  [[nodiscard]] emu::Device* device() { return device_.get(); }

 private:
  void collectReplies();
  void discard(std::uint64_t count);

  std::unique_ptr<emu::Device> device_;
  BridgeSettings settings_;
  std::uint8_t latencyMs_ = kPowerUpLatencyMs;
  std::uint8_t bitMode_ = 0;
  emu::BridgeTiming timing_;
  std::uint64_t delivered_ = 0;
  Time seen_{};  // the end of the latest transfer: control requests come after it
};

}  // namespace usbsim
