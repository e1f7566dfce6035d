// SPDX-License-Identifier: GPL-3.0-or-later
// The four kinds of fatal error and their report.
#pragma once

#include <span>
#include <string_view>

#include "common/d2xx/d2xx.h"
#include "fwloader/console.h"

namespace fwloader {

enum class ErrorKind {
  NoDevice = 1,     // the device list is empty
  UsbPort = 2,      // no boot loader answers, or the leave command or the final close fails
  NoResponse = 3,   // erase, programming or the verify exchange fails
  VerifyFailed = 4  // the verification byte differs
};

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

// Closes the handle if there is one, prints the kind's lines and then `hint`, and waits for a
// key. Returns the exit code the tool ends with.
[[nodiscard]] int ReportFatalError(ErrorKind kind, d2xx::Handle handle, Console& console,
                                   std::span<const std::string_view> hint = {});

}  // namespace fwloader
