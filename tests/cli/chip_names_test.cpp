// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/chip_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace chipbench;
using namespace chipbench::cli;

std::vector<std::string> Names(const std::vector<ChipLocation>& chips) {
  std::vector<std::string> names;
  for (const ChipLocation& at : chips) names.push_back(displayName(chipAt(at)));
  return names;
}

TEST(MatchChipName, TakesTheWholeNameOrTheFirstWordInAnyCase) {
  const struct {
    const char* query;
    std::vector<std::string> found;
  } cases[] = {
      {"W25Q64", {"W25Q64"}},
      {"w25q64", {"W25Q64"}},
      {"24c02", {"24C02 (5V)"}},
      {"24C02  (5v)", {"24C02 (5V)"}},
      {"24C02 (5v)", {"24C02 (5V)"}},
      {" 93C46\t (5V)  ", {"93C46 (5V)"}},
      {"93C46  (5V)  16-bit", {"93C46 (5V) 16-bit"}},
      {"  ", {}},
      {"93C46", {"93C46 (5V)", "93C46 (5V) 16-bit"}},
      {"93c46 (5V) 16-BIT", {"93C46 (5V) 16-bit"}},
      {"W25Q6", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(MatchChipName(c.query)), c.found) << c.query;
  }
}

// The catalogue's names hold runs of blanks; what list prints must find the chip again.
TEST(ChipsContaining, ComparesBlanksAndCaseAlike) {
  const struct {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"24C02 (5V)", {"24C02 (5V)"}},
      {"24c02  (5", {"24C02 (5V)"}},
      {"93C46  (5V) 16", {"93C46 (5V) 16-bit"}},
      {"(5v) 16-BIT",
       {"93C46 (5V) 16-bit", "93C56 (5V) 16-bit", "93C66 (5V) 16-bit", "93C86 (5V) 16-bit"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(ChipsContaining(c.text)), c.found) << c.text;
  }
}

TEST(IsAutomatic, TakesAutoInAnyCase) {
  for (const char* name : {"auto", "AUTO", "Auto", " auto "})
    EXPECT_TRUE(IsAutomatic(name)) << name;
  for (const char* name : {"", "aut", "auto2", "a uto"}) EXPECT_FALSE(IsAutomatic(name)) << name;
}

TEST(ChipsContaining, FiltersByAnyPartOfTheName) {
  EXPECT_EQ(ChipsContaining("").size(), 215U);
  EXPECT_EQ(Names(ChipsContaining("q12")), (std::vector<std::string>{"EN25Q128", "W25Q128"}));
  EXPECT_EQ(Names(ChipsContaining("16-BIT")).size(), 4U);
  EXPECT_TRUE(ChipsContaining("zz").empty());
}

// Typed names that match no chip, as users type them: a swapped pair of digits, a suffix of the
// maker's, a prefix letter of the maker's, a cut-off name; and names far from every chip.
TEST(SuggestChips, NearestNamesByStemAndByEditDistance) {
  const struct {
    const char* query;
    std::vector<std::string> suggested;
  } cases[] = {
      {"W25Q46", {"W25Q64"}},
      {"w25q64fv", {"W25Q64"}},
      {"MX25L6405D", {"MX25L6405"}},
      {"M95040", {"95040"}},
      {"AT24C02", {"24C02 (5V)"}},
      {"W25Q6", {"W25Q64"}},
      {"24c02 (5", {"24C02 (5V)"}},
      {"25050", {"25010", "25020", "25040", "25080"}},
      {"SST25VF04B", {"SST25VF040B"}},
      {"W99Q99", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Names(SuggestChips(c.query)), c.suggested) << c.query;
  }
}

// A short stem is in many names: a few are named, not the catalogue.
TEST(SuggestChips, AreAFew) {
  for (const char* query : {"EN25", "25", "x"}) {
    const auto suggested = SuggestChips(query);
    EXPECT_FALSE(suggested.empty()) << query;
    EXPECT_LE(suggested.size(), kMostSuggestions) << query;
  }
}

}  // namespace
