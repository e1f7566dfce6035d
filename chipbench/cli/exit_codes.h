// SPDX-License-Identifier: GPL-3.0-or-later
// The exit codes of chipbench-cli, and how the shell's messages map to them.
#pragma once

#include <string_view>

#include "chipbench/texts/text_catalogue.h"

namespace chipbench::cli {

enum class ExitCode : int {
  Success = 0,
  CheckFailed = 1,    // data different, not blank, verify after write failed, no chip detected
  Usage = 2,          // bad arguments, an unknown chip name, a file that cannot be used
  Communication = 3,  // the programmer failed or fell silent during the command
  NoProgrammer = 4,   // none found, or its firmware cannot be driven
  Refused = 5,        // a question answered No or not asked; Detect at 5 V
};

// The code a message of the shell ends the command with; Success for the ones that report
// a finished command and for the questions.
[[nodiscard]] ExitCode ExitCodeFor(TextKey key);

// The word that stands for a code in the JSON result.
[[nodiscard]] std::string_view ResultName(ExitCode code);

}  // namespace chipbench::cli
