// SPDX-License-Identifier: GPL-3.0-or-later
// The worker threads of one run: chip operations, Detect steps and the update check.
#pragma once

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace chipbench {

class Workers {
 public:
  Workers() = default;
  Workers(const Workers&) = delete;
  Workers& operator=(const Workers&) = delete;
  ~Workers() { joinAll(); }

  // Starts `body` on a thread of its own. Callable from a task that a worker has handed to the
  // user-interface thread, so it never waits for other workers.
  void start(std::function<void()> body);

  // Waits for every worker started so far. Never call it while a worker may be waiting for
  // the calling thread.
  void joinAll();

 private:
  std::mutex mutex_;
  std::vector<std::thread> threads_;
};

}  // namespace chipbench
