// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/device.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace emu {

void Device::receiveAt(std::span<const std::uint8_t> bytes, Time arrival) {
  arrival_ = arrival;
  receive(bytes);
}

std::vector<ReadyRun> Device::takeReadyRuns() {
  return std::exchange(runs_, {});
}

std::size_t Device::take(std::uint8_t* data, std::size_t length) {
  const std::size_t count = std::min(length, queued());
  if (count > 0) std::memcpy(data, output_.data() + head_, count);
  head_ += count;
  if (head_ == output_.size()) {
    output_.clear();
    head_ = 0;
  }
  return count;
}

void Device::discard(std::size_t count) {
  head_ += std::min(count, queued());
  if (head_ == output_.size()) {
    output_.clear();
    head_ = 0;
  }
}

void Device::queue(std::span<const std::uint8_t> bytes) {
  const std::span<const std::uint8_t> kept = bytes.first(std::min(bytes.size(), room()));
  if (kept.empty()) return;
  output_.insert(output_.end(), kept.begin(), kept.end());
  const Time ready = std::max(arrival_, busyUntil_);
  if (!runs_.empty() && runs_.back().ready == ready) {
    runs_.back().count += kept.size();
  } else {
    runs_.push_back(ReadyRun{kept.size(), ready});
  }
}

void Device::work(Time duration) {
  busyUntil_ = std::max(busyUntil_, arrival_) + duration;
}

}  // namespace emu
