// The link's timing arithmetic, with modelled times only: nothing here sleeps.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "emulator/link_time.h"
#include "emulator/reply_timeline.h"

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

struct Added {
  std::uint64_t count;
  Time ready;
};

// Replies added to a fresh timeline: how many have reached the host at one moment, and when
// the last of them does.
struct TimelineCase {
  const char* what;
  std::uint32_t rate;
  std::uint32_t latencyMs;
  std::vector<Added> added;
  Time at;
  std::uint64_t availableThen;
  Time allThere;
};

TEST(ReplyTimeline, DeliversAsTheBridgeWould) {
  for (const TimelineCase& c : {
           TimelineCase{"not modelled: at once", 0, 0, {{300, 5ms}}, 5ms, 300, 5ms},
           TimelineCase{"a full packet goes at once", 0, 16, {{62, 3ms}}, 3ms, 62, 3ms},
           TimelineCase{"a partial packet waits for the timer", 0, 16, {{10, 3ms}}, 15ms, 0, 16ms},
           TimelineCase{"the rest waits from the last packet", 0, 16, {{70, 5ms}}, 20ms, 62, 21ms},
           TimelineCase{
               "a lone reply waits for the next expiry", 0, 16, {{2, 100ms}}, 100ms, 0, 112ms},
           TimelineCase{
               "a later reply fills the packet", 0, 16, {{40, 1ms}, {30, 2ms}}, 2ms, 62, 18ms},
           TimelineCase{"the rate spaces the bytes", 1000, 0, {{10, 0ms}}, 4500us, 4, 10ms},
           TimelineCase{
               "replies cross one after another", 1000, 0, {{10, 0ms}, {10, 0ms}}, 15ms, 15, 20ms},
           TimelineCase{
               "packets fill as the bytes cross", 62'000, 16, {{130, 0ms}}, 2ms, 124, 18ms},
           TimelineCase{"a slow line sends on each expiry", 1000, 16, {{62, 0ms}}, 40ms, 32, 64ms},
       }) {
    ReplyTimeline timeline(c.rate, c.latencyMs);
    std::uint64_t total = 0;
    for (const Added& a : c.added) {
      timeline.add(a.count, a.ready);
      total += a.count;
    }
    EXPECT_EQ(timeline.availableAt(total), c.allThere) << c.what;
    EXPECT_EQ(timeline.available(c.at), c.availableThen) << c.what;
    if (c.allThere > c.at) {
      EXPECT_LT(timeline.available(c.allThere - 1ns), total) << c.what;
    }
    EXPECT_EQ(timeline.available(c.allThere), total) << c.what;
  }
}

TEST(ReplyTimeline, TakenBytesAreNoLongerAvailable) {
  ReplyTimeline timeline(1000, 0);
  timeline.add(10, 0ms);
  ASSERT_EQ(timeline.available(5ms), 5U);
  timeline.take(3);
  EXPECT_EQ(timeline.available(5ms), 2U);
  EXPECT_EQ(timeline.availableAt(2), 5ms);
  EXPECT_EQ(timeline.availableAt(4), 7ms);
  EXPECT_EQ(timeline.availableAt(8), std::nullopt);
}

TEST(ReplyTimeline, APurgeDropsWhatWasNotTakenAndKeepsTheTimer) {
  ReplyTimeline timeline(0, 16);
  timeline.add(100, 0ms);
  ASSERT_EQ(timeline.available(0ms), 62U);
  timeline.purge(1ms);
  EXPECT_EQ(timeline.available(100ms), 0U);
  EXPECT_EQ(timeline.availableAt(1), std::nullopt);
  // The timer still counts from the last packet, at 0 ms.
  timeline.add(5, 102ms);
  EXPECT_EQ(timeline.availableAt(5), 112ms);
}

// A whole 16 MiB chip read in the host's chunks costs the bytes' crossing time and one latency
// wait for the last partial packet, nothing per chunk.
TEST(ReplyTimeline, AChunkedReadTakesTheCrossingTimeAndOneLatency) {
  constexpr std::uint64_t kChip = 16 * 1024 * 1024;
  for (const std::uint64_t chunk : {128U, 256U}) {
    ReplyTimeline timeline(1'000'000, 16);
    timeline.add(kChip, 0ms);
    Time now{};
    for (std::uint64_t received = 0; received < kChip; received += chunk) {
      const auto due = timeline.availableAt(chunk);
      ASSERT_TRUE(due) << received;
      now = std::max(now, *due);
      ASSERT_GE(timeline.available(now), chunk) << received;
      timeline.take(chunk);
    }
    // 270600 full packets, then 16 bytes that wait for the timer.
    EXPECT_EQ(now, transferTime(270'600 * kPacketData, 1'000'000) + 16ms) << chunk;
  }
}

}  // namespace
}  // namespace emu
