// SPDX-License-Identifier: GPL-3.0-or-later
// A device that answers anything: its reads hand out the fuzz input's reply bytes in order, and
// planned events make chosen calls fail or move fewer bytes. A read with nothing left is a
// time-out that returns at once, so every run ends; its modelled clock lets the time-out pass
// (and a millisecond for any other read), so that the link's deadlines come.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "common/d2xx/d2xx.h"

namespace fuzz {

class ScriptedDevice final : public d2xx::Backend {
 public:
  enum class Action : std::uint8_t {
    Fail,           // the call fails and moves nothing
    Short,          // a read or write moves at most `count` bytes
    Timeout,        // a read or write moves nothing and succeeds
    FailAfterSome,  // a read or write moves at most `count` bytes and fails
  };
  struct Event {
    std::uint32_t call = 0;  // counted from 1 over every call; 0 hits none
    Action action = Action::Fail;
    std::uint32_t count = 0;  // on a failing call, 1 gives the access-denied status
  };

  ScriptedDevice(std::uint32_t deviceCount, std::vector<Event> events,
                 std::span<const std::uint8_t> replies)
      : deviceCount_(deviceCount), events_(std::move(events)), replies_(replies) {}

  d2xx::Status createDeviceList(std::uint32_t& count) override;
  d2xx::Status open(std::uint32_t index, d2xx::Handle& handle) override;
  d2xx::Status close(d2xx::Handle handle) override;
  d2xx::Status setTimeouts(d2xx::Handle handle, std::uint32_t readMs,
                           std::uint32_t writeMs) override;
  d2xx::Status purge(d2xx::Handle handle, std::uint32_t mask) override;
  d2xx::Status write(d2xx::Handle handle, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t& written) override;
  d2xx::Status read(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override;
  d2xx::Status resetDevice(d2xx::Handle handle) override;
  d2xx::Status cyclePort(d2xx::Handle handle) override;
  std::chrono::steady_clock::time_point now() override {
    return std::chrono::steady_clock::time_point{} + elapsed_;
  }

  [[nodiscard]] bool isOpen(d2xx::Handle handle) const { return open_.contains(handle); }
  [[nodiscard]] std::size_t openCount() const { return open_.size(); }
  // A close of a handle that was not open.
  [[nodiscard]] bool strayClose() const { return strayClose_; }

 private:
  // Counts the call and gives the event planned for it, if any.
  const Event* next();
  // The byte count a read or write of `length` moves under `event`.
  static std::uint32_t moved(const Event* event, std::uint32_t length);
  // The status of a read or write under `event`, and of any other call.
  static d2xx::Status statusOf(const Event* event);
  static d2xx::Status failureOf(const Event* event);

  std::uint32_t deviceCount_;
  std::vector<Event> events_;
  std::span<const std::uint8_t> replies_;
  std::uint32_t calls_ = 0;
  std::map<d2xx::Handle, std::uint32_t> open_;  // handle -> device index
  d2xx::Handle nextHandle_ = 1;
  bool strayClose_ = false;
  std::chrono::milliseconds readTimeout_{0};
  std::chrono::milliseconds elapsed_{0};
};

}  // namespace fuzz
