// SPDX-License-Identifier: GPL-3.0-or-later
// The progress line drawn on a terminal while a chip operation runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace chipbench::cli {

// "Reading ... [#########...........]  45%   7.2 MiB / 16.0 MiB  1.1 MiB/s", without a line
// end; the rate is left out until time has passed. The line stays shorter than `columns`, so
// the terminal never wraps it: the bar narrows first, then the rate goes, then the bar, and
// what is still too long is cut.
[[nodiscard]] std::string ProgressLine(std::string_view label, std::uint64_t doneBytes,
                                       std::uint64_t totalBytes, double seconds,
                                       std::size_t columns);

// The width of the terminal on standard error, else $COLUMNS, else 80.
[[nodiscard]] std::size_t TerminalColumns();

}  // namespace chipbench::cli
