// SPDX-License-Identifier: GPL-3.0-or-later
// The bridge's timing rules, with modelled times only: nothing here sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "emulator/bridge_timing.h"
#include "emulator/link_time.h"

namespace emu {
namespace {

using namespace std::chrono_literals;

TEST(TransferTime, IsLengthOverRateRoundedUp) {
  struct Case {
    std::uint64_t count;
    std::uint32_t rate;
    Time expected;
  };
  for (const Case& c : {Case{0, 1000, 0ns}, Case{512, 1'000'000, 512us}, Case{1, 3, 333'333'334ns},
                        Case{16 * 1024 * 1024, 1'000'000, 16'777'216us}, Case{5, 0, 0ns}}) {
    EXPECT_EQ(transferTime(c.count, c.rate), c.expected) << c.count << " at " << c.rate;
  }
}

// Replies from the device, then one bulk IN transfer of 16 KiB: how much it brings and when
// it ends.
struct InCase {
  const char* what;
  std::uint32_t rate;
  Time latency;
  std::uint64_t count;
  Time ready;
  Time polled;  // when the host polls after a first, empty transfer at 0
  std::uint64_t data;
  Time end;
};

TEST(BridgeTiming, SendsPacketsAsTheBridgeWould) {
  for (const InCase& c : {
           InCase{"an idle bridge answers at once", 0, 16ms, 2, 100ms, 100ms, 2,
                  100ms + kPacketTime},
           InCase{"a short reply waits for the timer from the last packet", 0, 16ms, 2, 5ms, 1ms, 2,
                  16ms + kPacketTime},
           InCase{"a full packet goes at once, the rest when the timer from it runs out", 0, 16ms,
                  70, 5ms, 5ms, 70, 21ms + kPacketTime},
           InCase{"no timer: a byte goes as soon as it is there", 1000, 0ms, 1, 0ms, 0ms, 1,
                  1ms + kPacketTime},
           InCase{"the device writes at the rate; the transfer ends on a short packet", 62'000,
                  16ms, 62, 0ms, 0ms, 62, 17ms + kPacketTime},
       }) {
    BridgeTiming bridge(c.rate, c.latency, std::nullopt);
    // The first transfer gets the status-only packet of a timer that ran out long ago.
    const InTransfer first = bridge.read(16384, 0ms, std::nullopt);
    ASSERT_EQ(first.data, 0U) << c.what;
    bridge.add(c.count, c.ready);
    const InTransfer in = bridge.read(16384, c.polled, 200ms);
    EXPECT_EQ(in.data, c.data) << c.what;
    EXPECT_EQ(in.end, c.end) << c.what;
  }
}

// The transmit buffer holds 256 bytes: a device with more to send waits for the host, and a
// purge drops only what the buffer holds.
TEST(BridgeTiming, TheTransmitBufferStallsTheDeviceAndAPurgeEmptiesOnlyIt) {
  BridgeTiming bridge(1'000'000, 16ms, std::nullopt);
  bridge.add(1000, 0ms);
  EXPECT_EQ(bridge.flushToHost(10ms), kTransmitBuffer);
  EXPECT_EQ(bridge.pending(), 1000 - kTransmitBuffer);
  // The rest goes on at the rate from the purge: 62 bytes by 10.062 ms.
  const InTransfer in = bridge.read(64, 10ms + 62us, std::nullopt);
  EXPECT_EQ(in.data, kPacketData);
  EXPECT_EQ(in.end, 10ms + 62us + kPacketTime);
}

// The receive buffer takes a packet only when it has room for it, and a transfer that runs out
// of time has written whole packets.
TEST(BridgeTiming, WritesGoInWholePacketsAsTheDeviceReads) {
  BridgeTiming bridge(1'000'000, 16ms, std::nullopt);
  const OutTransfer cut = bridge.write(640, 0ms, 300us);
  EXPECT_EQ(cut.accepted, 6 * kPacketSize);
  EXPECT_EQ(cut.end, 300us);
  BridgeTiming whole(1'000'000, 16ms, std::nullopt);
  const OutTransfer out = whole.write(512, 0ms, std::nullopt);
  EXPECT_EQ(out.accepted, 512U);
  EXPECT_EQ(out.read, 512us);
  // The last packet went once the device had read all but the two packets the buffer holds.
  EXPECT_EQ(out.end, 384us + kPacketTime);
}

// A whole 16 MiB chip read in the host's transfers costs the bytes' crossing time and, for the
// last partial packet, one latency wait; the host's turnaround between transfers stalls the
// device only while the buffer is full.
TEST(BridgeTiming, AWholeChipReadTakesTheCrossingTime) {
  constexpr std::uint64_t kChip = 16 * 1024 * 1024;
  for (const std::optional<std::uint64_t> seed : {std::optional<std::uint64_t>{}, {7}}) {
    BridgeTiming bridge(1'000'000, 16ms, seed);
    bridge.add(kChip, 0ms);
    Time now{};
    std::uint64_t received = 0;
    while (received < kChip) {
      const InTransfer in = bridge.read(16384, now, std::nullopt);
      received += in.data;
      now = in.end;
    }
    const Time crossing = transferTime(kChip, 1'000'000);
    EXPECT_GE(now, crossing);
    EXPECT_LT(now, crossing + crossing / 100) << seed.has_value();
  }
}

}  // namespace
}  // namespace emu
