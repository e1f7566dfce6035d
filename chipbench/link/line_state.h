// SPDX-License-Identifier: GPL-3.0-or-later
// What the programmer may still be doing by itself after an exchange that ended early, kept
// per handle until a resynchronisation has found the line again. A purge empties only the
// bridge, and a programmer that is erasing or waiting for the rest of an upload is as silent
// as an idle one, so silence alone never settles a line.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "common/d2xx/d2xx.h"

namespace chipbench {

struct PendingWork {
  // It may be erasing and stay silent for this long (the rest of the chip's longest erase).
  std::chrono::milliseconds erasing{0};
  // Upload bytes it may still be waiting for, at most; each block of `uploadBlock` bytes is
  // answered. 0xFF bytes past what it waits for fall into its frame parser, which skips them.
  std::uint64_t uploadOwed = 0;
  std::uint32_t uploadBlock = 0;
  // Bytes of the current block it already has.
  std::uint32_t blockFilled = 0;
};

// Anything at all: a fresh open, or an exchange that ended where no phase knew more.
void noteUnsettled(d2xx::Handle handle);
// As noteUnsettled, with what the phase that ended early knows; merged with what was noted.
void notePending(d2xx::Handle handle, const PendingWork& work);
// What was noted, or nothing for a settled line.
[[nodiscard]] std::optional<PendingWork> pendingWork(d2xx::Handle handle);
// The line answered an identity request and nothing followed it.
void noteSettled(d2xx::Handle handle);

}  // namespace chipbench
