// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "chipbench/catalogue/catalogue.h"

namespace chipbench {
namespace {

TEST(Catalogue, FamiliesAndCounts) {
  const int expected[kFamilyCount] = {0, 12, 10, 8, 13, 18, 46, 7, 18, 7, 15, 6, 8, 6, 7, 13, 21};
  std::size_t total = 0;
  for (int family = 0; family < kFamilyCount; ++family) {
    EXPECT_EQ(familyChips(family).size(), static_cast<std::size_t>(expected[family])) << family;
    total += familyChips(family).size();
  }
  EXPECT_EQ(total, 215U);
  EXPECT_EQ(familyLabel(0), "Unknown");
  EXPECT_EQ(familyLabel(1), "Eeprom 24...");
  EXPECT_EQ(familyLabel(16), "Flash W25...");
  EXPECT_TRUE(familyChips(0).empty());
}

// One walk over every chip: the derived columns follow their rules and the type codes are
// ones the operations know.
TEST(Catalogue, EveryChipIsConsistent) {
  const std::set<int> knownTypes{3, 4, 5, 6, 10, 11, 12, 20, 21, 22, 23, 30, 31, 32, 35, 36, 37};
  std::set<std::string_view> names;
  for (int family = 1; family < kFamilyCount; ++family) {
    for (const ChipRecord& chip : familyChips(family)) {
      EXPECT_TRUE(names.insert(chip.name).second) << "duplicate " << chip.name;
      EXPECT_TRUE(knownTypes.count(chip.chipType)) << chip.name;
      EXPECT_EQ(isFlashType(chip.chipType), family >= 5) << chip.name;
      if (isFlashType(chip.chipType)) {
        EXPECT_EQ(chip.size % (64 * kKB), 0U) << chip.name;
        EXPECT_EQ(chip.eraseTicks, chip.size <= 512 * kKB ? 50 : chip.size / kMB * 100);
      } else {
        EXPECT_EQ(chip.eraseTicks, 25) << chip.name;
        EXPECT_TRUE(chip.size == 16 || chip.size % 128 == 0) << chip.name;
      }
      EXPECT_LE(chip.jedecId, 0xFFFFFFU) << chip.name;
    }
  }
}

TEST(Catalogue, NamesAndLabelsAsListed) {
  struct Case {
    ChipLocation at;
    std::string_view name, label;
    std::uint16_t ticks;
  };
  for (const Case& c :
       {Case{{1, 0}, "24C00  (5V)", "16 B", 25}, Case{{1, 11}, "24C1024  (5V)", "128 KB", 25},
        Case{{3, 1}, "93C46  (5V) 16-bit", "128 B", 25}, Case{{5, 12}, "AT25F512", "64 KB", 50},
        Case{{6, 4}, "EN25B80", "1 MB", 100}, Case{{16, 12}, "W25Q128", "16 MB", 1600},
        Case{{15, 9}, "SST25VF040B", "512 KB", 50}}) {
    const ChipRecord& chip = chipAt(c.at);
    EXPECT_EQ(chip.name, c.name);
    EXPECT_EQ(chip.sizeLabel.view(), c.label) << c.name;
    EXPECT_EQ(chip.eraseTicks, c.ticks) << c.name;
  }
}

TEST(Catalogue, LargestChipSizesTheBuffers) {
  EXPECT_EQ(maxChipSize(), 16777216U);
}

TEST(FindByJedec, FirstMatchWins) {
  struct Case {
    std::uint8_t a, b, c;
    std::optional<ChipLocation> at;
  };
  for (const Case& c :
       {Case{0xEF, 0x40, 0x17, ChipLocation{16, 11}}, Case{0x1F, 0x47, 0x01, ChipLocation{5, 9}},
        Case{0x1C, 0x20, 0x10, ChipLocation{6, 0}},   // EN25B05, not EN25P05
        Case{0x1C, 0x30, 0x14, ChipLocation{6, 12}},  // EN25D80, not EN25Q80
        Case{0xC2, 0x20, 0x14, ChipLocation{10, 4}},  // MX25L8005
        Case{0xFF, 0xFF, 0xFF, std::nullopt}, Case{0x00, 0x00, 0x00, std::nullopt}}) {
    EXPECT_EQ(findByJedec(c.a, c.b, c.c), c.at) << int{c.a} << " " << int{c.b} << " " << int{c.c};
  }
}

TEST(FindByShortId, FirstMatchWins) {
  struct Case {
    std::uint16_t id;
    std::optional<ChipLocation> at;
  };
  for (const Case& c : {Case{0xBF8D, ChipLocation{15, 9}}, Case{0xEF11, ChipLocation{16, 1}},
                        Case{0xEF16, ChipLocation{16, 11}}, Case{0xBF49, ChipLocation{15, 0}},
                        Case{0xC213, ChipLocation{10, 4}}, Case{0xFFFF, std::nullopt},
                        Case{0x0000, std::nullopt}}) {
    EXPECT_EQ(findByShortId(c.id), c.at) << std::hex << c.id;
  }
}

// A user's chips are listed after the built-in ones of their families, found by their IDs
// ahead of them, the user's own file ahead of the machine's, and gone when none are installed.
class UserChips : public testing::Test {
 protected:
  static UserChip Added(std::string name, int family, std::uint32_t size, std::uint32_t jedec,
                        std::uint16_t shortId, ChipOrigin origin, int line) {
    UserChip added;
    added.name = std::move(name);
    added.family = family;
    added.record = chip({}, size, jedec, shortId, 4);
    added.origin = origin;
    added.file = origin == ChipOrigin::UserFile ? "/home/u/chips.conf" : "/etc/chips.conf";
    added.line = line;
    return added;
  }
  void SetUp() override {
    std::vector<UserChip> chips;
    chips.push_back(Added("MX25U6435F", 10, 8 * kMB, 0xC22537, 0, ChipOrigin::SystemFile, 4));
    chips.push_back(Added("W25Q64JW", 16, 8 * kMB, 0xEF4017, 0xEF16, ChipOrigin::UserFile, 1));
    chips.push_back(Added("W25Q64 clone", 16, 8 * kMB, 0xEF4017, 0, ChipOrigin::SystemFile, 9));
    installUserChips(std::move(chips));
  }
  void TearDown() override { installUserChips({}); }
};

TEST_F(UserChips, ListedAfterTheBuiltInOnes) {
  ASSERT_EQ(familyChips(16).size(), 23U);
  ASSERT_EQ(familyChips(10).size(), 16U);
  EXPECT_EQ(familyChips(1).size(), 12U);
  EXPECT_EQ(chipAt({16, 21}).name, "W25Q64JW");
  EXPECT_EQ(chipAt({16, 22}).name, "W25Q64 clone");
  EXPECT_EQ(chipAt({10, 15}).name, "MX25U6435F");
  EXPECT_EQ(chipAt({16, 21}).sizeLabel.view(), "8 MB");
  EXPECT_EQ(chipAt({16, 11}).name, "W25Q64");
  EXPECT_EQ(catalogueFamilies()[16].chips.size(), 23U);
  EXPECT_EQ(builtInFamilies()[16].chips.size(), 21U);
}

TEST_F(UserChips, SayWhereTheyComeFrom) {
  struct Case {
    ChipLocation at;
    ChipOrigin origin;
    std::string_view file;
    int line;
  };
  for (const Case& c :
       {Case{{16, 21}, ChipOrigin::UserFile, "/home/u/chips.conf", 1},
        Case{{10, 15}, ChipOrigin::SystemFile, "/etc/chips.conf", 4},
        Case{{16, 20}, ChipOrigin::BuiltIn, "", 0}, Case{{16, 23}, ChipOrigin::BuiltIn, "", 0},
        Case{{0, 0}, ChipOrigin::BuiltIn, "", 0}}) {
    const ChipSource source = chipSource(c.at);
    EXPECT_EQ(source.origin, c.origin) << c.at.family << "/" << c.at.position;
    EXPECT_EQ(source.file, c.file);
    EXPECT_EQ(source.line, c.line);
  }
}

TEST_F(UserChips, FoundByTheirIdsFirst) {
  const std::vector<ChipLocation> both{{16, 21}, {16, 22}, {16, 11}};
  EXPECT_EQ(findAllByJedec(0xEF, 0x40, 0x17), both);
  EXPECT_EQ(findByJedec(0xEF, 0x40, 0x17), (ChipLocation{16, 21}));
  EXPECT_EQ(findAllByShortId(0xEF16), (std::vector<ChipLocation>{{16, 21}, {16, 11}, {16, 19}}));
  EXPECT_EQ(findByJedec(0xC2, 0x25, 0x37), (ChipLocation{10, 15}));
  EXPECT_TRUE(findAllByJedec(0, 0, 0).empty());
}

TEST_F(UserChips, GoneWhenNoneAreInstalled) {
  installUserChips({});
  EXPECT_EQ(familyChips(16).size(), 21U);
  EXPECT_EQ(findAllByJedec(0xEF, 0x40, 0x17), (std::vector<ChipLocation>{{16, 11}}));
  EXPECT_EQ(chipSource({16, 21}).origin, ChipOrigin::BuiltIn);
}

// A user's chip may have a size no built-in chip has.
TEST(ChipRecord, SizesOfAnyLength) {
  struct Case {
    std::uint32_t size;
    std::string_view label;
    std::uint16_t ticks;
  };
  for (const Case& c :
       {Case{768 * kKB, "768 KB", 100}, Case{1536 * kKB, "1536 KB", 200}, Case{100, "100 B", 50},
        Case{3000, "3000 B", 50}, Case{16 * kMB, "16 MB", 1600}}) {
    const ChipRecord record = chip("X", c.size, 0, 0, 4);
    EXPECT_EQ(record.sizeLabel.view(), c.label) << c.size;
    EXPECT_EQ(record.eraseTicks, c.ticks) << c.size;
  }
}

TEST(ComparableName, AnyCaseAndBlanks) {
  EXPECT_EQ(comparableName("  93C46  (5V)\t16-bit "), "93c46 (5v) 16-bit");
  EXPECT_EQ(comparableName(""), "");
}

}  // namespace
}  // namespace chipbench
