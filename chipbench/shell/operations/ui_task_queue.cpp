// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/operations/ui_task_queue.h"

#include <utility>

namespace chipbench {

// Passes tasks from other threads to the one in runUntil, in posting order.
void UiTaskQueue::post(std::function<void()> task) {
  const std::lock_guard lock(mutex_);
  tasks_.push_back(std::move(task));
  posted_.notify_one();
}

bool UiTaskQueue::runUntil(const std::function<bool()>& done,
                           std::optional<std::chrono::milliseconds> patience) {
  const auto any = [this] { return !tasks_.empty(); };
  // Checked only between tasks, so whatever makes it true needs a posted task to wake the loop;
  // the patience starts anew for each wait.
  while (!done()) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      if (!patience) {
        posted_.wait(lock, any);
      } else if (!posted_.wait_for(lock, *patience, any)) {
        return false;
      }
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Runs with the mutex released, so the task may itself post.
    task();
  }
  return true;
}

}  // namespace chipbench
