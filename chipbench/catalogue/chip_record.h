// SPDX-License-Identifier: GPL-3.0-or-later
// One chip of the catalogue and the rules that derive its computed columns.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

#include "chipbench/chip_types/chip_types.h"

namespace chipbench {

inline constexpr std::uint32_t kKB = 1024;
inline constexpr std::uint32_t kMB = 1024 * 1024;

// The capacity text: "16 B", "64 KB", "16 MB"; a size that is no whole number of the larger
// unit counts in the smaller one, "1536 KB".
struct SizeLabel {
  std::array<char, 12> text{};
  std::uint8_t length = 0;

  [[nodiscard]] constexpr std::string_view view() const { return {text.data(), length}; }
  constexpr operator std::string_view() const { return view(); }  // NOLINT: reads as a text
};

[[nodiscard]] constexpr SizeLabel makeSizeLabel(std::uint32_t size) {
  std::uint32_t number = size;
  std::string_view unit = "B";
  if (size >= kMB && size % kMB == 0) {
    number = size / kMB;
    unit = "MB";
  } else if (size >= kKB && size % kKB == 0) {
    number = size / kKB;
    unit = "KB";
  }
  std::array<char, 10> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  SizeLabel label;
  std::size_t at = 0;
  while (count > 0) label.text[at++] = digits[--count];
  label.text[at++] = ' ';
  for (char c : unit) label.text[at++] = c;
  label.length = static_cast<std::uint8_t>(at);
  return label;
}

// EEPROMs carry 25, which no operation uses; flash scales the erase progress with its size, a
// part of a MiB counting whole (a user's chip may have any size).
[[nodiscard]] constexpr std::uint16_t eraseTicksFor(std::uint8_t type, std::uint32_t size) {
  if (!isFlashType(type)) return 25;
  if (size <= 512 * kKB) return 50;
  return static_cast<std::uint16_t>((std::uint64_t{size} + kMB - 1) / kMB * 100);
}

// The longest a flash chip's erase may take before the host gives up waiting for its "OK". The
// rate is the W25Q128FV's: its datasheet allows 200 s at most for a chip erase (tCE) of its
// 16 MiB, against a typical 40 s. It is used for every flash type: a limit too long only waits
// longer for a broken chip, one too short fails a good chip and leaves it erasing. Small chips
// get at least 10 s, far above their datasheets' few seconds.
inline constexpr std::chrono::milliseconds kEraseLimitPerMiB{12'500};
inline constexpr std::chrono::milliseconds kShortestEraseLimit{10'000};

[[nodiscard]] constexpr std::chrono::milliseconds eraseLimitFor(std::uint8_t type,
                                                                std::uint32_t size) {
  if (!isFlashType(type)) return std::chrono::milliseconds{0};
  const auto scaled = std::chrono::milliseconds{
      static_cast<std::int64_t>(std::uint64_t{size} * kEraseLimitPerMiB.count() / kMB)};
  return scaled > kShortestEraseLimit ? scaled : kShortestEraseLimit;
}

struct ChipRecord {
  std::string_view name;
  SizeLabel sizeLabel;
  std::uint32_t size = 0;
  std::uint32_t jedecId = 0;  // manufacturer << 16 | memory type << 8 | capacity; 0 = none
  std::uint16_t shortId = 0;  // first byte << 8 | second byte; 0 = none
  std::uint16_t eraseTicks = 0;
  std::uint8_t chipType = 0;                // its row in kChipTypes
  std::chrono::milliseconds eraseLimit{0};  // flash only
  bool runsAt1V8 = false;                   // a 1.8 V chip, which the programmer's 3.3 V can damage
};

[[nodiscard]] constexpr ChipRecord chip(std::string_view name, std::uint32_t size,
                                        std::uint32_t jedecId, std::uint16_t shortId,
                                        std::uint8_t type) {
  return ChipRecord{name,    makeSizeLabel(size),       size, jedecId,
                    shortId, eraseTicksFor(type, size), type, eraseLimitFor(type, size),
                    false};
}

struct ChipFamily {
  std::string_view label;  // empty for the no-selection entry, whose label is a translated text
  std::span<const ChipRecord> chips;
};

}  // namespace chipbench
