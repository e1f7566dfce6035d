// SPDX-License-Identifier: GPL-3.0-or-later
// The layout an Intel flash descriptor gives a whole-flash image: its regions with their
// ranges, the flash size it claims, and the MAC address held in the GbE region.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace chipbench {

// The descriptor's signature, 5A A5 F0 0F, stands at this offset.
inline constexpr std::uint32_t kDescriptorSignatureOffset = 0x10;

struct FlashRegion {
  int index = 0;           // its number in the descriptor's region section
  std::string name;        // short and lower case, as --keep takes it: "gbe", "me", "pdr"
  std::string title;       // as shown: "GbE", "ME", "Platform data"
  std::uint32_t from = 0;  // first byte
  std::uint32_t to = 0;    // last byte, inclusive
  [[nodiscard]] std::uint64_t size() const { return std::uint64_t{to} - from + 1; }
};

using MacAddress = std::array<std::uint8_t, 6>;

struct FlashLayout {
  bool found = false;                      // the signature is there
  std::optional<std::uint64_t> flashSize;  // the components' sizes added up, when readable
  std::vector<FlashRegion> regions;        // the regions in use, in address order
  std::optional<MacAddress> mac;           // from the valid bank of the GbE region
  [[nodiscard]] const FlashRegion* region(std::string_view name) const;
  // The region holding `address`, if any.
  [[nodiscard]] const FlashRegion* regionAt(std::uint32_t address) const;
};

// Never reads past the image: a descriptor whose sections lie outside it is reported as found
// with what could be read. A region reaching past the image's end is still listed.
[[nodiscard]] FlashLayout ReadFlashLayout(std::span<const std::uint8_t> image);

// "00:1E:06:45:3A:B2".
[[nodiscard]] std::string MacText(const MacAddress& mac);

}  // namespace chipbench
