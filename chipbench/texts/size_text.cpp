// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/texts/size_text.h"

#include <array>
#include <cstdio>

namespace chipbench {

std::string SizeText(std::uint64_t bytes, Language language) {
  constexpr std::array<const char*, 4> kUnits{"B", "KiB", "MiB", "GiB"};
  std::size_t unit = 0;
  std::uint64_t scale = 1;
  while (unit + 1 < kUnits.size() && bytes >= scale * 1024) {
    scale *= 1024;
    ++unit;
  }
  std::array<char, 32> text{};
  if (bytes % scale == 0) {
    std::snprintf(text.data(), text.size(), "%llu %s",
                  static_cast<unsigned long long>(bytes / scale), kUnits[unit]);
    return text.data();
  }
  // One decimal, cut rather than rounded, so a size never reads as more than it is.
  const std::uint64_t tenths = bytes * 10 / scale;
  const char point = language == Language::English ? '.' : ',';
  std::snprintf(text.data(), text.size(), "%llu%c%llu %s",
                static_cast<unsigned long long>(tenths / 10), point,
                static_cast<unsigned long long>(tenths % 10), kUnits[unit]);
  return text.data();
}

}  // namespace chipbench
