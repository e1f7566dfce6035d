// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/operations/ui_gate.h"

#include <algorithm>

namespace chipbench {

// Hands a worker's task to the user-interface thread and blocks until it is done or dropped. Each
// call's state changes under the one mutex, so close() either stops a call before it is queued or
// finds it in the waiting list.
bool UiGate::run(const std::function<void()>& task) {
  auto call = std::make_shared<Call>();
  {
    const std::lock_guard lock(mutex_);
    if (closed_) return false;
    waiting_.push_back(call);
  }
  // The queued task holds the call, so it may run late, after the worker stopped waiting.
  post_([this, call, &task] {
    {
      const std::lock_guard lock(mutex_);
      // A dropped call's worker may have returned already, leaving the task reference dangling, so
      // it must not be touched.
      if (call->state != State::Queued) return;
      call->state = State::Running;
    }
    task();
    const std::lock_guard lock(mutex_);
    call->state = State::Done;
    changed_.notify_all();
  });
  std::unique_lock lock(mutex_);
  changed_.wait(lock,
                [&call] { return call->state == State::Done || call->state == State::Dropped; });
  std::erase(waiting_, call);
  return call->state == State::Done;
}

void UiGate::close() {
  const std::lock_guard lock(mutex_);
  closed_ = true;
  for (const auto& call : waiting_) {
    if (call->state == State::Queued) call->state = State::Dropped;
  }
  changed_.notify_all();
}

}  // namespace chipbench
