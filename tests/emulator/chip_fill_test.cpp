// SPDX-License-Identifier: GPL-3.0-or-later
// The chip's bytes are its fill until something changes them: reads of the untouched chip,
// wrapping past its end, and of a chip partly written or erased give what a chip filled in
// full at the start gave. A read's bytes are the chip as it was when the host asked, whatever
// the host sends or drops before it takes them all.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <tuple>
#include <vector>

#include "chipbench/chip_types/chip_types.h"
#include "emulator/chip_models.h"
#include "emulator/config.h"
#include "emulator/programmer.h"
#include "tests/emulator/programmer_exchange.h"
#include "tests/support/request_bytes.h"

namespace emu {
namespace {

using testsupport::requestBytes;

struct FillCase {
  const char* name;
  const char* chip;
  Fill fill;
  std::uint32_t awaitedAtStart = 0;  // a dead process's upload: the chip's last bytes
  bool erase = false;                // flash chips only
  std::uint32_t written = 0;         // programmed from address 0, in whole blocks
};

std::uint8_t Written(std::size_t address) {
  return static_cast<std::uint8_t>(address * 3 + 1);
}

class ChipFill : public ::testing::TestWithParam<FillCase> {};

TEST_P(ChipFill, ReadsAsAChipFilledInFull) {
  const FillCase& c = GetParam();
  std::string error;
  const auto chip = findChipModel(c.chip, 8, error);
  ASSERT_TRUE(chip) << error;
  const chipbench::ChipType* type = chipbench::findChipType(chip->type);
  ASSERT_NE(type, nullptr);
  Config config;
  config.fill = c.fill;
  if (c.awaitedAtStart != 0) {
    config.stale = StaleWork::Upload;
    config.staleAmount = c.awaitedAtStart;
  }
  Programmer programmer(config, *chip);
  const std::uint32_t size = chip->size;
  Bytes data(size);
  for (std::uint32_t a = 0; a < size; ++a) data[a] = Written(a);
  programmer.receive(std::span(data).last(c.awaitedAtStart));
  if (c.erase) programmer.receive(requestBytes(type->eraseCommand, {1, 0}));
  if (c.written != 0) {
    programmer.receive(requestBytes(type->programCommand, SizeTrailer(chip->type, c.written)));
    programmer.receive(std::span(data).first(c.written));
  }
  std::ignore = Drained(programmer);

  // Twice the chip: the addresses wrap past its end.
  programmer.receive(requestBytes(type->readCommand, SizeTrailer(chip->type, 2 * size)));
  const Bytes read = Drained(programmer);
  ASSERT_EQ(read.size(), 2 * size);
  for (std::uint32_t a = 0; a < read.size(); ++a) {
    const std::uint32_t at = a % size;
    std::uint8_t expected = c.erase ? std::uint8_t{0xFF} : fillByte(c.fill, at);
    if (at < c.written || at >= size - c.awaitedAtStart) expected = Written(at);
    ASSERT_EQ(read[a], expected) << "at " << a;
  }
}

struct PendingCase {
  const char* what;
  std::size_t dropped;  // as a purge drops them, after the first bytes were taken
  Bytes after;          // sent while the read's bytes are still queued
};

Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PendingRead, GivesTheChipAsItWasAsked) {
  std::string error;
  const auto chip = findChipModel("W25X10", 8, error);
  ASSERT_TRUE(chip) << error;
  const chipbench::ChipType* type = chipbench::findChipType(chip->type);
  ASSERT_NE(type, nullptr);
  const std::uint32_t size = chip->size;
  Bytes data(1024);
  for (std::size_t a = 0; a < data.size(); ++a) data[a] = Written(a);
  const Bytes read = requestBytes(type->readCommand, SizeTrailer(chip->type, size));
  const Bytes program =
      Concat(requestBytes(type->programCommand, SizeTrailer(chip->type, 1024)), data);
  const Bytes erase = requestBytes(type->eraseCommand, {1, 0});
  Config config;
  config.fill = Fill::Pattern;
  for (const PendingCase& c : {
           PendingCase{"a purge", 5000, {}},
           PendingCase{"an identity request", 0, requestBytes(chipbench::kCmdIdentity, {})},
           PendingCase{"a second read", 0, read},
           PendingCase{"a program", 300, program},
           PendingCase{"an erase", 0, erase},
           PendingCase{"a program, then a read", 0, Concat(program, read)},
           PendingCase{"an erase, then a read", 0, Concat(erase, read)},
       }) {
    Programmer programmer(config, *chip);
    programmer.receive(read);
    Bytes first(100);
    ASSERT_EQ(programmer.take(first.data(), first.size()), first.size()) << c.what;
    programmer.discard(c.dropped);
    programmer.receive(c.after);

    Bytes expected;
    for (std::size_t a = first.size() + c.dropped; a < size; ++a) {
      expected.push_back(fillByte(Fill::Pattern, a));
    }
    // What the same bytes get from a programmer that was asked for nothing before.
    Programmer fresh(config, *chip);
    fresh.receive(c.after);
    expected = Concat(expected, Drained(fresh));
    ASSERT_EQ(programmer.queued(), expected.size()) << c.what;
    EXPECT_TRUE(Drained(programmer) == expected) << c.what;
  }
}

std::string FillCaseName(const ::testing::TestParamInfo<FillCase>& param) {
  return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Programmer, ChipFill,
                         ::testing::Values(
                             // 128 KiB, more than one run of fill bytes; 256 bytes, where the
                             // pattern does not repeat at the chip's end.
                             FillCase{"Untouched", "W25X10", Fill::Pattern},
                             FillCase{"UntouchedSmall", "24C02", Fill::Pattern},
                             FillCase{"UntouchedZero", "W25X10", Fill::Zero},
                             FillCase{"PartlyWritten", "W25X10", Fill::Pattern, 0, false, 1536},
                             FillCase{"SmallPartlyWritten", "24C02", Fill::Pattern, 0, false, 128},
                             FillCase{"Erased", "W25X10", Fill::Pattern, 0, true},
                             FillCase{"ErasedThenPartlyWritten", "W25X10", Fill::Pattern, 0, true,
                                      1024},
                             // The block under way when the process died keeps its first bytes.
                             FillCase{"DeadProcessUploadFinished", "W25X10", Fill::Pattern, 700}),
                         FillCaseName);

}  // namespace
}  // namespace emu
