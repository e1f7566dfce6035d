// SPDX-License-Identifier: GPL-3.0-or-later
// Ports with the emulated programmer or boot loader behind the bridge, and ports of other kinds.
#pragma once

#include <cstdint>
#include <string_view>

#include "usbsim/bus.h"

namespace usbsim {

// The emulated programmer, set up by emulator settings ("chip=24C512,fill=pattern"), with its
// own work modelled in time and its FIFO side passing `fifoRate` bytes a second.
// Throws std::invalid_argument on bad settings.
[[nodiscard]] PortSpec programmerPort(std::string_view settings, std::uint32_t fifoRate);
// The emulated boot loader, likewise.
[[nodiscard]] PortSpec bootLoaderPort(std::string_view settings, std::uint32_t fifoRate);
// Somebody's USB-serial adapter: bound to the serial driver, nothing answering on it.
[[nodiscard]] PortSpec serialAdapterPort();

}  // namespace usbsim
