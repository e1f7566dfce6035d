// SPDX-License-Identifier: GPL-3.0-or-later
// The chip in the socket against the chip chosen: before a flash chip is read, programmed,
// verified, checked or erased, its JEDEC ID says whether the chip chosen is the one there.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "chipbench/session/link_error.h"
#include "chipbench/session/session.h"
#include "chipbench/texts/message.h"

namespace chipbench {

enum class SocketAnswer : std::uint8_t {
  Unchecked,  // the chip chosen has no JEDEC ID to compare
  Chosen,     // the chip chosen answers
  Nothing,    // FF FF FF or 00 00 00: no chip answers
  OtherChip,  // another ID answers
};

struct SocketCheck {
  SocketAnswer answer = SocketAnswer::Unchecked;
  std::uint32_t jedec = 0;  // what answered: manufacturer << 16 | memory type << 8 | capacity
};

// The question before working on a chip whose ID is one of a 1.8 V series, which the
// programmer's 3.3 V can damage, or a catalogue chip's that runs at 1.8 V (a user's chip);
// none for any other ID, nor for an ID that 3 V chips share.
[[nodiscard]] std::optional<Message> LowVoltageQuestion(std::uint32_t jedec);
// The same question for a chip of the catalogue that runs at 1.8 V; none for any other.
[[nodiscard]] std::optional<Message> LowVoltageQuestion(ChipLocation chip);

// One exchange: reads the JEDEC ID when the chip chosen is a flash chip that has one.
[[nodiscard]] std::optional<LinkError> CheckSocketStep(Session& session, SocketCheck& check);

enum class SocketVerdict : std::uint8_t { Go, NoChip, Declined };

// What the check asks or tells before the operation may run: no chip is told and stops it; a
// chip of a 1.8 V series (by the ID that answered, or the chip chosen), then another chip than
// the one chosen, are questions whose No stops it.
[[nodiscard]] SocketVerdict ConfirmSocket(const Session& session, const SocketCheck& check,
                                          const std::function<void(const Message&)>& tell,
                                          const std::function<bool(const Message&)>& ask);

}  // namespace chipbench
