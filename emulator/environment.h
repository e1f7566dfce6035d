// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string_view>

#include "common/d2xx/d2xx.h"

namespace emu {

// The emulated backend that MORVA_EMULATOR asks for, or nothing when it is unset or empty. A
// bad setting is reported on stderr and gives nothing: the emulator is never used
// half-configured.
[[nodiscard]] std::unique_ptr<d2xx::Backend> backendFromEnvironment();

// The same for a given setting text; `error` says what is wrong when nothing is returned.
[[nodiscard]] std::unique_ptr<d2xx::Backend> backendFromSetting(std::string_view setting,
                                                                std::string& error);

// For a program's entry: installs the emulated backend when MORVA_EMULATOR asks for one, so
// that every later device call reaches it; otherwise the real devices stay in use. True when
// the emulated one was installed.
bool installBackendFromEnvironment();

}  // namespace emu
