// SPDX-License-Identifier: GPL-3.0-or-later
// The two ways of computing all five checksums, exposed so that tests and benchmarks can hold
// them side by side. Both give the same sums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "chipbench/buffer/checksums.h"

namespace chipbench {

// Each algorithm over all the bytes in turn: the bytes are read five times.
[[nodiscard]] std::optional<Checksums> ChecksumsPerAlgorithm(std::span<const std::uint8_t> bytes);

// All five over one piece of `piece` bytes after another: each piece is read from the cache.
[[nodiscard]] std::optional<Checksums> ChecksumsInPieces(std::span<const std::uint8_t> bytes,
                                                         std::size_t piece);

}  // namespace chipbench
