// SPDX-License-Identifier: GPL-3.0-or-later
// The hand-overs of a user-interface thread that has no event loop of its own (the console,
// the tests): workers post tasks, and that thread runs them while it waits for something.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

namespace chipbench {

class UiTaskQueue {
 public:
  // From any thread.
  void post(std::function<void()> task);

  // Runs the posted tasks, waiting for each, until `done` holds; false when no task came
  // within `patience` (none: wait as long as it takes).
  bool runUntil(const std::function<bool()>& done,
                std::optional<std::chrono::milliseconds> patience = std::nullopt);

 private:
  std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<std::function<void()>> tasks_;
};

}  // namespace chipbench
