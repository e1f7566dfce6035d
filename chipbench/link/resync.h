// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the programmer's line again after an exchange that ended early, or on a fresh open:
// pay what an interrupted upload still owes, send an identity request and read, discarding
// whatever comes first, until the identity arrives with nothing after it.
#pragma once

#include <chrono>

#include "chipbench/link/progress_sink.h"
#include "chipbench/link/transport.h"
#include "common/d2xx/d2xx.h"

namespace chipbench {

// The longest the programmer can go on by itself: the rest of the largest chip's read stream
// (16 MiB, 16.8 s at the bridge's 1 MB/s; three times that for a slow bus) and then the
// slowest chip erase of the catalogue.
inline constexpr std::chrono::milliseconds kLongestStream{51'000};
// The W25Q128's chip erase: at most 200 s by its datasheet (tCE); the catalogue's limits stay
// within it.
inline constexpr std::chrono::milliseconds kSlowestErase{200'000};

// True when the line has nothing noted against it: a request can go out at once.
[[nodiscard]] bool lineSettled(d2xx::Handle handle);

// Does nothing on a settled line. False when the identity never came: the programmer cannot
// be found again without unplugging it. The progress shows blocks paid, then a busy bar.
// `identity`, when given, receives the identity reply that settled the line.
[[nodiscard]] bool resynchronise(d2xx::Handle handle, ProgressSink& progress,
                                 IdentityReply* identity = nullptr);

}  // namespace chipbench
