// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/bridge_timing.h"

#include <algorithm>

namespace emu {
namespace {

// Bytes that cross in `elapsed` at `rate`, without overflowing for long runs.
std::uint64_t bytesIn(Time elapsed, std::uint32_t rate) {
  if (elapsed.count() <= 0) return 0;
  const auto ns = static_cast<std::uint64_t>(elapsed.count());
  return ns / kNanosecondsPerSecond * rate +
         ns % kNanosecondsPerSecond * rate / kNanosecondsPerSecond;
}

}  // namespace

BridgeTiming::BridgeTiming(std::uint32_t rate, Time latency, std::optional<std::uint64_t> seed)
    : rate_(rate), latency_(latency) {
  if (seed) jitter_.emplace(*seed);
}

void BridgeTiming::add(std::uint64_t count, Time ready) {
  if (count == 0) return;
  runs_.push_back(Run{added_, count, ready});
  added_ += count;
}

BridgeTiming::Line BridgeTiming::lineAt(Time t) const {
  Line line = line_;
  const std::uint64_t cap = std::min(added_, sent_ + kTransmitBuffer);
  auto run = runs_.begin();
  while (line.crossed < cap) {
    while (run->first + run->count <= line.crossed) ++run;
    const Time start = std::max(line.at, run->ready);
    if (start > t) break;
    const std::uint64_t room = std::min(run->first + run->count, cap) - line.crossed;
    const std::uint64_t count = rate_ == 0 ? room : std::min(room, bytesIn(t - start, rate_));
    if (count == 0) break;
    line.crossed += count;
    line.at = start + transferTime(count, rate_);
    if (count < room) break;
  }
  return line;
}

std::optional<Time> BridgeTiming::writtenAt(std::uint64_t target) const {
  if (target > added_ || target > sent_ + kTransmitBuffer) return std::nullopt;
  Line line = line_;
  auto run = runs_.begin();
  while (line.crossed < target) {
    while (run->first + run->count <= line.crossed) ++run;
    const std::uint64_t count = std::min(run->first + run->count, target) - line.crossed;
    line.at = std::max(line.at, run->ready) + transferTime(count, rate_);
    line.crossed += count;
  }
  return line.at;
}

std::optional<BridgeTiming::Packet> BridgeTiming::nextPacket(Time t) const {
  if (lineAt(t).crossed - sent_ >= kPacketData) return Packet{t, kPacketData};
  std::optional<Time> when;
  if (latency_ > Time{}) {
    when = std::max(t, lastPacket_ + latency_);
  } else if (const std::optional<Time> first = writtenAt(sent_ + 1)) {
    when = std::max(t, *first);
  }
  if (const std::optional<Time> full = writtenAt(sent_ + kPacketData)) {
    when = when ? std::min(*when, std::max(t, *full)) : std::max(t, *full);
  }
  if (!when) return std::nullopt;
  return Packet{*when, std::min(lineAt(*when).crossed - sent_, kPacketData)};
}

void BridgeTiming::send(const Packet& packet) {
  line_ = lineAt(packet.at);
  // A device that waited for room goes on once the packet has made some.
  if (line_.crossed == sent_ + kTransmitBuffer) line_.at = std::max(line_.at, packet.at);
  sent_ += packet.data;
  lastPacket_ = packet.at;
  while (!runs_.empty() && runs_.front().first + runs_.front().count <= sent_) runs_.pop_front();
}

Time BridgeTiming::turnaround() {
  if (!jitter_) return Time{};
  std::uniform_int_distribution<Time::rep> spread(kTurnaroundLow.count(), kTurnaroundHigh.count());
  return Time{spread(*jitter_)};
}

InTransfer BridgeTiming::read(std::size_t length, Time now, std::optional<Time> deadline,
                              std::optional<std::uint64_t> limit) {
  InTransfer result;
  Time t = now + turnaround();
  for (;;) {
    const std::optional<Packet> next = nextPacket(t);
    if (!next || (deadline && next->at > *deadline)) {
      result.kind = InTransfer::TimedOut;
      result.end = deadline ? std::max(*deadline, now) : t;
      return result;
    }
    Packet packet = *next;
    if (result.packets * kPacketSize + 2 + packet.data > length) {
      // The packet does not fit what is left of the buffer: libusb reports an overflow.
      result.kind = InTransfer::Overflow;
      result.end = packet.at;
      return result;
    }
    const bool limited = limit && result.data + packet.data >= *limit;
    if (limited) packet.data = *limit - result.data;
    send(packet);
    result.data += packet.data;
    result.packets++;
    t = packet.at + kPacketTime;
    result.end = t;
    if (limited) {
      result.kind = InTransfer::LimitReached;
      return result;
    }
    if (packet.data < kPacketData || result.packets * kPacketSize == length) return result;
  }
}

OutTransfer BridgeTiming::write(std::uint64_t count, Time now, std::optional<Time> deadline) {
  OutTransfer result;
  Time t = now + turnaround();
  result.end = t;
  result.read = std::max(t, outDone_[1]);
  for (std::uint64_t left = count; left > 0;) {
    const std::uint64_t size = std::min<std::uint64_t>(kPacketSize, left);
    // The receive buffer holds two packets: a third waits until the device read the older one.
    const Time at = std::max(t, outDone_[0]);
    if (deadline && at > *deadline) {
      result.end = std::max(*deadline, now);
      return result;
    }
    const Time read = std::max(at, outDone_[1]) + transferTime(size, rate_);
    outDone_[0] = outDone_[1];
    outDone_[1] = read;
    result.accepted += size;
    left -= size;
    t = at + kPacketTime;
    result.end = t;
    result.read = read;
  }
  return result;
}

std::uint64_t BridgeTiming::flushToHost(Time now) {
  line_ = lineAt(now);
  if (line_.crossed == sent_ + kTransmitBuffer) line_.at = std::max(line_.at, now);
  const std::uint64_t dropped = line_.crossed - sent_;
  sent_ = line_.crossed;
  while (!runs_.empty() && runs_.front().first + runs_.front().count <= sent_) runs_.pop_front();
  return dropped;
}

std::uint64_t BridgeTiming::dropAll() {
  const std::uint64_t dropped = added_ - sent_;
  sent_ = line_.crossed = added_;
  runs_.clear();
  return dropped;
}

}  // namespace emu
