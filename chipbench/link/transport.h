// SPDX-License-Identifier: GPL-3.0-or-later
// Sending a request and the four simple queries with fixed-length replies.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "chipbench/chip_types/command_bytes.h"
#include "common/d2xx/d2xx.h"
#include "common/hex_digit.h"

namespace chipbench {

// The identity reply: 16 bytes and a 0 byte after what arrived.
using IdentityReply = std::array<char, 17>;

// Resynchronises a line whose last exchange ended early (without progress: callers that can
// show it resynchronise first), purges both directions, then writes the escaped frame and the
// raw trailer in one call. True only when every byte was written.
[[nodiscard]] bool sendRequest(d2xx::Handle handle, std::uint8_t command, std::uint8_t argument,
                               std::span<const std::uint8_t> trailer = {});

// As d2xx::read and d2xx::write; one that fails or moves fewer bytes than asked leaves the
// line unsettled: the programmer may still be sending, or still waiting for bytes.
[[nodiscard]] d2xx::Status linkRead(d2xx::Handle handle, std::uint8_t* data, std::uint32_t length,
                                    std::uint32_t& got);
[[nodiscard]] d2xx::Status linkWrite(d2xx::Handle handle, const std::uint8_t* data,
                                     std::uint32_t length, std::uint32_t& written);

// 0 when exactly 16 bytes arrived, else 1.
[[nodiscard]] unsigned queryIdentity(d2xx::Handle handle, IdentityReply& reply);
// `fiveVolt` is set when the supply reading is below 301. 0 or 1; a reply that is not four
// hexadecimal digits is a failure.
[[nodiscard]] unsigned querySupply(d2xx::Handle handle, bool& fiveVolt);
// The three bytes in arrival order: manufacturer, memory type, capacity. 0 or 1.
[[nodiscard]] unsigned readJedecId(d2xx::Handle handle, std::uint8_t position,
                                   std::array<std::uint8_t, 3>& jedec);
// First byte high. 0 or 1.
[[nodiscard]] unsigned readShortId(d2xx::Handle handle, std::uint8_t position,
                                   std::uint16_t& shortId);

// Two hexadecimal characters to a byte; any other character counts as 0.
[[nodiscard]] constexpr std::uint8_t hexPairToByte(char high, char low) {
  return static_cast<std::uint8_t>(std::max(HexDigitValue(high), 0) * 16 +
                                   std::max(HexDigitValue(low), 0));
}

}  // namespace chipbench
