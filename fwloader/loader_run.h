// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's whole sequence: banner, validation, device choice, erase, program, verify, leave.
#pragma once

#include <chrono>

#include "fwloader/console.h"
#include "fwloader/firmware_image.h"

namespace fwloader {

// The time the device gets after the port-level call before the device-level call.
inline constexpr std::chrono::milliseconds kLeavePause{500};

// Which devices the image may be written into: the sample image is made for the emulated boot
// loader and would leave a real programmer without working firmware.
enum class ImageUse { AnyDevice, EmulatedOnly };

// Runs the tool once and returns its exit code. With EmulatedOnly it says so and fails before
// it opens any device.
[[nodiscard]] int RunLoader(const FirmwareImage& image, Console& console,
                            std::chrono::milliseconds leavePause = kLeavePause,
                            ImageUse use = ImageUse::AnyDevice);

}  // namespace fwloader
