// SPDX-License-Identifier: GPL-3.0-or-later
// The chip catalogue: 16 families after the no-selection entry, 215 built-in chips, and the
// chips of the user's chips files listed after the built-in ones of their families.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/catalogue/chip_record.h"

namespace chipbench {

inline constexpr int kFamilyCount = 17;  // entry 0 is the no-selection entry

struct ChipLocation {
  int family = 0;
  int position = 0;
  friend bool operator==(const ChipLocation&, const ChipLocation&) = default;
};

// Where a chip of the catalogue comes from: the program, the chips file every user of the
// machine shares, or the user's own.
enum class ChipOrigin : std::uint8_t { BuiltIn, SystemFile, UserFile };

struct ChipSource {
  ChipOrigin origin = ChipOrigin::BuiltIn;
  std::string_view file;  // the chips file; empty for a built-in chip
  int line = 0;           // the line of its section
};

// A chip of a chips file, checked, as it is to be listed.
struct UserChip {
  std::string name;
  int family = 0;     // the family it is listed in
  ChipRecord record;  // its name is set to `name` when it is installed
  ChipOrigin origin = ChipOrigin::UserFile;
  std::string file;
  int line = 0;
};

// The catalogue as it stands: the built-in chips, then the user's chips installed.
[[nodiscard]] std::span<const ChipFamily> catalogueFamilies();
// The program's own chips, whatever is installed.
[[nodiscard]] std::span<const ChipFamily> builtInFamilies();

// Lists the chips after the built-in ones of their families, in the order given, in place of
// any installed before; an empty list leaves the built-in catalogue. Both front ends call it
// once at start-up: it must not be called while another thread may read the catalogue, and
// every record, name and span taken from the catalogue before is gone with it.
void installUserChips(std::vector<UserChip> chips);

[[nodiscard]] ChipSource chipSource(ChipLocation location);

// Entry 0 reads as the "unknown" text of the current language.
[[nodiscard]] std::string_view familyLabel(int family);
[[nodiscard]] std::span<const ChipRecord> familyChips(int family);
[[nodiscard]] const ChipRecord& chipAt(ChipLocation location);

[[nodiscard]] std::uint32_t maxChipSize();

// A chip's name as both front ends show it: runs of spaces made one, "24C02 (5V)".
[[nodiscard]] std::string displayName(const ChipRecord& record);

// The form in which names and what users type compare: lower case, blanks cut at both ends
// and each run of them made one space, so that "93c46  (5v)" is "93C46 (5V)".
[[nodiscard]] std::string comparableName(std::string_view name);

// Every chip whose ID equals the value: the user's own chips first, then those of the
// machine's chips file, then the built-in ones, each in catalogue order (a user who adds a chip
// for an ID means that one). An all-zero reply is what an absent or silent chip gives, so it
// matches nothing rather than every chip without an ID.
[[nodiscard]] std::vector<ChipLocation> findAllByJedec(std::uint8_t manufacturer,
                                                       std::uint8_t memoryType,
                                                       std::uint8_t capacity);
[[nodiscard]] std::vector<ChipLocation> findAllByShortId(std::uint16_t shortId);

// The first of those.
[[nodiscard]] std::optional<ChipLocation> findByJedec(std::uint8_t manufacturer,
                                                      std::uint8_t memoryType,
                                                      std::uint8_t capacity);
[[nodiscard]] std::optional<ChipLocation> findByShortId(std::uint16_t shortId);

}  // namespace chipbench
