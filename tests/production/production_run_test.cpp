// SPDX-License-Identifier: GPL-3.0-or-later
// The loop of one programmer against an emulated socket that holds several chips in turn.
#include "chipbench/production/production_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "chipbench/buffer/checksums.h"
#include "chipbench/link/discovery.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Runs the production loop on an emulated programmer and compares its summary, the reports given
// to the hooks, the log lines and the chip contents saved in a scratch folder. Bench installs the
// emulator, discovers the programmer and selects the chip; each test then fills in settings and
// hooks and calls RunProduction, which returns when the run is over. The tests end the loop in
// three ways: by a quota of passed chips, by a refused request for the next chip, and by the stop
// hook.
constexpr std::uint32_t kW25X10 = 128 * 1024;

// Compares only the first word of each catalogue name; a name without a space is compared whole,
// since find then gives npos. The search starts at family 1 and the first match wins. An unknown
// name throws, so a typing error cannot select some other chip.
ChipLocation Find(std::string_view name) {
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto chips = familyChips(family);
    for (std::size_t i = 0; i < chips.size(); ++i) {
      const std::string_view full = chips[i].name;
      if (full.substr(0, full.find(' ')) == name) return {family, static_cast<int>(i)};
    }
  }
  throw std::invalid_argument(std::string(name));
}

Bytes FileBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

struct Bench {
  explicit Bench(const std::string& setting, const char* chip) {
    // The emulator has to be in place before discovery, which looks for programmers through the
    // installed backend, and a programmer has to be found before a chip is selected.
    testsupport::installEmulator(setting);
    discoverProgrammer(session.programmer, [](DiscoveryMessage, const IdentityReply&) {});
    EXPECT_TRUE(session.selectChip(Find(chip)));
  }
  ~Bench() { std::ignore = d2xx::close(session.programmer.deviceHandle); }

  Session session;
  std::vector<ChipReport> reports;
  std::vector<LoopPhase> phases;
};

// Chip 2 is another chip, chip 4 keeps a wrong byte: the loop refuses the one, fails the other
// with its serial number spent, and goes on until three chips passed.
TEST(ProductionRun, EveryChipIsProgrammedWithTheNextNumberAndLogged) {
  const testsupport::ScratchFolder folder;
  // A plus sign joins the two faults. The image setting names the folder where the contents of the
  // chips are read back below. Six chips are on offer, but the quota is met at the fifth.
  Bench run("chip=W25X10,chips=6,swap=2,fault=wrongid:C84011@2+corrupt:20@4,image=" +
                folder.path().string(),
            "W25X10");
  const SerialField field{0x10, SerialFormat::Dec8, 41, 1};
  std::string error;
  auto serials = SerialState::Open(folder.path() / "serials", field, error);
  auto log = ProductionLog::Open(folder.path() / "log.jsonl", error);
  ASSERT_TRUE(serials && log) << error;
  // Only passed chips count towards the quota, so the loop handles five chips: three passed, one
  // failed and one wrong.
  ChipQuota quota(3);
  ProductionSettings settings;
  settings.image = Bytes(kW25X10 / 2, 0x3C);  // a short image: the rest erased
  settings.chipName = "W25X10";
  settings.serial = field;
  // The settings hold plain pointers to the serial state, the log and the quota, so these locals
  // must outlive the call to RunProduction.
  settings.serials = &*serials;
  settings.log = &*log;
  settings.quota = &quota;
  settings.programmerSerial = "EMU10001";
  settings.programmerPlace = "1-1";
  int sleeps = 0;
  // Stands in for real waiting, so polling takes no time; the count shows that the loop does wait
  // through this hook.
  settings.sleep = [&sleeps](std::chrono::milliseconds) { ++sleeps; };
  ProductionHooks hooks;
  hooks.chipDone = [&run](const ChipReport& report) { run.reports.push_back(report); };
  hooks.phase = [&run](LoopPhase phase, int) { run.phases.push_back(phase); };

  const LoopSummary summary = RunProduction(run.session, settings, hooks);
  EXPECT_EQ(summary.passed, 3);
  EXPECT_EQ(summary.failed, 1);
  EXPECT_EQ(summary.wrong, 1);
  EXPECT_EQ(summary.stopReason, "");
  EXPECT_GT(sleeps, 0);

  // The wrong chip uses up no number, so chip 3 gets 42. The failed chip 4 keeps 43, and chip 5
  // goes on with 44.
  const struct {
    ChipResult result;
    const char* serial;
    int emulatorChip;  // 0: none written
  } expected[] = {
      {ChipResult::Passed, "00000041", 1}, {ChipResult::WrongChip, nullptr, 0},
      {ChipResult::Passed, "00000042", 3}, {ChipResult::Failed, "00000043", 4},
      {ChipResult::Passed, "00000044", 5},
  };
  ASSERT_EQ(run.reports.size(), std::size(expected));
  // The log object is still open here, so each line must have reached the file when it was
  // appended.
  std::ifstream lines(folder.path() / "log.jsonl");
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ChipReport& report = run.reports[i];
    EXPECT_EQ(report.result, expected[i].result) << i;
    EXPECT_EQ(report.serial.value_or(""), expected[i].serial ? expected[i].serial : "") << i;
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    const auto json = nlohmann::json::parse(line);
    EXPECT_EQ(json["result"], ChipResultName(expected[i].result));
    if (expected[i].emulatorChip == 0) {
      // The log records the ID that was read, not the one expected. Nothing was written to this
      // chip, so there are no contents to compare.
      EXPECT_EQ(json["jedec"], "C84011");
      continue;
    }
    // The log's digest is that of the chip's bytes, the number in them.
    Bytes chip = FileBytes(
        folder.path() / ("programmer1-chip" + std::to_string(expected[i].emulatorChip) + ".bin"));
    ASSERT_EQ(chip.size(), kW25X10);
    EXPECT_EQ(std::string(chip.begin() + 0x10, chip.begin() + 0x18), expected[i].serial);
    // The failed chip's log entry holds the digest of the intended contents. Flipping the
    // corrupted byte back restores them: 0xC3 becomes the image's 0x3C again.
    if (expected[i].result == ChipResult::Failed) chip[0x20] ^= 0xFF;
    // The digest covers all 128 KiB, including the half that the short image leaves erased.
    EXPECT_EQ(json["sha256"], *Sha256Hex(chip)) << i;
    EXPECT_EQ(json["serial"], expected[i].serial);
  }
  std::string extra;
  EXPECT_FALSE(std::getline(lines, extra));
  EXPECT_EQ(run.phases.front(), LoopPhase::WaitingForChip);
  EXPECT_NE(std::find(run.phases.begin(), run.phases.end(), LoopPhase::RemoveChip),
            run.phases.end());
}

// Without a JEDEC ID to poll the loop asks for each chip, and stops when the user quits.
TEST(ProductionRun, AManualRunAsksForEachChip) {
  Bench run("chip=24C02,chips=5,supply=5", "24C02");
  ProductionSettings settings;
  settings.image = Bytes(256, 0x11);
  settings.chipName = "24C02";
  std::vector<int> asked;
  ProductionHooks hooks;
  // Returning false ends the run. The fourth request is refused, so four numbers are asked for but
  // three chips are programmed, although the emulator has five.
  hooks.insertChip = [&asked](int number) {
    asked.push_back(number);
    return number <= 3;
  };
  const LoopSummary summary = RunProduction(run.session, settings, hooks);
  EXPECT_EQ(summary.passed, 3);
  EXPECT_EQ(asked, (std::vector<int>{1, 2, 3, 4}));
}

TEST(ProductionRun, AStopEndsTheLoopBeforeTheNextChip) {
  Bench run("chip=W25X10,chips=5,swap=1", "W25X10");
  ProductionSettings settings;
  settings.chipName = "W25X10";
  int done = 0;
  ProductionHooks hooks;
  hooks.chipDone = [&done](const ChipReport&) { ++done; };
  // Compares for equality, so the loop has to ask after the second chip is done and before a third
  // one is; a later question would find the count past 2 and let the run go on.
  hooks.stopped = [&done] { return done == 2; };
  const LoopSummary summary = RunProduction(run.session, settings, hooks);
  EXPECT_EQ(summary.passed, 2);
}

}  // namespace
}  // namespace chipbench
