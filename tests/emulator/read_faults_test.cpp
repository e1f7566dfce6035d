// SPDX-License-Identifier: GPL-3.0-or-later
// Unreliable reads: a flaky programmer flips the asked number of single bits in every read it
// sends, others each time, the same ones again for the same seed, and records each flip; a
// slipped clip reads 0xFF from its address on in every read after the first.
#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "emulator/emulated_backend.h"
#include "tests/emulator/programmer_exchange.h"
#include "tests/support/scratch_folder.h"

namespace emu {
namespace {

constexpr int kPasses = 3;

// The byte a read of the untouched chip sends at `address`, wrapping past its end.
std::uint8_t Unchanged(Fill fill, std::uint32_t chipSize, std::uint32_t address) {
  return fillByte(fill, address % chipSize);
}

std::vector<BitFlip> FlipsOfPass(const Programmer& programmer, std::uint32_t pass) {
  std::vector<BitFlip> flips;
  for (const BitFlip& flip : programmer.flips()) {
    if (flip.pass == pass) flips.push_back(flip);
  }
  return flips;
}

struct FlakyCase {
  const char* setting;
  Fill fill;
  std::uint32_t readBytes;
  std::size_t flipsPerPass;
};

TEST(FlakyRead, FlipsTheAskedSingleBitsEachPassAsRecorded) {
  for (const FlakyCase& c : {
           FlakyCase{"chip=W25X10,fill=pattern,flaky=1", Fill::Pattern, 128 * 1024, 1},
           FlakyCase{"chip=W25X10,fill=pattern,flaky=7,seed=42", Fill::Pattern, 128 * 1024, 7},
           // Twice the chip: the flips may land in the part that wrapped round.
           FlakyCase{"chip=W25X10,fill=zero,flaky=300", Fill::Zero, 256 * 1024, 300},
           // More flips than bytes: one in every byte.
           FlakyCase{"chip=24C02,fill=pattern,flaky=65536", Fill::Pattern, 256, 256},
       }) {
    const auto programmer = MakeProgrammer(c.setting);
    const std::uint32_t size = programmer->chip().size;
    std::vector<std::vector<BitFlip>> seen;
    for (std::uint32_t pass = 1; pass <= kPasses; ++pass) {
      const Bytes read = ReadOnce(*programmer, c.readBytes);
      ASSERT_EQ(read.size(), c.readBytes) << c.setting;
      std::vector<BitFlip> flips;
      for (std::uint32_t a = 0; a < read.size(); ++a) {
        const auto mask = static_cast<std::uint8_t>(read[a] ^ Unchanged(c.fill, size, a));
        if (mask == 0) continue;
        EXPECT_EQ(std::popcount(mask), 1) << c.setting << " at " << a;
        flips.push_back({pass, a, mask});
      }
      EXPECT_EQ(flips.size(), c.flipsPerPass) << c.setting << ", pass " << pass;
      EXPECT_EQ(flips, FlipsOfPass(*programmer, pass)) << c.setting << ", pass " << pass;
      for (const std::vector<BitFlip>& earlier : seen) {
        bool same = earlier.size() == flips.size();
        for (std::size_t i = 0; same && i < flips.size(); ++i) {
          same = earlier[i].address == flips[i].address && earlier[i].mask == flips[i].mask;
        }
        EXPECT_FALSE(same) << c.setting << ": pass " << pass << " repeats an earlier one";
      }
      seen.push_back(flips);
    }
    EXPECT_EQ(programmer->flips().size(), kPasses * c.flipsPerPass) << c.setting;
  }
}

TEST(FlakyRead, TheSeedGivesTheSameFlipsAgain) {
  struct Case {
    const char* setting;
    bool sameAsFirst;
  };
  const char* first = "chip=W25X10,fill=pattern,flaky=20,seed=5";
  std::vector<Bytes> expected;
  const auto reference = MakeProgrammer(first);
  for (int pass = 0; pass < kPasses; ++pass) expected.push_back(ReadOnce(*reference, 64 * 1024));
  for (const Case& c : {Case{first, true}, Case{"chip=W25X10,fill=pattern,flaky=20,seed=6", false},
                        Case{"chip=W25X10,fill=pattern,flaky=20", false}}) {
    const auto programmer = MakeProgrammer(c.setting);
    for (int pass = 0; pass < kPasses; ++pass) {
      EXPECT_EQ(ReadOnce(*programmer, 64 * 1024) == expected[pass], c.sameAsFirst)
          << c.setting << ", pass " << pass + 1;
    }
  }
}

struct SlipCase {
  const char* setting;
  std::uint32_t readBytes;
  std::uint32_t slip;  // past the read: nothing slips
};

TEST(SlippedClip, LaterPassesReadErasedFromTheAddressOn) {
  for (const SlipCase& c : {
           SlipCase{"chip=W25X10,fill=pattern,slip=0x1234", 128 * 1024, 0x1234},
           SlipCase{"chip=W25X10,fill=pattern,slip=4660", 128 * 1024, 0x1234},
           SlipCase{"chip=W25X10,fill=pattern,slip=0", 128 * 1024, 0},
           // In the second round of a read that wraps round the chip.
           SlipCase{"chip=W25X10,fill=pattern,slip=0x30000", 256 * 1024, 0x30000},
           SlipCase{"chip=W25X10,fill=pattern,slip=0x30000", 128 * 1024, 0x30000},
           SlipCase{"chip=24C02,fill=pattern,slip=0x80", 256, 0x80},
       }) {
    const auto programmer = MakeProgrammer(c.setting);
    const std::uint32_t size = programmer->chip().size;
    for (std::uint32_t pass = 1; pass <= kPasses; ++pass) {
      const Bytes read = ReadOnce(*programmer, c.readBytes);
      ASSERT_EQ(read.size(), c.readBytes) << c.setting;
      for (std::uint32_t a = 0; a < read.size(); ++a) {
        const std::uint8_t expected =
            pass > 1 && a >= c.slip ? 0xFF : Unchanged(Fill::Pattern, size, a);
        ASSERT_EQ(read[a], expected) << c.setting << ", pass " << pass << " at " << a;
      }
    }
  }
}

struct TracedFlip {
  std::uint32_t pass = 0;
  std::uint32_t address = 0;
  unsigned bit = 0;
  unsigned before = 0;
  unsigned after = 0;
};

// The trace names every flip with the byte as the chip had it and as it was sent, and each
// slip; what it names matches what the host got and what the programmer recorded.
TEST(FlakyRead, TheTraceNamesEveryFlip) {
  const testsupport::ScratchFolder folder;
  const std::filesystem::path tracePath = folder.path() / "trace.txt";
  constexpr std::uint32_t kSlip = 0x8000;
  constexpr std::uint32_t kRead = 128 * 1024;
  std::vector<Bytes> reads;
  std::vector<BitFlip> recorded;
  {
    std::string error;
    const auto config = parseConfig(
        "chip=W25X10,fill=pattern,flaky=6,seed=3,slip=0x8000,trace=" + tracePath.string(), error);
    ASSERT_TRUE(config) << error;
    EmulatedBackend backend(*config);
    d2xx::Handle handle = 0;
    ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
    const Bytes request = testsupport::requestBytes(
        chipbench::kCmdFlashRead, SizeTrailer(backend.programmer(0)->chip().type, kRead));
    for (int pass = 0; pass < 2; ++pass) {
      std::uint32_t count = 0;
      ASSERT_EQ(
          backend.write(handle, request.data(), static_cast<std::uint32_t>(request.size()), count),
          d2xx::kOk);
      Bytes read(kRead);
      ASSERT_EQ(backend.read(handle, read.data(), kRead, count), d2xx::kOk);
      ASSERT_EQ(count, kRead);
      reads.push_back(read);
    }
    recorded = backend.programmer(0)->flips();
  }
  std::ifstream trace(tracePath);
  std::vector<TracedFlip> traced;
  std::vector<std::string> slips;
  for (std::string line; std::getline(trace, line);) {
    TracedFlip flip;
    if (std::sscanf(line.c_str(), "dev0 flip pass=%u address=0x%X bit=%u old=%X new=%X", &flip.pass,
                    &flip.address, &flip.bit, &flip.before, &flip.after) == 5) {
      traced.push_back(flip);
    }
    if (line.starts_with("dev0 slip ")) slips.push_back(line);
  }
  EXPECT_EQ(slips, std::vector<std::string>{"dev0 slip pass=2 from=0x00008000"});
  ASSERT_EQ(traced.size(), 12U);
  ASSERT_EQ(recorded.size(), traced.size());
  for (std::size_t i = 0; i < traced.size(); ++i) {
    const TracedFlip& t = traced[i];
    ASSERT_LT(t.bit, 8U);
    EXPECT_EQ(recorded[i], (BitFlip{t.pass, t.address, static_cast<std::uint8_t>(1U << t.bit)}));
    const std::uint8_t chipByte =
        t.pass > 1 && t.address >= kSlip ? 0xFF : fillByte(Fill::Pattern, t.address);
    EXPECT_EQ(t.before, chipByte) << "flip " << i;
    EXPECT_EQ(t.after, chipByte ^ (1U << t.bit)) << "flip " << i;
    EXPECT_EQ(t.after, reads.at(t.pass - 1).at(t.address)) << "flip " << i;
  }
}

}  // namespace
}  // namespace emu
