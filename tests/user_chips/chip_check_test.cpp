// SPDX-License-Identifier: GPL-3.0-or-later
// Each check of a chips file's entry, one entry at a time: what is accepted becomes the record
// it says, anything else is refused with the line and reason of each thing wrong.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "chipbench/texts/current_language.h"
#include "chipbench/user_chips/chips_file.h"
#include "chipbench/user_chips/chips_file_writer.h"

namespace chipbench {
namespace {

using Problems = std::vector<std::pair<int, TextKey>>;  // line, reason

// Runs texts of chips files through ReadChipsText and compares the chips it keeps and the problems
// it reports. A table covers one rule per row as pairs of line and reason; the tests after it look
// at the finished records, at good entries around a bad one, at the problem texts in two
// languages, and at the writer, whose output must read back as the same entry. The reader returns
// chips and problems side by side, so a refused entry does not stop the rest.
struct EntryCase {
  const char* name;
  const char* text;
  Problems problems;  // none: accepted
};

const EntryCase kEntries[] = {
    // Accepted, with every setting.
    {"a 1.8 V flash", "[W25Q64JW]\nlike = W25Q64\njedec = EF6017\nsize = 8M\nvoltage = 1.8\n", {}},
    {"like by its first word", "[24C02X]\nlike = 24c02\nsize = 256\n", {}},
    {"all settings",
     "[MX X]\nlike=W25Q64\njedec=C22537\nshort-id=C236\nsize=16M\nvoltage=3.3\n"
     "family=flash mx25\n",
     {}},
    {"a smaller 24C00", "[24C00S]\nlike = 24C00\nsize = 64\n", {}},
    {"a 93C86 of its size", "[93C86X]\nlike = 93C86 (5V)\nsize = 2K\nvoltage = 5\n", {}},
    {"the most 16-bit blocks", "[24BIG]\nlike = 24C1024\nsize = 8388480\n", {}},
    {"a name beside a single-word one", "[W25Q64 clone]\nlike = W25Q64\nsize = 8M\n", {}},
    {"comments and blanks", "; mine\n[X1]  ; the first\n  like = W25Q64 ; as\n\nsize = 1M\n", {}},
    // The name.
    {"a catalogue name",
     "[W25Q64]\nlike = W25Q64\nsize = 8M\n",
     {{1, TextKey::CHIPS_ERR_NAME_TAKEN}}},
    {"a catalogue name in other case",
     "[w25q64]\nlike = W25Q64\nsize = 8M\n",
     {{1, TextKey::CHIPS_ERR_NAME_TAKEN}}},
    {"a catalogue chip's first word",
     "[24C02]\nlike = 24C02\nsize = 256\n",
     {{1, TextKey::CHIPS_ERR_NAME_TAKEN}}},
    {"sharing a catalogue chip's first word",
     "[24C02 clone]\nlike = 24C02\nsize = 256\n",
     {{1, TextKey::CHIPS_ERR_NAME_FIRST_WORD}}},
    {"auto", "[Auto]\nlike = W25Q64\nsize = 8M\n", {{1, TextKey::CHIPS_ERR_NAME_AUTO}}},
    {"a blank at the start",
     "[ X]\nlike = W25Q64\nsize = 8M\n",
     {{1, TextKey::CHIPS_ERR_NAME_FORM}}},
    {"two blanks", "[A  B]\nlike = W25Q64\nsize = 8M\n", {{1, TextKey::CHIPS_ERR_NAME_FORM}}},
    {"a sign", "[A;B]\nlike = W25Q64\nsize = 8M\n", {{1, TextKey::CHIPS_ERR_NAME_FORM}}},
    {"empty", "[]\nlike = W25Q64\nsize = 8M\n", {{1, TextKey::CHIPS_ERR_NAME_FORM}}},
    {"41 characters",
     "[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDE]\nlike = W25Q64\nsize = 8M\n",
     {{1, TextKey::CHIPS_ERR_NAME_FORM}}},
    // The settings.
    {"like missing", "[X]\nsize = 8M\n", {{1, TextKey::CHIPS_ERR_MISSING}}},
    {"size missing", "[X]\nlike = W25Q64\n", {{1, TextKey::CHIPS_ERR_MISSING}}},
    {"an unknown setting",
     "[X]\nlike = W25Q64\nsise = 8M\n",
     {{1, TextKey::CHIPS_ERR_MISSING}, {3, TextKey::CHIPS_ERR_UNKNOWN_SETTING}}},
    {"a setting twice",
     "[X]\nlike = W25Q64\nsize = 8M\nsize = 4M\n",
     {{4, TextKey::CHIPS_ERR_REPEATED_SETTING}}},
    {"like no chip", "[X]\nlike = W99Q99\nsize = 8M\n", {{2, TextKey::CHIPS_ERR_LIKE_UNKNOWN}}},
    {"like chips of two types",
     "[X]\nlike = 93C46\nsize = 128\n",
     {{2, TextKey::CHIPS_ERR_LIKE_AMBIGUOUS}}},
    // IDs.
    {"a short JEDEC ID",
     "[X]\nlike = W25Q64\njedec = EF60\nsize = 8M\n",
     {{3, TextKey::CHIPS_ERR_JEDEC_FORM}}},
    {"a JEDEC ID that is no hex",
     "[X]\nlike = W25Q64\njedec = EF60G7\nsize = 8M\n",
     {{3, TextKey::CHIPS_ERR_JEDEC_FORM}}},
    {"no chip's JEDEC ID",
     "[X]\nlike = W25Q64\njedec = FFFFFF\nsize = 8M\n",
     {{3, TextKey::CHIPS_ERR_JEDEC_FORM}}},
    {"a JEDEC ID on an EEPROM",
     "[X]\nlike = 24C02\njedec = EF6017\nsize = 256\n",
     {{3, TextKey::CHIPS_ERR_JEDEC_TYPE}}},
    {"a JEDEC ID on an AT25F",
     "[X]\nlike = AT25F512\njedec = 1F6501\nsize = 64K\n",
     {{3, TextKey::CHIPS_ERR_JEDEC_TYPE}}},
    {"a short ID of five digits",
     "[X]\nlike = W25Q64\nshort-id = EF160\nsize = 8M\n",
     {{3, TextKey::CHIPS_ERR_SHORT_ID_FORM}}},
    {"no chip's short ID",
     "[X]\nlike = W25Q64\nshort-id = 0000\nsize = 8M\n",
     {{3, TextKey::CHIPS_ERR_SHORT_ID_FORM}}},
    {"a short ID on an EEPROM",
     "[X]\nlike = 25040\nshort-id = EF16\nsize = 512\n",
     {{3, TextKey::CHIPS_ERR_SHORT_ID_TYPE}}},
    // Sizes.
    {"a size of no number", "[X]\nlike = W25Q64\nsize = 8G\n", {{3, TextKey::CHIPS_ERR_SIZE_FORM}}},
    {"a size of 0", "[X]\nlike = W25Q64\nsize = 0M\n", {{3, TextKey::CHIPS_ERR_SIZE_FORM}}},
    {"a size with a blank",
     "[X]\nlike = W25Q64\nsize = 8 M\n",
     {{3, TextKey::CHIPS_ERR_SIZE_FORM}}},
    {"flash over 16 MiB", "[X]\nlike = W25Q64\nsize = 32M\n", {{3, TextKey::CHIPS_ERR_SIZE_LARGE}}},
    {"flash of part of a page",
     "[X]\nlike = W25Q64\nsize = 1000\n",
     {{3, TextKey::CHIPS_ERR_SIZE_UNIT}}},
    {"a size of twenty digits",
     "[X]\nlike = W25Q64\nsize = 99999999999999999999\n",
     {{3, TextKey::CHIPS_ERR_SIZE_LARGE}}},
    {"past the 16-bit block count",
     "[X]\nlike = 24C1024\nsize = 8M\n",
     {{3, TextKey::CHIPS_ERR_SIZE_LARGE}}},
    {"25xxx past the 16-bit block count",
     "[X]\nlike = 25512\nsize = 16M\n",
     {{3, TextKey::CHIPS_ERR_SIZE_LARGE}}},
    {"part of a block", "[X]\nlike = 24C02\nsize = 64\n", {{3, TextKey::CHIPS_ERR_SIZE_UNIT}}},
    {"past a 93C46's address",
     "[X]\nlike = 93C46 (5V)\nsize = 256\n",
     {{3, TextKey::CHIPS_ERR_SIZE_LARGE}}},
    {"past a 93C86's address",
     "[X]\nlike = 93C86 (5V) 16-bit\nsize = 4K\n",
     {{3, TextKey::CHIPS_ERR_SIZE_LARGE}}},
    // Supply and family.
    {"a voltage of none of the three",
     "[X]\nlike = W25Q64\nsize = 8M\nvoltage = 2.5\n",
     {{4, TextKey::CHIPS_ERR_VOLTAGE_FORM}}},
    {"1.8 V on a 5 V type",
     "[X]\nlike = 24C02\nsize = 256\nvoltage = 1.8\n",
     {{4, TextKey::CHIPS_ERR_VOLTAGE_TYPE}}},
    {"5 V flash",
     "[X]\nlike = W25Q64\nsize = 8M\nvoltage = 5V\n",
     {{4, TextKey::CHIPS_ERR_VOLTAGE_TYPE}}},
    {"no family",
     "[X]\nlike = W25Q64\nsize = 8M\nfamily = Flash XY25\n",
     {{4, TextKey::CHIPS_ERR_FAMILY_UNKNOWN}}},
    {"a family of EEPROMs for flash",
     "[X]\nlike = W25Q64\nsize = 8M\nfamily = Eeprom 24...\n",
     {{4, TextKey::CHIPS_ERR_FAMILY_KIND}}},
    {"a family of other EEPROMs",
     "[X]\nlike = 25040\nsize = 512\nfamily = Eeprom 24\n",
     {{4, TextKey::CHIPS_ERR_FAMILY_KIND}}},
    // Lines that are no settings.
    {"a line of no setting",
     "[X]\nlike = W25Q64\nsize 8M\nsize = 8M\n",
     {{3, TextKey::CHIPS_ERR_BAD_LINE}}},
    {"a value over two lines",
     "[X]\nlike = W25Q64\nsize = 8M\n  more\n",
     {{4, TextKey::CHIPS_ERR_CONTINUATION}}},
    {"a setting before any chip",
     "size = 8M\n[X]\nlike = W25Q64\nsize = 8M\n",
     {{1, TextKey::CHIPS_ERR_OUTSIDE}}},
    {"a chip twice",
     "[X]\nlike = W25Q64\nsize = 8M\n[x]\nlike = W25Q32\nsize = 4M\n",
     {{4, TextKey::CHIPS_ERR_REPEATED_CHIP}}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// EntryCase. Failure messages then show the row's name, not the struct's contents.
void PrintTo(const EntryCase& entry, std::ostream* out) {
  *out << entry.name;
}

// Ties the row type to GetParam(). The plain tests below may use the same suite name, because the
// instantiated suite runs as Entries/EntryCheck.
class EntryCheck : public testing::TestWithParam<EntryCase> {};

// Reads one row's text and checks three things: the problems match in number, order, line and
// reason; each names the file and has a text to show; and the number of chips kept fits the
// problems.
TEST_P(EntryCheck, AcceptsOrSaysWhatIsWrongWhere) {
  const EntryCase& c = GetParam();
  const ChipsFileRead read = ReadChipsText(c.text, "/c/chips.conf", ChipOrigin::UserFile);
  Problems found;
  for (const UserChipProblem& problem : read.problems) {
    found.emplace_back(problem.line, problem.reason);
    EXPECT_EQ(problem.file, "/c/chips.conf");
    EXPECT_FALSE(UserChipProblemText(problem).empty());
  }
  EXPECT_EQ(found, c.problems);
  // A problem of one chip refuses it; a chip described twice keeps its first description.
  const std::size_t accepted = c.problems.empty() ? 1 : 0;
  // Two reasons leave a good chip behind. After a setting outside any section, the [X] that
  // follows is complete; with [X] and then [x], the names count as equal and the first stays. Only
  // the first problem is looked at, so a new row with several problems must list such a reason
  // first for one chip to be expected.
  const bool firstStays =
      !c.problems.empty() && (c.problems[0].second == TextKey::CHIPS_ERR_REPEATED_CHIP ||
                              c.problems[0].second == TextKey::CHIPS_ERR_OUTSIDE);
  EXPECT_EQ(read.chips.size(), firstStays ? 1 : accepted);
}

// GoogleTest takes only letters, digits and underscores in a parameter's name, so "a 1.8 V flash"
// becomes "a_1_8_V_flash". The results must also be unique: two rows whose names differ only in
// signs or blanks would clash.
std::string CaseName(const testing::TestParamInfo<EntryCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    // isalnum is undefined for negative values, which a plain char may hold, hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Entries, EntryCheck, testing::ValuesIn(kEntries), CaseName);

// Reads three entries from one text and follows each setting into its record, including what a
// record holds when a setting is left out.
TEST(EntryCheck, AcceptedEntriesBecomeTheirRecords) {
  const ChipsFileRead read = ReadChipsText(
      "[W25Q64JW]\nlike = W25Q64\njedec = EF6017\nsize = 8M\nvoltage = 1.8\n"
      "[24 small]\nlike = 24c00\nsize = 64\n"
      "[MX X]\nlike = W25Q64\nshort-id = C236\nsize = 1536K\nfamily = flash mx25\n",
      "/c/chips.conf", ChipOrigin::SystemFile);
  // These two stop the test, because the lines below index the chips.
  ASSERT_TRUE(read.problems.empty());
  ASSERT_EQ(read.chips.size(), 3U);
  const UserChip& flash = read.chips[0].chip;
  EXPECT_EQ(flash.name, "W25Q64JW");
  EXPECT_EQ(flash.family, 16);
  EXPECT_EQ(flash.record.size, 8 * kMB);
  EXPECT_EQ(flash.record.jedecId, 0xEF6017U);
  // An entry without a short-id setting has 0 here, a value the reader refuses when it is written
  // out.
  EXPECT_EQ(flash.record.shortId, 0);
  EXPECT_EQ(flash.record.chipType, 4);
  EXPECT_EQ(flash.record.eraseTicks, 800);
  EXPECT_TRUE(flash.record.runsAt1V8);
  EXPECT_EQ(flash.origin, ChipOrigin::SystemFile);
  EXPECT_EQ(flash.file, "/c/chips.conf");
  EXPECT_EQ(flash.line, 1);
  // The entry keeps the catalogue's spelling of the chip it is like, not the user's: "24c00" in
  // the second entry becomes "24C00 (5V)".
  EXPECT_EQ(read.chips[0].entry.like, "W25Q64");
  const UserChip& small = read.chips[1].chip;
  EXPECT_EQ(small.family, 1);
  EXPECT_EQ(small.record.chipType, 10);
  EXPECT_EQ(small.record.size, 64U);
  EXPECT_EQ(read.chips[1].entry.like, "24C00 (5V)");
  const UserChip& listed = read.chips[2].chip;
  // The family was written "flash mx25", so its name is matched without regard to case.
  EXPECT_EQ(listed.family, 10);
  EXPECT_EQ(listed.record.shortId, 0xC236);
  // 1536K is no whole number of megabytes, so the label stays in KB.
  EXPECT_EQ(listed.record.sizeLabel.view(), "1536 KB");
  EXPECT_EQ(listed.line, 9);
  EXPECT_FALSE(listed.record.runsAt1V8);
}

// One bad entry among good ones: the good ones stand, the bad one is said with its file and
// line.
TEST(EntryCheck, OneBadEntryAmongGoodOnes) {
  const ChipsFileRead read = ReadChipsText(
      "[A1]\nlike = W25Q64\nsize = 8M\n\n[B2]\nlike = W25Q64\nsize = 32M\n\n"
      "[C3]\nlike = 25040\nsize = 512\n",
      "/etc/chipbench/chips.conf", ChipOrigin::SystemFile);
  ASSERT_EQ(read.chips.size(), 2U);
  EXPECT_EQ(read.chips[0].chip.name, "A1");
  EXPECT_EQ(read.chips[1].chip.name, "C3");
  ASSERT_EQ(read.problems.size(), 1U);
  EXPECT_EQ(read.problems[0].chip, "B2");
  // The text is made when it is asked for, in the language current at that moment, so the language
  // is set first.
  SetCurrentLanguage(Language::English);
  EXPECT_EQ(UserChipProblemText(read.problems[0]),
            "/etc/chipbench/chips.conf:7: B2: size 32M is more than the commands of W25Q64 can "
            "reach: at most 16777216 bytes");
  // The refused B2 still counts as a section, though it is not among the chips.
  EXPECT_EQ(read.sections.size(), 3U);
}

// The file is read once and its problem turned into text under two languages, which works because
// a problem holds a reason and not a finished sentence.
TEST(EntryCheck, ProblemsInTheCurrentLanguage) {
  const ChipsFileRead read =
      ReadChipsText("[X]\nlike = W99\nsize = 8M\n", "f.conf", ChipOrigin::UserFile);
  ASSERT_EQ(read.problems.size(), 1U);
  SetCurrentLanguage(Language::German);
  EXPECT_EQ(UserChipProblemText(read.problems[0]),
            "f.conf:2: X: like = W99 nennt keinen Speicher "
            "des Katalogs");
  // The chosen language stays in force after the call, so German has to be switched off again for
  // the English text below.
  SetCurrentLanguage(Language::English);
  // Without a file name the line number goes as well: the text starts at the chip's name, with no
  // "2:" before it.
  UserChipProblem noFile = read.problems[0];
  noFile.file.clear();
  EXPECT_EQ(UserChipProblemText(noFile), "X: like = W99 names no chip of the catalogue");
}

// What the writer writes reads back as the entry it was made from.
TEST(ChipSection, ReadsBackAsItsEntry) {
  // The texts use spellings the writer need not repeat, such as 8192K for 8M or 1.8V for 1.8. That
  // is why the two entries are compared and not the two texts.
  for (const char* text :
       {"[W25Q64JW]\nlike = w25q64\njedec = ef6017\nsize = 8192K\nvoltage = 1.8V\n",
        "[T]\nlike = 24C00\nsize = 16\n",
        "[MX X]\nlike=W25Q64\nshort-id=C236\nsize=1536k\nfamily=Flash MX25\n"}) {
    const ChipsFileRead first = ReadChipsText(text, "a", ChipOrigin::UserFile);
    ASSERT_EQ(first.chips.size(), 1U) << text;
    const std::string written = ChipSectionText(first.chips[0].entry);
    const ChipsFileRead again = ReadChipsText(written, "a", ChipOrigin::UserFile);
    ASSERT_EQ(again.chips.size(), 1U) << written;
    EXPECT_EQ(again.chips[0].entry, first.chips[0].entry) << written;
  }
  // A round trip alone would not notice a change in layout, so one section is compared letter by
  // letter. The short ID and family are left unset and get no line.
  UserChipEntry entry;
  entry.name = "W25Q64JW";
  entry.like = "W25Q64";
  entry.size = 8 * kMB;
  entry.jedec = 0xEF6017;
  entry.voltage = ChipVoltage::V1_8;
  EXPECT_EQ(ChipSectionText(entry),
            "[W25Q64JW]\nlike = W25Q64\njedec = EF6017\nsize = 8M\nvoltage = 1.8\n");
}

}  // namespace
}  // namespace chipbench
