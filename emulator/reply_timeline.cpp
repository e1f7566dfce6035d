#include "emulator/reply_timeline.h"

#include <algorithm>
#include <iterator>
#include <tuple>

namespace emu {

ReplyTimeline::ReplyTimeline(std::uint32_t rate, std::uint32_t latencyMs)
    : rate_(rate), latency_(std::chrono::milliseconds(latencyMs)) {}

void ReplyTimeline::add(std::uint64_t count, Time ready) {
  if (count == 0) return;
  const Time start = std::max({ready, lineFree_, seen_});
  runs_.push_back(Run{added_, count, start});
  added_ += count;
  lineFree_ = start + transferTime(count, rate_);
}

Time ReplyTimeline::arrival(std::uint64_t index) const {
  const auto after =
      std::upper_bound(runs_.begin(), runs_.end(), index,
                       [](std::uint64_t i, const Run& run) { return i < run.first; });
  const Run& run = *std::prev(after);
  return run.start + transferTime(index - run.first + 1, rate_);
}

std::uint64_t ReplyTimeline::arrivedBy(Time t) const {
  // Runs start in order, and each one starts after the one before has crossed.
  const auto after = std::upper_bound(runs_.begin(), runs_.end(), t,
                                      [](Time at, const Run& run) { return at < run.start; });
  if (after == runs_.begin()) return after == runs_.end() ? added_ : after->first;
  const Run& run = *std::prev(after);
  if (t >= run.start + transferTime(run.count, rate_)) return run.first + run.count;
  // Below the run's whole crossing time, so the product stays far from overflowing.
  const auto elapsed = static_cast<std::uint64_t>((t - run.start).count());
  return run.first + elapsed * rate_ / kNanosecondsPerSecond;
}

bool ReplyTimeline::nextPacket(Bridge& bridge) const {
  if (bridge.sent == added_) return false;
  const Time next = arrival(bridge.sent);
  // The expiries before the next byte crossed sent status-only packets.
  if (next > bridge.lastPacket + latency_) {
    bridge.lastPacket += (next - bridge.lastPacket - Time{1}) / latency_ * latency_;
  }
  const Time expiry = bridge.lastPacket + latency_;
  if (added_ - bridge.sent >= kPacketData) {
    const Time full = arrival(bridge.sent + kPacketData - 1);
    if (full <= expiry) {
      bridge.sent += kPacketData;
      bridge.lastPacket = full;
      return true;
    }
  }
  bridge.sent = arrivedBy(expiry);
  bridge.lastPacket = expiry;
  return true;
}

std::uint64_t ReplyTimeline::available(Time now) {
  seen_ = std::max(seen_, now);
  if (latency_ == Time{}) {
    bridge_.sent = arrivedBy(seen_);
  } else {
    for (Bridge next = bridge_; nextPacket(next) && next.lastPacket <= seen_;) bridge_ = next;
  }
  while (!runs_.empty() && runs_.front().first + runs_.front().count <= bridge_.sent) {
    runs_.pop_front();
  }
  return bridge_.sent - taken_;
}

std::optional<Time> ReplyTimeline::availableAt(std::uint64_t count) const {
  const std::uint64_t needed = taken_ + count;
  if (needed > added_) return std::nullopt;
  if (needed <= bridge_.sent) return seen_;
  if (latency_ == Time{}) return arrival(needed - 1);
  // Every byte up to `needed` is on its way, so each step finds a packet.
  Bridge next = bridge_;
  while (next.sent < needed) std::ignore = nextPacket(next);
  return next.lastPacket;
}

void ReplyTimeline::purge(Time now) {
  // Brings the latency timer up to now: packets that went before the purge restarted it.
  std::ignore = available(now);
  runs_.clear();
  taken_ = added_;
  bridge_.sent = added_;
  lineFree_ = seen_;
}

}  // namespace emu
