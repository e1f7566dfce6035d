// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/state/workers.h"

namespace chipbench {

void Workers::start(std::function<void()> body) {
  const std::lock_guard lock(mutex_);
  threads_.emplace_back(std::move(body));
}

void Workers::joinAll() {
  std::vector<std::thread> started;
  {
    const std::lock_guard lock(mutex_);
    // Taken out under the lock but joined outside it, so that start() is not blocked meanwhile;
    // threads started later are not waited for.
    started.swap(threads_);
  }
  for (std::thread& thread : started) thread.join();
}

}  // namespace chipbench
