// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's own work in modelled time: when each reply is ready to go out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "emulator/chip_models.h"
#include "emulator/config.h"
#include "emulator/programmer.h"
#include "tests/support/request_bytes.h"

namespace emu {

void PrintTo(const ReadyRun& run, std::ostream* out) {
  *out << run.count << " bytes at " << run.ready.count() << " ns";
}

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

using testsupport::requestBytes;

struct Arrival {
  Bytes bytes;
  Time at;
};

struct TimingCase {
  const char* what;
  const char* setting;
  std::vector<Arrival> arrivals;
  std::vector<ReadyRun> replies;
};

TEST(ProgrammerTiming, RepliesWaitForTheWorkBehindThem) {
  const Time flashBlock = 2 * kPageProgramTime;  // a 512-byte block is two pages
  for (const TimingCase& c : {
           TimingCase{"a flash block: block reply and final reply after two pages",
                      "chip=W25Q64,rate=1000000",
                      {{requestBytes(0x0B, {2, 0, 0, 0}), 0ms}, {Bytes(512, 0x3C), 1ms}},
                      {{4, 1ms + flashBlock}}},
           TimingCase{"EEPROM blocks: one block time each, one after the other",
                      "chip=24C02,latency=16",
                      {{requestBytes(0x11, {2, 0}), 0ms}, {Bytes(128), 1ms}, {Bytes(128), 2ms}},
                      {{2, 1ms + kEepromBlockTime}, {4, 1ms + 2 * kEepromBlockTime}}},
           TimingCase{"flash erase: one tick time per tick, the final reply with the last",
                      "chip=W25Q64,latency=1",
                      {{requestBytes(0x07, {3, 0}), 1ms}},
                      {{2, 1ms + kEraseTickTime},
                       {2, 1ms + 2 * kEraseTickTime},
                       {4, 1ms + 3 * kEraseTickTime}}},
           TimingCase{"93Cxx erase: one block time per block",
                      "chip=93C56,rate=1000000",
                      {{requestBytes(0x14, {9, 2}), 0ms}},
                      {{2, kEepromBlockTime}, {4, 2 * kEepromBlockTime}}},
           TimingCase{"a read: only the link limits it",
                      "chip=24C02,rate=1000000",
                      {{requestBytes(0x0E, {2, 0}), 3ms}},
                      {{256, 3ms}}},
           TimingCase{"not modelled: the work takes no time",
                      "chip=W25Q64",
                      {{requestBytes(0x07, {3, 0}), 1ms}},
                      {{8, 1ms}}},
       }) {
    std::string error;
    const auto config = parseConfig(c.setting, error);
    ASSERT_TRUE(config) << error;
    const auto chip = findChipModel(config->chip, config->org, error);
    ASSERT_TRUE(chip) << error;
    Programmer programmer(*config, *chip);
    for (const Arrival& a : c.arrivals) programmer.receiveAt(a.bytes, a.at);
    EXPECT_EQ(programmer.takeReadyRuns(), c.replies) << c.what;
  }
}

// With a seed, each erase tick takes its own time within the range, and the same seed gives
// the same times again.
TEST(ProgrammerTiming, AJitterSeedSpreadsTheWorkWithinItsRange) {
  std::string error;
  const auto chip = findChipModel("W25Q64", 8, error);
  ASSERT_TRUE(chip) << error;
  const auto ticks = [&](const char* setting) {
    const auto config = parseConfig(setting, error);
    Programmer programmer(*config, *chip);
    programmer.receiveAt(requestBytes(0x07, {200, 0}), 0ms);
    std::vector<Time> gaps;
    Time before{};
    for (const ReadyRun& run : programmer.takeReadyRuns()) {
      gaps.push_back(run.ready - before);
      before = run.ready;
    }
    return gaps;
  };
  const std::vector<Time> gaps = ticks("chip=W25Q64,latency=1,jitter=7");
  ASSERT_EQ(gaps.size(), 200U);
  for (const Time gap : gaps) {
    EXPECT_GE(gap, kEraseTick.low);
    EXPECT_LE(gap, kEraseTick.high);
  }
  EXPECT_NE(*std::min_element(gaps.begin(), gaps.end()),
            *std::max_element(gaps.begin(), gaps.end()));
  EXPECT_EQ(ticks("chip=W25Q64,latency=1,jitter=7"), gaps);
  EXPECT_NE(ticks("chip=W25Q64,latency=1,jitter=8"), gaps);
}

// An erase as slow as the settings make it: ticks far apart, then a silence before "OK".
TEST(ProgrammerTiming, TickAndTailSettingsStretchTheErase) {
  std::string error;
  const auto chip = findChipModel("W25X10", 8, error);
  const auto config = parseConfig("chip=W25X10,latency=1,tick-ms=200,erase-tail-ms=3000", error);
  ASSERT_TRUE(chip && config) << error;
  Programmer programmer(*config, *chip);
  programmer.receiveAt(requestBytes(0x07, {3, 0}), 0ms);
  const std::vector<ReadyRun> runs = programmer.takeReadyRuns();
  EXPECT_EQ(runs, (std::vector<ReadyRun>{{2, 200ms}, {2, 400ms}, {2, 600ms}, {2, 3600ms}}));
}

// What an earlier process left the programmer doing is there before any request.
TEST(ProgrammerTiming, StaleWorkIsUnderWayAtTheStart) {
  std::string error;
  const auto chip = findChipModel("W25X10", 8, error);
  ASSERT_TRUE(chip) << error;
  const auto start = [&](const char* setting) {
    const auto config = parseConfig(std::string("chip=W25X10,latency=1,") + setting, error);
    return Programmer(*config, *chip);
  };
  Programmer reading = start("stale=read:1000");
  EXPECT_EQ(reading.takeReadyRuns(), (std::vector<ReadyRun>{{1000, 0ms}}));
  // Five ticks of 20 ms; "OK" leaves with the last one.
  Programmer erasing = start("stale=erase:100");
  const std::vector<ReadyRun> runs = erasing.takeReadyRuns();
  ASSERT_EQ(runs.size(), 5U);
  EXPECT_EQ(runs.back(), (ReadyRun{4, 100ms}));
  // The last 188 bytes of one 512-byte block, then a whole one.
  Programmer waiting = start("stale=upload:700");
  EXPECT_TRUE(waiting.awaitingUpload());
  waiting.receiveAt(std::vector<std::uint8_t>(699, 0xFF), 0ms);
  EXPECT_TRUE(waiting.awaitingUpload());
  waiting.receiveAt(std::vector<std::uint8_t>(1, 0xFF), 0ms);
  EXPECT_FALSE(waiting.awaitingUpload());
}

}  // namespace
}  // namespace emu
