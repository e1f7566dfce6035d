// An FT245R USB-to-FIFO bridge as the host sees it over USB, with a device on its FIFO side.
// Time is modelled, never waited for: every call takes the current time and says when it ends.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>

#include "emulator/device.h"
#include "emulator/link_time.h"

namespace usbsim {

using emu::Time;

inline constexpr std::size_t kPacketSize = 64;
inline constexpr std::uint64_t kPacketData = kPacketSize - 2;
// The two status bytes that head every packet to the host: modem status, line status.
inline constexpr std::uint8_t kModemStatus = 0x01;
inline constexpr std::uint8_t kLineStatus = 0x60;
// A full-speed bulk packet of 64 bytes with its token and handshake: about 19 a frame.
inline constexpr Time kPacketTime = std::chrono::microseconds(52);
// The latency timer after power-up.
inline constexpr std::uint8_t kPowerUpLatencyMs = 16;

struct BridgeSettings {
  std::uint32_t fifoRate = 1'000'000;  // bytes per second each way on the FIFO side; 0: no limit
  std::uint8_t minLatencyMs = 1;       // smaller latency values are refused with a stall
  bool latencyRefused = false;         // every latency request is refused
  std::uint8_t bitMode = 0;            // the mode another program left the bridge in
};

// How a bulk IN transfer ended, and with how many bytes (status bytes included).
struct InResult {
  enum Kind { Complete, TimedOut, Overflow, Unplugged } kind = Complete;
  std::size_t length = 0;
  Time end{};
};

class Ft245r {
 public:
  Ft245r(std::unique_ptr<emu::Device> device, BridgeSettings settings);

  // Host data for the FIFO; returns when its last byte has crossed. In a bit-bang mode the
  // bytes drive the pins and the device sees nothing.
  Time write(std::span<const std::uint8_t> bytes, Time now);
  // How many of `count` bytes written at `now` have crossed by `deadline`.
  [[nodiscard]] std::size_t writtenBy(std::size_t count, Time now, Time deadline) const;

  // One bulk IN transfer into `buffer`: packets until a short one, a full buffer, the deadline
  // or, once `deliverable` data bytes have gone to the host in all, the device's unplugging.
  InResult read(std::span<std::uint8_t> buffer, Time now, std::optional<Time> deadline,
                std::optional<std::uint64_t> deliverable);

  [[nodiscard]] bool setLatency(std::uint8_t ms);
  void forceLatency(std::uint8_t ms) { latencyMs_ = ms; }
  [[nodiscard]] std::uint8_t latency() const { return latencyMs_; }
  void setBitMode(std::uint8_t mode) { bitMode_ = mode; }
  [[nodiscard]] std::uint8_t bitMode() const { return bitMode_; }
  // Data on its way to the host is dropped, and the device forgets the request behind it.
  void flushToHost();
  // The bridge's reset: both directions flushed.
  void reset() { flushToHost(); }

  [[nodiscard]] std::uint64_t delivered() const { return delivered_; }
  [[nodiscard]] emu::Device* device() { return device_.get(); }

 private:
  struct Run {
    std::uint64_t count = 0;
    Time start{};  // when its first byte starts to cross
  };

  void collectReplies();
  [[nodiscard]] std::uint64_t crossedBy(Time t) const;
  // When `total` bytes (counted like crossedBy) have crossed; nothing if fewer are coming.
  [[nodiscard]] std::optional<Time> crossedAt(std::uint64_t total) const;
  void dropSentRuns();

  std::unique_ptr<emu::Device> device_;
  BridgeSettings settings_;
  std::uint8_t latencyMs_ = kPowerUpLatencyMs;
  std::uint8_t bitMode_ = 0;

  std::deque<Run> runs_;        // replies not yet wholly sent to the host
  std::uint64_t runsBase_ = 0;  // bytes of the runs already dropped
  std::uint64_t sent_ = 0;      // data bytes sent to the host, counted like runsBase_
  std::uint64_t delivered_ = 0;
  Time fifoToHostFree_{};  // when the FIFO side has passed on every reply byte
  Time fifoFromHostFree_{};
  Time lastPacket_{};
};

}  // namespace usbsim
