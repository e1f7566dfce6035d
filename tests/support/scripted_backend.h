// SPDX-License-Identifier: GPL-3.0-or-later
// A device backend that answers each read with the next scripted reply; every other call
// succeeds. For replies the emulated devices never give.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "common/d2xx/d2xx.h"

namespace testsupport {

// Answers every read with the next scripted reply; everything else succeeds.
class ScriptedBackend final : public d2xx::Backend {
 public:
  struct Reply {
    d2xx::Status status;
    std::vector<std::uint8_t> bytes;
  };
  explicit ScriptedBackend(std::deque<Reply> replies) : replies_(std::move(replies)) {}

  d2xx::Status createDeviceList(std::uint32_t& count) override {
    count = 1;
    return d2xx::kOk;
  }
  d2xx::Status open(std::uint32_t, d2xx::Handle& handle) override {
    handle = 1;
    return d2xx::kOk;
  }
  d2xx::Status close(d2xx::Handle) override { return d2xx::kOk; }
  d2xx::Status setTimeouts(d2xx::Handle, std::uint32_t, std::uint32_t) override {
    return d2xx::kOk;
  }
  d2xx::Status purge(d2xx::Handle, std::uint32_t) override { return d2xx::kOk; }
  d2xx::Status write(d2xx::Handle, const std::uint8_t*, std::uint32_t length,
                     std::uint32_t& written) override {
    written = length;
    return d2xx::kOk;
  }
  d2xx::Status read(d2xx::Handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override {
    got = 0;
    reads_++;
    if (replies_.empty()) return d2xx::kOk;
    Reply reply = std::move(replies_.front());
    replies_.pop_front();
    got = static_cast<std::uint32_t>(std::min<std::size_t>(length, reply.bytes.size()));
    std::copy_n(reply.bytes.begin(), got, data);
    return reply.status;
  }
  d2xx::Status resetDevice(d2xx::Handle) override { return d2xx::kOk; }
  d2xx::Status cyclePort(d2xx::Handle) override { return d2xx::kOk; }
  // Modelled: each read takes kReadTime, whether or not it brought anything.
  std::chrono::steady_clock::time_point now() override {
    return std::chrono::steady_clock::time_point{} + kReadTime * reads_;
  }

  static constexpr std::chrono::milliseconds kReadTime{20};

 private:
  std::deque<Reply> replies_;
  std::uint64_t reads_ = 0;
};

}  // namespace testsupport
