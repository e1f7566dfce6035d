// SPDX-License-Identifier: GPL-3.0-or-later
// The timing rules of an FT245R USB-to-FIFO bridge, in modelled time: one implementation for
// the emulated backend (in wall time) and the simulated bus (in modelled time).
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <random>

#include "emulator/link_time.h"

namespace emu {

// A full-speed bulk packet: 64 bytes, of which the bridge's IN packets carry 62 after two
// status bytes.
inline constexpr std::size_t kPacketSize = 64;
inline constexpr std::uint64_t kPacketData = kPacketSize - 2;
// A 64-byte bulk packet with its token and handshake: about 19 a frame.
inline constexpr Time kPacketTime = std::chrono::microseconds(52);
// The FT245R datasheet's FIFO buffers: the 256-byte transmit buffer holds what the device
// wrote into the FIFO for the host, the 128-byte receive buffer what the host sent and the
// device has not read yet.
inline constexpr std::uint64_t kTransmitBuffer = 256;
inline constexpr std::uint64_t kReceiveBuffer = 128;
// The host's turnaround before each bulk transfer when jittered: xHCI schedules a transfer
// submitted from user space a microframe or a few later, a few hundred microseconds in all.
inline constexpr Time kTurnaroundLow = std::chrono::microseconds(125);
inline constexpr Time kTurnaroundHigh = std::chrono::microseconds(500);

// How a bulk IN transfer ended. Every packet but the last carries 62 data bytes.
struct InTransfer {
  enum Kind { Complete, TimedOut, Overflow, LimitReached } kind = Complete;
  std::uint64_t data = 0;   // data bytes, status bytes not counted
  std::size_t packets = 0;  // packets that went to the host
  Time end{};
};

// A bulk OUT transfer: how many bytes the bridge took (whole packets, unless it is the tail of
// the transfer), when the transfer ended and when the device had read the last of them.
struct OutTransfer {
  std::uint64_t accepted = 0;
  Time end{};
  Time read{};
};

// The device writes its replies into the transmit buffer at the FIFO rate and waits while the
// buffer is full. A packet goes to a polling host as soon as 62 bytes are there, and a shorter
// one (even one of status bytes only) when the latency timer, which restarts with every packet,
// has run out. Only a host that polls gets packets: an idle bridge's timer stays run out, so
// the next poll is answered at once. With no timer, a packet goes as soon as a byte is there.
// The host's packets go into the receive buffer, which takes a packet only when it has room for
// it; the device reads it at the FIFO rate. Times passed in must not go back.
class BridgeTiming {
 public:
  BridgeTiming() = default;
  // Rate 0: the FIFO side takes no time. A seed jitters the host's turnaround.
  BridgeTiming(std::uint32_t rate, Time latency, std::optional<std::uint64_t> seed);

  void setLatency(Time latency) { latency_ = latency; }

  // `count` more bytes from the device, ready to be written at `ready`.
  void add(std::uint64_t count, Time ready);
  // One bulk IN transfer into a buffer of `length` bytes, submitted at `now`: packets until a
  // short one, a full buffer, the deadline or, once `limit` more data bytes went, that limit.
  InTransfer read(std::size_t length, Time now, std::optional<Time> deadline,
                  std::optional<std::uint64_t> limit = std::nullopt);
  // One bulk OUT transfer of `count` bytes submitted at `now`.
  OutTransfer write(std::uint64_t count, Time now, std::optional<Time> deadline);
  // The purge of the transmit buffer at `now`: how many bytes it dropped. The device goes on
  // writing what it has not written yet.
  std::uint64_t flushToHost(Time now);
  // Drops every byte from the device not sent yet, as a bridge in a bit-bang mode does.
  std::uint64_t dropAll();

  // Data bytes the device has written that no packet has taken yet, and the bytes it still
  // holds back.
  [[nodiscard]] std::uint64_t buffered() const { return line_.crossed - sent_; }
  [[nodiscard]] std::uint64_t pending() const { return added_ - sent_; }

 private:
  struct Run {
    std::uint64_t first = 0;
    std::uint64_t count = 0;
    Time ready{};
  };
  // How far the device has written into the transmit buffer.
  struct Line {
    std::uint64_t crossed = 0;
    Time at{};  // when its last byte was written; the next one starts no earlier
  };
  struct Packet {
    Time at{};
    std::uint64_t data = 0;
  };

  // Where the device's writing stands at `t` if no packet goes before then.
  [[nodiscard]] Line lineAt(Time t) const;
  // When the device has written `target` bytes if no packet goes meanwhile.
  [[nodiscard]] std::optional<Time> writtenAt(std::uint64_t target) const;
  // The next packet to a host polling from `t`; nothing when none ever goes.
  [[nodiscard]] std::optional<Packet> nextPacket(Time t) const;
  void send(const Packet& packet);
  Time turnaround();

  std::uint32_t rate_ = 0;
  Time latency_{};
  std::optional<std::mt19937_64> jitter_;
  std::deque<Run> runs_;  // from the first not wholly sent
  std::uint64_t added_ = 0;
  Line line_;
  std::uint64_t sent_ = 0;
  Time lastPacket_ = Time::min() / 2;  // long ago: the timer has run out
  Time outDone_[2]{};                  // when the device read the last two OUT packets
};

}  // namespace emu
