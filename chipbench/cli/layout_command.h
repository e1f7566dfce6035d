// SPDX-License-Identifier: GPL-3.0-or-later
// `layout FILE`: the flash descriptor an image file holds, without a programmer.
#pragma once

#include <ostream>
#include <string>

#include "chipbench/cli/arguments.h"
#include "chipbench/cli/exit_codes.h"
#include "chipbench/cli/json_text.h"

namespace chipbench::cli {

struct LayoutOutcome {
  ExitCode code = ExitCode::Success;
  std::string message;  // why not, when it failed
  Json fields = Json::object();
};

// Loads the file's image as write does and reads its descriptor: the regions, the flash size
// it claims and the GbE MAC address, with warnings against the image's own size. Without
// --json a table on `out`; warnings and failures on `err`. CheckFailed when there is none.
[[nodiscard]] LayoutOutcome RunLayout(const Arguments& arguments, std::ostream& out,
                                      std::ostream& err);

}  // namespace chipbench::cli
