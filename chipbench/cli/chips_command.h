// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli and the chips files: their chips loaded, with their problems said, for a
// command that uses the catalogue; and `chips add` and `chips check`, which use no programmer.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "chipbench/cli/arguments.h"
#include "chipbench/cli/exit_codes.h"
#include "chipbench/cli/json_text.h"
#include "common/d2xx/user_folders.h"

namespace chipbench::cli {

// Installs the chips of both files in the catalogue and says each entry refused on `err`, one
// line each, except one of the chip `named`: the command cannot go on, and that entry's problem
// is returned instead.
[[nodiscard]] std::optional<std::string> LoadChipsFiles(std::string_view named, std::ostream& err,
                                                        const d2xx::Environment& environment);

struct ChipsOutcome {
  ExitCode code = ExitCode::Success;
  std::string message;
  std::string chip;  // chips add: the chip's name
  Json fields = Json::object();
};

// chips add NAME: the chip checked and its section stored at the end of the user's file; each
// problem on `err`. chips check [FILE]: FILE, or both files, read and every problem printed on
// `out` (the JSON result holds them with --json).
[[nodiscard]] ChipsOutcome RunChips(const Arguments& arguments, std::ostream& out,
                                    std::ostream& err, const d2xx::Environment& environment);

}  // namespace chipbench::cli
