// SPDX-License-Identifier: GPL-3.0-or-later
// The help of one command: `chipbench-cli help read` and `chipbench-cli read --help`.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace chipbench::cli {

// What the command does, its operands, the options it takes and an example, in English; nothing
// for a word that is no command.
[[nodiscard]] std::optional<std::string> CommandHelpText(std::string_view command);

}  // namespace chipbench::cli
