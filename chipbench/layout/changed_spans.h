// SPDX-License-Identifier: GPL-3.0-or-later
// Where two images of a chip differ within a stretch of addresses, found eight bytes a step:
// the runs of changed bytes, those closer than a gap joined into one span.
#pragma once

#include <cstdint>
#include <vector>

namespace chipbench {

struct ChangedSpan {
  std::uint32_t from = 0;   // first changed byte
  std::uint32_t to = 0;     // last changed byte, inclusive
  std::uint64_t bytes = 0;  // changed bytes in between
  bool operator==(const ChangedSpan&) const = default;
};

// The spans where `a` and `b` differ in [begin, end), in address order; runs with fewer than
// `joinGap` unchanged bytes between them are one span.
[[nodiscard]] std::vector<ChangedSpan> FindChangedSpans(const std::uint8_t* a,
                                                        const std::uint8_t* b, std::uint32_t begin,
                                                        std::uint32_t end, std::uint32_t joinGap);

}  // namespace chipbench
