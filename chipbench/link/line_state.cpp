// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/line_state.h"

#include <algorithm>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace chipbench {
namespace {

struct Entry {
  std::uint64_t generation = 0;  // handle numbers start again with each backend
  PendingWork work;
};

std::mutex mutex;
std::unordered_map<d2xx::Handle, Entry> entries;

// Finds or creates the handle's entry; the caller must hold `mutex`. An entry left by an earlier
// backend is replaced by an empty one.
Entry& entryFor(d2xx::Handle handle) {
  Entry& entry = entries[handle];
  if (entry.generation != d2xx::backendGeneration()) {
    entry = Entry{d2xx::backendGeneration(), {}};
  }
  return entry;
}

}  // namespace

void noteUnsettled(d2xx::Handle handle) {
  std::lock_guard lock(mutex);
  // The entry's presence alone marks the line unsettled; work already noted stays.
  std::ignore = entryFor(handle);
}

void notePending(d2xx::Handle handle, const PendingWork& work) {
  std::lock_guard lock(mutex);
  PendingWork& noted = entryFor(handle).work;
  noted.erasing = std::max(noted.erasing, work.erasing);
  // The three upload fields describe one interrupted upload and change together. With 1024 bytes
  // owed already, a later note of 512 changes none of them.
  if (work.uploadOwed > noted.uploadOwed) {
    noted.uploadOwed = work.uploadOwed;
    noted.uploadBlock = work.uploadBlock;
    noted.blockFilled = work.blockFilled;
  }
}

std::optional<PendingWork> pendingWork(d2xx::Handle handle) {
  std::lock_guard lock(mutex);
  const auto it = entries.find(handle);
  // An entry from an earlier backend counts as settled, as its handle number may now mean another
  // device.
  if (it == entries.end() || it->second.generation != d2xx::backendGeneration()) {
    return std::nullopt;
  }
  return it->second.work;
}

void noteSettled(d2xx::Handle handle) {
  std::lock_guard lock(mutex);
  entries.erase(handle);
}

}  // namespace chipbench
