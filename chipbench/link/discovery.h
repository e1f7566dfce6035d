// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the programmer among the attached devices at start-up.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "chipbench/link/transport.h"
#include "common/d2xx/d2xx.h"

namespace chipbench {

// The programmer group of the application state.
struct ProgrammerState {
  std::uint32_t deviceCount = 0;
  d2xx::Handle deviceHandle = d2xx::kNoHandle;  // may stay open offline (firmware mismatch)
  IdentityReply identReply{};
  bool offline = false;
  std::string heldBy;  // InUse: the program holding the programmer, when the system tells
  char socketPosition = 'A';
};

// The one message a discovery that ends offline asks its caller to show.
enum class DiscoveryMessage {
  NoProgrammer,  // no device at all
  NoResponse,    // no device answered as a programmer
  AccessDenied,  // as NoResponse, and the system's access rules refused at least one open
  InUse,         // as NoResponse, and another program holds at least one device
  Firmware,      // a programmer whose firmware this program cannot drive
  BadSetting,    // the USB device setting in force is malformed: nothing was looked at
};

using DiscoveryNotifier = std::function<void(DiscoveryMessage, const IdentityReply&)>;

inline constexpr std::uint32_t kLinkReadTimeoutMs = 2000;

// Opens the device at `index` and keeps it when it answers as a programmer; `handle` is 0
// otherwise (and a device that was opened is closed again). Returns the status of the open.
d2xx::Status openProgrammer(std::uint32_t index, d2xx::Handle& handle);

// Sets deviceCount, deviceHandle, identReply, offline and heldBy; notifies at most once.
void discoverProgrammer(ProgrammerState& state, const DiscoveryNotifier& notify);

}  // namespace chipbench
