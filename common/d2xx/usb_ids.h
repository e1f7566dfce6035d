// SPDX-License-Identifier: GPL-3.0-or-later
// The USB devices the programs look at, as VID:PID pairs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace d2xx {

struct UsbId {
  std::uint16_t vendor = 0;
  std::uint16_t product = 0;

  friend bool operator==(const UsbId&, const UsbId&) = default;
};

// Parses "0403:6001,0403:6015": hex pairs separated by commas; nothing when any is malformed.
[[nodiscard]] std::optional<std::vector<UsbId>> parseUsbIds(std::string_view text);

// The list this build was configured with.
[[nodiscard]] const std::vector<UsbId>& builtInUsbIds();

}  // namespace d2xx
