// SPDX-License-Identifier: GPL-3.0-or-later
// The keep list read from its text, then made address ranges on one chip.
#include "chipbench/layout/keep_ranges.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace chipbench {

namespace {

constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
constexpr const char* kRest = "rest";

std::string_view Trimmed(std::string_view text) {
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

std::string Hex(std::uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

std::string SizeText(std::uint64_t bytes) {
  if (bytes != 0 && bytes % (1024 * 1024) == 0) return std::to_string(bytes >> 20) + " MiB";
  if (bytes != 0 && bytes % 1024 == 0) return std::to_string(bytes >> 10) + " KiB";
  return std::to_string(bytes) + " bytes";
}

enum class NumberRead : std::uint8_t { Good, NotANumber, TooLarge };

struct Number {
  NumberRead read = NumberRead::NotANumber;
  std::uint64_t value = 0;
};

// 0x and hexadecimal digits, or decimal digits; then K or M. Anything past 4 GiB is too large
// for any range of a chip, so the value stops growing there.
Number ParseNumber(std::string_view text) {
  text = Trimmed(text);
  std::uint64_t unit = 1;
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) unit = 1024;
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) unit = 1024 * 1024;
  if (unit != 1) text.remove_suffix(1);
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return {};
  std::uint64_t value = 0;
  for (char c : text) {
    const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
    if (digit < 0) return {};
    value = std::min(value * base + static_cast<unsigned>(digit), kFourGiB * 2);
  }
  value = std::min(value * unit, kFourGiB * 2);
  return {value > kFourGiB ? NumberRead::TooLarge : NumberRead::Good, value};
}

bool IsNameWord(std::string_view word) {
  return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
  });
}

std::string Lowered(std::string_view word) {
  std::string lower(word);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

constexpr const char* kNumberForm =
    "a number is hexadecimal after 0x, else decimal, and may end in K or M";

// A range FROM-TO or FROM+SIZE, or the error that names what is wrong with `item`.
std::variant<AddressRange, std::string> ParseRange(std::string_view item, std::size_t split) {
  const bool sized = item[split] == '+';
  const std::string_view firstText = item.substr(0, split);
  const std::string_view secondText = item.substr(split + 1);
  const Number first = ParseNumber(firstText);
  const Number second = ParseNumber(secondText);
  for (const auto& [number, text] : {std::pair{first, firstText}, std::pair{second, secondText}}) {
    if (number.read == NumberRead::NotANumber)
      return Quoted(item) + ": " + Quoted(Trimmed(text)) + " is no number (" + kNumberForm + ")";
  }
  const std::uint64_t from = first.value;
  if (sized && second.value == 0) return Quoted(item) + ": the size is 0";
  const std::uint64_t to = sized ? from + second.value - 1 : second.value;
  if (first.read == NumberRead::TooLarge || second.read == NumberRead::TooLarge || to >= kFourGiB)
    return Quoted(item) + ": the range reaches past 4 GiB";
  if (from > to) return Quoted(item) + ": the range starts after it ends";
  return AddressRange{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)};
}

std::string RangeText(const AddressRange& range) {
  return Hex(range.from) + "-" + Hex(range.to);
}

std::string PastChipEnd(std::uint32_t chipSize) {
  if (chipSize == 0) return "reaches past the end of the chip (0 bytes)";
  return "reaches past the end of the chip (" + SizeText(chipSize) + ", last address " +
         Hex(chipSize - 1) + ")";
}

std::string RegionNames(const FlashLayout& layout) {
  if (layout.regions.empty()) return "it holds no regions";
  std::string names = "it holds ";
  for (std::size_t i = 0; i < layout.regions.size(); ++i) {
    if (i > 0) names += ", ";
    names += layout.regions[i].name;
  }
  return names;
}

// The range a region name stands for on the chip, or the error.
std::variant<AddressRange, std::string> RegionRange(const KeepItem& item, const std::string& name,
                                                    const FlashLayout& chipLayout,
                                                    std::uint32_t chipSize) {
  if (!chipLayout.found) {
    return Quoted(item.text) +
           ": the chip holds no flash descriptor, so a region name means nothing on it; give "
           "an address range instead";
  }
  const FlashRegion* region = chipLayout.region(name);
  if (region == nullptr) {
    return Quoted(item.text) + ": the chip's flash descriptor has no region " + Quoted(name) +
           "; " + RegionNames(chipLayout);
  }
  const AddressRange range{region->from, region->to};
  if (range.to >= chipSize)
    return Quoted(item.text) + ": the region " + RangeText(range) + " " + PastChipEnd(chipSize);
  return range;
}

}  // namespace

KeepListParse ParseKeepList(std::string_view text) {
  if (Trimmed(text).empty()) return {std::nullopt, "the list of parts to keep is empty"};
  KeepList list;
  std::size_t number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = Trimmed(text.substr(start, comma - start));
    start = comma + 1;
    ++number;
    if (item.empty())
      return {std::nullopt, "item " + std::to_string(number) + " of " + Quoted(text) + " is empty"};
    const std::size_t split = item.find_first_of("-+");
    if (split != std::string_view::npos) {
      auto range = ParseRange(item, split);
      if (auto* error = std::get_if<std::string>(&range)) return {std::nullopt, *error};
      list.items.push_back({std::string(item), std::get<AddressRange>(range)});
    } else if (ParseNumber(item).read != NumberRead::NotANumber) {
      return {std::nullopt, Quoted(item) +
                                ": a single address; give a range as FROM-TO (inclusive) or "
                                "FROM+SIZE"};
    } else if (IsNameWord(item)) {
      std::string name = Lowered(item);
      if (name == kRest)
        list.rest = true;
      else
        list.items.push_back({std::string(item), std::move(name)});
    } else {
      return {std::nullopt, Quoted(item) +
                                ": neither an address range (FROM-TO or FROM+SIZE) nor a region "
                                "name"};
    }
  }
  return {std::move(list), {}};
}

KeepResolve ResolveKeepList(const KeepList& list, const FlashLayout& chipLayout,
                            std::uint32_t chipSize, std::uint32_t fileSize) {
  KeepResolve resolve;
  for (const KeepItem& item : list.items) {
    std::variant<AddressRange, std::string> range;
    if (const auto* name = std::get_if<std::string>(&item.what)) {
      range = RegionRange(item, *name, chipLayout, chipSize);
    } else {
      range = std::get<AddressRange>(item.what);
      if (std::get<AddressRange>(range).to >= chipSize)
        range = Quoted(item.text) + " " + PastChipEnd(chipSize);
    }
    if (auto* error = std::get_if<std::string>(&range)) return {{}, std::move(*error)};
    resolve.kept.push_back({std::get<AddressRange>(range), item.text});
  }
  if (list.rest) {
    if (fileSize >= chipSize) {
      return {{},
              Quoted(kRest) + ": the file fills the chip (" + SizeText(chipSize) +
                  "), so nothing lies past its end to keep"};
    }
    resolve.kept.push_back({{fileSize, chipSize - 1}, kRest});
  }
  std::stable_sort(
      resolve.kept.begin(), resolve.kept.end(),
      [](const KeptRange& a, const KeptRange& b) { return a.range.from < b.range.from; });
  for (std::size_t i = 1; i < resolve.kept.size(); ++i) {
    const KeptRange& before = resolve.kept[i - 1];
    const KeptRange& after = resolve.kept[i];
    // In address order, a range that overlaps any other overlaps the one right after it.
    if (after.range.from <= before.range.to)
      return {{}, Quoted(before.source) + " and " + Quoted(after.source) + " overlap"};
  }
  return resolve;
}

}  // namespace chipbench
