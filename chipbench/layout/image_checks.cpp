// SPDX-License-Identifier: GPL-3.0-or-later
// The headers of update files that are no whole-flash image, and the concerns an image raises
// before it is written to a chip.
#include "chipbench/layout/image_checks.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "chipbench/layout/le_fields.h"

namespace chipbench {

namespace {

using Guid = std::array<std::uint8_t, 16>;

// A GUID as the file stores it: the first three fields little-endian.
constexpr Guid MakeGuid(std::uint32_t a, std::uint16_t b, std::uint16_t c,
                        std::array<std::uint8_t, 8> d) {
  // 0x3B6686BD becomes BD 86 66 3B, and `b` and `c` are swapped the same way; the eight bytes of
  // `d` keep the order they are written in. The result can then be compared directly with the
  // start of a file.
  return {static_cast<std::uint8_t>(a),
          static_cast<std::uint8_t>(a >> 8),
          static_cast<std::uint8_t>(a >> 16),
          static_cast<std::uint8_t>(a >> 24),
          static_cast<std::uint8_t>(b),
          static_cast<std::uint8_t>(b >> 8),
          static_cast<std::uint8_t>(c),
          static_cast<std::uint8_t>(c >> 8),
          d[0],
          d[1],
          d[2],
          d[3],
          d[4],
          d[5],
          d[6],
          d[7]};
}

// Where a capsule says its image starts.
enum class OffsetField : std::uint8_t {
  HeaderSize,      // the capsule header's HeaderSize, at 16
  RomImageOffset,  // AMI's 16-bit field right after the 28-byte capsule header
};

// One known capsule: the GUID its file begins with, the text shown for it, and which header field
// ImageOffset has to read.
struct CapsuleKind {
  Guid guid;
  const char* kind;
  OffsetField offset;
};

// The GUIDs all differ, so at most one row matches and the order of rows carries no meaning.
const std::array<CapsuleKind, 8> kCapsules{{
    {MakeGuid(0x3B6686BD, 0x0D76, 0x4030, {0xB7, 0x0E, 0xB5, 0x51, 0x9E, 0x2F, 0xC5, 0xA0}),
     "UEFI capsule", OffsetField::HeaderSize},
    {MakeGuid(0x6DCBD5ED, 0xE82D, 0x4C44, {0xBD, 0xA1, 0x71, 0x94, 0x19, 0x9A, 0xD9, 0x2A}),
     "UEFI FMP capsule", OffsetField::HeaderSize},
    {MakeGuid(0x539182B9, 0xABB5, 0x4391, {0xB6, 0x9A, 0xE3, 0xA9, 0x43, 0xF7, 0x2F, 0xCC}),
     "Intel capsule", OffsetField::HeaderSize},
    {MakeGuid(0xE20BAFD3, 0x9914, 0x4F4F, {0x95, 0x37, 0x31, 0x29, 0xE0, 0x90, 0xEB, 0x3C}),
     "Lenovo capsule", OffsetField::HeaderSize},
    {MakeGuid(0x25B5FE76, 0x8243, 0x4A5C, {0xA9, 0xBD, 0x7E, 0xE3, 0x24, 0x61, 0x98, 0xB5}),
     "Lenovo capsule", OffsetField::HeaderSize},
    {MakeGuid(0x3BE07062, 0x1D51, 0x45D2, {0x83, 0x2B, 0xF0, 0x93, 0x25, 0x7E, 0xD4, 0x61}),
     "Toshiba capsule", OffsetField::HeaderSize},
    {MakeGuid(0x4A3CA68B, 0x7723, 0x48FB, {0x80, 0x3D, 0x57, 0x8C, 0xC1, 0xFE, 0xC4, 0x4D}),
     "AMI Aptio capsule (ASUS .CAP)", OffsetField::RomImageOffset},
    {MakeGuid(0x14EEBB90, 0x890A, 0x43DB, {0xAE, 0xD1, 0x5D, 0x3C, 0x45, 0x88, 0xA4, 0x18}),
     "AMI Aptio capsule (ASUS .CAP)", OffsetField::RomImageOffset},
}};

// Directly after the 16-byte GUID.
constexpr std::uint32_t kHeaderSizeOffset = 16;
constexpr std::uint32_t kRomImageOffsetOffset = 28;

// Firmware images with a magic at 0 that hold no whole-flash image.
struct FirmwareKind {
  // In file order, compared byte by byte, so the host's byte order plays no part.
  std::array<std::uint8_t, 4> magic;
  const char* kind;
};

constexpr std::array<FirmwareKind, 2> kFirmwareImages{{
    {{0x27, 0x05, 0x19, 0x56}, "U-Boot uImage"},
    {{'H', 'D', 'R', '0'}, "Broadcom TRX"},
}};

bool StartsWith(std::span<const std::uint8_t> image, std::span<const std::uint8_t> prefix) {
  // The size test has to come first: std::equal takes its length from `prefix` alone and would run
  // past the end of a shorter image.
  return image.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), image.begin());
}

// The offset a capsule gives, kept only when it points into the file past the header's start.
std::optional<std::uint32_t> ImageOffset(std::span<const std::uint8_t> image, OffsetField field) {
  std::optional<std::uint32_t> offset;
  if (field == OffsetField::HeaderSize)
    offset = Le32At(image, kHeaderSizeOffset);
  else
    offset = Le16At(image, kRomImageOffsetOffset);
  // Zero would point back at the header itself, and an offset equal to the file size leaves no
  // byte to read. In a file of 0x1000 bytes, 0x800 is kept and 0x1000 is dropped. The capsule is
  // still reported then, only without an offset.
  if (!offset || *offset == 0 || *offset >= image.size()) return std::nullopt;
  return offset;
}

// Erased flash reads as 0xFF. An empty image counts as erased, since no byte contradicts it.
bool AllErased(std::span<const std::uint8_t> image) {
  // Built once, on the first call, and shared by later ones.
  static const auto kErased = [] {
    std::array<std::uint8_t, 4096> block;
    block.fill(0xFF);
    return block;
  }();
  std::size_t at = 0;
  // `at` never passes the image's size, so the unsigned subtraction cannot wrap. The first block
  // that differs ends the search.
  for (; image.size() - at >= kErased.size(); at += kErased.size())
    if (std::memcmp(image.data() + at, kErased.data(), kErased.size()) != 0) return false;
  // What is left is shorter than a block: 10000 bytes make two blocks and a tail of 1808. With no
  // tail, memcmp is not called at all, so an empty image's data pointer is never handed to it.
  const std::size_t tail = image.size() - at;
  return tail == 0 || std::memcmp(image.data() + at, kErased.data(), tail) == 0;
}

}  // namespace

// Only the start of the image is looked at. Firmware images matched by their magic never carry an
// offset, so callers must expect a header without one.
std::optional<CapsuleHeader> FindCapsuleHeader(std::span<const std::uint8_t> image) {
  for (const CapsuleKind& capsule : kCapsules)
    if (StartsWith(image, capsule.guid))
      return CapsuleHeader{capsule.kind, ImageOffset(image, capsule.offset)};
  for (const FirmwareKind& firmware : kFirmwareImages)
    if (StartsWith(image, firmware.magic)) return CapsuleHeader{firmware.kind, std::nullopt};
  return std::nullopt;
}

// The checks are independent and none ends the others, so one image can raise several concerns; an
// empty result means none was raised.
std::vector<ImageWarning> CheckImageForChip(std::span<const std::uint8_t> image,
                                            std::uint64_t chipSize) {
  std::vector<ImageWarning> warnings;
  // The reference returned points into `warnings` and holds only until the next call adds an
  // element. Each caller therefore fills in its extra field in the same statement.
  const auto warn = [&](ImageConcern concern) -> ImageWarning& {
    ImageWarning& warning = warnings.emplace_back();
    warning.concern = concern;
    warning.chipSize = chipSize;
    return warning;
  };
  if (AllErased(image)) warn(ImageConcern::AllErased);
  if (auto capsule = FindCapsuleHeader(image)) warn(ImageConcern::Capsule).capsule = capsule;
  const FlashLayout layout = ReadFlashLayout(image);
  // Without a readable flash size there is nothing to compare. A mismatch either way warns: a
  // descriptor claiming 16 MiB does so on an 8 MiB chip and on a 32 MiB one.
  if (layout.flashSize && *layout.flashSize != chipSize)
    warn(ImageConcern::DescriptorSize).claimedSize = *layout.flashSize;
  // `to` is inclusive, hence `>=`: on a chip of 0x1000000 bytes, a region ending at 0xFFFFFF fits
  // and one ending at 0x1000FFF does not. Each region past the end gets its own warning.
  for (const FlashRegion& region : layout.regions)
    if (region.to >= chipSize) warn(ImageConcern::RegionPastEnd).region = region;
  return warnings;
}

}  // namespace chipbench
