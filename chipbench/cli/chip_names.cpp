#include "chipbench/cli/chip_names.h"

#include <algorithm>
#include <cctype>

namespace chipbench::cli {

namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

template <typename Predicate>
std::vector<ChipLocation> ChipsWhere(Predicate matches) {
  std::vector<ChipLocation> found;
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto chips = familyChips(family);
    for (std::size_t position = 0; position < chips.size(); ++position) {
      if (matches(chips[position])) found.push_back({family, static_cast<int>(position)});
    }
  }
  return found;
}

}  // namespace

std::string ChipName(const ChipRecord& record) {
  std::string name;
  for (const char c : record.name) {
    if (c == ' ' && (name.empty() || name.back() == ' ')) continue;
    name += c;
  }
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

std::vector<ChipLocation> MatchChipName(std::string_view query) {
  const std::string wanted = Lower(query);
  auto found = ChipsWhere([&](const ChipRecord& r) { return Lower(ChipName(r)) == wanted; });
  if (!found.empty()) return found;
  return ChipsWhere([&](const ChipRecord& r) {
    const std::string name = Lower(ChipName(r));
    return name.substr(0, name.find(' ')) == wanted;
  });
}

std::vector<ChipLocation> ChipsContaining(std::string_view text) {
  const std::string wanted = Lower(text);
  return ChipsWhere(
      [&](const ChipRecord& r) { return Lower(r.name).find(wanted) != std::string::npos; });
}

}  // namespace chipbench::cli
