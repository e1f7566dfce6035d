#include "chipbench/cli/chip_names.h"

#include <algorithm>
#include <cctype>

namespace chipbench::cli {

namespace {

// Lower case, blanks cut at both ends and each run of them made one space: the form in which
// names and queries are compared.
std::string Comparable(std::string_view text) {
  std::string plain;
  for (const char c : text) {
    if (c == ' ' || c == '\t') {
      if (!plain.empty() && plain.back() != ' ') plain += ' ';
    } else {
      plain += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
  }
  if (!plain.empty() && plain.back() == ' ') plain.pop_back();
  return plain;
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

bool IsAutomatic(std::string_view query) {
  return Comparable(query) == "auto";
}

std::vector<ChipLocation> MatchChipName(std::string_view query) {
  const std::string wanted = Comparable(query);
  if (wanted.empty()) return {};
  auto found = ChipsWhere([&](const ChipRecord& r) { return Comparable(r.name) == wanted; });
  if (!found.empty()) return found;
  return ChipsWhere([&](const ChipRecord& r) {
    const std::string name = Comparable(r.name);
    return name.substr(0, name.find(' ')) == wanted;
  });
}

std::vector<ChipLocation> ChipsContaining(std::string_view text) {
  const std::string wanted = Comparable(text);
  return ChipsWhere(
      [&](const ChipRecord& r) { return Comparable(r.name).find(wanted) != std::string::npos; });
}

}  // namespace chipbench::cli
