// SPDX-License-Identifier: GPL-3.0-or-later
// An emulated device as the USB link sees it: bytes from the host in, queued replies out.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "emulator/link_time.h"

namespace emu {

// The most a device holds for the host: twice the largest chip. Like a real device whose
// buffer is full, it loses whatever does not fit.
inline constexpr std::size_t kOutputLimit = 32 * 1024 * 1024;

// Bytes a device queued together, and when they are ready to go out.
struct ReadyRun {
  std::size_t count = 0;
  Time ready{};

  friend bool operator==(const ReadyRun&, const ReadyRun&) = default;
};

class Device {
 public:
  virtual ~Device() = default;

  // Bytes the host wrote, in order; the device queues whatever it answers.
  virtual void receive(std::span<const std::uint8_t> bytes) = 0;
  // The device-level and port-level calls.
  virtual void resetDevice() {}
  virtual void cyclePort() {}
  // False when the device is set to make this host write fail.
  [[nodiscard]] virtual bool acceptsWrite(std::span<const std::uint8_t> /*bytes*/) { return true; }
  // When the device is set to make this write fail on the bus part way: how many of its
  // `length` bytes went out before the error. Asked once per write.
  [[nodiscard]] virtual std::optional<std::size_t> cutsWrite(std::size_t /*length*/) {
    return std::nullopt;
  }

  // As receive, for bytes that arrived at the modelled time `arrival`.
  void receiveAt(std::span<const std::uint8_t> bytes, Time arrival);
  // The runs queued since the last call, in order.
  [[nodiscard]] std::vector<ReadyRun> takeReadyRuns();
  // What the device did to the host's bytes since the last call, such as bits it flipped, as
  // lines of the trace.
  [[nodiscard]] std::vector<std::string> takeNotes() { return std::exchange(notes_, {}); }

  // Takes up to `length` queued bytes; never waits.
  std::size_t take(std::uint8_t* data, std::size_t length);
  // Drops up to `count` queued bytes, as a purge of the bridge that held them does.
  void discard(std::size_t count);
  [[nodiscard]] std::size_t queued() const { return output_.size() - head_ + stream_.left; }
  // What can still be queued before replies are lost.
  [[nodiscard]] std::size_t room() const { return kOutputLimit - queued(); }

 protected:
  // Queues what fits into the room left and drops the rest.
  void queue(std::span<const std::uint8_t> bytes);
  void queue(std::uint8_t byte) { queue(std::span(&byte, 1)); }
  // Makes the stream's bytes, from `offset` on, into `out`.
  using StreamSource = std::function<void(std::size_t offset, std::span<std::uint8_t> out)>;
  // Queues up to `count` bytes as queue() does, made only as the host takes them: a chip's
  // worth of reply need not sit in memory beside the chip.
  void queueStream(std::size_t count, StreamSource source);
  // Makes the rest of a pending stream into queued bytes, before whatever it reads changes.
  void settleStream();
  // The device's own work, such as programming a page: what it queues later waits for it.
  void work(Time duration);
  void note(std::string line) { notes_.push_back(std::move(line)); }

 private:
  struct Stream {
    std::size_t offset = 0;
    std::size_t left = 0;
    StreamSource source;
  };

  void noteReady(std::size_t count);
  void skipStream(std::size_t count);
  // Gives back the byte queue's memory once it is empty.
  void releaseTaken();

  // The byte queue, then the stream: whatever is queued while a stream is pending is queued
  // after its bytes are made.
  std::vector<std::uint8_t> output_;
  std::size_t head_ = 0;
  Stream stream_;
  std::vector<ReadyRun> runs_;
  std::vector<std::string> notes_;
  Time arrival_{};  // of the bytes being handled
  Time busyUntil_{};
};

// A USB device of some other kind: it takes every write and never answers.
class SilentDevice final : public Device {
 public:
  void receive(std::span<const std::uint8_t> /*bytes*/) override {}
};

}  // namespace emu
