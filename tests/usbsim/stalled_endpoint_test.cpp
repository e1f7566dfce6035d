// SPDX-License-Identifier: GPL-3.0-or-later
// A bulk endpoint that stalls: the transfer that met the stall fails, and the backend clears the
// halt so that the next one works instead of failing for as long as the handle lives.
#include <gtest/gtest.h>

#include <string>

#include "chipbench/link/result_codes.h"
#include "chipbench/link/transport.h"
#include "tests/usbsim/sim_fixture.h"
#include "usbsim/ftdi_requests.h"

namespace {

using testsupport::SimulatedUsb;

struct Case {
  const char* what;
  unsigned char endpoint;
};

const Case kCases[] = {
    {"the OUT endpoint, on a write", usbsim::kBulkOut},
    {"the IN endpoint, on a read", usbsim::kBulkIn},
};

class StalledEndpoint : public testing::TestWithParam<Case> {};

TEST_P(StalledEndpoint, FailsOnceAndWorksAfterTheHaltIsCleared) {
  const Case& c = GetParam();
  SimulatedUsb usb;
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64", 1'000'000));
  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  ASSERT_EQ(d2xx::open(0, handle), d2xx::kOk);
  ASSERT_EQ(d2xx::setTimeouts(handle, 2000, 0), d2xx::kOk);

  usb.bus.stall(0, c.endpoint);
  std::uint8_t byte = 0;
  std::uint32_t moved = 0;
  const d2xx::Status failed = c.endpoint == usbsim::kBulkOut ? d2xx::write(handle, &byte, 1, moved)
                                                             : d2xx::read(handle, &byte, 1, moved);
  EXPECT_EQ(failed, d2xx::kIoError) << c.what;
  EXPECT_EQ(usb.bus.state(0).haltsCleared, 1U) << c.what;

  chipbench::IdentityReply reply{};
  EXPECT_EQ(chipbench::queryIdentity(handle, reply), chipbench::kResultOk) << c.what;
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 10), "Morva-7259") << c.what;
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
}

INSTANTIATE_TEST_SUITE_P(Endpoints, StalledEndpoint, testing::ValuesIn(kCases));

}  // namespace
