// SPDX-License-Identifier: GPL-3.0-or-later
#include "usbsim/ft245r.h"

#include <algorithm>
#include <utility>

namespace usbsim {

// Models the bridge by splitting the work: timing_ decides how many bytes pass and when, while
// device_ holds the bytes themselves. collectReplies tells timing_ of each run of reply bytes the
// device has ready, and bytes that timing_ drops are discarded from the device too, so the two
// must stay in step. A null device_ is allowed and neither receives nor replies.
Ft245r::Ft245r(std::unique_ptr<emu::Device> device, BridgeSettings settings)
    : device_(std::move(device)),
      settings_(settings),
      bitMode_(settings.bitMode),
      timing_(settings.fifoRate, std::chrono::milliseconds(kPowerUpLatencyMs),
              settings.jitterSeed) {}

OutResult Ft245r::write(std::span<const std::uint8_t> bytes, Time now,
                        std::optional<Time> deadline) {
  const std::optional<std::size_t> cutAt =
      bitMode_ == 0 && device_ != nullptr ? device_->cutsWrite(bytes.size()) : std::nullopt;
  // Shortened before the timing is worked out, so a cut is not taken for a time-out: 100 bytes cut
  // at 40 and all accepted give written 40, timedOut false and failed true.
  if (cutAt) bytes = bytes.first(*cutAt);
  const emu::OutTransfer out = timing_.write(bytes.size(), now, deadline);
  seen_ = out.end;
  const auto written = static_cast<std::size_t>(out.accepted);
  if (bitMode_ == 0 && device_ != nullptr && written > 0) {
    // Only the bytes accepted before the deadline reach the device, along with the times in
    // out.read.
    device_->receiveAt(bytes.first(written), out.read);
    collectReplies();
  }
  return OutResult{written, written < bytes.size(), cutAt.has_value(), out.end};
}

void Ft245r::collectReplies() {
  if (device_ == nullptr) return;
  for (const emu::ReadyRun& ready : device_->takeReadyRuns()) timing_.add(ready.count, ready.ready);
}

void Ft245r::discard(std::uint64_t count) {
  if (device_ != nullptr) device_->discard(count);
}

InResult Ft245r::read(std::span<std::uint8_t> buffer, Time now, std::optional<Time> deadline,
                      std::optional<std::uint64_t> deliverable) {
  collectReplies();
  // Nothing from the FIFO reaches the host while the pins are in a bit-bang mode.
  if (bitMode_ != 0) discard(timing_.dropAll());
  std::optional<std::uint64_t> limit;
  // What is left of the allowance: 100 deliverable with 98 delivered leaves 2. The inner minimum
  // stops the unsigned subtraction from wrapping once delivered_ has passed the limit.
  if (deliverable) limit = *deliverable - std::min(*deliverable, delivered_);
  const emu::InTransfer in = timing_.read(buffer.size(), now, deadline, limit);
  InResult result;
  for (std::size_t packet = 0; packet < in.packets; ++packet) {
    // Every packet but the last is full, and the last takes the rest. If kPacketData is 62, 130
    // bytes in 3 packets go as 62, 62 and 6.
    const std::uint64_t data =
        packet + 1 < in.packets ? kPacketData : in.data - kPacketData * packet;
    std::uint8_t* out = buffer.data() + result.length;
    out[0] = kModemStatus;
    out[1] = kLineStatus;
    const std::size_t taken = device_ == nullptr ? 0 : device_->take(out + 2, data);
    result.length += 2 + taken;
    // Status bytes are left out, so they never use up the deliverable allowance.
    delivered_ += taken;
  }
  result.end = in.end;
  seen_ = std::max(seen_, in.end);
  switch (in.kind) {
    case emu::InTransfer::Complete:
      result.kind = InResult::Complete;
      break;
    case emu::InTransfer::TimedOut:
      result.kind = InResult::TimedOut;
      break;
    case emu::InTransfer::Overflow:
      result.kind = InResult::Overflow;
      break;
    case emu::InTransfer::LimitReached:
      result.kind = InResult::Unplugged;
      break;
  }
  return result;
}

bool Ft245r::setLatency(std::uint8_t ms) {
  if (settings_.latencyRefused || ms < settings_.minLatencyMs) return false;
  forceLatency(ms);
  return true;
}

void Ft245r::forceLatency(std::uint8_t ms) {
  latencyMs_ = ms;
  timing_.setLatency(std::chrono::milliseconds(ms));
}

void Ft245r::flushToHost() {
  collectReplies();
  // Control requests carry no time, so seen_ stands in for it. Replies are collected first so that
  // timing_ knows of them when it counts what to drop.
  discard(timing_.flushToHost(seen_));
}

}  // namespace usbsim
