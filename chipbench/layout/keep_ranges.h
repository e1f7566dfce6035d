// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a chip a write keeps: address ranges ("0x7F0000-0x7FFFFF", "0x7F0000+64K"),
// flash descriptor region names ("gbe"), or everything past the end of a shorter file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "chipbench/layout/flash_descriptor.h"

namespace chipbench {

struct AddressRange {
  std::uint32_t from = 0;
  std::uint32_t to = 0;  // inclusive
  bool operator==(const AddressRange&) const = default;
};

// One item as the user wrote it: a range, or a region name to find in the chip's descriptor.
struct KeepItem {
  std::string text;  // as given, trimmed: names the item in messages and JSON
  std::variant<AddressRange, std::string> what;
};

struct KeepList {
  std::vector<KeepItem> items;
  bool rest = false;  // everything past the end of the file
};

// What is wrong with a keep list; the front ends put it in words.
enum class KeepProblem : std::uint8_t {
  Empty,          // nothing given, or an empty item
  BadWord,        // neither a range nor a name
  Reversed,       // FROM-TO with TO before FROM
  ZeroSize,       // FROM+0
  TooLarge,       // a number, or a range's end, past 4 GiB
  PastEnd,        // a range past the chip's end
  NoDescriptor,   // a region name, and the chip holds no descriptor
  UnknownRegion,  // `other`: the names the descriptor does hold, comma-separated
  RegionPastEnd,  // the region reaches past the chip's end
  Overlap,        // `other`: the item it overlaps
  FileFillsChip,  // rest, and the file is as long as the chip
};

struct KeepError {
  KeepProblem problem = KeepProblem::Empty;
  std::string item;  // the item as given
  std::string other;
};

struct KeepListParse {
  std::optional<KeepList> list;
  KeepError error;  // when there is none
};

// A comma-separated list. Numbers are hexadecimal with 0x, else decimal; a size takes K or M
// (binary). Syntax only: ranges are checked against the chip by ResolveKeepList.
[[nodiscard]] KeepListParse ParseKeepList(std::string_view text);

struct KeptRange {
  AddressRange range;
  std::string source;  // the item's text, or "rest"
};

struct KeepResolve {
  std::vector<KeptRange> kept;     // in address order
  std::optional<KeepError> error;  // when there is one, nothing is kept
};

// The list made ranges on a chip of `chipSize` bytes, its regions named by `chipLayout` (the
// chip's read), `fileSize` the length of the image file. Refuses a range past the chip's end,
// a region name the chip's descriptor does not hold (or no descriptor), ranges that overlap,
// and `rest` when the file fills the chip.
[[nodiscard]] KeepResolve ResolveKeepList(const KeepList& list, const FlashLayout& chipLayout,
                                          std::uint32_t chipSize, std::uint32_t fileSize);

}  // namespace chipbench
