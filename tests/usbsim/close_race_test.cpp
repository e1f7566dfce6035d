// SPDX-License-Identifier: GPL-3.0-or-later
// close() racing a call on the same handle from another thread: the call either ran before
// the close or answers "invalid handle"; it never hands libusb the closed device. Many rounds,
// as the threads meet in a different order each time; clean under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "tests/usbsim/sim_fixture.h"

namespace {

using testsupport::SimulatedUsb;

constexpr int kRounds = 200;

struct RaceCase {
  const char* what;
  std::function<d2xx::Status(d2xx::Handle)> call;
};

const RaceCase kRaces[] = {
    {"read",
     [](d2xx::Handle handle) {
       std::uint8_t data[4]{};
       std::uint32_t got = 0;
       return d2xx::read(handle, data, 4, got);
     }},
    {"write",
     [](d2xx::Handle handle) {
       const std::uint8_t data[1]{0x00};
       std::uint32_t written = 0;
       return d2xx::write(handle, data, 1, written);
     }},
    {"purge", [](d2xx::Handle handle) { return d2xx::purge(handle, d2xx::kPurgeRxTx); }},
    {"time-outs", [](d2xx::Handle handle) { return d2xx::setTimeouts(handle, 5, 5); }},
    {"device reset", [](d2xx::Handle handle) { return d2xx::resetDevice(handle); }},
    {"port cycle", [](d2xx::Handle handle) { return d2xx::cyclePort(handle); }},
    {"latency",
     [](d2xx::Handle handle) {
       std::uint8_t ms = 0;
       return d2xx::latencyTimer(handle, ms);
     }},
    {"location",
     [](d2xx::Handle handle) {
       std::string path;
       return d2xx::location(handle, path);
     }},
};

class CloseRace : public testing::TestWithParam<RaceCase> {};

TEST_P(CloseRace, ACallThatLosesToCloseAnswersInvalidHandle) {
  const RaceCase& c = GetParam();
  SimulatedUsb usb;
  usb.bus.plug(usbsim::serialAdapterPort());  // nothing answers: a read ends at its time-out
  for (int round = 0; round < kRounds; ++round) {
    std::uint32_t count = 0;
    ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
    d2xx::Handle handle = d2xx::kNoHandle;
    ASSERT_EQ(d2xx::open(0, handle), d2xx::kOk);
    ASSERT_EQ(d2xx::setTimeouts(handle, 5, 5), d2xx::kOk);
    std::atomic<bool> go{false};
    d2xx::Status status = d2xx::kOk;
    std::thread caller([&] {
      while (!go.load()) std::this_thread::yield();
      status = c.call(handle);
    });
    go.store(true);
    const d2xx::Status closed = d2xx::close(handle);
    caller.join();
    EXPECT_EQ(closed, d2xx::kOk) << c.what << ", round " << round;
    EXPECT_TRUE(status == d2xx::kOk || status == d2xx::kInvalidHandle)
        << c.what << ", round " << round << ": status " << status;
    if (HasFailure()) break;
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, CloseRace, testing::ValuesIn(kRaces));

}  // namespace
