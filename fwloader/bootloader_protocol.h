// SPDX-License-Identifier: GPL-3.0-or-later
// The boot loader's byte protocol: single command letters, acknowledged by "o".
#pragma once

#include <cstdint>
#include <span>

#include "common/d2xx/d2xx.h"

namespace fwloader {

inline constexpr std::uint32_t kReadTimeoutMs = 1200;
inline constexpr std::uint32_t kGreetingRequest = 30;
inline constexpr std::uint32_t kGreetingMinimum = 25;  // more than 24 bytes must arrive

enum class VerifyResult { Equal = 0, LinkFailure = 1, Differs = 2 };

// Writes all the bytes; a short write counts as a failed one.
[[nodiscard]] bool WriteAll(d2xx::Handle handle, std::span<const std::uint8_t> bytes);

// Runs the three-stage opening sequence on one device index, finding the device again at its
// place on the bus after the port cycle (waiting up to about 10 s for it to come back); on
// success the handle is open and the boot loader has answered the greeting, otherwise nothing
// is left open.
[[nodiscard]] d2xx::Handle OpenBootLoader(std::uint32_t index);
// As above; `accessDenied` becomes true when the system's access rules refuse an open.
[[nodiscard]] d2xx::Handle OpenBootLoader(std::uint32_t index, bool& accessDenied);

[[nodiscard]] bool WaitAck(d2xx::Handle handle);
[[nodiscard]] bool EraseFlash(d2xx::Handle handle);
[[nodiscard]] VerifyResult VerifyFlash(d2xx::Handle handle, std::uint8_t expected);
// The leave command; no reply is read.
[[nodiscard]] bool LeaveBootLoader(d2xx::Handle handle);

}  // namespace fwloader
