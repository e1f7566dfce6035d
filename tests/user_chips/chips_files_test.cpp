// SPDX-License-Identifier: GPL-3.0-or-later
// The two chips files together, in a scratch folder of the test's own: where they are, which
// chip wins by name, what is installed in the catalogue, and a chip added to the user's file
// with every other byte of it kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chipbench/user_chips/chips_file.h"
#include "chipbench/user_chips/user_chips.h"
#include "tests/support/environment_map.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so that line endings arrive untranslated, which the byte for byte
// comparisons need. A file that cannot be opened reads as an empty string.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Makes the parent folders first, since an output stream does not create them, and replaces what
// the file held. The temporary stream closes at the end of its statement, so the text is on disk
// when this returns.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class ChipsFiles : public testing::Test {
 protected:
  ChipsFiles()
      : environment_(testsupport::EnvironmentOf(
            {{"HOME", (scratch_.path() / "home").string()},
             {kSystemConfigVariable, (scratch_.path() / "etc").string()}})) {}
  // The catalogue is shared by the whole program and outlives a test. Installing an empty list
  // keeps one test's chips from being found by the next.
  ~ChipsFiles() override { installUserChips({}); }

  [[nodiscard]] fs::path systemFile() const { return scratch_.path() / "etc/chips.conf"; }
  // Follows from HOME alone, because the fixture's environment sets no XDG_CONFIG_HOME.
  [[nodiscard]] fs::path userFile() const {
    return scratch_.path() / "home/.config/chipbench/chips.conf";
  }

  // Must stay declared before environment_, whose initializer already asks it for its path.
  testsupport::ScratchFolder scratch_;
  d2xx::Environment environment_;
};

TEST_F(ChipsFiles, WhereTheyAre) {
  const ChipsFilePaths paths = ChipsFilesInForce(environment_);
  EXPECT_EQ(paths.system, systemFile().string());
  EXPECT_EQ(paths.user, userFile().string());
  // XDG_CONFIG_HOME takes the place of HOME's .config folder. A relative system folder is not
  // accepted, so the built-in /etc/chipbench is used.
  const ChipsFilePaths plain = ChipsFilesInForce(testsupport::EnvironmentOf(
      {{"XDG_CONFIG_HOME", "/x/config"}, {kSystemConfigVariable, "relative/etc"}}));
  EXPECT_EQ(plain.system, "/etc/chipbench/chips.conf");
  EXPECT_EQ(plain.user, "/x/config/chipbench/chips.conf");
}

// The machine's file and the user's describe chips of the same names: the user's wins, good or
// bad, and the machine's problems of a chip the user describes are not the user's to mend.
TEST_F(ChipsFiles, TheUsersChipWinsByName) {
  WriteText(systemFile(),
            "[SHARED]\nlike = W25Q64\njedec = C84017\nsize = 8M\n"
            "[SYSTEM ONLY]\nlike = W25Q32\nsize = 4M\n"
            "[MENDED]\nlike = W25Q64\nsize = 64M\n"
            "[BROKEN]\nlike = W25Q64\nsize = 8M\n"
            "[SYSTEM BAD]\nlike = W99\nsize = 8M\n");
  WriteText(userFile(),
            "[shared]\nlike = W25Q64\njedec = EF6017\nsize = 8M\n"
            "[MENDED]\nlike = W25Q64\nsize = 16M\n"
            "[BROKEN]\nlike = W25Q64\nsize = 7\n");
  const UserChipsRead read = ReadUserChips(ChipsFilesInForce(environment_));
  std::vector<std::string> names;
  for (const UserChip& chip : read.chips) names.push_back(chip.name);
  // The machine's remaining chips come first, then the user's, each in file order. The lower-case
  // name shows that names match without regard to case and that the winner keeps its own spelling.
  ASSERT_EQ(names, (std::vector<std::string>{"SYSTEM ONLY", "shared", "MENDED"}));
  EXPECT_EQ(read.chips[1].record.jedecId, 0xEF6017U);
  EXPECT_EQ(read.chips[1].origin, ChipOrigin::UserFile);
  EXPECT_EQ(read.chips[2].record.size, 16 * kMB);
  // Three sections are bad, but MENDED's fault in the machine's file is dropped because the user
  // describes that chip. BROKEN gives no chip at all: the machine's good section does not stand in
  // for the user's bad one.
  ASSERT_EQ(read.problems.size(), 2U);
  EXPECT_EQ(read.problems[0].chip, "SYSTEM BAD");
  EXPECT_EQ(read.problems[0].file, systemFile().string());
  EXPECT_EQ(read.problems[1].chip, "BROKEN");
  EXPECT_EQ(read.problems[1].file, userFile().string());
}

TEST_F(ChipsFiles, InstalledInTheCatalogue) {
  WriteText(userFile(),
            "[W25Q64JW]\nlike = W25Q64\njedec = EF6017\nsize = 8M\nvoltage = 1.8\n"
            "[BAD]\nlike = W25Q64\nsize = 8\n");
  // A bad section costs only itself: W25Q64JW is installed while BAD is reported.
  const UserChipsLoad load = LoadUserChips(environment_);
  EXPECT_EQ(load.count, 1U);
  ASSERT_EQ(load.problems.size(), 1U);
  // The lookup takes the identifier byte by byte, so EF6017 becomes 0xEF, 0x60 and 0x17.
  const auto found = findByJedec(0xEF, 0x60, 0x17);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(chipAt(*found).name, "W25Q64JW");
  EXPECT_TRUE(chipAt(*found).runsAt1V8);
  EXPECT_EQ(UserChipSource(*found), userFile());
  EXPECT_EQ(UserChipSource({16, 11}), std::nullopt);
}

TEST_F(ChipsFiles, MissingOrUnreadable) {
  // No file has been written yet, and a missing file counts as no chips, not as a problem.
  EXPECT_EQ(LoadUserChips(environment_).count, 0U);
  EXPECT_TRUE(LoadUserChips(environment_).problems.empty());
  // A folder under the file's name exists but cannot be read as text. Unlike removed permissions,
  // this also fails for root.
  fs::create_directories(systemFile());
  const UserChipsLoad load = LoadUserChips(environment_);
  ASSERT_EQ(load.problems.size(), 1U);
  // The fault is in no particular line, hence 0.
  EXPECT_EQ(load.problems[0].line, 0);
  EXPECT_EQ(load.problems[0].reason, TextKey::CHIPS_ERR_UNREADABLE);
}

std::vector<ChipValue> Values(std::initializer_list<std::pair<const char*, const char*>> given) {
  std::vector<ChipValue> values;
  for (const auto& [key, value] : given) values.push_back({key, value, 0});
  return values;
}

// Every line and comment of the file stays byte for byte; the chip reads back; nothing is
// written for a chip refused.
TEST_F(ChipsFiles, AddKeepsTheFilesLines) {
  // The last line has no newline on purpose: adding a section has to end it first, or the new text
  // would run into the size.
  const std::string before = "; my chips\n[OLD]  ; kept\nlike = W25Q32 ; like this\nsize = 4M";
  WriteText(userFile(), before);
  const ChipAdded added = AddUserChip(
      "W25Q64JW",
      Values({{"like", "w25q64"}, {"jedec", "ef6017"}, {"size", "8M"}, {"voltage", "1.8"}}),
      environment_);
  EXPECT_TRUE(added.problems.empty());
  EXPECT_EQ(added.error, "");
  EXPECT_EQ(added.file, userFile().string());
  // Of the two newlines, the first ends the old last line and the second leaves a blank one. The
  // new values come out in upper case although they were given in lower case.
  EXPECT_EQ(ReadText(userFile()),
            before + "\n\n[W25Q64JW]\nlike = W25Q64\njedec = EF6017\nsize = 8M\nvoltage = 1.8\n");
  const ChipsFileRead read = ReadChipsFile(userFile().string(), ChipOrigin::UserFile);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.chips.size(), 2U);
  EXPECT_EQ(read.chips[1].chip.record.jedecId, 0xEF6017U);

  const std::string after = ReadText(userFile());
  // Only the case of the name differs from the chip just added, and that is enough to be a
  // duplicate.
  const ChipAdded again =
      AddUserChip("w25q64jw", Values({{"like", "W25Q64"}, {"size", "8M"}}), environment_);
  ASSERT_EQ(again.problems.size(), 1U);
  EXPECT_EQ(again.problems[0].reason, TextKey::CHIPS_ERR_ALREADY_ADDED);
  const ChipAdded bad =
      AddUserChip("NEW", Values({{"like", "W25Q64"}, {"size", "64M"}}), environment_);
  ASSERT_EQ(bad.problems.size(), 1U);
  EXPECT_EQ(bad.problems[0].reason, TextKey::CHIPS_ERR_SIZE_LARGE);
  // Compared after both refusals, so neither may have touched the file.
  EXPECT_EQ(ReadText(userFile()), after);
}

TEST_F(ChipsFiles, AddMakesTheFolderAndTheFile) {
  const ChipAdded added =
      AddUserChip("E1", Values({{"like", "25040"}, {"size", "1K"}}), environment_);
  EXPECT_TRUE(added.problems.empty());
  // In a new file the section starts at the first byte, with no blank line before it.
  EXPECT_EQ(ReadText(userFile()), "[E1]\nlike = 25040\nsize = 1K\n");
}

}  // namespace
}  // namespace chipbench
