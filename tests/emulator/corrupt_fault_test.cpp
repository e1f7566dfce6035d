// SPDX-License-Identifier: GPL-3.0-or-later
// The corrupt fault: a program that succeeds on the wire but leaves one byte wrong in the chip.
#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/result_codes.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/progress_recorder.h"

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::installEmulator;
using testsupport::openFirst;
using testsupport::ProgressRecorder;

ChipTarget targetFor(emu::EmulatedBackend& emulator) {
  const emu::ChipModel& chip = emulator.programmer(0)->chip();
  return ChipTarget{'A', chip.type, chip.size, eraseTicksFor(chip.type, chip.size)};
}

Bytes randomImage(std::size_t size) {
  Bytes image(size);
  std::mt19937 random(static_cast<std::uint32_t>(size));
  for (auto& byte : image) byte = static_cast<std::uint8_t>(random());
  return image;
}

Bytes programAndReadBack(const ChipTarget& chip, const Bytes& image) {
  const d2xx::Handle handle = openFirst();
  ProgressRecorder progress;
  EXPECT_EQ(programChip(handle, chip, image.data(), progress), kResultOk);
  Bytes back(chip.chipSize);
  EXPECT_EQ(readChip(handle, chip, back.data(), progress), kResultOk);
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  return back;
}

struct CorruptCase {
  const char* chip;
  std::size_t address;
};

void PrintTo(const CorruptCase& c, std::ostream* out) {
  *out << c.chip;
}

class CorruptFault : public testing::TestWithParam<CorruptCase> {};

TEST_P(CorruptFault, ProgramSucceedsAndReadsBackOneInvertedByte) {
  const CorruptCase& c = GetParam();
  char fault[32];
  std::snprintf(fault, sizeof fault, ",fault=corrupt:%zX", c.address);
  auto& emulator = installEmulator(std::string(c.chip) + fault);
  const ChipTarget chip = targetFor(emulator);
  const Bytes image = randomImage(chip.chipSize);

  Bytes expected = image;
  expected[c.address] ^= 0xFF;
  EXPECT_EQ(programAndReadBack(chip, image), expected);
}

// Flash, SST flash of both programming commands, and each EEPROM family.
INSTANTIATE_TEST_SUITE_P(
    EveryChipKind, CorruptFault,
    testing::Values(CorruptCase{"chip=W25Q64", 0x123456}, CorruptCase{"chip=SST25VF040B", 0x7FFFF},
                    CorruptCase{"chip=SST25LF010A", 0x100}, CorruptCase{"chip=24C02", 0x00},
                    CorruptCase{"chip=25640", 0x1000}, CorruptCase{"chip=95080", 0x3FF},
                    CorruptCase{"chip=93C46", 0x7F}, CorruptCase{"chip=93C46,org=16", 0x41}));

TEST(CorruptFault, WithAnOccurrenceOnlyThatWriteRequestIsHit) {
  auto& emulator = installEmulator("chip=24C02,fault=corrupt:10@2");
  const ChipTarget chip = targetFor(emulator);
  const Bytes image = randomImage(chip.chipSize);
  EXPECT_EQ(programAndReadBack(chip, image), image);

  Bytes expected = image;
  expected[0x10] ^= 0xFF;
  EXPECT_EQ(programAndReadBack(chip, image), expected);
  EXPECT_EQ(programAndReadBack(chip, image), image);
}

}  // namespace
}  // namespace chipbench
