// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/result_codes.h"
#include "emulator/chip_models.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/progress_recorder.h"

namespace chipbench {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::installEmulator;
using testsupport::openFirst;
using testsupport::ProgressRecorder;

// Runs program, read and erase on emulated chips and checks the request each one sends, the
// progress it reports and the memory it leaves. A kChips row picks the emulated chip and gives a
// Wire for each operation; targetFor takes the chip's type and size from the emulator, and
// expectRequest compares the latest request with the row. The whole-chip test depends on its
// order: program, read back, erase, read blank. Separate tests cover the blocks an EEPROM erase
// sends, a chip smaller than one block, and a chip in the other socket position.
struct Wire {
  std::uint8_t command;
  // Counts in here go low byte first: the flash erase trailer {0x40, 0x06} is 0x0640, or 1600
  // ticks, which is also that erase's progress range.
  Bytes trailer;
  // The range is in steps, whose size depends on the operation. For the 16 MiB W25Q128 a read has
  // 8192 steps of 2048 bytes and a write 32768 steps of 512 bytes.
  std::uint32_t range;
};

struct ChipCase {
  const char* setting;
  // The 24C and 25/95 rows repeat the write request for the erase, because those chips are erased
  // by writing 0xFF. The 93C rows have an erase command of their own.
  Wire read, write, erase;
};

void PrintTo(const ChipCase& c, std::ostream* out) {
  *out << c.setting;
}

// Test names may hold only letters, digits and underscores, so "chip=93C46,org=16" becomes
// "chip_93C46_org_16". Settings that differ only in punctuation would collide.
std::string name(const testing::TestParamInfo<ChipCase>& info) {
  std::string text = info.param.setting;
  for (char& c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return text;
}

// One chip of every type code, with the request and progress range each operation must give.
const ChipCase kChips[] = {
    {"chip=AT25F512",
     {0x05, {0x00, 0x01, 0, 0}, 32},
     {0x0B, {0x00, 0x01, 0, 0}, 128},
     {0x08, {0x32, 0x00}, 50}},
    {"chip=W25Q128",
     {0x05, {0, 0, 0x01, 0}, 8192},
     {0x0B, {0, 0, 0x01, 0}, 32768},
     {0x07, {0x40, 0x06}, 1600}},
    {"chip=SST25LF010A",
     {0x05, {0, 0x02, 0, 0}, 64},
     {0x0C, {0, 0x02, 0, 0}, 256},
     {0x09, {0x32, 0}, 50}},
    {"chip=SST25VF016B",
     {0x05, {0, 0x20, 0, 0}, 1024},
     {0x0D, {0, 0x20, 0, 0}, 4096},
     {0x0A, {0xC8, 0}, 200}},
    {"chip=24C00", {0x0E, {0x00, 0x00}, 1}, {0x10, {0x01, 0x00}, 1}, {0x10, {0x01, 0x00}, 1}},
    {"chip=24C02", {0x0E, {0x02, 0x00}, 2}, {0x11, {0x02, 0x00}, 2}, {0x11, {0x02, 0x00}, 2}},
    {"chip=24C1024",
     {0x0F, {0x00, 0x04}, 1024},
     {0x12, {0x00, 0x04}, 1024},
     {0x12, {0x00, 0x04}, 1024}},
    {"chip=25010", {0x19, {0x01, 0x00}, 1}, {0x1B, {0x01, 0x00}, 1}, {0x1B, {0x01, 0x00}, 1}},
    {"chip=25080", {0x1A, {0x08, 0x00}, 8}, {0x1C, {0x08, 0x00}, 8}, {0x1C, {0x08, 0x00}, 8}},
    {"chip=95320", {0x1A, {0x20, 0x00}, 32}, {0x1D, {0x20, 0x00}, 32}, {0x1D, {0x20, 0x00}, 32}},
    {"chip=25128", {0x1A, {0x80, 0x00}, 128}, {0x1E, {0x80, 0x00}, 128}, {0x1E, {0x80, 0x00}, 128}},
    {"chip=93C46", {0x13, {0x07, 0x01}, 1}, {0x15, {0x07, 0x01}, 1}, {0x14, {0x07, 0x01}, 1}},
    {"chip=93C56", {0x13, {0x09, 0x02}, 2}, {0x15, {0x09, 0x02}, 2}, {0x14, {0x09, 0x02}, 2}},
    {"chip=93C86", {0x13, {0x0B, 0x10}, 16}, {0x15, {0x0B, 0x10}, 16}, {0x14, {0x0B, 0x10}, 16}},
    {"chip=93C46,org=16",
     {0x16, {0x06, 0x01}, 1},
     {0x18, {0x06, 0x01}, 1},
     {0x17, {0x06, 0x01}, 1}},
    {"chip=93C66,org=16",
     {0x16, {0x08, 0x04}, 4},
     {0x18, {0x08, 0x04}, 4},
     {0x17, {0x08, 0x04}, 4}},
    {"chip=93C86,org=16",
     {0x16, {0x0A, 0x10}, 16},
     {0x18, {0x0A, 0x10}, 16},
     {0x17, {0x0A, 0x10}, 16}},
};

// Reads the model from the first emulated programmer, so the emulator must already be installed
// with the wanted chip. The position is passed separately and need not be the socket the chip sits
// in.
ChipTarget targetFor(emu::EmulatedBackend& emulator, std::uint8_t position) {
  const emu::ChipModel& chip = emulator.programmer(0)->chip();
  return ChipTarget{position, chip.type, chip.size, eraseTicksFor(chip.type, chip.size)};
}

// Looks at the last request only, so call it straight after the operation and before the next one.
// The recorder must be fresh for each operation, since its list of begins has to hold exactly one
// range.
void expectRequest(emu::EmulatedBackend& emulator, const Wire& wire, const ProgressRecorder& p) {
  const emu::Request& request = emulator.programmer(0)->requests().back();
  EXPECT_EQ(request.command, wire.command);
  EXPECT_EQ(request.argument, 'A');
  EXPECT_EQ(request.trailer, wire.trailer);
  EXPECT_EQ(p.begins, std::vector<std::uint32_t>{wire.range});
  EXPECT_FALSE(p.movedBack);
}

class WholeChip : public testing::TestWithParam<ChipCase> {};

TEST_P(WholeChip, ProgramReadBackEraseAndReadBlank) {
  const ChipCase& c = GetParam();
  // The pattern fill means the chip does not start out blank, so the blank check at the end
  // depends on the erase.
  auto& emulator = installEmulator(std::string(c.setting) + ",fill=pattern");
  const d2xx::Handle handle = openFirst();
  const ChipTarget chip = targetFor(emulator, 'A');

  // The reads may bring a whole block more than a chip smaller than one block.
  const std::size_t room = std::max<std::size_t>(chip.chipSize, 128);
  Bytes image(room);
  // Seeding with the chip size gives the same data on every run, so a failure can be repeated.
  std::mt19937 random(chip.chipSize);
  for (auto& byte : image) byte = static_cast<std::uint8_t>(random());

  ProgressRecorder wrote;
  ASSERT_EQ(programChip(handle, chip, image.data(), wrote), kResultOk);
  expectRequest(emulator, c.write, wrote);
  EXPECT_EQ(wrote.steps, c.write.range);

  Bytes back(room, 0x11);
  ProgressRecorder read;
  ASSERT_EQ(readChip(handle, chip, back.data(), read), kResultOk);
  expectRequest(emulator, c.read, read);
  // Compares the chip's own bytes only; for the 24C00 that is 16 of the 128 in the buffer.
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + chip.chipSize, back.begin()));

  ProgressRecorder erased;
  ASSERT_EQ(eraseChip(handle, chip, erased), kResultOk);
  expectRequest(emulator, c.erase, erased);

  // Overwrites the earlier read, so that the 0xFF bytes checked below must come from the new one.
  std::fill(back.begin(), back.end(), std::uint8_t{0x11});
  ProgressRecorder blank;
  ASSERT_EQ(readChip(handle, chip, back.data(), blank), kResultOk);
  EXPECT_TRUE(std::all_of(back.begin(), back.begin() + chip.chipSize,
                          [](std::uint8_t b) { return b == 0xFF; }));
}

INSTANTIATE_TEST_SUITE_P(EveryTypeCode, WholeChip, testing::ValuesIn(kChips), name);

TEST(EepromOperations, EepromEraseSendsBlocksOfFFWithoutReadingTheBuffer) {
  auto& emulator = installEmulator("chip=25010,fill=pattern");
  ProgressRecorder progress;
  ASSERT_EQ(eraseChip(openFirst(), targetFor(emulator, 'A'), progress), kResultOk);
  const auto& calls = emulator.calls(0);
  // The request is a 5-byte frame with a 2-byte trailer, 7 bytes in all; the 128-byte 25010 then
  // takes a single block.
  ASSERT_EQ(calls.writeLengths, (std::vector<std::uint32_t>{7, 128}));
  // The emulator records the first 16 bytes of a write, so this checks the head of the block and
  // not its whole length.
  EXPECT_EQ(calls.writeHeads[1], Bytes(16, 0xFF));
}

TEST(EepromOperations, The24C00KeepsItsSixteenBytesAndReadsAWholeBlock) {
  auto& emulator = installEmulator("chip=24C00,fill=pattern");
  const d2xx::Handle handle = openFirst();
  const ChipTarget chip = targetFor(emulator, 'A');
  Bytes image(128);
  // The first 16 bytes are 0xC0-0xCF and the next ones go on from 0xD0. If later bytes of the
  // block wrapped round into the chip, its memory would no longer match the start of the image.
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(0xC0 + i);
  ProgressRecorder progress;
  ASSERT_EQ(programChip(handle, chip, image.data(), progress), kResultOk);
  EXPECT_EQ(emulator.calls(0).writeLengths.back(), 128U);
  EXPECT_EQ(emulator.programmer(0)->memory(), Bytes(image.begin(), image.begin() + 16));
}

// With the chip in the other socket position nothing answers from the chip: reads bring
// 0xFF (which the verify then catches) and writes and erases fail.
TEST(OtherSocket, ReadsBlankAndWritesAndErasesFail) {
  struct Case {
    const char* setting;
    unsigned program;
    // Flash reports a failed erase with its own code, while the two EEPROM kinds go through block
    // replies and give the upload code.
    unsigned erase;
  };
  for (const Case& c :
       {Case{"chip=W25X10,socket=B,fill=pattern", kUploadRejected, kEraseError},
        Case{"chip=24C02,socket=B,fill=pattern", kUploadRejected, kUploadRejected},
        Case{"chip=93C46,socket=B,fill=pattern", kUploadRejected, kUploadRejected}}) {
    auto& emulator = installEmulator(c.setting);
    const d2xx::Handle handle = openFirst();
    const ChipTarget chip = targetFor(emulator, 'A');
    const Bytes before = emulator.programmer(0)->memory();
    // 0x3C is not the blank value, so the 0xFF bytes expected after the read cannot be left over
    // from this buffer. Each of these chips holds at least one 128-byte block, so no extra room is
    // needed.
    Bytes image(chip.chipSize, 0x3C);
    ProgressRecorder progress;
    EXPECT_EQ(programChip(handle, chip, image.data(), progress), c.program) << c.setting;
    EXPECT_EQ(eraseChip(handle, chip, progress), c.erase) << c.setting;
    ASSERT_EQ(readChip(handle, chip, image.data(), progress), kResultOk) << c.setting;
    EXPECT_EQ(image, Bytes(chip.chipSize, 0xFF)) << c.setting;
    EXPECT_EQ(emulator.programmer(0)->memory(), before) << c.setting;
  }
}

}  // namespace
}  // namespace chipbench
