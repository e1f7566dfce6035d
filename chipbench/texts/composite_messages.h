// SPDX-License-Identifier: GPL-3.0-or-later
// Messages built from catalogue texts with a format that is the same in every language.
//
// Version characters come from the programmer or from the network. Printable ASCII characters
// are shown as they are; any other byte is shown as '?', so a message is always valid UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "chipbench/texts/language.h"

namespace chipbench {

// The three firmware version characters: the major digit, then the two minor digits.
using FirmwareCharacters = std::array<char, 3>;

// Required and installed firmware, then where to get a current one (start-up, wrong firmware).
[[nodiscard]] std::string FirmwareMessage(Language language, const FirmwareCharacters& installed);

// Detect found no chip: the JEDEC bytes as received and the 2-byte identification, each byte
// in hexadecimal without leading zeros.
[[nodiscard]] std::string ChipNotDetectedMessage(Language language,
                                                 const std::array<std::uint8_t, 3>& jedec,
                                                 std::uint16_t shortId);

// "Incorrect communication" followed by a code text such as "(E-301)".
[[nodiscard]] std::string CommErrorMessage(Language language, std::string_view codeText);

// The Fill end address lies beyond the chip, whose last address is given.
[[nodiscard]] std::string FillLimitMessage(Language language, std::uint32_t lastAddress);

// The Go to address lies beyond the chip, whose last address is given.
[[nodiscard]] std::string GoToLimitMessage(Language language, std::uint32_t lastAddress);

// A catalogue text with %1 to %9 replaced by the values in order; a placeholder without a value
// stays as it is.
[[nodiscard]] std::string FillIn(std::string_view text,
                                 std::initializer_list<std::string_view> values);

// The About box text with the program version.
[[nodiscard]] std::string AboutText(Language language);

// The programmer-version box text.
[[nodiscard]] std::string ProgrammerVersionText(Language language,
                                                const FirmwareCharacters& installed);

// A newer program is available; the installed version is this program's.
[[nodiscard]] std::string UpdateProgramMessage(Language language, char newMajor, char newMinor);

// A newer programmer firmware is available.
[[nodiscard]] std::string UpdateFirmwareMessage(Language language,
                                                const FirmwareCharacters& installed,
                                                const FirmwareCharacters& newest);

}  // namespace chipbench
