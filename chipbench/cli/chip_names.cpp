// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/chip_names.h"

#include <algorithm>

namespace chipbench::cli {

namespace {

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

// Edits in half steps: a swap of two neighbouring characters, the commonest slip, costs 1;
// a changed, missing or extra character 2.
std::size_t EditCost(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> cost(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) cost[i][0] = 2 * i;
  for (std::size_t j = 0; j <= b.size(); ++j) cost[0][j] = 2 * j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      std::size_t best = std::min(cost[i - 1][j], cost[i][j - 1]) + 2;
      best = std::min(best, cost[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 2));
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        best = std::min(best, cost[i - 2][j - 2] + 1);
      }
      cost[i][j] = best;
    }
  }
  return cost[a.size()][b.size()];
}

std::string FirstWord(const std::string& name) {
  return name.substr(0, name.find(' '));
}

}  // namespace

bool IsAutomatic(std::string_view query) {
  return comparableName(query) == "auto";
}

std::vector<ChipLocation> MatchChipName(std::string_view query) {
  const std::string wanted = comparableName(query);
  if (wanted.empty()) return {};
  auto found = ChipsWhere([&](const ChipRecord& r) { return comparableName(r.name) == wanted; });
  if (!found.empty()) return found;
  return ChipsWhere([&](const ChipRecord& r) {
    const std::string name = comparableName(r.name);
    return name.substr(0, name.find(' ')) == wanted;
  });
}

std::vector<ChipLocation> SuggestChips(std::string_view query) {
  constexpr std::size_t kTwoEdits = 4;
  const std::string wanted = comparableName(query);
  if (wanted.empty()) return {};
  const auto distance = [&](const ChipRecord& r) {
    const std::string name = comparableName(r.name);
    return std::min(EditCost(wanted, name), EditCost(wanted, FirstWord(name)));
  };
  auto found = ChipsWhere([&](const ChipRecord& r) {
    const std::string name = comparableName(r.name);
    const std::string word = FirstWord(name);
    return wanted.starts_with(word) || wanted.ends_with(word) ||
           name.find(wanted) != std::string::npos;
  });
  if (found.empty()) {
    std::size_t nearest = kTwoEdits;
    for (const ChipLocation& at : ChipsWhere([](const ChipRecord&) { return true; })) {
      nearest = std::min(nearest, distance(chipAt(at)));
    }
    found = ChipsWhere([&](const ChipRecord& r) { return distance(r) <= nearest; });
  }
  std::stable_sort(found.begin(), found.end(), [&](const ChipLocation& a, const ChipLocation& b) {
    return distance(chipAt(a)) < distance(chipAt(b));
  });
  if (found.size() > kMostSuggestions) found.resize(kMostSuggestions);
  return found;
}

std::vector<ChipLocation> ChipsContaining(std::string_view text) {
  const std::string wanted = comparableName(text);
  return ChipsWhere([&](const ChipRecord& r) {
    return comparableName(r.name).find(wanted) != std::string::npos;
  });
}

}  // namespace chipbench::cli
