// SPDX-License-Identifier: GPL-3.0-or-later
// Where two runs of bytes of the same length differ, many bytes a step: for the verify, the
// blank check and the difference marks, which look at whole chips.
#pragma once

#include <cstdint>

namespace chipbench {

[[nodiscard]] std::uint32_t CountDifferingBytes(const std::uint8_t* a, const std::uint8_t* b,
                                                std::uint32_t length);

// The offset of the first, or the last, byte that differs; `length` when none does.
[[nodiscard]] std::uint32_t FirstDifferingByte(const std::uint8_t* a, const std::uint8_t* b,
                                               std::uint32_t length);
[[nodiscard]] std::uint32_t LastDifferingByte(const std::uint8_t* a, const std::uint8_t* b,
                                              std::uint32_t length);

}  // namespace chipbench
