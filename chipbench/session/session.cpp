// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/session.h"

namespace chipbench {

bool Session::selectChip(ChipLocation at) {
  const auto chips = familyChips(at.family);
  if (chips.empty() || at.position < 0 || static_cast<std::size_t>(at.position) >= chips.size()) {
    return true;
  }
  const ChipRecord& record = chipAt(at);
  if (!buffers.buffer.reserve(record.size) || !buffers.verifyBuffer.reserve(record.size)) {
    forgetChip();
    return false;
  }
  chip = {at.family,   at.position,       record.chipType, record.eraseTicks,
          record.size, record.eraseLimit, record.jedecId};
  return true;
}

}  // namespace chipbench
