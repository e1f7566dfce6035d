// SPDX-License-Identifier: GPL-3.0-or-later
// The keep list read from its text, then made address ranges on one chip.
#include "chipbench/layout/keep_ranges.h"

#include <algorithm>
#include <cctype>

namespace chipbench {

namespace {

// Turns keep-list text into inclusive address ranges, sorted and free of overlaps, in two passes.
// ParseKeepList looks at syntax alone and yields a list of ranges and names; ResolveKeepList then
// takes that list with the chip's layout, the chip size and the file size and gives each item its
// addresses. Numbers are worked out in 64 bits and narrowed to 32 only after the check against 4
// GiB. Both passes stop at the first problem and return it with no partial result.
constexpr std::uint64_t kFourGiB = std::uint64_t{1} << 32;
constexpr const char* kRest = "rest";

std::string_view Trimmed(std::string_view text) {
  // The cast matters: isspace is undefined for a negative char, which a byte above 0x7F can be.
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

enum class NumberRead : std::uint8_t { Good, NotANumber, TooLarge };

struct Number {
  // The default makes a plain return {} in ParseNumber mean "not a number".
  NumberRead read = NumberRead::NotANumber;
  std::uint64_t value = 0;
};

// 0x and hexadecimal digits, or decimal digits; then K or M. Anything past 4 GiB is too large
// for any range of a chip, so the value stops growing there.
Number ParseNumber(std::string_view text) {
  text = Trimmed(text);
  std::uint64_t unit = 1;
  // K and M are not hexadecimal digits, so the suffix is unambiguous after 0x too: 0x10K is 16 *
  // 1024.
  if (!text.empty() && (text.back() == 'K' || text.back() == 'k')) unit = 1024;
  if (!text.empty() && (text.back() == 'M' || text.back() == 'm')) unit = 1024 * 1024;
  if (unit != 1) text.remove_suffix(1);
  unsigned base = 10;
  // The length test leaves a bare "0x" in base 10, where the x is refused as a digit.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  // Catches blank text and a lone "K" or "M", whose suffix has just been removed.
  if (text.empty()) return {};
  std::uint64_t value = 0;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    const int digit = std::isdigit(u)                  ? c - '0'
                      : base == 16 && std::isxdigit(u) ? std::tolower(u) - 'a' + 10
                                                       : -1;
    if (digit < 0) return {};
    // Capping at 8 GiB (2^33) keeps the next step far inside 64 bits however many digits follow,
    // and the value still compares as past 4 GiB. The later multiplication by at most 2^20 reaches
    // no more than 2^53.
    value = std::min(value * base + static_cast<unsigned>(digit), kFourGiB * 2);
  }
  value = std::min(value * unit, kFourGiB * 2);
  // Exactly 4 GiB still reads as Good because it is a valid size: 0+4096M ends at 0xFFFFFFFF.
  // ParseRange refuses it as an end address.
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

KeepError Problem(KeepProblem problem, std::string_view item, std::string other = {}) {
  return {problem, std::string(item), std::move(other)};
}

// A range FROM-TO or FROM+SIZE, split at `split`; or what is wrong with it.
std::variant<AddressRange, KeepError> ParseRange(std::string_view item, std::size_t split) {
  // Only the first sign splits the item, so in "1-2-3" the second part is "2-3", which is no
  // number, and the item is a BadWord.
  const bool sized = item[split] == '+';
  const Number first = ParseNumber(item.substr(0, split));
  const Number second = ParseNumber(item.substr(split + 1));
  if (first.read == NumberRead::NotANumber || second.read == NumberRead::NotANumber)
    return Problem(KeepProblem::BadWord, item);
  // Must come before the end is worked out: a size of 0 would put the end one below the start, and
  // 0+0 would wrap round.
  if (sized && second.value == 0) return Problem(KeepProblem::ZeroSize, item);
  const std::uint64_t from = first.value;
  // Both ends are inclusive, hence the minus one: 0x7F0000+64K gives 0x7F0000 + 0x10000 - 1 =
  // 0x7FFFFF.
  const std::uint64_t to = sized ? from + second.value - 1 : second.value;
  if (first.read == NumberRead::TooLarge || second.read == NumberRead::TooLarge || to >= kFourGiB) {
    return Problem(KeepProblem::TooLarge, item);
  }
  // With the end already known to be below 4 GiB, passing this test bounds the start as well, so
  // neither cast below loses bits.
  if (from > to) return Problem(KeepProblem::Reversed, item);
  return AddressRange{static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to)};
}

// The names the layout holds, in address order.
std::string RegionNames(const FlashLayout& layout) {
  std::string names;
  for (const FlashRegion& region : layout.regions) {
    if (!names.empty()) names += ", ";
    names += region.name;
  }
  return names;
}

// The range a region name stands for on the chip, or what is wrong with it.
std::variant<AddressRange, KeepError> RegionRange(const KeepItem& item, const std::string& name,
                                                  const FlashLayout& chipLayout,
                                                  std::uint32_t chipSize) {
  if (!chipLayout.found) return Problem(KeepProblem::NoDescriptor, item.text);
  const FlashRegion* region = chipLayout.region(name);
  if (region == nullptr)
    return Problem(KeepProblem::UnknownRegion, item.text, RegionNames(chipLayout));
  // The region's end is inclusive, so on a chip of 0x800000 bytes the last end accepted is
  // 0x7FFFFF.
  if (region->to >= chipSize) return Problem(KeepProblem::RegionPastEnd, item.text);
  return AddressRange{region->from, region->to};
}

}  // namespace

KeepListParse ParseKeepList(std::string_view text) {
  if (Trimmed(text).empty()) return {std::nullopt, Problem(KeepProblem::Empty, {})};
  KeepList list;
  // The <= gives a trailing comma one more turn: for "gbe," the second turn starts at 4, the
  // text's length, finds an empty item and refuses the list. Without a further comma, start
  // becomes the length plus one and the loop ends.
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = Trimmed(text.substr(start, comma - start));
    start = comma + 1;
    if (item.empty()) return {std::nullopt, Problem(KeepProblem::Empty, item)};
    // Either sign makes the item a range, so a region name that contains - or + cannot be given.
    const std::size_t split = item.find_first_of("-+");
    if (split != std::string_view::npos) {
      auto range = ParseRange(item, split);
      if (auto* error = std::get_if<KeepError>(&range)) return {std::nullopt, std::move(*error)};
      list.items.push_back({std::string(item), std::get<AddressRange>(range)});
      continue;
    }
    // A name is letters and digits that do not read as a number: "10gbe0" is one, "64K" or a
    // lone address is no range.
    if (ParseNumber(item).read != NumberRead::NotANumber || !IsNameWord(item))
      return {std::nullopt, Problem(KeepProblem::BadWord, item)};
    // Only the lookup name is lowered; the item's text keeps the user's spelling for messages.
    std::string name = Lowered(item);
    // Kept as a flag because its range depends on the file's length, known only when resolving.
    // Giving it twice changes nothing.
    if (name == kRest)
      list.rest = true;
    else
      list.items.push_back({std::string(item), std::move(name)});
  }
  return {std::move(list), {}};
}

// Resolves the items in list order, adds rest, then sorts and compares neighbours. An item that
// fails on its own is therefore reported before any overlap.
KeepResolve ResolveKeepList(const KeepList& list, const FlashLayout& chipLayout,
                            std::uint32_t chipSize, std::uint32_t fileSize) {
  KeepResolve resolve;
  for (const KeepItem& item : list.items) {
    std::variant<AddressRange, KeepError> range;
    if (const auto* name = std::get_if<std::string>(&item.what)) {
      range = RegionRange(item, *name, chipLayout, chipSize);
    } else if (std::get<AddressRange>(item.what).to >= chipSize) {
      range = Problem(KeepProblem::PastEnd, item.text);
    } else {
      range = std::get<AddressRange>(item.what);
    }
    if (auto* error = std::get_if<KeepError>(&range)) return {{}, std::move(*error)};
    resolve.kept.push_back({std::get<AddressRange>(range), item.text});
  }
  if (list.rest) {
    // This also guards the subtraction below: a chip size of 0 is refused here, so chipSize - 1
    // cannot wrap. A 0x400000-byte file on a 0x800000-byte chip keeps 0x400000 to 0x7FFFFF.
    if (fileSize >= chipSize) return {{}, Problem(KeepProblem::FileFillsChip, kRest)};
    resolve.kept.push_back({{fileSize, chipSize - 1}, kRest});
  }
  // Stable, so items with the same start stay in list order and the overlap error names them in
  // that order.
  std::stable_sort(
      resolve.kept.begin(), resolve.kept.end(),
      [](const KeptRange& a, const KeptRange& b) { return a.range.from < b.range.from; });
  // Ends are inclusive, so 0-0xFFF and 0x1000-0x1FFF may touch, while an item given twice counts
  // as an overlap.
  for (std::size_t i = 1; i < resolve.kept.size(); ++i) {
    const KeptRange& before = resolve.kept[i - 1];
    const KeptRange& after = resolve.kept[i];
    // In address order, a range that overlaps any other overlaps the one right after it.
    if (after.range.from <= before.range.to)
      return {{}, Problem(KeepProblem::Overlap, before.source, after.source)};
  }
  return resolve;
}

}  // namespace chipbench
