// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/device.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {
namespace {

constexpr std::size_t kKeptOutput = 64 * 1024;

}  // namespace

void Device::receiveAt(std::span<const std::uint8_t> bytes, Time arrival) {
  arrival_ = arrival;
  receive(bytes);
}

std::vector<ReadyRun> Device::takeReadyRuns() {
  return std::exchange(runs_, {});
}

std::size_t Device::take(std::uint8_t* data, std::size_t length) {
  const std::size_t fromQueue = std::min(length, output_.size() - head_);
  if (fromQueue > 0) std::memcpy(data, output_.data() + head_, fromQueue);
  head_ += fromQueue;
  releaseTaken();
  const std::size_t fromStream = std::min(length - fromQueue, stream_.left);
  if (fromStream > 0) stream_.source(stream_.offset, std::span(data + fromQueue, fromStream));
  skipStream(fromStream);
  return fromQueue + fromStream;
}

void Device::discard(std::size_t count) {
  const std::size_t fromQueue = std::min(count, output_.size() - head_);
  head_ += fromQueue;
  releaseTaken();
  skipStream(std::min(count - fromQueue, stream_.left));
}

void Device::queue(std::span<const std::uint8_t> bytes) {
  const std::span<const std::uint8_t> kept = bytes.first(std::min(bytes.size(), room()));
  if (kept.empty()) return;
  settleStream();
  output_.insert(output_.end(), kept.begin(), kept.end());
  noteReady(kept.size());
}

void Device::queueStream(std::size_t count, StreamSource source) {
  const std::size_t kept = std::min(count, room());
  if (kept == 0) return;
  settleStream();
  stream_ = Stream{0, kept, std::move(source)};
  noteReady(kept);
}

void Device::settleStream() {
  if (stream_.left == 0) return;
  const std::size_t end = output_.size();
  output_.resize(end + stream_.left);
  stream_.source(stream_.offset, std::span(output_).subspan(end));
  stream_ = {};
}

void Device::noteReady(std::size_t count) {
  const Time ready = std::max(arrival_, busyUntil_);
  if (!runs_.empty() && runs_.back().ready == ready) {
    runs_.back().count += count;
  } else {
    runs_.push_back(ReadyRun{count, ready});
  }
}

void Device::skipStream(std::size_t count) {
  stream_.offset += count;
  stream_.left -= count;
  if (stream_.left == 0) stream_ = {};
}

void Device::releaseTaken() {
  if (head_ != output_.size()) return;
  head_ = 0;
  // A few replies' worth is kept for the next ones; a chip's worth goes back.
  if (output_.capacity() > kKeptOutput) {
    std::vector<std::uint8_t>().swap(output_);
  } else {
    output_.clear();
  }
}

void Device::work(Time duration) {
  busyUntil_ = std::max(busyUntil_, arrival_) + duration;
}

}  // namespace emu
