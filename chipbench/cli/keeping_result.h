// SPDX-License-Identifier: GPL-3.0-or-later
// How a write that keeps parts of the chip ends on the command line: its exit code and the
// JSON fields kept, changes and already_on_chip.
#pragma once

#include "chipbench/cli/exit_codes.h"
#include "chipbench/cli/json_text.h"
#include "chipbench/session/keeping_write.h"

namespace chipbench::cli {

// Reads that differ keep their own code; a keep list the chip cannot take is the user's to
// mend; the chip already holding the image is a success.
[[nodiscard]] ExitCode ExitCodeFor(const KeepingOutcome& outcome, bool differs);

// kept: [{from, to, source}], changes: [{from, to, bytes, region}], already_on_chip, and where
// the chip's first read was kept.
[[nodiscard]] Json KeepingFields(const KeepingOutcome& outcome);

}  // namespace chipbench::cli
