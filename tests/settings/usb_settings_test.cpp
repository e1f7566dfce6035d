// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/settings/usb_settings.h"
#include "tests/support/scratch_folder.h"

namespace {

using d2xx::UsbId;

// Checks where ReadUsbSettings takes its list of USB IDs from: the environment's value, then
// usb-ids in the file, then the built-in list. The rows of kCases run through one parameterised
// test, which writes the file if the row has one, reads the settings and compares the list, its
// source and the error. In these rows a malformed source gives an empty list and an error and does
// not fall through to the next source. The serial filter has its own test.
struct SettingsCase {
  const char* what;
  const char* environment;          // CHIPBENCH_USB_IDS; nullptr: unset
  std::optional<std::string> file;  // chipbench.conf; nothing: no file
  std::vector<UsbId> ids;
  const char* source;  // "file" for the file's path
  const char* error;   // a part of the error; nullptr: none
};

// This and the other constants must stay above kCases, which copies them: objects in one file are
// initialised in the order of their definition.
const std::vector<UsbId> kOwn{{0x1209, 0x7259}};
const std::vector<UsbId> kBoth{{0x0403, 0x6001}, {0x1209, 0x7259}};

// 21 IDs make a line longer than the 199 bytes inih reads at once by default.
std::vector<UsbId> ManyIds() {
  std::vector<UsbId> ids;
  for (std::uint16_t i = 0; i < 21; ++i)
    ids.push_back({0x1209, static_cast<std::uint16_t>(0x7200 + i)});
  return ids;
}

// Joins the IDs as 1209:7200,1209:7201 and so on. 21 pairs of 9 characters and 20 commas make 209
// characters, more than the 199 of a default read.
std::string ManyIdsText() {
  std::string text;
  for (const UsbId& id : ManyIds()) {
    // A comma, two groups of four digits, the colon and the terminator need 11 bytes, so 16 are
    // enough for 16-bit IDs.
    char pair[16];
    std::snprintf(pair, sizeof pair, "%s%04x:%04x", text.empty() ? "" : ",", id.vendor, id.product);
    text += pair;
  }
  return text;
}

// Ends with a line break, so a row can put its next line straight after it.
const std::string kDeepFolder = "last-folder = /home/ana/" + std::string(400, 'd') + "\n";

const SettingsCase kCases[] = {
    {"nothing set", nullptr, std::nullopt, d2xx::builtInUsbIds(), "build", nullptr},
    {"the environment", "1209:7259", std::nullopt, kOwn, "CHIPBENCH_USB_IDS", nullptr},
    {"the file", nullptr, "usb-ids = 0403:6001,1209:7259\n", kBoth, "file", nullptr},
    {"the file with comments", nullptr, "# mine\nusb-ids=1209:7259 ; own IDs\n", kOwn, "file",
     nullptr},
    {"both: the environment wins", "1209:7259", "usb-ids = 0403:6001\n", kOwn, "CHIPBENCH_USB_IDS",
     nullptr},
    {"a file without the list", nullptr, "other = 1\n", d2xx::builtInUsbIds(), "build", nullptr},
    {"a list under a section is not ours", nullptr, "[tools]\nusb-ids = 1209:7259\n",
     d2xx::builtInUsbIds(), "build", nullptr},
    {"a malformed environment",
     "0403-6001",
     std::nullopt,
     {},
     "CHIPBENCH_USB_IDS",
     "CHIPBENCH_USB_IDS: \"0403-6001\""},
    {"a malformed environment hides a good file",
     "0403:6001,",
     "usb-ids = 1209:7259\n",
     {},
     "CHIPBENCH_USB_IDS",
     "CHIPBENCH_USB_IDS"},
    {"a malformed list in the file",
     nullptr,
     "usb-ids = 0403:6001;1209:7259\n",
     {},
     "file",
     "usb-ids: \"0403:6001;1209:7259\""},
    {"an empty list in the file", nullptr, "usb-ids =\n", {}, "file", "usb-ids"},
    {"a line that is no setting",
     nullptr,
     "usb-ids = 1209:7259\nusb-ids 0403-6001\n",
     {},
     "file",
     "line 2"},
    {"a long list", nullptr, "usb-ids = " + ManyIdsText() + "\n", ManyIds(), "file", nullptr},
    {"after a deep remembered folder", nullptr, kDeepFolder + "usb-ids = 1209:7259\n", kOwn, "file",
     nullptr},
    {"after a long comment", nullptr, "# " + std::string(500, 'c') + "\nusb-ids = 1209:7259\n",
     kOwn, "file", nullptr},
    {"a damaged remembered folder leaves the list alone", nullptr,
     "last-folder = /home/ana/a\n/wrapped/rest\nusb-ids = 1209:7259\n", kOwn, "file", nullptr},
    {"a bad line after long lines names its own line",
     nullptr,
     "# " + std::string(500, 'c') + "\n" + kDeepFolder + "usb-ids = 1209:7259\nbroken\n",
     {},
     "file",
     "line 4"},
    {"a bad line before any setting",
     nullptr,
     "# " + std::string(300, 'c') + "\nbroken\n" + kDeepFolder,
     {},
     "file",
     "line 2"},
    {"a list on continuation lines is no list",
     nullptr,
     "usb-ids = 0403:6001,\n  1209:7259\n",
     {},
     "file",
     "usb-ids: \"0403:6001,\n"},
};

class UsbSettingsTable : public testing::TestWithParam<SettingsCase> {
 protected:
  testsupport::ScratchFolder scratch_;
  // Initialised from scratch_, so the order of these two members matters.
  const std::filesystem::path dir_ = scratch_.path();
};

TEST_P(UsbSettingsTable, TheEnvironmentFirstThenTheFileThenTheBuildAndErrorsNameTheSetting) {
  const SettingsCase& c = GetParam();
  const std::string file = (dir_ / "chipbench.conf").string();
  // Without text no file is written, and the path below then leads to nothing.
  if (c.file) std::ofstream(file) << *c.file;
  const d2xx::UsbSettings settings = chipbench::ReadUsbSettings(c.environment, "", file);
  EXPECT_EQ(settings.ids, c.ids) << c.what;
  // "file" in a row stands for the real path, which is known only once the scratch folder exists.
  EXPECT_EQ(settings.idsSource, std::string(c.source) == "file" ? file : c.source) << c.what;
  if (c.error == nullptr) {
    EXPECT_EQ(settings.error, "") << c.what;
  } else {
    EXPECT_NE(settings.error.find(c.error), std::string::npos) << c.what << ": " << settings.error;
  }
}

INSTANTIATE_TEST_SUITE_P(Sources, UsbSettingsTable, testing::ValuesIn(kCases));

TEST(UsbSettings, TheSerialFilterComesFromTheEnvironment) {
  // The path leads to no file, so the serial can only come from the argument; nullptr gives an
  // empty filter.
  EXPECT_EQ(chipbench::ReadUsbSettings(nullptr, "FT4ABC12", "/nonexistent").serial, "FT4ABC12");
  EXPECT_EQ(chipbench::ReadUsbSettings(nullptr, nullptr, "/nonexistent").serial, "");
}

}  // namespace
