// SPDX-License-Identifier: GPL-3.0-or-later
// The checks of one chip against the built-in catalogue and its type's requests.
#include "chipbench/user_chips/user_chip_check.h"

#include <algorithm>
#include <array>

#include "chipbench/chip_types/chip_types.h"

namespace chipbench {
namespace {

// Counted in bytes; a name of exactly 40 passes.
constexpr std::size_t kLongestName = 40;
// Three address bytes reach 16 MiB, the largest chip the programmer reads.
constexpr std::uint64_t kLargestFlash = 16 * kMB;

// Plain ASCII ranges, independent of the locale: the bytes of an accented letter are refused.
bool IsLetterOrDigit(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// Letters, digits and a few signs: a name that a section line, the list's columns and a shell
// take as it is.
bool IsUsableName(std::string_view name) {
  // The empty test must stay first, because front() here and back() below need at least one
  // character.
  if (name.empty() || name.size() > kLongestName || !IsLetterOrDigit(name.front())) return false;
  // With the first character already a letter or digit, this leaves single spaces between words as
  // the only ones possible.
  if (name.back() == ' ' || name.find("  ") != std::string_view::npos) return false;
  return std::all_of(name.begin(), name.end(), [](char c) {
    return IsLetterOrDigit(c) || std::string_view(" -_.+/()").find(c) != std::string_view::npos;
  });
}

// "AB12 CD" gives "AB12". Without a space find returns npos and substr takes everything, so a
// one-word name is its own first word.
std::string FirstWord(std::string_view name) {
  return std::string(name.substr(0, name.find(' ')));
}

// Points at the catalogue's record instead of copying it; the family is its index in
// builtInFamilies().
struct BuiltInChip {
  const ChipRecord* record = nullptr;
  int family = 0;
};

// The predicate gets names already passed through comparableName, so what it compares them with
// must be too. Family 0 is left out, and the result keeps the catalogue's order, which makes
// front() the first one listed.
template <typename Predicate>
std::vector<BuiltInChip> BuiltInChipsWhere(Predicate matches) {
  std::vector<BuiltInChip> found;
  const auto families = builtInFamilies();
  for (int family = 1; family < kFamilyCount; ++family) {
    for (const ChipRecord& record : families[family].chips) {
      if (matches(comparableName(record.name))) found.push_back({&record, family});
    }
  }
  return found;
}

// The chips a name stands for as chipbench-cli takes names: the one whose whole name it is,
// else every one whose first word it is.
std::vector<BuiltInChip> BuiltInChipsNamed(std::string_view name) {
  const std::string wanted = comparableName(name);
  auto found = BuiltInChipsWhere([&](const std::string& other) { return other == wanted; });
  // A whole name wins over first words: with "AB12" and "AB12 CD" both listed, "AB12" means the
  // first alone and is not ambiguous.
  if (!found.empty()) return found;
  return BuiltInChipsWhere([&](const std::string& other) { return FirstWord(other) == wanted; });
}

// A built-in chip whose name is more than its first word, which that word alone names, so
// that a user's chip of the same first word would make the word stand for two chips.
std::vector<BuiltInChip> BuiltInChipsOfFirstWord(std::string_view name) {
  // For a user's "AB12 X", a built-in "AB12 Y" is found. A built-in plain "AB12" is not, since the
  // word is its whole name and BuiltInChipsNamed goes on giving it alone.
  const std::string word = FirstWord(comparableName(name));
  return BuiltInChipsWhere(
      [&](const std::string& other) { return other != word && FirstWord(other) == word; });
}

// One chip of the kind is enough, so a family that mixes kinds accepts each kind it holds.
bool FamilyLists(int family, TypeFamily kind) {
  const auto chips = builtInFamilies()[family].chips;
  return std::any_of(chips.begin(), chips.end(),
                     [kind](const ChipRecord& r) { return isTypeOfFamily(r.chipType, kind); });
}

// The most bytes the type's requests can name: its count in its unit, and for flash the three
// address bytes, for a 93Cxx the address bits.
std::uint64_t LargestSize(const ChipType& type) {
  // Starts at the ceiling and is only ever lowered, each rule taking the smaller value.
  std::uint64_t largest = kBeyondAnyChip;
  if (type.countBytes < 4) {
    // Two count bytes in units of 64 reach 65535 * 64 = 4194240 bytes. The 64-bit one keeps the
    // shift and the product from overflowing in 32 bits.
    largest = ((std::uint64_t{1} << (8U * type.countBytes)) - 1) * type.countUnit;
  }
  if (type.family == TypeFamily::Flash) largest = std::min(largest, kLargestFlash);
  if (type.family == TypeFamily::Eeprom93) {
    // Eight address bits and words of 16 bits give 256 * 16 / 8 = 512 bytes.
    largest = std::min(largest, (std::uint64_t{1} << type.addressBits) * type.wordBits / 8);
  }
  return largest;
}

bool VoltageFits(ChipVoltage voltage, Supply supply) {
  // A five-volt type takes 5 alone; any other takes both 1.8 and 3.3.
  if (supply == Supply::FiveVolts) return voltage == ChipVoltage::V5;
  return voltage != ChipVoltage::V5;
}

std::string_view SupplyText(Supply supply) {
  return supply == Supply::FiveVolts ? "5" : "3.3";
}

// Gathers problems instead of stopping at the first, so that a user sees them all in one go. It
// holds a view of the name, which must outlive it.
class Checker {
 public:
  Checker(std::string_view name, int line) : name_(name), line_(line) {}

  void add(int line, TextKey reason, std::vector<std::string> values = {}) {
    // The file stays empty here; ReadChipsText fills it in for a chip that came from one.
    problems_.push_back({{}, line, std::string(name_), reason, std::move(values)});
  }
  void add(TextKey reason, std::vector<std::string> values = {}) {
    add(line_, reason, std::move(values));
  }

  void checkName() {
    // At most one problem is said of a name. The form goes first, so the catalogue is searched
    // only for a name that is well formed.
    if (!IsUsableName(name_)) {
      add(TextKey::CHIPS_ERR_NAME_FORM);
    } else if (comparableName(name_) == "auto") {
      add(TextKey::CHIPS_ERR_NAME_AUTO);
    } else if (const auto taken = BuiltInChipsNamed(name_); !taken.empty()) {
      add(TextKey::CHIPS_ERR_NAME_TAKEN, {displayName(*taken.front().record)});
    } else if (const auto shared = BuiltInChipsOfFirstWord(name_); !shared.empty()) {
      add(TextKey::CHIPS_ERR_NAME_FIRST_WORD,
          {FirstWord(name_), displayName(*shared.front().record)});
    }
  }

  // Empties the list, so clean() has to be asked before this is called.
  std::vector<UserChipProblem> take() { return std::move(problems_); }
  [[nodiscard]] bool clean() const { return problems_.empty(); }

 private:
  std::string_view name_;
  int line_;
  std::vector<UserChipProblem> problems_;
};

}  // namespace

// Settings are first sorted by key, then "like" is resolved to a chip type, and the rest are read
// and held against that type. Without a type only their form is checked, which still reports what
// can be known. A chip is built only when no problem was found.
ChipCheck CheckUserChip(std::string_view name, int line, std::span<const ChipValue> values) {
  Checker checker(name, line);
  checker.checkName();
  // Positions in kChipKeys; a change of order there must be made here too.
  constexpr std::size_t kLike = 0, kJedec = 1, kShortId = 2, kSize = 3, kVoltage = 4, kFamily = 5;
  // Null means not given. The pointers lead into the caller's values, which stay in place during
  // the call.
  std::array<const ChipValue*, std::size(kChipKeys)> given{};
  for (const ChipValue& value : values) {
    const auto* key = std::find(std::begin(kChipKeys), std::end(kChipKeys), value.key);
    if (key == std::end(kChipKeys)) {
      checker.add(value.line, TextKey::CHIPS_ERR_UNKNOWN_SETTING, {value.key});
      continue;
    }
    const auto at = static_cast<std::size_t>(key - std::begin(kChipKeys));
    // The first value of a key is the one used; each later one is reported at its own line.
    if (given[at] != nullptr) {
      checker.add(value.line, TextKey::CHIPS_ERR_REPEATED_SETTING, {value.key});
      continue;
    }
    given[at] = &value;
  }
  // No setting's line exists to point at, so the problem goes to the line of the chip's name.
  for (const std::size_t needed : {kLike, kSize}) {
    if (given[needed] == nullptr) {
      checker.add(TextKey::CHIPS_ERR_MISSING, {std::string(kChipKeys[needed])});
    }
  }

  std::optional<BuiltInChip> like;
  if (const ChipValue* value = given[kLike]) {
    const auto found = BuiltInChipsNamed(value->value);
    // Several chips may share the name as long as their type is the same, for the type is what the
    // checks below use. On an empty result all_of is true without calling front(), and the empty
    // case is handled first.
    const bool oneType = std::all_of(found.begin(), found.end(), [&](const BuiltInChip& c) {
      return c.record->chipType == found.front().record->chipType;
    });
    if (found.empty()) {
      checker.add(value->line, TextKey::CHIPS_ERR_LIKE_UNKNOWN, {value->value});
    } else if (!oneType) {
      std::string names;
      for (const BuiltInChip& c : found) {
        names += (names.empty() ? "" : ", ") + displayName(*c.record);
      }
      checker.add(value->line, TextKey::CHIPS_ERR_LIKE_AMBIGUOUS, {value->value, names});
    } else {
      like = found.front();
    }
  }
  // Null while "like" is missing, unknown or ambiguous; the checks below test it before using it.
  const ChipType* type = like ? findChipType(like->record->chipType) : nullptr;
  const std::string likeName = like ? displayName(*like->record) : std::string();

  UserChipEntry entry;
  entry.name = std::string(name);
  entry.like = likeName;
  if (const ChipValue* value = given[kJedec]) {
    // Kept in the entry even if the type then refuses it, which does no harm: any problem drops
    // the whole entry.
    entry.jedec = ParseJedecValue(value->value);
    if (!entry.jedec) {
      checker.add(value->line, TextKey::CHIPS_ERR_JEDEC_FORM, {value->value});
    } else if (type != nullptr && !type->hasJedecId) {
      checker.add(value->line, TextKey::CHIPS_ERR_JEDEC_TYPE, {likeName});
    }
  }
  if (const ChipValue* value = given[kShortId]) {
    entry.shortId = ParseShortIdValue(value->value);
    if (!entry.shortId) {
      checker.add(value->line, TextKey::CHIPS_ERR_SHORT_ID_FORM, {value->value});
    } else if (type != nullptr && type->family != TypeFamily::Flash) {
      checker.add(value->line, TextKey::CHIPS_ERR_SHORT_ID_TYPE, {likeName});
    }
  }
  if (const ChipValue* value = given[kSize]) {
    const auto size = ParseSizeValue(value->value);
    if (!size) {
      checker.add(value->line, TextKey::CHIPS_ERR_SIZE_FORM, {value->value});
    } else if (type != nullptr) {
      const std::uint64_t largest = LargestSize(*type);
      // Below one unit the request counts none, which only the 24C00's type reads as one
      // whole block: such a size stays with the chips that have it.
      const bool belowUnit = *size < type->countUnit && like->record->size < type->countUnit;
      // With a unit of 128, a size of 200 leaves 72 and is refused, while 256 divides evenly. A
      // size of 16 gets through only if the chip it is like is itself below 128.
      if (*size > largest) {
        checker.add(value->line, TextKey::CHIPS_ERR_SIZE_LARGE,
                    {value->value, likeName, std::to_string(largest)});
      } else if (*size % type->countUnit != 0 && !belowUnit) {
        checker.add(value->line, TextKey::CHIPS_ERR_SIZE_UNIT,
                    {value->value, std::to_string(type->countUnit), likeName});
      } else {
        entry.size = static_cast<std::uint32_t>(*size);
      }
    }
  }
  if (const ChipValue* value = given[kVoltage]) {
    entry.voltage = ParseVoltageValue(value->value);
    if (!entry.voltage) {
      checker.add(value->line, TextKey::CHIPS_ERR_VOLTAGE_FORM, {value->value});
    } else if (type != nullptr && !VoltageFits(*entry.voltage, type->supply)) {
      checker.add(value->line, TextKey::CHIPS_ERR_VOLTAGE_TYPE,
                  {value->value, likeName, std::string(SupplyText(type->supply))});
    }
  }
  if (const ChipValue* value = given[kFamily]) {
    entry.family = FamilyNamed(value->value);
    if (!entry.family) {
      checker.add(value->line, TextKey::CHIPS_ERR_FAMILY_UNKNOWN, {value->value});
    } else if (type != nullptr && !FamilyLists(*entry.family, type->family)) {
      checker.add(value->line, TextKey::CHIPS_ERR_FAMILY_KIND,
                  {std::string(builtInFamilies()[*entry.family].label), likeName});
    }
  }

  ChipCheck check;
  // Past this point "like" holds a chip, since the type can only come from it; the family's
  // default below relies on that.
  if (!checker.clean() || type == nullptr) {
    check.problems = checker.take();
    return check;
  }
  UserChip chip;
  chip.name = entry.name;
  chip.family = entry.family.value_or(like->family);
  // An ID that was not given becomes 0, which the parsers never return for one that was. The name
  // is kept in the chip, not in the record.
  chip.record = chipbench::chip({}, entry.size, entry.jedec.value_or(0), entry.shortId.value_or(0),
                                type->code);
  // An empty optional equals no voltage, so a chip without the setting is not marked as 1.8 V.
  chip.record.runsAt1V8 = entry.voltage == ChipVoltage::V1_8;
  // The entry is moved from here, so everything the chip needs from it is copied above.
  check.checked = CheckedChip{std::move(entry), std::move(chip)};
  return check;
}

}  // namespace chipbench
