// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a flash descriptor, capsule headers and the checks before a write from a file of any
// content. Input: the file's bytes.
#include <algorithm>
#include <cstdint>
#include <span>

#include "chipbench/layout/flash_descriptor.h"
#include "chipbench/layout/image_checks.h"
#include "fuzz/require.h"

namespace {

// Tests the layout reader, the capsule finder and the image warnings against facts worked out
// again from the raw bytes. The entry point reads the layout and the capsule header once, checks
// each alone, then hands both to CheckWarnings for three chip sizes. Nothing is kept between
// inputs, and a broken rule aborts through Require. The limit below is the last byte of 32768
// blocks of 4096 bytes, 0x8000000 - 1.
constexpr std::uint32_t kHighestAddress = 0x7FFFFFF;  // 15 bits of 4 KiB

void CheckLayout(const chipbench::FlashLayout& layout, std::span<const std::uint8_t> image) {
  // The size test comes first, so the four signature bytes at 0x10 to 0x13 are read only when the
  // file has at least 20 bytes.
  const bool signature = image.size() >= 0x14 && image[0x10] == 0x5A && image[0x11] == 0xA5 &&
                         image[0x12] == 0xF0 && image[0x13] == 0x0F;
  fuzz::Require(layout.found == signature, "found exactly when the signature is there");
  // There is no early return: without a descriptor the optionals must be empty and the region loop
  // has nothing to visit.
  if (!layout.found) {
    fuzz::Require(layout.regions.empty() && !layout.flashSize && !layout.mac,
                  "nothing without a descriptor");
  }
  if (layout.flashSize) fuzz::Require(*layout.flashSize >= 512 * 1024, "a flash size of parts");
  // Starting at 0 lets the first region begin anywhere. Equal starts pass too, so this checks
  // order and not overlap.
  std::uint32_t previous = 0;
  for (const chipbench::FlashRegion& region : layout.regions) {
    fuzz::Require(region.from <= region.to, "a region starts before it ends");
    fuzz::Require(region.to <= kHighestAddress, "a region lies within 27 bits");
    // The end address is inclusive: a one-block region from 0x1000 ends at 0x1FFF, and 0x1FFF %
    // 4096 is 4095.
    fuzz::Require(region.from % 4096 == 0 && region.to % 4096 == 4095,
                  "a region is whole 4 KiB blocks");
    fuzz::Require(region.from >= previous, "regions in address order");
    fuzz::Require(!region.name.empty() && !region.title.empty(), "a region has names");
    // Both lookups must only find something; they need not give this very region, as another may
    // share its name or cover its start.
    fuzz::Require(layout.region(region.name) != nullptr, "a region is found by its name");
    fuzz::Require(layout.regionAt(region.from) != nullptr, "a region is found by its start");
    previous = region.from;
  }
  if (layout.mac) fuzz::Require(layout.region("gbe") != nullptr, "a MAC comes from a GbE region");
}

void CheckCapsule(const std::optional<chipbench::CapsuleHeader>& capsule,
                  std::span<const std::uint8_t> image) {
  // Finding no capsule is a valid result and leaves nothing to check.
  if (!capsule) return;
  fuzz::Require(!capsule->kind.empty(), "a capsule has a kind");
  if (capsule->imageOffset) {
    // Both bounds are strict: in a file of 100 bytes, offsets 1 to 99 pass, while 0 and 100 fail.
    fuzz::Require(*capsule->imageOffset > 0 && *capsule->imageOffset < image.size(),
                  "a capsule's image starts inside the file");
  }
}

void CheckWarnings(std::span<const std::uint8_t> image, const chipbench::FlashLayout& layout,
                   bool capsule, std::uint64_t chipSize) {
  const auto warnings = chipbench::CheckImageForChip(image, chipSize);
  // An empty file counts as erased, because all_of holds for an empty range.
  const bool erased =
      std::all_of(image.begin(), image.end(), [](std::uint8_t b) { return b == 0xFF; });
  std::size_t past = 0;
  // A region's end is its last byte, so equality is already past the end. On a chip of 0x80000
  // bytes, an end of 0x7FFFF fits and 0x80FFF does not.
  for (const chipbench::FlashRegion& region : layout.regions) past += region.to >= chipSize ? 1 : 0;
  std::size_t erasedSeen = 0;
  std::size_t capsuleSeen = 0;
  std::size_t sizeSeen = 0;
  std::size_t pastSeen = 0;
  for (std::size_t i = 0; i < warnings.size(); ++i) {
    const chipbench::ImageWarning& w = warnings[i];
    // Equal neighbours are allowed because several regions can each bring a RegionPastEnd warning.
    if (i > 0) fuzz::Require(warnings[i - 1].concern <= w.concern, "concerns in order");
    switch (w.concern) {
      case chipbench::ImageConcern::AllErased:
        ++erasedSeen;
        break;
      case chipbench::ImageConcern::Capsule:
        fuzz::Require(w.capsule.has_value(), "a capsule warning names the capsule");
        ++capsuleSeen;
        break;
      case chipbench::ImageConcern::DescriptorSize:
        fuzz::Require(w.claimedSize != chipSize, "a size warning names another size");
        ++sizeSeen;
        break;
      case chipbench::ImageConcern::RegionPastEnd:
        fuzz::Require(w.region && w.region->to >= chipSize, "a region warning names the region");
        ++pastSeen;
        break;
    }
  }
  fuzz::Require(erasedSeen == (erased ? 1U : 0U), "erased exactly when all bytes are 0xFF");
  fuzz::Require(capsuleSeen == (capsule ? 1U : 0U), "a capsule warning exactly for a capsule");
  // The whole && condition picks 1 or 0, so a layout that states no flash size expects no size
  // warning.
  fuzz::Require(sizeSeen == (layout.flashSize && *layout.flashSize != chipSize ? 1U : 0U),
                "a size warning exactly when the sizes differ");
  fuzz::Require(pastSeen == past, "one warning per region past the end");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> image(data, size);
  const chipbench::FlashLayout layout = chipbench::ReadFlashLayout(image);
  CheckLayout(layout, image);
  const auto capsule = chipbench::FindCapsuleHeader(image);
  CheckCapsule(capsule, image);
  // The file's own size, a fixed 512 KiB, and the descriptor's size or else 16 MiB. When the
  // descriptor states a size, the last round must give no size warning.
  for (std::uint64_t chipSize : {std::uint64_t{size}, std::uint64_t{512 * 1024},
                                 layout.flashSize.value_or(std::uint64_t{16} << 20)}) {
    CheckWarnings(image, layout, capsule.has_value(), chipSize);
  }
  return 0;
}
