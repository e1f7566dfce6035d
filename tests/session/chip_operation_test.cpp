// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/discovery.h"
#include "chipbench/session/chip_operation.h"
#include "chipbench/session/link_error.h"
#include "tests/support/emulated_devices.h"

namespace chipbench {
namespace {

// Checks how link errors are turned into codes and messages, and what whole chip operations report
// and leave behind. Bench opens a session on an emulated programmer and runs one operation with
// hooks that record each message and answer each question. The table of operations then compares
// the typed outcome, the session's comparison result, the recorded messages and the emulated
// chip's memory.
TEST(LinkErrors, EachIsDescribedByItsCodeAndMessage) {
  // A program or erase failure adds its step to a base of 300 or 400, so ProgramFailure(7) is
  // E-307 and EraseFailure(2) is E-402. A silent or lost programmer has no code and has a message
  // key of its own.
  const struct {
    LinkError error;
    const char* code;
    TextKey key;
  } cases[] = {
      {LinkError::JedecIdUnread, "(E-101)", TextKey::MSG_COMM_ERROR},
      {LinkError::ReadFailed, "(E-201)", TextKey::MSG_COMM_ERROR},
      {ProgramFailure(1), "(E-301)", TextKey::MSG_COMM_ERROR},
      {ProgramFailure(7), "(E-307)", TextKey::MSG_COMM_ERROR},
      {EraseFailure(2), "(E-402)", TextKey::MSG_COMM_ERROR},
      // An EEPROM erase's final reply, an upload code past the flash erase's.
      {EraseFailure(7), "(E-407)", TextKey::MSG_COMM_ERROR},
      {LinkError::ProgrammerSilent, "", TextKey::MSG_PROGRAMMER_SILENT},
      {LinkError::ProgrammerLost, "", TextKey::MSG_PROGRAMMER_LOST},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    const LinkErrorDescription description = Describe(c.error);
    EXPECT_EQ(description.code, c.code);
    EXPECT_EQ(description.key, c.key);
    const Message message = LinkErrorMessage(c.error);
    EXPECT_EQ(message.key, c.key);
    // For the two errors without a code this holds for any text, since an empty string is found at
    // position 0; the key check above tells them apart.
    EXPECT_NE(message.text.find(c.code), std::string::npos);
  }
}

// The first catalogue chip whose name's first word is `name`.
ChipLocation Find(std::string_view name) {
  // Family 0 is left out of the search, and the index returned counts within the family, not
  // across the catalogue.
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto chips = familyChips(family);
    for (std::size_t i = 0; i < chips.size(); ++i) {
      const std::string_view full = chips[i].name;
      if (full.substr(0, full.find(' ')) == name) return {family, static_cast<int>(i)};
    }
  }
  throw std::invalid_argument(std::string(name));
}

// A session on the first emulated programmer with `chip` selected, as chipbench-cli opens one.
struct Bench {
  // Members are initialised in the order they are declared, so the emulator is installed before
  // the session is built and before discovery looks for a programmer.
  explicit Bench(const std::string& setting, const char* chip)
      : backend(testsupport::installEmulator(setting)) {
    discoverProgrammer(session.programmer, [](DiscoveryMessage, const IdentityReply&) {});
    EXPECT_TRUE(session.selectChip(Find(chip)));
  }
  // Each case of the table makes its own Bench, so the handle is closed before the next case
  // installs another emulator.
  ~Bench() { std::ignore = d2xx::close(session.programmer.deviceHandle); }

  // Statements and questions go into the same list in the order they arrive, and every question
  // gets the same answer. A declined operation therefore leaves just its question in the list,
  // with no message of completion after it.
  OperationOutcome run(Operation operation, bool answer) {
    const OperationHooks hooks{[this](const Message& m) { told.push_back(*m.key); },
                               [this, answer](const Message& m) {
                                 told.push_back(*m.key);
                                 return answer;
                               },
                               [](TextKey) {}, &progress};
    return RunChipOperation(session, operation, hooks);
  }

  // Kept so that a test can look at the emulated chip's memory directly, without going through the
  // operation under test.
  emu::EmulatedBackend& backend;
  Session session;
  NoProgress progress;
  std::vector<TextKey> told;
};

TEST(ChipOperation, OutcomesAreTyped) {
  // A link failure, a refusal by the user and a difference in the data are separate results. A
  // verify that finds other data has no error, yet differs; a declined erase has neither.
  const struct {
    const char* name;
    const char* setting;
    const char* chip;
    Operation operation;
    bool answer;
    // Empty when the exchange with the programmer succeeded, whatever the comparison found.
    std::optional<LinkError> error;
    bool declined;
    bool differs;
    std::vector<TextKey> told;
    // False for both programming cases that go ahead. The one that fails does so at the final
    // reply, when data may already have been written, so its memory is not compared.
    bool chipUntouched;
  } cases[] = {
      {"read",
       "chip=W25Q64,fill=pattern",
       "W25Q64",
       Operation::Read,
       true,
       {},
       false,
       false,
       {TextKey::MSG_READ_DONE},
       true},
      {"erase declined",
       "chip=W25Q64,fill=pattern",
       "W25Q64",
       Operation::Erase,
       false,
       {},
       true,
       false,
       {TextKey::MSG_ERASE_CONFIRM},
       true},
      {"program at 5 V declined",
       "chip=W25Q64,supply=5",
       "W25Q64",
       Operation::Program,
       false,
       {},
       true,
       false,
       {TextKey::MSG_VOLTAGE_CHIP_3V3},
       true},
      {"verify differs",
       "chip=W25Q64,fill=pattern",
       "W25Q64",
       Operation::Verify,
       true,
       {},
       false,
       true,
       {TextKey::MSG_DATA_DIFFERENT},
       true},
      {"blank check of a full chip",
       "chip=24C02,supply=5,fill=zero",
       "24C02",
       Operation::BlankCheck,
       true,
       {},
       false,
       true,
       {TextKey::MSG_CHIP_NOT_EMPTY},
       true},
      {"program, verified",
       "chip=24C02,supply=5,fill=zero",
       "24C02",
       Operation::Program,
       true,
       {},
       false,
       false,
       {TextKey::MSG_PROGRAM_DONE},
       false},
      {"program fails",
       "chip=24C02,supply=5,fault=final:4552",
       "24C02",
       Operation::Program,
       true,
       LinkError::ProgramFinalNotOk,
       false,
       false,
       {TextKey::MSG_COMM_ERROR},
       false},
      {"supply unanswered",
       "chip=W25Q64,fault=silent@3",
       "W25Q64",
       Operation::Read,
       true,
       LinkError::ProgrammerSilent,
       false,
       false,
       {TextKey::MSG_PROGRAMMER_SILENT},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bench bench(c.setting, c.chip);
    // A copy, taken after the chip is set up and before the operation, so that later changes to
    // the memory cannot alter it.
    const std::vector<std::uint8_t> before = bench.backend.programmer(0)->memory();
    const OperationOutcome outcome = bench.run(c.operation, c.answer);
    EXPECT_EQ(outcome.error, c.error);
    EXPECT_EQ(outcome.declined, c.declined);
    // The comparison belongs to the session, not to the outcome. Operations that compare nothing,
    // such as a read, must leave it reporting no difference.
    EXPECT_EQ(!bench.session.comparison.same(), c.differs);
    EXPECT_EQ(bench.told, c.told);
    if (c.chipUntouched) {
      EXPECT_EQ(bench.backend.programmer(0)->memory(), before);
    }
    // The read that fails is skipped, since its buffer was not filled from the chip. Only as many
    // bytes as the chip holds are compared, so the buffer may be larger.
    if (c.operation == Operation::Read && !c.error) {
      EXPECT_TRUE(std::equal(before.begin(), before.end(), bench.session.buffers.buffer.data()));
    }
  }
}

}  // namespace
}  // namespace chipbench
