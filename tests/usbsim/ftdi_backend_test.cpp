// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "chipbench/link/discovery.h"
#include "chipbench/link/transport.h"
#include "emulator/programmer.h"
#include "tests/usbsim/sim_fixture.h"

namespace {

using testsupport::SimulatedUsb;
using usbsim::PortSpec;
using usbsim::programmerPort;

constexpr std::uint32_t kFifoRate = 1'000'000;

// Rebuilds the device list before opening, so the index counts in a fresh list each time. ASSERT_*
// cannot be used in a function that returns a value: after a failure this one goes on and may
// return kNoHandle. Reads get 2000 ms; the write time-out of 0 sets no limit of the caller's own.
d2xx::Handle openAt(std::uint32_t index) {
  std::uint32_t count = 0;
  EXPECT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(index, handle), d2xx::kOk);
  EXPECT_EQ(d2xx::setTimeouts(handle, 2000, 0), d2xx::kOk);
  return handle;
}

TEST(FtdiBackend, OpensWhatItListedAndFindsTheProgrammer) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  chipbench::ProgrammerState state;
  chipbench::discoverProgrammer(state, [](auto, auto&) { ADD_FAILURE() << "a message"; });
  EXPECT_NE(state.deviceHandle, d2xx::kNoHandle);
  EXPECT_FALSE(state.offline);
  EXPECT_EQ(d2xx::close(state.deviceHandle), d2xx::kOk);
}

// What the bridge is left with after an open, whatever state it was found in.
struct OpenCase {
  const char* what;
  std::uint8_t minLatencyMs;
  bool latencyRefused;
  bool latencyIgnored;
  std::uint8_t bitModeFound;
  d2xx::Status status;
  std::uint8_t latencyMs;
};

// Open settles for 1 ms or, failing that, 2 ms: a minimum of 2 ends at 2, while a minimum of 3
// leaves the latency at 16 and fails with kIoError. The clone accepts the request without acting
// on it, so an accepted request alone must not count as success.
const OpenCase kOpens[] = {
    {"a bridge that takes 1 ms", 1, false, false, 0, d2xx::kOk, 1},
    {"a bridge that takes 2 ms at least", 2, false, false, 0, d2xx::kOk, 2},
    {"a bridge that takes neither stays unused", 3, false, false, 0, d2xx::kIoError, 16},
    {"a bridge that refuses every latency", 1, true, false, 0, d2xx::kIoError, 16},
    {"a clone that takes the request and keeps its 16 ms", 1, false, true, 0, d2xx::kIoError, 16},
    {"a bridge left in bit-bang mode", 1, false, false, 1, d2xx::kOk, 1},
};

class FtdiOpen : public testing::TestWithParam<OpenCase> {};

TEST_P(FtdiOpen, SetsLatencyAndFifoModeOrFails) {
  const OpenCase& c = GetParam();
  SimulatedUsb usb;
  PortSpec spec = programmerPort("chip=W25Q64", kFifoRate);
  spec.bridge.minLatencyMs = c.minLatencyMs;
  spec.bridge.latencyRefused = c.latencyRefused;
  spec.latencyIgnored = c.latencyIgnored;
  spec.bridge.bitMode = c.bitModeFound;
  usb.bus.plug(std::move(spec));
  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(0, handle), c.status) << c.what;
  const usbsim::PortState state = usb.bus.state(0);
  EXPECT_EQ(state.latencyMs, c.latencyMs) << c.what;
  // Expected of every row, failed opens included; the row that starts at 1 shows that open()
  // changes the mode rather than finding it right.
  EXPECT_EQ(state.bitMode, 0) << c.what;
  // Whether used or not, the serial driver has the device back once we let go of it.
  if (handle != d2xx::kNoHandle) {
    // Only a successful open yields a handle to close. After a failed one the backend itself must
    // have given the device back, and the check below covers both.
    EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  }
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Bridges, FtdiOpen, testing::ValuesIn(kOpens));

TEST(FtdiBackend, AnOpenTheAccessRulesRefuseSaysSo) {
  SimulatedUsb usb;
  PortSpec spec = programmerPort("chip=W25Q64", kFifoRate);
  spec.accessDenied = true;
  usb.bus.plug(std::move(spec));
  std::uint32_t count = 0;
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(0, handle), d2xx::kAccessDenied);
  EXPECT_EQ(handle, d2xx::kNoHandle);
}

// The ids given here take the place of the built-in ones, so the adapter is not counted: two
// devices are on the bus and deviceCount is 1. The bus numbers its ports in plugging order, so
// state(0) is the adapter even though it is missing from the list.
TEST(FtdiBackend, ListsOnlyTheConfiguredIds) {
  SimulatedUsb usb({{0x1209, 0x7259}});
  PortSpec own = programmerPort("chip=W25Q64", kFifoRate);
  own.vendor = 0x1209;
  own.product = 0x7259;
  usb.bus.plug(usbsim::serialAdapterPort());
  usb.bus.plug(std::move(own));
  chipbench::ProgrammerState state;
  chipbench::discoverProgrammer(state, [](auto, auto&) { ADD_FAILURE() << "a message"; });
  EXPECT_EQ(state.deviceCount, 1U);
  ASSERT_NE(state.deviceHandle, d2xx::kNoHandle);
  EXPECT_EQ(usb.bus.state(0).opens, 0U);
  EXPECT_EQ(d2xx::close(state.deviceHandle), d2xx::kOk);
}

// The adapter comes first and its tty is not in use, so discovery opens it to learn that it is no
// programmer. How often it tries is left open, hence at least 1. The adapter's driver must be back
// when discovery returns, while the programmer's stays off until its handle is closed.
TEST(FtdiBackend, AnUnrelatedAdapterAskedWhoItIsGetsItsDriverBack) {
  SimulatedUsb usb;
  usb.bus.plug(usbsim::serialAdapterPort());
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  chipbench::ProgrammerState state;
  chipbench::discoverProgrammer(state, [](auto, auto&) { ADD_FAILURE() << "a message"; });
  ASSERT_NE(state.deviceHandle, d2xx::kNoHandle);
  EXPECT_GE(usb.bus.state(0).opens, 1U);
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
  EXPECT_FALSE(usb.bus.state(1).serialDriverBound);  // ours while we use it
  EXPECT_EQ(d2xx::close(state.deviceHandle), d2xx::kOk);
  EXPECT_TRUE(usb.bus.state(1).serialDriverBound);
}

TEST(FtdiBackend, ReadsInLargeTransfersAndKeepsWhatTheyBrought) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  const d2xx::Handle handle = openAt(0);
  ASSERT_TRUE(chipbench::sendRequest(handle, chipbench::kCmdIdentity, 0));
  // Two bytes at a time: the rest of the reply waits in the backend, not on the wire.
  std::vector<std::uint8_t> reply;
  // Eight reads of 2 bytes make up the 16-byte identity reply; bytes lost between two reads would
  // show as a short read or a garbled name.
  for (int i = 0; i < 8; ++i) {
    std::uint8_t pair[2]{};
    std::uint32_t got = 0;
    ASSERT_EQ(d2xx::read(handle, pair, 2, got), d2xx::kOk);
    ASSERT_EQ(got, 2U);
    reply.insert(reply.end(), pair, pair + 2);
  }
  EXPECT_EQ(std::string(reply.begin(), reply.begin() + 10), "Morva-7259");
  EXPECT_EQ(usb.bus.state(0).largestIn, 16384U);
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
}

TEST(FtdiBackend, AReadThatFailsKeepsTheBytesThatCame) {
  SimulatedUsb usb;
  PortSpec spec = programmerPort("chip=W25Q64", kFifoRate);
  // Cuts the reply off after 6 bytes, the "Morva-" of "Morva-7259", so the read has both data and
  // an error to report; the count must be right even when the status is not kOk.
  spec.unplugAfter = 6;
  usb.bus.plug(std::move(spec));
  const d2xx::Handle handle = openAt(0);
  ASSERT_TRUE(chipbench::sendRequest(handle, chipbench::kCmdIdentity, 0));
  std::uint8_t reply[17]{};
  std::uint32_t got = 0;
  EXPECT_NE(d2xx::read(handle, reply, 17, got), d2xx::kOk);
  EXPECT_EQ(got, 6U);
  EXPECT_EQ(std::string(reply, reply + 6), "Morva-");
  std::ignore = d2xx::close(handle);
}

TEST(FtdiBackend, AWedgedProgrammerEndsEveryCall) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  const d2xx::Handle handle = openAt(0);  // write time-out 0: as long as it takes
  usb.bus.wedge(0);
  std::uint8_t byte = 0;
  std::uint32_t got = 0;
  EXPECT_NE(d2xx::purge(handle, d2xx::kPurgeRxTx), d2xx::kOk);
  EXPECT_FALSE(chipbench::sendRequest(handle, chipbench::kCmdIdentity, 0));
  // Silence is a time-out, not an error: the read answers kOk with a count of 0, so callers must
  // look at the count.
  EXPECT_EQ(d2xx::read(handle, &byte, 1, got), d2xx::kOk);
  EXPECT_EQ(got, 0U);
  EXPECT_NE(d2xx::resetDevice(handle), d2xx::kOk);
  std::ignore = d2xx::close(handle);
  // The write time-out is 0 here, and libusb takes 0 as no limit, so a backend that passed the
  // value straight on could wait for ever on a wedged device.
  EXPECT_EQ(usb.bus.state(0).endlessWaits, 0U);
}

TEST(FtdiBackend, APortCycleThatReenumeratesLeavesAHandleThatCloses) {
  SimulatedUsb usb;
  PortSpec spec = programmerPort("chip=W25Q64", kFifoRate);
  spec.reenumeratesOnReset = true;
  usb.bus.plug(std::move(spec));
  const d2xx::Handle handle = openAt(0);
  // The cycle itself succeeds although it ends the device behind the handle. The handle stays
  // known to the backend, so resetDevice() fails but close() must still work.
  EXPECT_EQ(d2xx::cyclePort(handle), d2xx::kOk);
  EXPECT_NE(d2xx::resetDevice(handle), d2xx::kOk);  // the handle is dead
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
  // The device came back as a new one, at the same place in the list.
  const d2xx::Handle again = openAt(0);
  EXPECT_EQ(d2xx::close(again), d2xx::kOk);
}

// The smaller gaps between the backend and a real bus, one case each.
TEST(FtdiBackendGaps, AnOpenThatFailsAfterClaimingGivesTheSerialDriverBack) {
  SimulatedUsb usb;
  PortSpec spec = programmerPort("chip=W25Q64", kFifoRate);
  spec.wedged = true;  // libftdi's reset after the claim times out
  usb.bus.plug(std::move(spec));
  std::uint32_t count = 0;
  // Listing succeeds on a wedged device, so the failure falls inside open(), after the serial
  // driver was taken off. The caller gets no handle and could not put the driver back itself.
  ASSERT_EQ(d2xx::createDeviceList(count), d2xx::kOk);
  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(0, handle), d2xx::kIoError);
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
}

TEST(FtdiBackendGaps, ClosingADeviceThatVanishedSucceeds) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  const d2xx::Handle handle = openAt(0);
  usb.bus.unplug(0);
  std::uint8_t byte = 0;
  EXPECT_NE(d2xx::purge(handle, d2xx::kPurgeRxTx), d2xx::kOk);
  std::uint32_t got = 0;
  EXPECT_NE(d2xx::read(handle, &byte, 1, got), d2xx::kOk);
  // The device is gone, but its handle still has to be released, so a caller can close in the same
  // way whether the device is present or not.
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
}

// A time-out of 0 means "no limit" for a read as for a write (both bounded at 10 s).
TEST(FtdiBackendGaps, AReadTimeOutOfZeroWaitsForTheReply) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  const d2xx::Handle handle = openAt(0);
  // Replaces the 2000 ms set by openAt(). Taken literally, 0 would end the read before the 16
  // bytes arrive.
  ASSERT_EQ(d2xx::setTimeouts(handle, 0, 0), d2xx::kOk);
  ASSERT_TRUE(chipbench::sendRequest(handle, chipbench::kCmdIdentity, 0));
  std::uint8_t reply[16]{};
  std::uint32_t got = 0;
  EXPECT_EQ(d2xx::read(handle, reply, 16, got), d2xx::kOk);
  EXPECT_EQ(got, 16U);
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
}

// The reply ends the first transfer early; the second one is left a sliver of the 3 ms.
TEST(FtdiBackendGaps, NoTransferGetsLessThanFiftyMilliseconds) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  const d2xx::Handle handle = openAt(0);
  ASSERT_EQ(d2xx::setTimeouts(handle, 3, 0), d2xx::kOk);
  ASSERT_TRUE(chipbench::sendRequest(handle, chipbench::kCmdIdentity, 0));
  std::uint8_t reply[64]{};
  std::uint32_t got = 0;
  EXPECT_EQ(d2xx::read(handle, reply, 64, got), d2xx::kOk);
  // Only the 16 bytes of the reply come, so asking for 64 forces another transfer; running out of
  // time with part of the data is still kOk.
  EXPECT_EQ(got, 16U);
  EXPECT_GE(usb.bus.state(0).shortestInTimeoutMs, 50U);
  EXPECT_EQ(d2xx::close(handle), d2xx::kOk);
}

TEST(FtdiBackendGaps, AnOpenDeviceUsesTheBackendsOwnLibusbContext) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  const d2xx::Handle first = openAt(0);
  // Listing again while the first device is open must leave its handle working. A separate context
  // for each open device would bring the number of live contexts above 1.
  const d2xx::Handle second = openAt(1);
  EXPECT_EQ(usb.bus.liveContexts(), 1U);
  EXPECT_EQ(d2xx::close(first), d2xx::kOk);
  EXPECT_EQ(d2xx::close(second), d2xx::kOk);
}

// A closed handle must get the same answer from each of these calls, a second close() included,
// and so must a number that no open() here returned, such as 0xDEAD.
TEST(FtdiBackend, AHandleNoLongerOpenIsInvalid) {
  SimulatedUsb usb;
  usb.bus.plug(programmerPort("chip=W25Q64", kFifoRate));
  const d2xx::Handle handle = openAt(0);
  ASSERT_EQ(d2xx::close(handle), d2xx::kOk);
  std::uint8_t byte = 0;
  std::uint32_t count = 0;
  EXPECT_EQ(d2xx::close(handle), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::read(handle, &byte, 1, count), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::write(handle, &byte, 1, count), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::purge(handle, d2xx::kPurgeRxTx), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::setTimeouts(handle, 1, 1), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::resetDevice(handle), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::cyclePort(handle), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::latencyTimer(handle, byte), d2xx::kInvalidHandle);
  EXPECT_EQ(d2xx::read(0xDEAD, &byte, 1, count), d2xx::kInvalidHandle);
}

}  // namespace
