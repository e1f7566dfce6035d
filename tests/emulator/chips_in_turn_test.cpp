// SPDX-License-Identifier: GPL-3.0-or-later
// The socket that holds several chips in turn: each leaves after its program, the socket is
// empty for a few ID requests, the next fresh chip comes; faults can hit one chip of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "emulator/emulated_backend.h"
#include "emulator/environment.h"
#include "tests/emulator/programmer_exchange.h"
#include "tests/support/scratch_folder.h"

namespace emu {
namespace {

namespace fs = std::filesystem;
using testsupport::requestBytes;

constexpr std::uint32_t kW25X10 = 128 * 1024;
const Bytes kW25X10Id{0xEF, 0x30, 0x11};
const Bytes kNoChip{0xFF, 0xFF, 0xFF};

Bytes JedecId(Programmer& programmer) {
  programmer.receive(requestBytes(chipbench::kCmdJedecId, {}));
  return Drained(programmer);
}

Bytes Numbered(std::size_t size, std::uint8_t start) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(start + i);
  return bytes;
}

void Program(Programmer& programmer, const Bytes& bytes) {
  programmer.receive(
      requestBytes(chipbench::kCmdFlashProgram,
                   SizeTrailer(programmer.chip().type, static_cast<std::uint32_t>(bytes.size()))));
  programmer.receive(bytes);
  ASSERT_EQ(Drained(programmer).back(), 'K');
}

// What each JEDEC request of a host that programs every chip it sees answers, in order.
TEST(ChipsInTurn, EachChipLeavesAfterItsProgramAndTheNextComesFresh) {
  const auto programmer = MakeProgrammer("chip=W25X10,chips=2,swap=2,fill=zero");
  EXPECT_EQ(JedecId(*programmer), kW25X10Id);
  EXPECT_EQ(JedecId(*programmer), kW25X10Id);  // a chip not yet programmed stays
  const Bytes first = Numbered(kW25X10, 1);
  Program(*programmer, first);
  EXPECT_EQ(ReadOnce(*programmer, kW25X10), first);  // the verify still reads it
  EXPECT_EQ(JedecId(*programmer), kNoChip);
  EXPECT_EQ(JedecId(*programmer), kNoChip);
  EXPECT_EQ(JedecId(*programmer), kW25X10Id);
  EXPECT_EQ(programmer->chipNumber(), 2U);
  EXPECT_EQ(ReadOnce(*programmer, kW25X10), Bytes(kW25X10, 0x00));  // fresh: the fill
  Program(*programmer, Numbered(kW25X10, 2));
  // After the last chip the socket stays empty.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(JedecId(*programmer), kNoChip);
  EXPECT_EQ(ReadOnce(*programmer, 256), Bytes(256, 0xFF));
}

TEST(ChipsInTurn, AWrongChipAnswersItsIdThenLeavesUnprogrammed) {
  const auto programmer = MakeProgrammer("chip=W25X10,chips=3,swap=2,fault=wrongid:C84011@2");
  EXPECT_EQ(JedecId(*programmer), kW25X10Id);
  Program(*programmer, Numbered(kW25X10, 1));
  EXPECT_EQ(JedecId(*programmer), kNoChip);
  EXPECT_EQ(JedecId(*programmer), kNoChip);
  // Chip 2 answers the other ID as often as `swap` says, then is taken out.
  EXPECT_EQ(JedecId(*programmer), (Bytes{0xC8, 0x40, 0x11}));
  EXPECT_EQ(JedecId(*programmer), (Bytes{0xC8, 0x40, 0x11}));
  EXPECT_EQ(JedecId(*programmer), kNoChip);
  EXPECT_EQ(JedecId(*programmer), kNoChip);
  EXPECT_EQ(JedecId(*programmer), kW25X10Id);
  EXPECT_EQ(programmer->chipNumber(), 3U);
}

// A host that asks no ID (chips without one, or a manual run) finds the next chip when it
// writes again; `corrupt` then counts chips, not write requests.
TEST(ChipsInTurn, AWriteAfterAProgramFindsTheNextChip) {
  const auto programmer = MakeProgrammer("chip=24C02,chips=3,fault=corrupt:10@2");
  for (std::uint32_t chip = 1; chip <= 3; ++chip) {
    const Bytes image = Numbered(256, static_cast<std::uint8_t>(chip));
    const chipbench::ChipType* type = chipbench::findChipType(programmer->chip().type);
    programmer->receive(requestBytes(type->programCommand, SizeTrailer(type->code, 256)));
    programmer->receive(image);
    std::ignore = Drained(*programmer);
    EXPECT_EQ(programmer->chipNumber(), chip);
    Bytes expected = image;
    if (chip == 2) expected[0x10] ^= 0xFF;
    EXPECT_EQ(ReadOnce(*programmer, 256), expected) << "chip " << chip;
  }
}

TEST(ChipsInTurn, AnImageFolderKeepsEveryChip) {
  const testsupport::ScratchFolder folder;
  const auto programmer =
      MakeProgrammer("chip=W25X10,chips=2,swap=1,image=" + folder.path().string());
  const Bytes images[] = {Numbered(kW25X10, 7), Numbered(kW25X10, 9)};
  for (const Bytes& image : images) {
    EXPECT_EQ(JedecId(*programmer), kW25X10Id);
    Program(*programmer, image);
    EXPECT_EQ(JedecId(*programmer), kNoChip);
  }
  for (std::uint32_t chip = 1; chip <= 2; ++chip) {
    std::ifstream file(folder.path() / ("programmer1-chip" + std::to_string(chip) + ".bin"),
                       std::ios::binary);
    EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(file), {}), images[chip - 1]) << chip;
  }
}

TEST(ChipsInTurn, BadSettingsAreRefused) {
  const testsupport::ScratchFolder folder;
  for (const std::string& setting :
       std::vector<std::string>{"chips=0", "chips=100001", "chips=x", "swap=0", "swap=1001",
                                "chip=none,chips=2", "fault=wrongid:C840", "fault=wrongid",
                                "chips=2,image=" + folder.path().string() + "/no"}) {
    std::string error;
    EXPECT_EQ(backendFromSetting(setting, error), nullptr) << setting;
    EXPECT_FALSE(error.empty()) << setting;
  }
}

// Each programmer of the bus has a serial string of its own and a socket of its own.
TEST(ChipsInTurn, SeveralProgrammersEachHoldTheirOwnChips) {
  std::string error;
  auto backend = backendFromSetting("devices=programmer+programmer+programmer,chips=2", error);
  ASSERT_NE(backend, nullptr) << error;
  auto& emulator = static_cast<EmulatedBackend&>(*backend);
  std::set<std::string> serials;
  std::set<std::string> paths;
  for (std::uint32_t index = 0; index < 3; ++index) {
    d2xx::DeviceInfo info;
    ASSERT_EQ(emulator.describe(index, info), d2xx::kOk);
    serials.insert(info.serial);
    paths.insert(info.path);
  }
  EXPECT_EQ(serials.size(), 3U);
  EXPECT_EQ(paths.size(), 3U);
  Programmer& first = *emulator.programmer(0);
  Program(first, Numbered(8 * 1024 * 1024, 3));
  EXPECT_EQ(JedecId(first), kNoChip);
  EXPECT_NE(JedecId(*emulator.programmer(1)), kNoChip);
}

}  // namespace
}  // namespace emu
