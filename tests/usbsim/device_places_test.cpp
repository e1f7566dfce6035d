// SPDX-License-Identifier: GPL-3.0-or-later
// Devices by their place on the bus: the list in port-path order whatever order libusb gives,
// and a device found again at its place after a bus reset, whether Linux kept it or it came
// back as a new device some time later, first in libusb's list, with the old one lingering.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"
#include "tests/usbsim/sim_fixture.h"

namespace {

using testsupport::SimulatedUsb;
using usbsim::PortSpec;

constexpr std::uint32_t kFifoRate = 1'000'000;

PortSpec programmerAt(std::vector<std::uint8_t> ports, std::string serial) {
  PortSpec spec = usbsim::programmerPort("chip=W25Q64", kFifoRate);
  spec.portPath = std::move(ports);
  spec.serial = std::move(serial);
  return spec;
}

std::vector<std::string> listedPaths() {
  std::uint32_t count = 0;
  EXPECT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  std::vector<std::string> paths;
  for (std::uint32_t index = 0; index < count; ++index) {
    d2xx::DeviceInfo info;
    EXPECT_EQ(d2xx::describe(index, info), d2xx::kOk);
    paths.push_back(info.path + " " + info.serial);
  }
  return paths;
}

TEST(DevicePlaces, TheListIsInPortPathOrderWhateverOrderTheyWerePluggedIn) {
  SimulatedUsb usb;
  usb.bus.plug(programmerAt({10}, "D"));
  usb.bus.plug(programmerAt({2}, "A"));
  usb.bus.plug(programmerAt({4, 2}, "C"));
  usb.bus.plug(programmerAt({4}, "B"));
  const std::vector<std::string> expected{"1-2 A", "1-4 B", "1-4.2 C", "1-10 D"};
  EXPECT_EQ(listedPaths(), expected);
}

TEST(DevicePlaces, AnOpenDeviceTellsItsPlaceAndThatPlaceOpensAgain) {
  SimulatedUsb usb;
  usb.bus.plug(programmerAt({3}, "A"));
  usb.bus.plug(programmerAt({1, 4}, "B"));
  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  ASSERT_EQ(d2xx::open(0, handle), d2xx::kOk);
  std::string path;
  ASSERT_EQ(d2xx::location(handle, path), d2xx::kOk);
  EXPECT_EQ(path, "1-1.4");
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  EXPECT_EQ(d2xx::location(handle, path), d2xx::kInvalidHandle);
  ASSERT_EQ(d2xx::openLocation("1-1.4", handle), d2xx::kOk);
  EXPECT_EQ(usb.bus.state(1).opens, usb.bus.state(1).closes + 1);
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  EXPECT_EQ(d2xx::openLocation("1-1", handle), d2xx::kDeviceNotFound);
}

// How the device comes back from a bus reset, and what the first look finds.
struct ReturnCase {
  const char* what;
  bool reenumerates;
  std::uint32_t reattachDelayMs;
  std::uint32_t deadForMs;
  d2xx::Status firstLook;
};

const ReturnCase kReturns[] = {
    {"kept by Linux", false, 0, 0, d2xx::kOk},
    {"a new device at once", true, 0, 0, d2xx::kOk},
    {"a new device at once, the old one lingering", true, 0, 300, d2xx::kOk},
    {"a new device after 300 ms, the old one lingering", true, 300, 300, d2xx::kDeviceNotFound},
    {"a new device after 3000 ms", true, 3000, 50, d2xx::kDeviceNotFound},
};

class DeviceReturns : public testing::TestWithParam<ReturnCase> {};

// Polling its place finds the same programmer, never the one plugged in next to it that
// libusb now lists after it.
TEST_P(DeviceReturns, ItsPlaceFindsTheSameDeviceOnceItIsBack) {
  const ReturnCase& c = GetParam();
  SimulatedUsb usb;
  usb.bus.plug(programmerAt({1}, "NEIGHBOUR"));
  PortSpec spec = programmerAt({2}, "OURS");
  spec.reenumeratesOnReset = c.reenumerates;
  spec.reattachDelayMs = c.reattachDelayMs;
  spec.deadForMs = c.deadForMs;
  usb.bus.plug(std::move(spec));
  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  ASSERT_EQ(d2xx::open(1, handle), d2xx::kOk);
  std::string path;
  ASSERT_EQ(d2xx::location(handle, path), d2xx::kOk);
  ASSERT_EQ(d2xx::cyclePort(handle), d2xx::kOk) << c.what;
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk) << c.what;

  EXPECT_EQ(d2xx::openLocation(path, handle), c.firstLook) << c.what;
  int polls = 0;
  while (handle == d2xx::kNoHandle && polls++ < 100) {
    d2xx::pause(std::chrono::milliseconds(100));
    std::ignore = d2xx::openLocation(path, handle);
  }
  ASSERT_NE(handle, d2xx::kNoHandle) << c.what;
  ASSERT_EQ(d2xx::setTimeouts(handle, 2000, 0), d2xx::kOk);
  chipbench::IdentityReply reply{};
  ASSERT_EQ(chipbench::queryIdentity(handle, reply), chipbench::kResultOk) << c.what;
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 10), "Morva-7259") << c.what;
  EXPECT_EQ(usb.bus.state(0).opens, 0U) << c.what;  // the neighbour was never touched
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  // Once the old device is gone from the list, its index is where it was too.
  d2xx::pause(std::chrono::milliseconds(1000));
  d2xx::DeviceInfo info;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  ASSERT_EQ(d2xx::describe(count - 1, info), d2xx::kOk);
  EXPECT_EQ(info.serial, "OURS") << c.what;
}

INSTANTIATE_TEST_SUITE_P(Resets, DeviceReturns, testing::ValuesIn(kReturns));

// A bus reset sends the bridge back to its power-up latency and FIFO mode; a device Linux kept
// is set up again, as an open would.
TEST(DevicePlaces, APortCycleThatKeepsTheDeviceSetsTheBridgeUpAgain) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64", kFifoRate));
  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  ASSERT_EQ(d2xx::open(0, handle), d2xx::kOk);
  ASSERT_EQ(d2xx::cyclePort(handle), d2xx::kOk);
  EXPECT_EQ(usb.bus.state(0).resets, 1U);
  std::uint8_t latency = 0;
  ASSERT_EQ(d2xx::latencyTimer(handle, latency), d2xx::kOk);
  EXPECT_EQ(latency, 1);
  EXPECT_EQ(usb.bus.state(0).latencyMs, 1);
  EXPECT_EQ(usb.bus.state(0).bitMode, 0);
  ASSERT_EQ(d2xx::setTimeouts(handle, 2000, 0), d2xx::kOk);
  chipbench::IdentityReply reply{};
  EXPECT_EQ(chipbench::queryIdentity(handle, reply), chipbench::kResultOk);
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
}

}  // namespace
