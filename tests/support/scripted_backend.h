// SPDX-License-Identifier: GPL-3.0-or-later
// A device backend that answers each read with the next scripted reply; every other call
// succeeds. For replies the emulated devices never give.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <vector>

#include "tests/support/succeeding_backend.h"

namespace testsupport {

class ScriptedBackend final : public SucceedingBackend {
 public:
  struct Reply {
    d2xx::Status status;
    std::vector<std::uint8_t> bytes;
  };
  explicit ScriptedBackend(std::deque<Reply> replies) : replies_(std::move(replies)) {}

  d2xx::Status read(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override {
    reads_++;
    if (replies_.empty()) return SucceedingBackend::read(handle, data, length, got);
    Reply reply = std::move(replies_.front());
    replies_.pop_front();
    got = static_cast<std::uint32_t>(std::min<std::size_t>(length, reply.bytes.size()));
    std::copy_n(reply.bytes.begin(), got, data);
    return reply.status;
  }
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
