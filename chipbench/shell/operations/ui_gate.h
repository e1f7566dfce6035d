// SPDX-License-Identifier: GPL-3.0-or-later
// How a worker thread has something run on the user-interface thread and waits for it, and
// how shut-down releases every worker that waits.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace chipbench {

class UiGate {
 public:
  // Queues a task for the user-interface thread and returns at once.
  using Poster = std::function<void(std::function<void()>)>;

  explicit UiGate(Poster post) : post_(std::move(post)) {}

  // From a worker: runs `task` on the user-interface thread and returns when it has run.
  // After close() it returns at once, false, without running it.
  bool run(const std::function<void()>& task);

  // On the user-interface thread: no queued task runs any more and every waiting worker
  // returns. A task that is running already finishes first.
  void close();

 private:
  enum class State { Queued, Running, Done, Dropped };
  struct Call {
    State state = State::Queued;
  };

  Poster post_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<Call>> waiting_;
  bool closed_ = false;
};

}  // namespace chipbench
