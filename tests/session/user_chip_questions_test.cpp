// SPDX-License-Identifier: GPL-3.0-or-later
// A user's chips in the session: Detect takes the user's chip of an ID a built-in chip shares
// and names both, and a user's 1.8 V chip is the 1.8 V question by its ID, as the chip chosen
// and by its short ID.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <tuple>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/discovery.h"
#include "chipbench/session/chip_operation.h"
#include "chipbench/session/chip_steps.h"
#include "tests/support/emulated_devices.h"

namespace chipbench {
namespace {

// Runs Detect and a blank check on an emulated programmer while four user chips are installed
// beside the built-in ones. Added() builds the chips, the fixture's constructor installs them and
// its destructor closes the device and installs an empty list, so they do not reach later tests. A
// test calls open() to find the programmer and perhaps select a chip, then runs the operation with
// hooks() and looks at the recorded message keys and details. The chips have to be installed
// before open(), because the chosen name can be one of them.
UserChip Added(std::string name, std::uint32_t size, std::uint32_t jedec, std::uint16_t shortId,
               std::uint8_t type, int family, bool lowVoltage) {
  UserChip added;
  added.name = std::move(name);
  added.family = family;
  added.record = chip({}, size, jedec, shortId, type);
  added.record.runsAt1V8 = lowVoltage;
  added.file = "/home/u/.config/chipbench/chips.conf";
  added.line = 1;
  return added;
}

// W25Q64's ID, a 1.8 V flash of an ID no series table lists, a 1.8 V 25xxx, and
// a 1.8 V flash known by W25Q64's short ID alone.
class UserChipQuestions : public testing::Test {
 protected:
  UserChipQuestions() {
    std::vector<UserChip> chips;
    chips.push_back(Added("W25Q64 clone", 8 * kMB, 0xEF4017, 0, 4, 16, false));
    chips.push_back(Added("LOW1V8", 8 * kMB, 0xA14017, 0, 4, 16, true));
    // Zero stands for no ID. This chip has neither a JEDEC nor a short ID, so only choosing it can
    // raise the question; SHORT1V8 below has just a short ID.
    chips.push_back(Added("E1V8", 512, 0, 0, 20, 2, true));
    chips.push_back(Added("SHORT1V8", 8 * kMB, 0, 0xEF16, 4, 16, true));
    installUserChips(std::move(chips));
  }
  ~UserChipQuestions() override {
    // The pointer is still null in a test that did not call open(), and then there is no device to
    // close.
    if (backend_ != nullptr) std::ignore = d2xx::close(session_.programmer.deviceHandle);
    installUserChips({});
  }

  // The emulated programmer, found, with the chip of that name chosen when one is named.
  void open(const std::string& setting, std::string_view chosen = {}) {
    backend_ = &testsupport::installEmulator(setting);
    discoverProgrammer(session_.programmer, [](DiscoveryMessage, const IdentityReply&) {});
    if (!chosen.empty()) {
      // A failure here leaves only open(); the calling test carries on.
      ASSERT_TRUE(session_.selectChip(At(chosen)));
    }
  }

  // Takes the first exact match on the display name, so "W25Q64" does not find "W25Q64 clone". An
  // unknown name records a failure and returns an empty location, since a fatal assertion cannot
  // be used in a function that returns a value.
  static ChipLocation At(std::string_view name) {
    for (int family = 1; family < kFamilyCount; ++family) {
      const auto chips = familyChips(family);
      for (std::size_t i = 0; i < chips.size(); ++i) {
        if (displayName(chips[i]) == name) return {family, static_cast<int>(i)};
      }
    }
    ADD_FAILURE() << "no chip " << name;
    return {};
  }

  // Stores only the keys, so each message must have one. The details kept are those of the last
  // question, and nullptr means that no progress is reported.
  OperationHooks hooks(bool answer) {
    return {[this](const Message& m) { told_.push_back(*m.key); },
            [this, answer](const Message& m) {
              told_.push_back(*m.key);
              details_ = m.details;
              return answer;
            },
            [](TextKey) {}, nullptr};
  }

  emu::EmulatedBackend* backend_ = nullptr;
  Session session_;
  std::vector<TextKey> told_;
  std::string details_;
};

TEST_F(UserChipQuestions, DetectTakesTheUsersChipAndNamesBoth) {
  open("chip=W25Q64");
  const DetectOutcome detected = RunDetect(session_, hooks(true));
  ASSERT_TRUE(detected.found.has_value());
  EXPECT_EQ(displayName(chipAt(*detected.found)), "W25Q64 clone");
  EXPECT_EQ(session_.chip.family, 16);
  const std::vector<ChipLocation> matches = DetectMatches(session_);
  // Fatal, because the lines below index both entries. The user's chip must come first and the
  // built-in one second.
  ASSERT_EQ(matches.size(), 2U);
  EXPECT_EQ(matches[0], *detected.found);
  EXPECT_EQ(displayName(chipAt(matches[1])), "W25Q64");
  EXPECT_TRUE(told_.empty());
}

// One run of the 1.8 V question. In each row stopped is the opposite of answer: refusing ends the
// operation, agreeing lets it go on.
struct QuestionCase {
  const char* name;
  const char* setting;
  const char* chosen;  // "" for Detect
  bool answer;
  bool stopped;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the
// bytes of the struct.
void PrintTo(const QuestionCase& c, std::ostream* out) {
  *out << c.name;
}

class UserChipQuestion : public UserChipQuestions,
                         public testing::WithParamInterface<QuestionCase> {};

TEST_P(UserChipQuestion, IsTheQuestionOfA1V8Series) {
  const QuestionCase& c = GetParam();
  open(c.setting, c.chosen);
  bool stopped = false;
  if (*c.chosen == '\0') {
    const DetectOutcome detected = RunDetect(session_, hooks(c.answer));
    stopped = detected.refused;
    // A refused Detect must not leave a found chip behind, and an accepted one must.
    EXPECT_EQ(detected.found.has_value(), !stopped);
  } else {
    stopped = RunChipOperation(session_, Operation::BlankCheck, hooks(c.answer)).declined;
  }
  EXPECT_EQ(stopped, c.stopped);
  ASSERT_FALSE(told_.empty());
  EXPECT_EQ(told_[0], TextKey::MSG_CHIP_RUNS_AT_1V8);
  // The details give the file and line set in Added(). This also holds when W25Q64 is chosen,
  // where the question can only come from the ID the chip reports.
  EXPECT_NE(details_.find("/home/u/.config/chipbench/chips.conf:1"), std::string::npos) << details_;
}

const QuestionCase kQuestions[] = {
    {"its ID, chosen", "chip=W25Q64,jedec=A14017", "LOW1V8", false, true},
    {"its ID, chosen, adapter fitted", "chip=W25Q64,jedec=A14017", "LOW1V8", true, false},
    {"its ID, another chip chosen", "chip=W25Q64,jedec=A14017", "W25Q64", false, true},
    {"a chip with no ID, chosen", "chip=25040", "E1V8", false, true},
    {"its ID, detected", "chip=W25Q64,jedec=A14017", "", false, true},
    {"its ID, detected, adapter fitted", "chip=W25Q64,jedec=A14017", "", true, false},
    {"its short ID, detected", "chip=W25Q64,jedec=A1A1A1", "", false, true},
};

// GoogleTest accepts only letters, digits and underscores here, so "its ID, chosen" becomes
// "its_ID__chosen". The names must still differ after the replacement.
std::string CaseName(const testing::TestParamInfo<QuestionCase>& info) {
  std::string name = info.param.name;
  for (char& c : name) {
    // The cast is needed because isalnum is undefined for negative values other than EOF.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Chips, UserChipQuestion, testing::ValuesIn(kQuestions), CaseName);

}  // namespace
}  // namespace chipbench
