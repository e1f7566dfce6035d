// SPDX-License-Identifier: GPL-3.0-or-later
// The chips files in the window: start-up's one message for the refused entries, the marked
// entries of the chip list with their file as the tooltip, Detect naming every match and asking
// the 1.8 V question by the short ID, and a chip Detect does not know added from its ID.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/window/window_texts.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/environment_map.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;
using testsupport::Shell;

// Each test writes chips files into a scratch home, starts a shell on an emulated programmer that
// reads them, and checks what the recording port kept: messages, list entries, tooltips, status
// texts and dialogs. The files must be written before the shell is built, because they are read at
// start-up. Answers and dialog entries are likewise queued before the command that asks for them.
// Where a test loops over cases with different files, it rewrites them and builds a new shell each
// time.
const char kMyQ64[] = "[MYQ64]\nlike = W25Q64\njedec = EF4017\nsize = 8M\n";
// Has the same JEDEC ID as MYQ64 and the catalogue's W25Q64, so one detected chip can match three
// entries.
const char kSysQ64[] = "[SYSQ64]\nlike = W25Q64\njedec = EF4017\nsize = 8M\n";
// A chip the catalogue does not know: an Adesto ID of 8 MiB on a chip without a short ID.
const char kUnknownChip[] = "devices=programmer,chip=AT25DF641,jedec=1F8917,fill=pattern";

// A home of the test's own with the user's and the machine's chips files.
class ChipsFilesWindow : public testing::Test {
 protected:
  // Opening a file for writing does not create its folders, so both must exist before the first
  // Write.
  ChipsFilesWindow() {
    fs::create_directories(userFile().parent_path());
    fs::create_directories(systemFile().parent_path());
  }

  [[nodiscard]] fs::path userFile() const { return home_.path() / "config/chipbench/chips.conf"; }
  [[nodiscard]] fs::path systemFile() const { return home_.path() / "etc/chips.conf"; }
  // Replaces what the file held, so an empty text clears the entries of an earlier case. Binary
  // mode keeps each newline a single byte, and the stream closes at the end of the statement,
  // before a shell can read the file.
  static void Write(const fs::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
  }
  // Reads in binary so the text can be compared byte for byte with what was written; a file that
  // cannot be opened gives an empty string.
  [[nodiscard]] std::string userText() const {
    std::ifstream in(userFile(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  [[nodiscard]] d2xx::Environment environment() const {
    return testsupport::EnvironmentOf(testsupport::FoldersUnder(home_.path()));
  }

  // Constructed before the constructor's body, which already needs its path. Each test gets a new
  // fixture and so a home of its own.
  testsupport::ScratchFolder home_;
};

// The entries of the chip list that carry the mark.
std::vector<std::string> Marked(const testsupport::RecordingPort& ui) {
  std::vector<std::string> marked;
  for (const std::string& entry : ui.comboItems.at(ControlId::ChipCombo)) {
    if (entry.ends_with(" *")) marked.push_back(entry);
  }
  return marked;
}

// A negative selection means no chip is chosen and gives an empty string. The mark stays part of
// the name, so a chip from a file reads as "MYQ64 *".
std::string SelectedChip(const testsupport::RecordingPort& ui) {
  const int at = ui.comboSelection.at(ControlId::ChipCombo);
  if (at < 0) return {};
  return ui.comboItems.at(ControlId::ChipCombo).at(static_cast<std::size_t>(at));
}

TEST_F(ChipsFilesWindow, StartUpListsEveryRefusedEntryInOneMessageAndTheOthersWork) {
  Write(systemFile(), std::string(kSysQ64) + "\n[SYSBAD]\nlike = W25Q64\nsize = 100\n");
  Write(userFile(),
        "; my bench\n[W25Q64JW]\nlike = W25Q64\njedec = EF6017\nsize = 8M\n"
        "voltage = 1.8\n\n[BAD1]\nlike = NOPE\nsize = 8M\n");
  Shell shell("devices=programmer", environment());

  ASSERT_EQ(shell.startUpMessages.size(), 1U);
  const Message& refused = shell.startUpMessages[0];
  EXPECT_EQ(refused.key, TextKey::MSG_CHIPS_REFUSED);
  EXPECT_EQ(refused.box, BoxKind::Warning);
  // Both files are reported in one text, the machine's entry before the user's, each with the line
  // at fault rather than the line of its heading.
  EXPECT_EQ(refused.text,
            "These entries of the chips files were refused; every other chip can be chosen:\n\n" +
                systemFile().string() +
                ":8: SYSBAD: size 100 is not a whole number of the 256-byte units the commands "
                "of W25Q64 count in\n\n" +
                userFile().string() + ":9: BAD1: like = NOPE names no chip of the catalogue");

  const ChipLocation good = testsupport::Locate("W25Q64JW");
  // The family comes first: it fills the chip list, and the position used below is an index into
  // that list.
  OnFamilySelected(shell.state, shell.ui, good.family);
  EXPECT_EQ(Marked(shell.ui), (std::vector<std::string>{"SYSQ64 *", "W25Q64JW *"}));
  const auto& tips = shell.ui.comboToolTips.at(ControlId::ChipCombo);
  const auto position = static_cast<int>(good.position);
  EXPECT_EQ(tips.at(position), "From " + userFile().string() + ", line 2");
  // SYSQ64 stands directly before W25Q64JW in the list, so its tooltip is one position lower.
  EXPECT_EQ(tips.at(position - 1), "From " + systemFile().string() + ", line 1");
  EXPECT_EQ(tips.size(), 2U);  // the built-in chips have none

  OnChipSelected(shell.state, shell.ui, good.position);
  EXPECT_EQ(shell.state.session.chip.chipSize, 8 * kMB);
  EXPECT_TRUE(shell.ui.enabled(CommandId::Read));
}

TEST_F(ChipsFilesWindow, TheTooltipFollowsTheLanguage) {
  Write(userFile(), kMyQ64);
  Shell shell("devices=programmer", environment());
  shell.choose("MYQ64");
  const int at = testsupport::Locate("MYQ64").position;
  const std::string file = userFile().string();
  const struct {
    Language language;
    std::string tip;
  } cases[] = {{Language::Polish, "Z " + file + ", wiersz 1"},
               {Language::German, "Aus " + file + ", Zeile 1"},
               {Language::Croatian, "Iz " + file + ", redak 1"},
               {Language::English, "From " + file + ", line 1"}};
  for (const auto& c : cases) {
    // The chip is not chosen again after the switch, so the switch itself must rewrite the
    // tooltips. English comes last to show that its text returns after another language.
    SwitchLanguage(shell.state, shell.ui, c.language);
    EXPECT_EQ(shell.ui.comboToolTips.at(ControlId::ChipCombo).at(at), c.tip);
  }
}

TEST_F(ChipsFilesWindow, DetectSelectsTheFirstMatchAndNamesTheOthers) {
  const struct {
    const char* name;
    const char* user;
    const char* system;
    const char* selected;
    const char* status;
  } cases[] = {
      {"one match", "", "", "W25Q64", ""},
      {"the user's chip first", kMyQ64, "", "MYQ64 *", "Also matches: W25Q64"},
      {"then the machine's", kMyQ64, kSysQ64, "MYQ64 *", "Also matches: SYSQ64 (user), W25Q64"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(userFile(), c.user);
    Write(systemFile(), c.system);
    Shell shell("devices=programmer,chip=W25Q64", environment());
    shell.command(CommandId::Detect);
    // Several matches raise no question; the first is taken and the others appear only in the
    // status.
    EXPECT_TRUE(shell.ui.messages.empty());
    EXPECT_EQ(SelectedChip(shell.ui), c.selected);
    EXPECT_EQ(shell.ui.status[StatusPart::Message], c.status);
  }
}

TEST_F(ChipsFilesWindow, TheOtherMatchesAreSaidAnewInTheLanguageAndGoWithAnotherChip) {
  Write(userFile(), kMyQ64);
  Write(systemFile(), kSysQ64);
  Shell shell("devices=programmer,chip=W25Q64", environment());
  shell.command(CommandId::Detect);
  // Detect is not run again, so the shell has to keep the matches themselves and not just the
  // finished English sentence.
  SwitchLanguage(shell.state, shell.ui, Language::Polish);
  EXPECT_EQ(shell.ui.status[StatusPart::Message], "Pasuje też: SYSQ64 (użytkownika), W25Q64");
  // Choosing a chip by hand makes the list of other matches out of date, so the status must be
  // emptied.
  shell.choose("W25Q32");
  EXPECT_EQ(shell.ui.status[StatusPart::Message], "");
}

TEST_F(ChipsFilesWindow, AUsers1V8ChipFoundByItsShortIdIsAskedAbout) {
  // The entry gives no JEDEC ID, and the emulated chip answers A1A1A1, so only the short ID EF16
  // can lead to it.
  Write(userFile(), "[SHORTLV]\nlike = W25Q64\nshort-id = EF16\nsize = 8M\nvoltage = 1.8\n");
  const struct {
    Answer answer;
    const char* selected;
  } cases[] = {{Answer::Yes, "SHORTLV *"}, {Answer::No, ""}};
  for (const auto& c : cases) {
    Shell shell("devices=programmer,chip=W25Q64,jedec=A1A1A1", environment());
    shell.ui.answers.push_back(c.answer);
    shell.command(CommandId::Detect);
    ASSERT_EQ(shell.ui.messages.size(), 1U);  // nothing more after a No
    EXPECT_EQ(shell.ui.messages[0].key, TextKey::MSG_CHIP_RUNS_AT_1V8);
    EXPECT_NE(shell.ui.messages[0].details.find(userFile().string() + ":1"), std::string::npos);
    EXPECT_EQ(SelectedChip(shell.ui), c.selected);
    // Family 0 means no chip is chosen, which is how a No must leave the session.
    EXPECT_EQ(shell.state.session.chip.family != 0, c.answer == Answer::Yes);
  }
}

TEST_F(ChipsFilesWindow, AnUnknownIdIsAddedToTheUsersFileSelectedAndRead) {
  // Holds comments and uneven spacing on purpose: the new entry must be appended and the old text
  // kept byte for byte.
  const std::string before =
      "# chips of my bench\n[MYQ64]\nlike = W25Q64\njedec = EF4017\n"
      "size = 8M  ; as the datasheet says\n";
  Write(userFile(), before);
  Shell shell(kUnknownChip, environment());
  // Only the name is typed; the other fields keep what the dialog proposed. No answer is queued
  // for the offer, yet the dialog opens, so the port takes it as a Yes.
  shell.ui.addChipEntries.push_back([](AddChipFields& fields) { fields.name = "MYAT"; });
  shell.command(CommandId::Detect);

  ASSERT_EQ(shell.ui.messages.size(), 2U);
  EXPECT_EQ(shell.ui.messages[0].text, "IC was not detected.\nJID: 1F8917\nID: FFFF");
  EXPECT_EQ(shell.ui.messages[1].text, "Add this chip (JEDEC ID 1F8917) to your chip list?");
  EXPECT_EQ(shell.ui.messages[1].box, BoxKind::WarningYesNo);
  ASSERT_EQ(shell.ui.addChipDialogs.size(), 1U);
  EXPECT_EQ(shell.ui.addChipDialogs[0].caption, "Add this chip");
  EXPECT_EQ(shell.ui.addChipDialogs[0].file, "Kept in " + userFile().string());
  // The name starts empty, while the ID and size come from the chip found and the chip it is like.
  // The final false is written to the file as voltage = 3.3.
  EXPECT_EQ(shell.ui.addChipInitialFields[0],
            (AddChipFields{"", "AT25DF641", "1F8917", "8M", false}));
  // The maker's chips only, the nearest in size first.
  const std::vector<std::string>& likes = shell.ui.addChipLikes[0];
  EXPECT_EQ(likes.front(), "AT25DF641");
  EXPECT_TRUE(std::all_of(likes.begin(), likes.end(), [](const std::string& name) {
    // The top byte of the three-byte ID is the maker: 0x1F8917 >> 16 is 0x1F.
    return chipAt(testsupport::Locate(name)).jedecId >> 16 == 0x1F;
  }));

  EXPECT_EQ(userText(), before +
                            "\n[MYAT]\nlike = AT25DF641\njedec = 1F8917\nsize = 8M\n"
                            "voltage = 3.3\n");
  EXPECT_EQ(SelectedChip(shell.ui), "MYAT *");
  EXPECT_EQ(shell.state.session.chip.chipSize, 8 * kMB);
  EXPECT_EQ(shell.ui.status[StatusPart::Message], "MYAT added to " + userFile().string());
  EXPECT_TRUE(shell.ui.enabled(CommandId::Read));

  // Cleared so that the count below covers the read alone and not the two messages from Detect.
  shell.ui.messages.clear();
  shell.command(CommandId::Read);
  ASSERT_EQ(shell.ui.messages.size(), 1U);  // the chip answers the ID of the chip chosen
  EXPECT_EQ(shell.ui.messages[0].key, TextKey::MSG_READ_DONE);
  const std::vector<std::uint8_t>& chip = shell.devices->programmer(0)->memory();
  // The chip was filled with a pattern, so a buffer left blank could not pass for a completed
  // read.
  EXPECT_TRUE(std::equal(chip.begin(), chip.end(), shell.image()));
}

TEST_F(ChipsFilesWindow, TheDialogRefusesABadChipAndStaysOpen) {
  // The reasons are compared as the start of the explanation. The last case shows that names
  // differing only in case count as the same chip.
  const struct {
    const char* name;
    const char* size;
    std::string reason;
  } cases[] = {
      {"W25Q64", "8M", "W25Q64: the name is the catalogue's W25Q64"},
      {"", "8M", "the name is not usable"},
      {"MYAT", "100", "MYAT: size 100 is not a whole number of the 256-byte units"},
      {"myq64", "8M", "myq64: MYQ64 is already described in " + userFile().string() + " at line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    Write(userFile(), kMyQ64);
    Shell shell(kUnknownChip, environment());
    shell.ui.addChipEntries.push_back([&c](AddChipFields& fields) {
      fields.name = c.name;
      fields.size = c.size;
    });
    // Entries are taken in order, so this one answers the dialog after the refusal. It sets only
    // the name and size and relies on the other fields being kept.
    shell.ui.addChipEntries.push_back([](AddChipFields& fields) {
      EXPECT_EQ(fields.like, "AT25DF641");  // the fields stay as they were
      fields.name = "MYAT";
      fields.size = "8M";
    });
    shell.command(CommandId::Detect);
    // The failed detection, the offer to add the chip, and then the refusal.
    ASSERT_EQ(shell.ui.messages.size(), 3U);
    const Message& refused = shell.ui.messages[2];
    EXPECT_EQ(refused.key, TextKey::MSG_CHIP_REFUSED);
    EXPECT_EQ(refused.text.substr(0, refused.text.find('\n')), "The chip cannot be added:");
    EXPECT_NE(refused.text.find("\n\n" + c.reason), std::string::npos) << refused.text;
    // One dialog for two attempts: it stayed open and was not shown a second time.
    EXPECT_EQ(shell.ui.addChipDialogs.size(), 1U);
    EXPECT_EQ(SelectedChip(shell.ui), "MYAT *");
    const std::string written = userText();
    // Each entry has one opening bracket, so two means MYQ64 and the corrected MYAT, with nothing
    // written for the refused attempt.
    EXPECT_EQ(std::count(written.begin(), written.end(), '['), 2);
  }
}

TEST_F(ChipsFilesWindow, NoToTheOfferOrCancelLeavesTheFileAlone) {
  // The two ways out: No never opens the dialog, and Yes opens it but then finds no queued entry,
  // which acts as Cancel. Both must leave the file unchanged and no chip chosen.
  for (const Answer answer : {Answer::No, Answer::Yes}) {
    Write(userFile(), kMyQ64);
    Shell shell(kUnknownChip, environment());
    shell.ui.answers.push_back(answer);
    shell.command(CommandId::Detect);  // Yes opens the dialog, which no entry accepts
    EXPECT_EQ(shell.ui.addChipDialogs.size(), answer == Answer::Yes ? 1U : 0U);
    EXPECT_EQ(userText(), kMyQ64);
    EXPECT_EQ(shell.state.session.chip.family, 0);
  }
}

}  // namespace
}  // namespace chipbench
