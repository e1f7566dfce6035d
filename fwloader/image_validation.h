// SPDX-License-Identifier: GPL-3.0-or-later
// The validation pass over the stored image, before any device is touched.
#pragma once

#include <ostream>

#include "fwloader/firmware_image.h"

namespace fwloader {

inline constexpr std::uint32_t kFlashLast = 0x3BFF;

// True when every line is a sound record and the last one is the end-of-file record. Otherwise
// the messages of the first bad line (or of the missing end record) are written to `out` and the
// result is false; the caller ends the tool.
[[nodiscard]] bool ValidateImage(const FirmwareImage& image, std::ostream& out);

}  // namespace fwloader
