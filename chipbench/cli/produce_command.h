// SPDX-License-Identifier: GPL-3.0-or-later
// `produce CHIP FILE`: one chip after another on one programmer or several at once, each chip
// with its serial number and its log line, until enough passed or the user stops.
#pragma once

#include <string>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/cli/arguments.h"
#include "chipbench/cli/cli_run.h"
#include "chipbench/cli/exit_codes.h"
#include "chipbench/cli/json_text.h"

namespace chipbench::cli {

struct ProduceOutcome {
  ExitCode code = ExitCode::Success;
  std::string message;
  // passed, failed, refused, programmers (serial, place, passed, failed, refused) and
  // chips_per_hour; none when the run never began.
  Json fields = Json::object();
};

// Checks the image, the serial field, the log and the serial state before any programmer is
// opened (exit 2, or 5 for a question refused), then runs one loop per programmer, each on its
// own thread. Ctrl-C, or 'q' and Enter on a terminal, stops the loops after the chip they are
// at; a second Ctrl-C ends the program at once.
[[nodiscard]] ProduceOutcome RunProduce(const Arguments& arguments, ChipLocation chip,
                                        const Console& console);

}  // namespace chipbench::cli
