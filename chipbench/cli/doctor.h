// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli doctor: what a user runs when the programmer does not respond, and pastes
// into a bug report.
#pragma once

#include <iosfwd>
#include <string>

namespace chipbench::cli {

// Reports every listed device on `out`, as text or as one JSON object; returns 0 when a
// usable programmer was found, 2 when a malformed device setting kept the backend from listing,
// 4 otherwise. `emulator` is the MORVA_EMULATOR setting in use.
[[nodiscard]] int RunDoctor(bool json, std::ostream& out, std::string emulator);

}  // namespace chipbench::cli
