// SPDX-License-Identifier: GPL-3.0-or-later
// What the socket holds: a chip that answers another JEDEC ID than its catalogue one, keeping
// its size and type, and an empty socket, which answers and fails as a socket position
// without the chip does.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/emulator/programmer_exchange.h"

namespace emu {
namespace {

using testsupport::requestBytes;

struct IdCase {
  const char* setting;
  Bytes jedec;
  Bytes shortId;
  const char* sameChipAs;  // the catalogue chip it keeps the size and type of; "" for none
};

TEST(SocketSettings, TheChipAnswersTheSetId) {
  for (const IdCase& c : {
           IdCase{"chip=W25Q64", {0xEF, 0x40, 0x17}, {0xEF, 0x16}, "chip=W25Q64"},
           IdCase{"chip=W25Q64,jedec=EF6017", {0xEF, 0x60, 0x17}, {0xEF, 0x16}, "chip=W25Q64"},
           IdCase{"jedec=ef6017", {0xEF, 0x60, 0x17}, {0xEF, 0x16}, "chip=W25Q64"},
           IdCase{"jedec=000000,chip=W25Q32", {0x00, 0x00, 0x00}, {0xEF, 0x15}, "chip=W25Q32"},
           // Only the socket position that holds the chip answers.
           IdCase{"chip=W25Q64,jedec=EF6017,socket=B",
                  {0xFF, 0xFF, 0xFF},
                  {0xFF, 0xFF},
                  "chip=W25Q64"},
           IdCase{"chip=none", {0xFF, 0xFF, 0xFF}, {0xFF, 0xFF}, ""},
       }) {
    const auto programmer = MakeProgrammer(c.setting);
    programmer->receive(requestBytes(chipbench::kCmdJedecId, {}));
    EXPECT_EQ(Drained(*programmer), c.jedec) << c.setting;
    programmer->receive(requestBytes(chipbench::kCmdShortId, {}));
    EXPECT_EQ(Drained(*programmer), c.shortId) << c.setting;
    const ChipModel kept =
        *c.sameChipAs != '\0' ? MakeProgrammer(c.sameChipAs)->chip() : ChipModel{};
    EXPECT_EQ(programmer->chip().size, kept.size) << c.setting;
    EXPECT_EQ(programmer->chip().type, kept.type) << c.setting;
  }
}

// A chip of another size than its catalogue one, as a chip the catalogue does not know may
// be: reads wrap round its end, and it keeps its type and ID.
TEST(SocketSettings, TheChipHasTheSetSize) {
  const struct {
    const char* setting;
    std::uint32_t size;
  } cases[] = {
      {"chip=W25Q64", 8 * 1024 * 1024},
      {"chip=W25Q64,size=1536K", 1536 * 1024},
      {"size=16M,chip=W25X10", 16 * 1024 * 1024},
      {"chip=24C02,size=64k", 64 * 1024},
      {"chip=W25Q64,size=256", 256},
  };
  for (const auto& c : cases) {
    const auto programmer = MakeProgrammer(c.setting);
    EXPECT_EQ(programmer->chip().size, c.size) << c.setting;
    EXPECT_EQ(programmer->memory().size(), c.size) << c.setting;
  }
  const auto small = MakeProgrammer("chip=W25Q64,size=256,fill=pattern");
  EXPECT_EQ(small->chip().type, 4);
  EXPECT_EQ(small->chip().jedecId, 0xEF4017U);
  small->receive(requestBytes(chipbench::kCmdFlashRead, {2, 0, 0, 0}));
  const Bytes twice = Drained(*small);
  ASSERT_EQ(twice.size(), 512U);
  EXPECT_TRUE(std::equal(twice.begin(), twice.begin() + 256, twice.begin() + 256));
}

// An empty socket and the socket position the chip is not in give the same replies to
// every command, and nothing is ever stored.
TEST(SocketSettings, AnEmptySocketReadsErasedAndStoresNothing) {
  Bytes program = requestBytes(chipbench::kCmdFlashProgram, {2, 0, 0, 0});
  program.insert(program.end(), 512, 0x00);
  const std::vector<Bytes> requests{
      requestBytes(chipbench::kCmdFlashRead, {16, 0, 0, 0}),
      program,
      requestBytes(chipbench::kCmdFlashErase, {4, 0}),
      requestBytes(chipbench::kCmd24Read, {2, 0}),
      requestBytes(chipbench::kCmdFlashRead, {16, 0, 0, 0}),
  };
  const Bytes erased(4096, 0xFF);
  const Bytes refused{'E', 'R'};
  const std::vector<Bytes> expected{erased, refused, refused, Bytes(256, 0xFF), erased};
  const auto empty = MakeProgrammer("chip=none,fill=pattern,flaky=3");
  const auto elsewhere = MakeProgrammer("chip=W25X10,fill=pattern,socket=B");
  for (std::size_t i = 0; i < requests.size(); ++i) {
    empty->receive(requests[i]);
    elsewhere->receive(requests[i]);
    const Bytes reply = Drained(*empty);
    EXPECT_EQ(reply, expected[i]) << "request " << i;
    EXPECT_EQ(reply, Drained(*elsewhere)) << "request " << i;
  }
  EXPECT_TRUE(empty->flips().empty());
  EXPECT_TRUE(empty->memory().empty());
}

}  // namespace
}  // namespace emu
