// The progress line drawn on a terminal while a chip operation runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chipbench::cli {

// "Reading ... [#########...........]  45%   7.2 MiB / 16.0 MiB  1.1 MiB/s", without a line
// end; the rate is left out until time has passed.
[[nodiscard]] std::string ProgressLine(std::string_view label, std::uint64_t doneBytes,
                                       std::uint64_t totalBytes, double seconds);

}  // namespace chipbench::cli
