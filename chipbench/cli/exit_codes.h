// SPDX-License-Identifier: GPL-3.0-or-later
// The exit codes of chipbench-cli, and the outcomes that end a command with each.
#pragma once

#include <string_view>

#include "chipbench/link/discovery.h"
#include "chipbench/session/chip_operation.h"

namespace chipbench::cli {

enum class ExitCode : int {
  Success = 0,
  CheckFailed =
      1,      // data different, not blank, verify after write failed, no chip detected or answering
  Usage = 2,  // bad arguments, an unknown chip name, a file that cannot be used
  Communication = 3,  // the programmer failed or fell silent during the command
  NoProgrammer = 4,   // none found, or its firmware cannot be driven
  Refused = 5,        // a question answered No or not asked; Detect at 5 V
  ReadsDiffer = 6,    // the read passes differ
};

// A search that found no programmer to use: a malformed device setting is the user's to mend.
[[nodiscard]] ExitCode ExitCodeFor(DiscoveryMessage message);
// A device command's outcome; `differs`: its read-back found differences.
[[nodiscard]] ExitCode ExitCodeFor(const OperationOutcome& outcome, bool differs);
[[nodiscard]] ExitCode ExitCodeFor(const DetectOutcome& outcome);

// The word that stands for a code in the JSON result.
[[nodiscard]] std::string_view ResultName(ExitCode code);

}  // namespace chipbench::cli
