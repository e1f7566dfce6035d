// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "usbsim/ft245r.h"

namespace usbsim {
namespace {

using std::chrono::milliseconds;

// Answers every byte written with `reply` bytes counting up.
class Echo final : public emu::Device {
 public:
  explicit Echo(std::size_t reply) : reply_(reply) {}
  void receive(std::span<const std::uint8_t> bytes) override {
    for (std::size_t i = 0; i < bytes.size() * reply_; ++i) queue(static_cast<std::uint8_t>(i));
  }

 private:
  std::size_t reply_;
};

struct PacketCase {
  const char* what;
  std::uint32_t rate;
  std::size_t reply;
  std::size_t buffer;
  InResult::Kind kind;
  std::size_t length;  // status bytes included
  Time end;
};

// The bridge is asked at 100 ms, long after its timer (2 ms) last ran out.
const PacketCase kPackets[] = {
    {"idle: one status-only packet at once", 0, 0, 512, InResult::Complete, 2,
     milliseconds(100) + kPacketTime},
    {"a short reply goes at once, the timer having run out", 0, 10, 512, InResult::Complete, 12,
     milliseconds(100) + kPacketTime},
    {"a full packet, then the rest at the next tick", 0, 100, 512, InResult::Complete, 104,
     milliseconds(102) + kPacketTime},
    {"a buffer of full packets ends the transfer", 0, 1000, 128, InResult::Complete, 128,
     milliseconds(100) + 2 * kPacketTime},
    {"a packet larger than the room left overflows", 0, 1000, 100, InResult::Overflow, 64,
     milliseconds(100) + kPacketTime},
    {"a slow FIFO gives a short packet each tick", 10'000, 100, 512, InResult::Complete, 2,
     milliseconds(100) + kPacketTime},
};

class BridgePackets : public testing::TestWithParam<PacketCase> {};

TEST_P(BridgePackets, FollowTheFullPacketAndLatencyRules) {
  const PacketCase& c = GetParam();
  Ft245r bridge(std::make_unique<Echo>(c.reply), BridgeSettings{c.rate, 1, false, 0, std::nullopt});
  ASSERT_TRUE(bridge.setLatency(2));
  const std::uint8_t request = 1;
  const Time asked = milliseconds(100);
  // The request was written long before: the reply has crossed unless the FIFO is slow.
  std::ignore = bridge.write(std::span(&request, 1), c.rate == 0 ? Time{} : asked, std::nullopt);
  std::vector<std::uint8_t> buffer(c.buffer);
  const InResult result = bridge.read(buffer, asked, std::nullopt, std::nullopt);
  EXPECT_EQ(result.kind, c.kind) << c.what;
  EXPECT_EQ(result.length, c.length) << c.what;
  EXPECT_EQ(result.end, c.end) << c.what;
  EXPECT_EQ(buffer[0], kModemStatus);
  EXPECT_EQ(buffer[1], kLineStatus);
}

INSTANTIATE_TEST_SUITE_P(Rules, BridgePackets, testing::ValuesIn(kPackets));

TEST(Bridge, ADeadlineBeforeTheNextPacketIsATimeOut) {
  Ft245r bridge(std::make_unique<Echo>(0), BridgeSettings{});
  std::vector<std::uint8_t> buffer(64);
  const InResult first = bridge.read(buffer, Time{}, std::nullopt, std::nullopt);
  ASSERT_EQ(first.kind, InResult::Complete);
  // The timer restarted with that packet: the next one is 16 ms away.
  const InResult second = bridge.read(buffer, first.end, first.end + milliseconds(5), std::nullopt);
  EXPECT_EQ(second.kind, InResult::TimedOut);
  EXPECT_EQ(second.length, 0U);
}

// The purge empties the bridge's 256-byte transmit buffer; the device, which waited for room,
// goes on with its reply.
TEST(Bridge, APurgeEmptiesOnlyTheBridgeAndTheStreamGoesOn) {
  Ft245r bridge(std::make_unique<Echo>(1000), BridgeSettings{0, 1, false, 0, std::nullopt});
  const std::uint8_t request = 1;
  std::ignore = bridge.write(std::span(&request, 1), Time{}, std::nullopt);
  bridge.flushToHost();
  std::vector<std::uint8_t> buffer(2048);
  std::uint64_t data = 0;
  Time now = milliseconds(1);
  for (int i = 0; i < 3; ++i) {
    const InResult in = bridge.read(buffer, now, std::nullopt, std::nullopt);
    data += in.length - (in.length + kPacketSize - 1) / kPacketSize * 2;
    now = in.end;
  }
  EXPECT_EQ(data, 1000 - emu::kTransmitBuffer);
}

// The receive buffer takes a packet when it has room for a whole one, so a write that runs out
// of time has written whole packets.
TEST(Bridge, AWriteCutByItsTimeOutWroteWholePackets) {
  Ft245r bridge(std::make_unique<Echo>(0), BridgeSettings{});
  const std::vector<std::uint8_t> bytes(640, 0x55);
  const OutResult out = bridge.write(bytes, Time{}, std::chrono::microseconds(300));
  EXPECT_TRUE(out.timedOut);
  EXPECT_EQ(out.written % kPacketSize, 0U);
  EXPECT_EQ(out.written, 6 * kPacketSize);
}

TEST(Bridge, SmallerLatenciesThanItTakesAreRefused) {
  Ft245r bridge(nullptr, BridgeSettings{1'000'000, 2, false, 0, std::nullopt});
  EXPECT_FALSE(bridge.setLatency(1));
  EXPECT_EQ(bridge.latency(), kPowerUpLatencyMs);
  EXPECT_TRUE(bridge.setLatency(2));
  EXPECT_EQ(bridge.latency(), 2);
}

}  // namespace
}  // namespace usbsim
