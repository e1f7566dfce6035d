// SPDX-License-Identifier: GPL-3.0-or-later
// The chip in the emulated programmer's socket, as the settings name it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "emulator/config.h"
#include "emulator/programmer.h"

namespace emu {

// The catalogue chip whose name starts with `name` as its first word ("W25Q64", "24C02",
// "93C46"); `org` 16 picks the 16-bit organisation of a 93Cxx.
[[nodiscard]] std::optional<ChipModel> findChipModel(std::string_view name, int org,
                                                     std::string& error);

// The chip the settings put in the socket: the catalogue chip of `chip` and `org`, of `size`
// when it is given, or for chip=none an empty socket, a chip of no bytes and no type.
[[nodiscard]] std::optional<ChipModel> chipFor(const Config& config, std::string& error);

}  // namespace emu
