// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's identity reply decoded once: what it says and its firmware version.
#pragma once

#include <array>
#include <string>

#include "chipbench/link/transport.h"

namespace chipbench {

struct Identity {
  std::string text;  // the reply's characters, unprintable ones as '?', no trailing blanks
  std::array<char, 3> firmware{};  // the version's three characters as sent: "141" is 1.41

  // "1.41"; an unprintable character reads as '?'.
  [[nodiscard]] std::string firmwareText() const;
  // Firmware 1.4x, the only one this program drives.
  [[nodiscard]] bool accepted() const { return firmware[0] == '1' && firmware[1] == '4'; }
};

[[nodiscard]] Identity decodeIdentity(const IdentityReply& reply);

}  // namespace chipbench
