// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "fwloader/bootloader_protocol.h"
#include "fwloader/image_programming.h"
#include "fwloader/percent_display.h"
#include "tests/fwloader/test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// One program packet as seen on the wire. The length covers five bytes of header and two bytes per
// word, so 4 words make 13 bytes and 64 words make 133.
struct Packet {
  std::uint16_t address;
  std::uint8_t words;
  std::uint32_t length;
  bool operator==(const Packet&) const = default;
};

// Lets a failed comparison print readable packets. Without int{} the word count would be streamed
// as a character, as std::uint8_t is a character type.
std::ostream& operator<<(std::ostream& out, const Packet& p) {
  return out << "{address " << p.address << ", words " << int{p.words} << ", length " << p.length
             << '}';
}

// The program packets the device received, from the call log.
std::vector<Packet> packetsSent(const emu::CallLog& calls) {
  std::vector<Packet> packets;
  // writeHeads and writeLengths are read with the same index, so entry i of both must describe the
  // same write.
  for (std::size_t i = 0; i < calls.writeHeads.size(); ++i) {
    const Bytes& head = calls.writeHeads[i];
    // Writes that are not program packets are skipped. The size check comes first, as it guards
    // the reads of head[0] to head[4].
    if (head.size() < 5 || head[0] != 'w') continue;
    // The address is sent high byte first: 0x00, 0x78 gives 0x0078.
    packets.push_back(
        {static_cast<std::uint16_t>(head[3] << 8 | head[4]), head[2], calls.writeLengths[i]});
  }
  return packets;
}

// Counts up from 0xC0 and wraps at a byte: index 63 gives 0xFF, index 64 gives 0x00. The first 16
// bytes are the C0 to CF written out in the literal HEX lines.
Bytes pattern(std::size_t length) {
  Bytes data(length);
  for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<std::uint8_t>(0xC0 + i);
  return data;
}

struct ProgramCase {
  const char* name;
  std::string hex;
  std::uint32_t flashAddress;  // where the record's data must land
  std::size_t dataLength;
  std::vector<Packet> packets;
};

void PrintTo(const ProgramCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderProgramImage : public testing::TestWithParam<ProgramCase> {};

TEST_P(FwloaderProgramImage, SplitsRecordsAtPageBoundaries) {
  auto& backend = fwtest::useEmulator("devices=bootloader");
  const auto test = fwtest::makeImage(GetParam().hex);
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  // The flash is erased before programming, and a failure ends the test here, so the packet and
  // flash checks don't run on a device that was not prepared.
  ASSERT_TRUE(fwloader::EraseFlash(handle));
  std::ostringstream out;
  fwloader::PercentDisplay display(out, false);

  ASSERT_TRUE(fwloader::ProgramImage(handle, test->image, display));
  EXPECT_EQ(packetsSent(backend.calls(0)), GetParam().packets);
  const auto& flash = fwtest::bootloaderAt(backend, 0).flash();
  const Bytes expected = pattern(GetParam().dataLength);
  // For the empty record both iterators are equal, so an empty range is compared with an empty
  // pattern.
  const Bytes written(flash.begin() + GetParam().flashAddress,
                      flash.begin() + GetParam().flashAddress + GetParam().dataLength);
  EXPECT_EQ(written, expected);
}

const std::string kEnd = ":00000001FF\n";

// The expected packets follow from 128-byte pages. 16 bytes at 0x0078 reach 0x0087, so they split
// at 0x0080 into 4 and 4 words. 200 bytes at 0x0040 become 64 up to 0x0080, 128 up to 0x0100 and 8
// more. The segment value 0x0010 adds 0x0100, which moves 0x00F0 to 0x01F0. A record without data
// sends no packet.
INSTANTIATE_TEST_SUITE_P(
    Records, FwloaderProgramImage,
    testing::Values(ProgramCase{"CrossingAPage",
                                ":10007800C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF00\n" + kEnd,
                                0x0078,
                                16,
                                {{0x0078, 4, 13}, {0x0080, 4, 13}}},
                    ProgramCase{"EndingAtAPageEnd",
                                ":10007000C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF08\n" + kEnd,
                                0x0070,
                                16,
                                {{0x0070, 8, 21}}},
                    ProgramCase{
                        "AfterASegmentRecord",
                        ":020000020010EC\n" + fwtest::hexLine(0x00F0, 0, pattern(32)) + kEnd,
                        0x01F0,
                        32,
                        {{0x01F0, 8, 21}, {0x0200, 8, 21}}},
                    ProgramCase{"EmptyRecord", ":00010000FF\n" + kEnd, 0x0100, 0, {}},
                    ProgramCase{"LongerThanAPage",
                                fwtest::hexLine(0x0040, 0, pattern(200)) + kEnd,
                                0x0040,
                                200,
                                {{0x0040, 32, 69}, {0x0080, 64, 133}, {0x0100, 4, 13}}}),
    [](const testing::TestParamInfo<ProgramCase>& p) { return p.param.name; });

TEST(FwloaderProgramImage, StopsAtTheFirstMissingAcknowledge) {
  auto& backend = fwtest::useEmulator("devices=bootloader,fault=ackstop:2");
  // Four lines of 16 characters each: 25% per line.
  const auto test =
      fwtest::makeImage(fwtest::hexLine(0x0000, 0, {1, 2}) + fwtest::hexLine(0x0002, 0, {3, 4}) +
                        fwtest::hexLine(0x0004, 0, {5, 6}) + fwtest::hexLine(0x0006, 0, {7, 8}));
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  ASSERT_TRUE(fwloader::EraseFlash(handle));
  std::ostringstream out;
  fwloader::PercentDisplay display(out, false);

  // The percentage moves on only after an acknowledge, so the third line, sent but not
  // acknowledged, leaves the output at 50%.
  EXPECT_FALSE(fwloader::ProgramImage(handle, test->image, display));
  EXPECT_EQ(out.str(), " 25% 50%");
  // Three packets went out and two were accepted; the fourth line was not sent after the failure.
  EXPECT_EQ(packetsSent(backend.calls(0)).size(), 3U);
  EXPECT_EQ(fwtest::bootloaderAt(backend, 0).packetsAccepted(), 2U);
}

struct DisplayCase {
  const char* name;
  bool terminal;
  std::vector<double> shown;
  std::string output;
};

void PrintTo(const DisplayCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderPercentDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(FwloaderPercentDisplay, ShowsEachNewWholePercentage) {
  std::ostringstream out;
  fwloader::PercentDisplay display(out, GetParam().terminal);
  // In terminal mode begin() writes the escape that saves the cursor position, which each later
  // show() returns to. It must therefore come before the first show().
  display.begin();
  for (double percent : GetParam().shown) display.show(percent);
  EXPECT_EQ(out.str(), GetParam().output);
}

// Values are rounded and repeats dropped: 0.2 and 0.4 both give 0%, 9.6 and 10.4 both give 10%. On
// a terminal, ESC 7 saves the cursor, ESC 8 restores it and ESC [1C steps one column right, so a
// new number overwrites the old one. The literals are split after \x1b because a following 7 or 8
// would be read as another digit of the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Modes, FwloaderPercentDisplay,
    testing::Values(DisplayCase{"Pipe", false, {0.2, 0.4, 9.6, 10.4, 99.6, 100.0}, " 0% 10% 100%"},
                    DisplayCase{"Terminal",
                                true,
                                {3.0, 3.2, 47.0, 100.0},
                                "\x1b"
                                "7\x1b"
                                "8\x1b[1C3%\x1b"
                                "8\x1b[1C47%\x1b"
                                "8\x1b[1C100%"}),
    [](const testing::TestParamInfo<DisplayCase>& p) { return p.param.name; });

}  // namespace
