// SPDX-License-Identifier: GPL-3.0-or-later
// What an image about to be written to a chip may be instead of that chip's contents: nothing
// at all (all erased), an update capsule with a header before the flash image, or the layout
// of another size of flash.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chipbench/layout/flash_descriptor.h"

namespace chipbench {

struct CapsuleHeader {
  std::string kind;  // "UEFI capsule", "AMI Aptio capsule (ASUS .CAP)", "U-Boot uImage", ...
  // Where the whole-flash image starts inside the file; none for an update image that holds no
  // whole-flash image at all (a router's firmware image).
  std::optional<std::uint32_t> imageOffset;
};

// A header of a known kind at the start of the image.
[[nodiscard]] std::optional<CapsuleHeader> FindCapsuleHeader(std::span<const std::uint8_t> image);

enum class ImageConcern : std::uint8_t {
  AllErased,       // every byte 0xFF: writing it leaves the chip erased
  Capsule,         // starts with `capsule`
  DescriptorSize,  // the descriptor claims `claimedSize`, the chip holds `chipSize`
  RegionPastEnd,   // `region` ends past the chip's end
};

struct ImageWarning {
  ImageConcern concern = ImageConcern::AllErased;
  std::optional<CapsuleHeader> capsule;
  std::uint64_t claimedSize = 0;
  std::uint64_t chipSize = 0;
  std::optional<FlashRegion> region;
};

// The concerns an image raises for a chip of `chipSize` bytes, in the order above. `image` is
// the file's bytes as they would be written (before padding).
[[nodiscard]] std::vector<ImageWarning> CheckImageForChip(std::span<const std::uint8_t> image,
                                                          std::uint64_t chipSize);

}  // namespace chipbench
