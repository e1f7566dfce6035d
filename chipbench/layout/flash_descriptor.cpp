// SPDX-License-Identifier: GPL-3.0-or-later
// Reading an Intel flash descriptor: the map, the component and region sections, and the MAC
// address in the GbE region, each only as far as the image holds it.
#include "chipbench/layout/flash_descriptor.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "chipbench/layout/le_fields.h"

namespace chipbench {

namespace {

constexpr std::uint32_t kSignature = 0x0FF0A55A;  // 5A A5 F0 0F, read little-endian
constexpr std::uint32_t kFlmap0 = kDescriptorSignatureOffset + 4;
constexpr std::uint32_t kFlmap1 = kDescriptorSignatureOffset + 8;
// The upper map's word before the OEM section; it ends the space the map's sections share.
constexpr std::uint32_t kUpperMap = 4096 - 256 - 4;
constexpr std::size_t kMaxRegionsV1 = 5;
constexpr std::size_t kMaxRegionsV2 = 16;

enum class Version : std::uint8_t { One, Two, Unknown };

struct RegionNames {
  const char* name;
  const char* title;
};

constexpr std::array<RegionNames, kMaxRegionsV2> kRegionNames{{
    {"descriptor", "Descriptor"},
    {"bios", "BIOS"},
    {"me", "ME"},
    {"gbe", "GbE"},
    {"pdr", "Platform data"},
    {"devexp", "Device expansion"},
    {"bios2", "Second BIOS"},
    {nullptr, nullptr},
    {"ec", "EC"},
    {"devexp2", "Device expansion 2"},
    {"ie", "IE"},
    {"10gbe0", "10 GbE 0"},
    {"10gbe1", "10 GbE 1"},
    {nullptr, nullptr},
    {nullptr, nullptr},
    {"ptt", "PTT"},
}};

constexpr int kGbeRegion = 3;
// Word 0x13 of a GbE NVM bank: bits 15:14 read 10b in a valid bank.
constexpr std::uint32_t kGbeSignatureWord = 0x13 * 2;

std::uint32_t SectionOffset(std::uint32_t flmap, int shift) {
  return (flmap >> shift & 0xFF) << 4;
}

// The descriptor holds no version number. Up to Haswell the read clock field was fixed at
// 20 MHz (0); from Skylake on it reads 17 MHz (6) or 50/30 MHz (4). ifdtool told the two
// layouts apart by this field, and so do we. Any other value leaves the version unknown: no
// flash size then, and the regions read as the later layout, where the field has other uses.
Version VersionOf(std::uint32_t flcomp) {
  switch (flcomp >> 17 & 7) {
    case 0:
      return Version::One;
    case 4:
    case 6:
      return Version::Two;
    default:
      return Version::Unknown;
  }
}

// A component's density code in bytes; none for a reserved code. 0xF in the 4-bit fields
// marks a second component that is not there.
std::optional<std::uint64_t> ComponentSize(std::uint32_t code, Version version, bool second) {
  if (second && version == Version::Two && code == 0xF) return 0;
  if (code > 7) return std::nullopt;
  return std::uint64_t{512} * 1024 << code;
}

std::optional<std::uint64_t> FlashSize(std::uint32_t flcomp, std::uint32_t flmap0) {
  const Version version = VersionOf(flcomp);
  if (version == Version::Unknown) return std::nullopt;
  const int bits = version == Version::One ? 3 : 4;
  const std::uint32_t mask = (1U << bits) - 1;
  const auto first = ComponentSize(flcomp & mask, version, false);
  if (!first) return std::nullopt;
  const bool two = (flmap0 >> 8 & 3) != 0;  // NC: the number of components less one
  if (!two) return first;
  const auto second = ComponentSize(flcomp >> bits & mask, version, true);
  if (!second) return std::nullopt;
  return *first + *second;
}

// As ifdtool counts them: the region section reaches to the next section the map places after
// it (or the upper map), four bytes a region, at most as many as the version has.
std::size_t RegionCount(std::uint32_t frba, std::span<const std::uint32_t> others,
                        Version version) {
  std::uint32_t next = kUpperMap;
  for (std::uint32_t other : others)
    if (other >= frba) next = std::min(next, other);
  if (next < frba) return 0;
  const std::size_t limit = version == Version::One ? kMaxRegionsV1 : kMaxRegionsV2;
  return std::min<std::size_t>((next - frba) / 4, limit);
}

FlashRegion MakeRegion(int index, std::uint32_t base, std::uint32_t limit) {
  FlashRegion region;
  region.index = index;
  region.from = base;
  region.to = limit;
  const RegionNames& names = kRegionNames[static_cast<std::size_t>(index)];
  if (names.name != nullptr) {
    region.name = names.name;
    region.title = names.title;
  } else {
    region.name = "region" + std::to_string(index);
    region.title = "Region " + std::to_string(index);
  }
  return region;
}

std::vector<FlashRegion> ReadRegions(std::span<const std::uint8_t> image, std::uint32_t frba,
                                     std::size_t count, Version version) {
  // ifdtool's masks: 12 bits of base and limit in version 1, 15 in the later layouts.
  const std::uint32_t mask = version == Version::One ? 0xFFF : 0x7FFF;
  std::vector<FlashRegion> regions;
  for (std::size_t i = 0; i < count; ++i) {
    const auto flreg = Le32At(image, frba + 4 * i);
    if (!flreg) break;
    const std::uint32_t base = (*flreg & mask) << 12;
    const std::uint32_t limit = (*flreg >> 16 & mask) << 12 | 0xFFF;
    if (base > limit) continue;
    regions.push_back(MakeRegion(static_cast<int>(i), base, limit));
  }
  std::stable_sort(regions.begin(), regions.end(),
                   [](const FlashRegion& a, const FlashRegion& b) { return a.from < b.from; });
  return regions;
}

bool ValidGbeBank(std::span<const std::uint8_t> image, std::uint64_t bank) {
  const auto word = Le16At(image, bank + kGbeSignatureWord);
  return word && (*word >> 14) == 2;
}

// The region holds two banks of the NVM, one in each half; the controller uses the one whose
// signature is valid. With neither valid, bank 0 still holds the address the board was given.
std::optional<MacAddress> ReadGbeMac(std::span<const std::uint8_t> image, const FlashRegion& gbe) {
  const std::uint64_t bank0 = gbe.from;
  const std::uint64_t bank1 = bank0 + gbe.size() / 2;
  const std::uint64_t bank =
      !ValidGbeBank(image, bank0) && ValidGbeBank(image, bank1) ? bank1 : bank0;
  if (!HoldsBytes(image, bank, 6)) return std::nullopt;
  MacAddress mac;
  std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(bank), mac.size(), mac.begin());
  return mac;
}

}  // namespace

const FlashRegion* FlashLayout::region(std::string_view name) const {
  for (const FlashRegion& r : regions)
    if (r.name == name) return &r;
  return nullptr;
}

const FlashRegion* FlashLayout::regionAt(std::uint32_t address) const {
  for (const FlashRegion& r : regions)
    if (r.from <= address && address <= r.to) return &r;
  return nullptr;
}

FlashLayout ReadFlashLayout(std::span<const std::uint8_t> image) {
  FlashLayout layout;
  if (Le32At(image, kDescriptorSignatureOffset) != kSignature) return layout;
  layout.found = true;
  const auto flmap0 = Le32At(image, kFlmap0);
  if (!flmap0) return layout;
  const std::uint32_t fcba = SectionOffset(*flmap0, 0);
  const std::uint32_t frba = SectionOffset(*flmap0, 16);
  const auto flcomp = Le32At(image, fcba);
  const Version version = flcomp ? VersionOf(*flcomp) : Version::Unknown;
  if (flcomp) layout.flashSize = FlashSize(*flcomp, *flmap0);

  std::vector<std::uint32_t> others{fcba};
  if (const auto flmap1 = Le32At(image, kFlmap1)) {
    others.push_back(SectionOffset(*flmap1, 0));   // FMBA
    others.push_back(SectionOffset(*flmap1, 16));  // FPSBA
  }
  layout.regions = ReadRegions(image, frba, RegionCount(frba, others, version), version);
  for (const FlashRegion& r : layout.regions)
    if (r.index == kGbeRegion) layout.mac = ReadGbeMac(image, r);
  return layout;
}

std::string MacText(const MacAddress& mac) {
  std::string text;
  for (std::size_t i = 0; i < mac.size(); ++i) {
    char pair[4];
    std::snprintf(pair, sizeof pair, "%02X", mac[i]);
    if (i > 0) text += ':';
    text += pair;
  }
  return text;
}

}  // namespace chipbench
