// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "chipbench/link/crc8.h"
#include "chipbench/link/frame_codec.h"
#include "chipbench/link/transport.h"
#include "emulator/emulated_backend.h"
#include "tests/support/emulated_devices.h"

namespace chipbench {
namespace {

// Checks the bytes of a request from the CRC up to the write that reaches the device. A frame is
// 0x4D, command, argument, CRC and 0x16; buildFrame makes it, escapeFrame replaces special bytes
// between the two ends, and sendRequest adds the trailer and writes it. The worked frames fix the
// first two steps byte for byte. A further test covers the conversion of hex digit pairs.
std::vector<std::uint8_t> bytes(const EscapedFrame& frame) {
  return {frame.view().begin(), frame.view().end()};
}

TEST(Crc8, CheckValueOfTheNineDigits) {
  std::uint8_t crc = 0;
  // The CRC starts at 0 and each result is fed in with the next byte, so the order of the bytes
  // matters.
  for (char c : std::string_view("123456789")) crc = crc8Update(static_cast<std::uint8_t>(c), crc);
  EXPECT_EQ(crc, 0xA1);
}

struct WorkedFrame {
  std::uint8_t command;
  std::uint8_t argument;
  std::vector<std::uint8_t> wire;
};

void PrintTo(const WorkedFrame& f, std::ostream* out) {
  *out << "command " << int{f.command} << " argument " << int{f.argument};
}

class WorkedFrames : public testing::TestWithParam<WorkedFrame> {};

TEST_P(WorkedFrames, GoOutByteForByte) {
  const WorkedFrame& f = GetParam();
  // The CRC is in the frame before escaping, so a CRC that equals a special byte is escaped too
  // and the frame grows to six bytes.
  EXPECT_EQ(bytes(escapeFrame(buildFrame(f.command, f.argument))), f.wire);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, WorkedFrames,
    testing::Values(WorkedFrame{0x01, 0x00, {0x4D, 0x01, 0x00, 0xC4, 0x16}},
                    WorkedFrame{0x02, 0x00, {0x4D, 0x02, 0x00, 0x91, 0x16}},
                    // The CRC 0x4D is escaped.
                    WorkedFrame{0x03, 'A', {0x4D, 0x03, 0x41, 0x6E, 0xB2, 0x16}},
                    WorkedFrame{0x04, 'B', {0x4D, 0x04, 0x42, 0xC1, 0x16}},
                    // The command 0x16 is escaped.
                    WorkedFrame{0x16, 'A', {0x4D, 0x6E, 0xE9, 0x41, 0x5E, 0x16}}));

TEST(EscapeFrame, EscapesEachSpecialByteInTheMiddleAndNeverTheEnds) {
  // An escaped byte becomes 0x6E and its complement: 0x6E gives 0x91, 0x4D gives 0xB2 and 0x16
  // gives 0xE9. With all three middle bytes special, five bytes become eight.
  const std::array<std::uint8_t, 5> frame{0x4D, 0x6E, 0x4D, 0x16, 0x16};
  EXPECT_EQ(bytes(escapeFrame(frame)),
            (std::vector<std::uint8_t>{0x4D, 0x6E, 0x91, 0x6E, 0xB2, 0x6E, 0xE9, 0x16}));
}

TEST(SendRequest, TrailerGoesOutUnescapedInTheSameWrite) {
  auto& emulator = testsupport::installEmulator("chip=93C46,org=16");
  const d2xx::Handle handle = testsupport::openFirst();
  // Holds all three special bytes, so any escaping of the trailer would lengthen the write beyond
  // 9 bytes.
  const std::array<std::uint8_t, 4> trailer{0x16, 0x4D, 0x6E, 0x01};
  ASSERT_TRUE(sendRequest(handle, 0x05, 'A', trailer));
  const auto& writes = emulator.calls(0).writeHeads;
  ASSERT_EQ(writes.size(), 1U);
  EXPECT_EQ(writes[0],
            (std::vector<std::uint8_t>{0x4D, 0x05, 0x41, 0xE7, 0x16, 0x16, 0x4D, 0x6E, 0x01}));
  EXPECT_EQ(emulator.calls(0).purges, 1U);
}

TEST(SendRequest, FailsWhenTheWriteFailsOrIsShort) {
  for (const char* fault : {"fault=writefail", "fault=shortwrite"}) {
    testsupport::installEmulator(fault);
    EXPECT_FALSE(sendRequest(testsupport::openFirst(), 0x01, 0)) << fault;
  }
}

TEST(HexPairToByte, ConvertsEachCharacterOnItsOwn) {
  struct Case {
    char high, low;
    std::uint8_t value;
  };
  // A character that is no hex digit counts as 0 and leaves the other half alone: 'G', '1' gives
  // 0x01 and '1', 'z' gives 0x10.
  for (const Case& c : {Case{'0', '0', 0x00}, Case{'F', 'f', 0xFF}, Case{'a', '9', 0xA9},
                        Case{'G', '1', 0x01}, Case{'1', 'z', 0x10}, Case{' ', '\0', 0x00}}) {
    EXPECT_EQ(hexPairToByte(c.high, c.low), c.value) << c.high << c.low;
  }
}

}  // namespace
}  // namespace chipbench
