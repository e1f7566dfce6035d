// SPDX-License-Identifier: GPL-3.0-or-later
// The keep-reads switch: the file, the environment, and storing it without disturbing the file.
#include "chipbench/settings/keep_reads_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "chipbench/settings/config_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;

// Checks how the keep-reads switch is read from chipbench.conf and the environment, and that
// storing a value leaves the rest of the file alone. Conf() puts a known file, or none, into the
// scratch folder and returns its path, the functions under test work on that path, and Text()
// gives the bytes back for an exact comparison. The environment's value is passed as an argument,
// with nullptr for unset, so no test touches the real environment. Most stores are followed by a
// read, which shows that writer and reader agree on the line in force.
class KeepReadsSettingTest : public testing::Test {
 protected:
  std::string Conf(const std::optional<std::string>& text) const {
    const fs::path path = folder_ / "chipbench.conf";
    // Removes what the previous case left, so that a case without text really has no file.
    // Removing a missing file is no error.
    fs::remove(path);
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // path is used.
    if (text) std::ofstream(path) << *text;
    return path.string();
  }

  std::string Text() const {
    std::ifstream in(folder_ / "chipbench.conf", std::ios::binary);
    // The empty braces are the end iterator. A missing file gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
  }

  testsupport::ScratchFolder scratch_;
  // Initialised from scratch_, so it must stay declared after it.
  const fs::path folder_ = scratch_.path();
};

TEST_F(KeepReadsSettingTest, FileAndEnvironment) {
  // The switch is on unless something turns it off. "0" in the environment beats the file's true,
  // but "1" does not beat the file's false, and an empty variable counts as unset. A malformed
  // value or line leaves the switch on and reports an error.
  const struct {
    const char* name;
    std::optional<std::string> file;
    const char* variable;
    bool on;
    const char* inError;  // "" for none
  } cases[] = {
      {"no file", std::nullopt, nullptr, true, ""},
      {"no setting", "usb-ids = 0403:6001\n", nullptr, true, ""},
      {"on", "keep-reads = true\n", nullptr, true, ""},
      {"off", "usb-ids = 0403:6001\nkeep-reads = false\n", nullptr, false, ""},
      {"off as 0", "keep-reads=0\n", nullptr, false, ""},
      {"in another's section", "[other]\nkeep-reads = false\n", nullptr, true, ""},
      {"malformed value", "keep-reads = maybe\n", nullptr, true, "keep-reads: \"maybe\""},
      {"malformed line", "keep-reads\n", nullptr, true, "line 1"},
      {"environment off", "keep-reads = true\n", "0", false, ""},
      {"environment off, no file", std::nullopt, "0", false, ""},
      {"environment other than 0", "keep-reads = false\n", "1", false, ""},
      {"environment empty", std::nullopt, "", true, ""},
  };
  for (const auto& c : cases) {
    const chipbench::KeepReadsSetting setting =
        chipbench::ReadKeepReadsSetting(c.variable, Conf(c.file));
    EXPECT_EQ(setting.on, c.on) << c.name;
    // An empty inError demands that there is no error at all; otherwise the text only has to occur
    // in it.
    if (*c.inError == '\0') {
      EXPECT_EQ(setting.error, "") << c.name;
    } else {
      EXPECT_NE(setting.error.find(c.inError), std::string::npos)
          << c.name << ": " << setting.error;
    }
  }
}

TEST_F(KeepReadsSettingTest, StoringKeepsEveryOtherLine) {
  // The line in force is replaced, or a new one goes in at the end of the part before the first
  // section. With an indented section header, the new setting would make inih read that header as
  // more of its value, so a "[]" line goes between them. Continuation lines of the old value are
  // dropped even when a comment stands among them, and the comment stays. A byte order mark
  // remains the first thing in the file.
  const struct {
    const char* name;
    std::optional<std::string> before;
    bool on;
    const char* after;
  } cases[] = {
      {"no file", std::nullopt, false, "keep-reads = false\n"},
      {"empty file", "", true, "keep-reads = true\n"},
      {"added at the end", "; mine\nusb-ids = 0403:6001\n", false,
       "; mine\nusb-ids = 0403:6001\nkeep-reads = false\n"},
      {"no newline at the end", "usb-ids = 0403:6001", false,
       "usb-ids = 0403:6001\nkeep-reads = false\n"},
      {"replaced where it stands", "usb-ids = 0403:6001\nkeep-reads=true\n# end\n", false,
       "usb-ids = 0403:6001\nkeep-reads = false\n# end\n"},
      // inih reads an indented line after a setting as more of that setting's value.
      {"an indented line is the setting above's", "usb-ids = 0403:6001\n  keep-reads=true\n", false,
       "usb-ids = 0403:6001\n  keep-reads=true\nkeep-reads = false\n"},
      {"its continuation lines go with it",
       "keep-reads = maybe\n  more\n# note\n\tand more\nusb-ids = 0403:6001\n  1209:7259\n", true,
       "keep-reads = true\n# note\nusb-ids = 0403:6001\n  1209:7259\n"},
      {"the last of a duplicate is the one in force", "keep-reads = true\nkeep-reads = true\n",
       false, "keep-reads = true\nkeep-reads = false\n"},
      {"before a section", "usb-ids = 0403:6001\n[other]\nkeep-reads = x\n", false,
       "usb-ids = 0403:6001\nkeep-reads = false\n[other]\nkeep-reads = x\n"},
      {"a mark before a section", "\xEF\xBB\xBF[other]\nkeep-reads = x\n", false,
       "\xEF\xBB\xBFkeep-reads = false\n[other]\nkeep-reads = x\n"},
      {"a mark before the setting", "\xEF\xBB\xBFkeep-reads = true\n", false,
       "\xEF\xBB\xBFkeep-reads = false\n"},
      {"before an indented section", "; top\n  [other]\nkeep-reads = x\n", false,
       "; top\nkeep-reads = false\n[]\n  [other]\nkeep-reads = x\n"},
  };
  for (const auto& c : cases) {
    const std::string path = Conf(c.before);
    EXPECT_EQ(chipbench::StoreKeepReadsSetting(path, c.on), "") << c.name;
    // Compares the whole file, so a lost line, a changed blank or a missing line break fails.
    EXPECT_EQ(Text(), c.after) << c.name;
    // nullptr leaves the environment out, so the answer comes from the line just stored.
    EXPECT_EQ(chipbench::ReadKeepReadsSetting(nullptr, path).on, c.on) << c.name;
  }
}

// "%41" must come back as three characters and not as a decoded "A". The string with a zero byte
// is given its length, 9, because otherwise it would end at that byte after two characters. The
// line breaks matter most, as the file holds one setting per line.
TEST_F(KeepReadsSettingTest, AnyValueComesBackAsStoredBesideTheSwitch) {
  // Blanks at the ends, comment characters and the escape character itself survive inih.
  const std::string values[] = {"/home/ana/My dumps",
                                "/a=b",
                                "/home/ana/Zdjęcia",
                                " lead",
                                "trail\t ",
                                "a ;b",
                                "a #b",
                                "100%",
                                "%41",
                                "",
                                "line\nbreak",
                                std::string("\v\f\0\r\x7F end", 9),
                                "\v",
                                std::string(1, '\0'),
                                "/home/ana/" + std::string(600, 'd')};
  for (const std::string& value : values) {
    // Each value starts from a fresh file with the switch off. Off is not the default, so a switch
    // line lost or damaged by the store would read as on.
    const std::string path = Conf("keep-reads = false\n");
    EXPECT_EQ(chipbench::StoreConfigValue(path, "last-folder", value), "") << value;
    EXPECT_EQ(chipbench::ReadConfigValue(path, "last-folder").value, value) << value;
    EXPECT_FALSE(chipbench::ReadKeepReadsSetting(nullptr, path).on) << value;
  }
}

// Long lines are read whole, so a line that cannot be read is named by its own number, and a
// remembered folder of any length comes back without disturbing the switch. A damaged line
// after the folder's is the folder's, not the switch's.
TEST_F(KeepReadsSettingTest, LongLinesAreReadWhole) {
  const std::string deep = "/home/ana/" + std::string(500, 'd');
  const std::string path = Conf("# " + std::string(300, 'c') + "\nkeep-reads = false\n");
  // The new setting goes to the end of the file, which puts the line appended further down
  // directly after it.
  EXPECT_EQ(chipbench::StoreConfigValue(path, "last-folder", deep), "");
  EXPECT_EQ(chipbench::ReadConfigValue(path, "last-folder").value, deep);
  chipbench::KeepReadsSetting setting = chipbench::ReadKeepReadsSetting(nullptr, path);
  EXPECT_FALSE(setting.on);
  EXPECT_EQ(setting.error, "");

  // Not indented and without an equals sign, so it is neither a continuation nor a setting. It
  // follows last-folder, and the switch's reader must not report it.
  std::ofstream(path, std::ios::app) << "/the/rest/of/a/wrapped/folder\n";
  setting = chipbench::ReadKeepReadsSetting(nullptr, path);
  EXPECT_FALSE(setting.on);
  EXPECT_EQ(setting.error, "");

  const std::string broken =
      Conf("# " + std::string(300, 'c') + "\nbroken\n" + Text() + "keep-reads = false\n");
  setting = chipbench::ReadKeepReadsSetting(nullptr, broken);
  EXPECT_NE(setting.error.find(": line 2 "), std::string::npos) << setting.error;
}

TEST_F(KeepReadsSettingTest, StoringMakesTheFolder) {
  // Neither of the two folders exists yet, so storing has to create both.
  const fs::path path = folder_ / "config/chipbench/chipbench.conf";
  EXPECT_EQ(chipbench::StoreKeepReadsSetting(path.string(), false), "");
  EXPECT_FALSE(chipbench::ReadKeepReadsSetting(nullptr, path.string()).on);
}

TEST_F(KeepReadsSettingTest, AFileThatCannotBeWrittenIsAReason) {
  // A regular file stands where the folder should be, so the path cannot be created whatever
  // rights the test runs with.
  std::ofstream(folder_ / "file") << "x";
  const std::string path = (folder_ / "file/chipbench.conf").string();
  EXPECT_NE(chipbench::StoreKeepReadsSetting(path, false), "");
}

}  // namespace
