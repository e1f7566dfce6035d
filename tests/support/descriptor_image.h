// SPDX-License-Identifier: GPL-3.0-or-later
// Small whole-flash images with an Intel flash descriptor, written field by field for the tests:
// the map, one component word, the region entries and GbE banks holding a MAC address.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "chipbench/layout/flash_descriptor.h"

namespace chipbench::testing {

struct RegionEntry {
  int index = 0;
  std::uint32_t from = 0;
  std::uint32_t to = 0;  // inclusive
};

struct DescriptorImage {
  std::uint32_t size = 0x10000;
  // The read clock code in the component word: 0 (20 MHz) makes a version 1 descriptor with
  // 3-bit densities, 6 (17 MHz) a later one with 4-bit densities.
  std::uint32_t readClock = 6;
  std::vector<std::uint32_t> densities{0};  // one code per component
  std::uint32_t fcba = 0x30;
  std::uint32_t frba = 0x40;
  std::uint32_t fmba = 0x80;  // sixteen region entries fit before it
  std::uint32_t fpsba = 0x100;
  std::vector<RegionEntry> regions;  // every other entry is written unused
};

inline void PutLe16(std::vector<std::uint8_t>& image, std::uint32_t at, std::uint16_t value) {
  image.at(at) = static_cast<std::uint8_t>(value);
  image.at(at + 1) = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::vector<std::uint8_t>& image, std::uint32_t at, std::uint32_t value) {
  PutLe16(image, at, static_cast<std::uint16_t>(value));
  PutLe16(image, at + 2, static_cast<std::uint16_t>(value >> 16));
}

inline std::vector<std::uint8_t> BuildDescriptorImage(const DescriptorImage& d) {
  std::vector<std::uint8_t> image(d.size, 0xFF);
  PutLe32(image, 0x10, 0x0FF0A55A);
  const auto nc = static_cast<std::uint32_t>(d.densities.size() - 1);
  PutLe32(image, 0x14, (d.frba >> 4) << 16 | nc << 8 | d.fcba >> 4);
  PutLe32(image, 0x18, (d.fpsba >> 4) << 16 | d.fmba >> 4);
  const int bits = d.readClock == 0 ? 3 : 4;
  std::uint32_t flcomp = d.readClock << 17;
  for (std::size_t i = 0; i < d.densities.size(); ++i)
    flcomp |= d.densities[i] << (bits * static_cast<int>(i));
  PutLe32(image, d.fcba, flcomp);
  for (std::uint32_t at = d.frba; at + 4 <= d.fmba; at += 4) PutLe32(image, at, 0x00007FFF);
  for (const RegionEntry& r : d.regions)
    PutLe32(image, d.frba + 4 * static_cast<std::uint32_t>(r.index),
            (r.to >> 12) << 16 | r.from >> 12);
  return image;
}

// One bank of a GbE NVM: the MAC address in words 0 to 2, the signature in word 0x13.
inline void PutGbeBank(std::vector<std::uint8_t>& image, std::uint32_t bank, const MacAddress& mac,
                       bool valid) {
  for (std::size_t i = 0; i < mac.size(); ++i) image.at(bank + i) = mac[i];
  PutLe16(image, bank + 0x13 * 2, valid ? 0x8000 | 0x1234 : 0x4000 | 0x1234);
}

// A board's whole-flash image of `size` bytes: a descriptor claiming `density` (a component
// density code: 4 is 8 MiB, 5 16 MiB), the GbE region at 0x1000-0x2FFF with `mac` in a valid
// bank 0, and the BIOS region from 0x3000 to the end holding `fill`.
inline std::vector<std::uint8_t> BoardImage(std::uint32_t size, const MacAddress& mac,
                                            std::uint8_t fill, std::uint32_t density = 4) {
  DescriptorImage d;
  d.size = size;
  d.densities = {density};
  d.regions = {{0, 0x0, 0xFFF}, {3, 0x1000, 0x2FFF}, {1, 0x3000, size - 1}};
  std::vector<std::uint8_t> image = BuildDescriptorImage(d);
  PutGbeBank(image, 0x1000, mac, true);
  std::fill(image.begin() + 0x3000, image.end(), fill);
  return image;
}

}  // namespace chipbench::testing
