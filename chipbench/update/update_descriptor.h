// SPDX-License-Identifier: GPL-3.0-or-later
// The version descriptor: "7259", the newest program version (two digits) and the newest
// firmware version (three digits), compared with what is installed.
#pragma once

#include <cstdint>
#include <string_view>

#include "chipbench/texts/composite_messages.h"

namespace chipbench {

enum class UpdateKind : std::uint8_t {
  None,      // nothing newer, or no usable descriptor
  Program,   // a newer program; the firmware is then not compared
  Firmware,  // a newer programmer firmware
};

// What a received body names against this program and the installed firmware. Bodies of eight
// bytes or fewer and bodies of another model name nothing. Version characters are hexadecimal
// digits in either case; any other character counts as 0.
[[nodiscard]] UpdateKind EvaluateDescriptor(std::string_view body,
                                            const FirmwareCharacters& installedFirmware);

}  // namespace chipbench
