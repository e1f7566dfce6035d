// The tool's whole sequence: banner, validation, device choice, erase, program, verify, leave.
#pragma once

#include <chrono>

#include "fwloader/console.h"
#include "fwloader/firmware_image.h"

namespace fwloader {

// The time the device gets after the port-level call before the device-level call.
inline constexpr std::chrono::milliseconds kLeavePause{500};

// Runs the tool once and returns its exit code.
[[nodiscard]] int RunLoader(const FirmwareImage& image, Console& console,
                            std::chrono::milliseconds leavePause = kLeavePause);

}  // namespace fwloader
