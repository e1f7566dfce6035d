#include "usbsim/ft245r.h"

#include <algorithm>
#include <utility>

namespace usbsim {
namespace {

constexpr std::uint64_t kNs = emu::kNanosecondsPerSecond;

Time usbTime(std::size_t bytes) {
  const auto packets = static_cast<Time::rep>((bytes + kPacketSize - 1) / kPacketSize);
  return kPacketTime * std::max<Time::rep>(packets, 1);
}

// Bytes that cross in `elapsed` at `rate`, without overflowing for long runs.
std::uint64_t bytesIn(Time elapsed, std::uint32_t rate) {
  if (elapsed.count() <= 0) return 0;
  const auto ns = static_cast<std::uint64_t>(elapsed.count());
  return ns / kNs * rate + ns % kNs * rate / kNs;
}

}  // namespace

Ft245r::Ft245r(std::unique_ptr<emu::Device> device, BridgeSettings settings)
    : device_(std::move(device)), settings_(settings), bitMode_(settings.bitMode) {}

Time Ft245r::write(std::span<const std::uint8_t> bytes, Time now) {
  const Time sent = now + usbTime(bytes.size());
  if (bitMode_ != 0 || device_ == nullptr) return sent;
  const Time arrival =
      std::max(now, fifoFromHostFree_) + emu::transferTime(bytes.size(), settings_.fifoRate);
  fifoFromHostFree_ = arrival;
  device_->receiveAt(bytes, arrival);
  collectReplies();
  return std::max(sent, arrival);
}

std::size_t Ft245r::writtenBy(std::size_t count, Time now, Time deadline) const {
  if (settings_.fifoRate == 0) return count;
  const Time start = std::max(now, fifoFromHostFree_);
  return std::min<std::size_t>(count, bytesIn(deadline - start, settings_.fifoRate));
}

void Ft245r::collectReplies() {
  if (device_ == nullptr) return;
  for (const emu::ReadyRun& ready : device_->takeReadyRuns()) {
    const Time start = std::max(ready.ready, fifoToHostFree_);
    fifoToHostFree_ = start + emu::transferTime(ready.count, settings_.fifoRate);
    runs_.push_back(Run{ready.count, start});
  }
}

std::uint64_t Ft245r::crossedBy(Time t) const {
  std::uint64_t total = runsBase_;
  for (const Run& run : runs_) {
    if (t < run.start) break;
    total += settings_.fifoRate == 0
                 ? run.count
                 : std::min(run.count, bytesIn(t - run.start, settings_.fifoRate));
  }
  return total;
}

std::optional<Time> Ft245r::crossedAt(std::uint64_t total) const {
  std::uint64_t before = runsBase_;
  for (const Run& run : runs_) {
    if (total <= before + run.count) {
      return run.start + emu::transferTime(total - before, settings_.fifoRate);
    }
    before += run.count;
  }
  return std::nullopt;
}

void Ft245r::dropSentRuns() {
  while (!runs_.empty() && runsBase_ + runs_.front().count <= sent_) {
    runsBase_ += runs_.front().count;
    runs_.pop_front();
  }
}

InResult Ft245r::read(std::span<std::uint8_t> buffer, Time now, std::optional<Time> deadline,
                      std::optional<std::uint64_t> deliverable) {
  if (bitMode_ != 0) {
    // Nothing from the FIFO reaches the host while the pins are in a bit-bang mode.
    runs_.clear();
    runsBase_ = sent_ = 0;
    if (device_ != nullptr) device_->purge();
  }
  collectReplies();
  const Time latency = std::chrono::milliseconds(latencyMs_);
  InResult result;
  Time t = now;
  for (;;) {
    const std::uint64_t waiting = crossedBy(t) - sent_;
    Time packetAt = t;
    if (waiting < kPacketData) {
      // A packet goes when 62 bytes are there or the latency timer runs out, whichever is first.
      const Time tick = std::max(t, lastPacket_ + latency);
      const std::optional<Time> full = crossedAt(sent_ + kPacketData);
      packetAt = full ? std::min(tick, std::max(t, *full)) : tick;
    }
    if (deadline && packetAt > *deadline) {
      result.kind = InResult::TimedOut;
      result.end = *deadline;
      return result;
    }
    std::uint64_t data = std::min<std::uint64_t>(crossedBy(packetAt) - sent_, kPacketData);
    bool unplugs = false;
    if (deliverable && delivered_ + data >= *deliverable) {
      data = *deliverable - delivered_;
      unplugs = true;
    }
    if (result.length + 2 + data > buffer.size()) {
      // The packet does not fit what is left of the buffer: libusb reports an overflow.
      result.kind = InResult::Overflow;
      result.end = packetAt;
      return result;
    }
    std::uint8_t* out = buffer.data() + result.length;
    out[0] = kModemStatus;
    out[1] = kLineStatus;
    const std::size_t taken = device_ == nullptr ? 0 : device_->take(out + 2, data);
    result.length += 2 + taken;
    sent_ += taken;
    delivered_ += taken;
    lastPacket_ = packetAt;
    t = packetAt + kPacketTime;
    dropSentRuns();
    if (unplugs) {
      result.kind = InResult::Unplugged;
      result.end = t;
      return result;
    }
    if (taken < kPacketData || result.length == buffer.size()) {
      result.end = t;
      return result;
    }
  }
}

bool Ft245r::setLatency(std::uint8_t ms) {
  if (settings_.latencyRefused || ms < settings_.minLatencyMs) return false;
  latencyMs_ = ms;
  return true;
}

void Ft245r::flushToHost() {
  runs_.clear();
  runsBase_ = sent_ = 0;
  if (device_ != nullptr) {
    device_->purge();
    std::ignore = device_->takeReadyRuns();
  }
}

}  // namespace usbsim
