// SPDX-License-Identifier: GPL-3.0-or-later
// Whether an output file can be written, asked before the programmer is touched.
#pragma once

#include <optional>
#include <string>

namespace chipbench::cli {

// Why a new file could not be written at `path` (the system's words where it has them, as
// strerror gives them), or nothing when it can: the name is not empty and not a folder, an
// existing file is a regular one the user may write, and otherwise its folder exists and the
// user may create files in it.
[[nodiscard]] std::optional<std::string> WhyNotWritable(const std::string& path);

}  // namespace chipbench::cli
