// The programmer's resident boot loader, as fwloader talks to it.
#pragma once

#include <memory>

#include "emulator/config.h"
#include "emulator/device.h"

namespace emu {

[[nodiscard]] std::unique_ptr<Device> makeBootloader(const Config& config);

}  // namespace emu
