// SPDX-License-Identifier: GPL-3.0-or-later
// Little-endian fields of a file, read only where the file holds all of their bytes: the
// headers read here come from files of any content.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace chipbench {

[[nodiscard]] inline bool HoldsBytes(std::span<const std::uint8_t> bytes, std::uint64_t offset,
                                     std::uint64_t count) {
  return offset <= bytes.size() && count <= bytes.size() - offset;
}

[[nodiscard]] inline std::optional<std::uint16_t> Le16At(std::span<const std::uint8_t> bytes,
                                                         std::uint64_t offset) {
  if (!HoldsBytes(bytes, offset, 2)) return std::nullopt;
  return static_cast<std::uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

[[nodiscard]] inline std::optional<std::uint32_t> Le32At(std::span<const std::uint8_t> bytes,
                                                         std::uint64_t offset) {
  if (!HoldsBytes(bytes, offset, 4)) return std::nullopt;
  return std::uint32_t{bytes[offset]} | std::uint32_t{bytes[offset + 1]} << 8 |
         std::uint32_t{bytes[offset + 2]} << 16 | std::uint32_t{bytes[offset + 3]} << 24;
}

}  // namespace chipbench
