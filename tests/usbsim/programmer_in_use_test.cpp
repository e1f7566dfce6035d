// SPDX-License-Identifier: GPL-3.0-or-later
// A programmer another program has claimed, through the real libftdi: in use, not silent.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "chipbench/link/discovery.h"
#include "tests/usbsim/sim_fixture.h"

namespace {

using testsupport::SimulatedUsb;
using usbsim::PortSpec;
using usbsim::programmerPort;

constexpr std::uint32_t kFifoRate = 1'000'000;

struct Case {
  const char* what;
  std::vector<bool> claimedElsewhere;  // per port, in bus order
  bool holderVisible;                  // /proc shows who holds the first port's device node
  std::optional<chipbench::DiscoveryMessage> message;
  std::string heldBy;
  int kept;  // the port whose programmer is used; -1: none
};

const Case kCases[] = {
    {"held, and the system tells by whom",
     {true},
     true,
     chipbench::DiscoveryMessage::InUse,
     "chipbench-cli (PID 4242)",
     -1},
    {"held by a process this user cannot see",
     {true},
     false,
     chipbench::DiscoveryMessage::InUse,
     "",
     -1},
    {"held, with a free programmer beside it", {true, false}, true, std::nullopt, "", 1},
    {"free", {false}, false, std::nullopt, "", 0},
};

class ProgrammerInUse : public testing::TestWithParam<Case> {};

TEST_P(ProgrammerInUse, DiscoverySaysWhoHoldsIt) {
  const Case& c = GetParam();
  SimulatedUsb usb;
  for (const bool held : c.claimedElsewhere) {
    PortSpec spec = programmerPort("chip=W25Q64", kFifoRate);
    spec.claimedElsewhere = held;
    usb.bus.plug(std::move(spec));
  }
  // The bus gives addresses from 2 up, in the order ports are plugged.
  if (c.holderVisible) usb.kernel.heldBy("/dev/bus/usb/001/002", 4242, "chipbench-cli");

  chipbench::ProgrammerState state;
  std::vector<chipbench::DiscoveryMessage> shown;
  chipbench::discoverProgrammer(
      state, [&](chipbench::DiscoveryMessage m, const auto&) { shown.push_back(m); });

  EXPECT_EQ(shown, c.message ? std::vector{*c.message} : std::vector<chipbench::DiscoveryMessage>{})
      << c.what;
  EXPECT_EQ(state.heldBy, c.heldBy) << c.what;
  EXPECT_EQ(state.deviceHandle != d2xx::kNoHandle, c.kept >= 0) << c.what;
  if (state.deviceHandle != d2xx::kNoHandle) {
    std::string path;
    EXPECT_EQ(d2xx::location(state.deviceHandle, path), d2xx::kOk);
    EXPECT_EQ(path, "1-" + std::to_string(c.kept + 1)) << c.what;
    EXPECT_EQ(d2xx::close(state.deviceHandle), d2xx::kOk);
  }
  // A device another program holds keeps its serial driver as it was: nothing was taken.
  for (std::size_t port = 0; port < c.claimedElsewhere.size(); ++port) {
    if (c.claimedElsewhere[port]) {
      EXPECT_TRUE(usb.bus.state(port).serialDriverBound) << c.what;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Claims, ProgrammerInUse, testing::ValuesIn(kCases));

TEST(ProgrammerInUse, AnOpenOfADeviceClaimedElsewhereIsBusy) {
  SimulatedUsb usb;
  PortSpec spec = programmerPort("chip=W25Q64", kFifoRate);
  spec.claimedElsewhere = true;
  usb.bus.plug(std::move(spec));
  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(0, handle), d2xx::kDeviceBusy);
  EXPECT_EQ(handle, d2xx::kNoHandle);
}

}  // namespace
