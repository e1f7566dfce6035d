// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated chip's bytes kept in a file, so that a chip written by one process is read by
// the next.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emu {

// The `size` bytes of the chip kept at `path`: a shorter file leaves the rest erased (0xFF),
// a missing one is an erased chip. Nothing, and why in `error`, for a file longer than the
// chip, one that cannot be read, or a missing one whose folder does not exist.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> loadChipImage(const std::string& path,
                                                                     std::uint32_t size,
                                                                     std::string& error);

// Replaces the file at `path` with `bytes` at once: they are written to a new file beside it,
// synced, then renamed over it, so another process sees the old bytes or the new ones, never
// a part. False, and why in `error`, when the file could not be replaced.
bool saveChipImage(const std::string& path, std::span<const std::uint8_t> bytes,
                   std::string& error);

}  // namespace emu
