// SPDX-License-Identifier: GPL-3.0-or-later
// The programming pass: the image's data records as program packets, page by page.
#pragma once

#include <cstdint>
#include <span>

#include "common/d2xx/d2xx.h"
#include "fwloader/firmware_image.h"
#include "fwloader/percent_display.h"

namespace fwloader {

inline constexpr std::uint32_t kPageSize = 128;

// Sends one program packet ("w", "f", word count, address high, address low, data) and waits
// for its acknowledge. The data must lie in one page.
[[nodiscard]] bool SendPacket(d2xx::Handle handle, std::uint32_t address,
                              std::span<const std::uint8_t> data);

// Sends a record's data at `address`, split at every page boundary it crosses.
[[nodiscard]] bool ProgramRecord(d2xx::Handle handle, std::uint32_t address,
                                 std::span<const std::uint8_t> data);

// Relies on a passed validation of the same image; shows the percentage after every line.
[[nodiscard]] bool ProgramImage(d2xx::Handle handle, const FirmwareImage& image,
                                PercentDisplay& display);

}  // namespace fwloader
