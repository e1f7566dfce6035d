// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "fwloader/bootloader_protocol.h"
#include "tests/fwloader/test_support.h"
#include "tests/support/scripted_backend.h"

namespace {

using fwloader::VerifyResult;
using testsupport::ScriptedBackend;

TEST(FwloaderOpenBootLoader, RunsTheThreeOpeningsAndKeepsTheLastOpen) {
  auto& backend = fwtest::useEmulator("devices=bootloader");
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  ASSERT_NE(handle, d2xx::kNoHandle);
  EXPECT_TRUE(backend.isOpen(0));
  const auto& calls = backend.calls(0);
  EXPECT_EQ(calls.opens, 3U);
  EXPECT_EQ(calls.closes, 2U);
  EXPECT_EQ(calls.portCycles, 1U);
  EXPECT_EQ(calls.resets, 1U);
  EXPECT_EQ(calls.purges, 1U);
  EXPECT_EQ(calls.readTimeouts, std::vector<std::uint32_t>{1200});
  EXPECT_EQ(calls.writeHeads, std::vector<std::vector<std::uint8_t>>{{'b'}});
}

struct OpeningCase {
  const char* name;
  const char* setting;
  bool opens;
  std::uint32_t openings;  // how many times the device was opened
};

void PrintTo(const OpeningCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderOpenBootLoaderCase : public testing::TestWithParam<OpeningCase> {};

TEST_P(FwloaderOpenBootLoaderCase, GivesAHandleOnlyWhenEveryStepWorks) {
  auto& backend = fwtest::useEmulator(GetParam().setting);
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  EXPECT_EQ(handle != d2xx::kNoHandle, GetParam().opens);
  EXPECT_EQ(backend.isOpen(0), GetParam().opens);
  EXPECT_EQ(backend.calls(0).opens, GetParam().openings);
}

// The calls of one attempt, counted by the unplug fault: open 1, port call 2, close 3, open 4,
// device call 5, time-outs 6, purge 7, close 8, open 9, write 10, read 11.
INSTANTIATE_TEST_SUITE_P(
    Steps, FwloaderOpenBootLoaderCase,
    testing::Values(
        OpeningCase{"Greeting30", "devices=bootloader", true, 3},
        OpeningCase{"Greeting25", "devices=bootloader,fault=greeting:25", true, 3},
        OpeningCase{"Greeting24", "devices=bootloader,fault=greeting:24", false, 3},
        OpeningCase{"NoGreeting", "devices=other", false, 3},
        OpeningCase{"FirstOpenFails", "devices=bootloader,fault=unplug@1", false, 0},
        OpeningCase{"PortCallFails", "devices=bootloader,fault=unplug@2", false, 1},
        OpeningCase{"DeviceCallFails", "devices=bootloader,fault=unplug@5", false, 2},
        OpeningCase{"PurgeFails", "devices=bootloader,fault=unplug@7", false, 2},
        OpeningCase{"GreetingWriteFails", "devices=bootloader,fault=writefail@1", false, 3},
        OpeningCase{"GreetingReadFails", "devices=bootloader,fault=readfail@1", false, 3}),
    [](const testing::TestParamInfo<OpeningCase>& p) { return p.param.name; });

struct AckCase {
  const char* name;
  ScriptedBackend::Reply reply;
  bool acknowledged;
};

void PrintTo(const AckCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderWaitAck : public testing::TestWithParam<AckCase> {};

TEST_P(FwloaderWaitAck, AcceptsExactlyOneO) {
  d2xx::setBackend(std::make_unique<ScriptedBackend>(std::deque{GetParam().reply}));
  EXPECT_EQ(fwloader::WaitAck(1), GetParam().acknowledged);
}

INSTANTIATE_TEST_SUITE_P(Replies, FwloaderWaitAck,
                         testing::Values(AckCase{"O", {d2xx::kOk, {'o'}}, true},
                                         AckCase{"Nothing", {d2xx::kOk, {}}, false},
                                         AckCase{"OtherByte", {d2xx::kOk, {'O'}}, false},
                                         AckCase{"ReadFails", {d2xx::kIoError, {'o'}}, false}),
                         [](const testing::TestParamInfo<AckCase>& p) { return p.param.name; });

TEST(FwloaderEraseFlash, ErasesAndIsAcknowledged) {
  auto& backend = fwtest::useEmulator("devices=bootloader");
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  ASSERT_TRUE(fwloader::EraseFlash(handle));
  const auto& flash = fwtest::bootloaderAt(backend, 0).flash();
  EXPECT_EQ(std::count(flash.begin(), flash.end(), 0xFF), static_cast<long>(flash.size()));
}

TEST(FwloaderEraseFlash, FailsWhenTheCommandCannotBeWritten) {
  fwtest::useEmulator("devices=bootloader,fault=writefail@2");
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  ASSERT_NE(handle, d2xx::kNoHandle);
  EXPECT_FALSE(fwloader::EraseFlash(handle));
}

struct VerifyCase {
  const char* name;
  const char* setting;
  VerifyResult result;
};

void PrintTo(const VerifyCase& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderVerifyFlash : public testing::TestWithParam<VerifyCase> {};

TEST_P(FwloaderVerifyFlash, TellsALinkFailureFromADifferentByte) {
  fwtest::useEmulator(GetParam().setting);
  const d2xx::Handle handle = fwloader::OpenBootLoader(0);
  ASSERT_NE(handle, d2xx::kNoHandle);
  ASSERT_TRUE(fwloader::EraseFlash(handle));
  // An erased flash sums to 0x00.
  EXPECT_EQ(fwloader::VerifyFlash(handle, 0x00), GetParam().result);
}

// Writes: greeting 1, erase 2, verify 3. Reads: greeting 1, acknowledge 2, verify 3.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FwloaderVerifyFlash,
    testing::Values(
        VerifyCase{"Equal", "devices=bootloader", VerifyResult::Equal},
        VerifyCase{"Differs", "devices=bootloader,fault=verifybyte:5A", VerifyResult::Differs},
        VerifyCase{"WriteFails", "devices=bootloader,fault=writefail@3", VerifyResult::LinkFailure},
        VerifyCase{"ReadFails", "devices=bootloader,fault=readfail@3", VerifyResult::LinkFailure},
        VerifyCase{"ShortWrite", "devices=bootloader,fault=shortwrite@3",
                   VerifyResult::LinkFailure}),
    [](const testing::TestParamInfo<VerifyCase>& p) { return p.param.name; });

}  // namespace
