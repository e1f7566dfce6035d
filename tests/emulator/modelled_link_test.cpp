// SPDX-License-Identifier: GPL-3.0-or-later
// The modelled link through the real backend. These reads really wait, so the data is tiny and
// only the bytes are checked, never the time taken.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/frame_codec.h"
#include "chipbench/link/result_codes.h"
#include "emulator/config.h"
#include "emulator/emulated_backend.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/progress_recorder.h"

namespace emu {
namespace {

using Bytes = std::vector<std::uint8_t>;

EmulatedBackend make(const char* setting) {
  std::string error;
  auto config = parseConfig(setting, error);
  return EmulatedBackend(*config);
}

TEST(ModelledLink, ProgramsAndReadsBackAChip) {
  auto& emulator = testsupport::installEmulator("chip=24C02,fill=pattern,rate=20000,latency=2");
  const d2xx::Handle handle = testsupport::openFirst();
  const ChipModel& model = emulator.programmer(0)->chip();
  const chipbench::ChipTarget chip{'A', model.type, model.size,
                                   chipbench::eraseTicksFor(model.type, model.size)};
  Bytes image(model.size);
  std::mt19937 random(7);
  for (auto& byte : image) byte = static_cast<std::uint8_t>(random());

  testsupport::ProgressRecorder progress;
  ASSERT_EQ(chipbench::programChip(handle, chip, image.data(), progress), chipbench::kResultOk);
  Bytes back(model.size);
  ASSERT_EQ(chipbench::readChip(handle, chip, back.data(), progress), chipbench::kResultOk);
  EXPECT_EQ(back, image);
}

// The read time-out passes with one byte missing: the read brings what came and succeeds.
TEST(ModelledLink, AReadCutShortByItsTimeOutBringsWhatCame) {
  auto backend = make("rate=100000,fault=short");
  d2xx::Handle handle = 0;
  ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
  ASSERT_EQ(backend.setTimeouts(handle, 20, 0), d2xx::kOk);
  const auto frame = chipbench::escapeFrame(chipbench::buildFrame(0x02, 0));
  std::uint32_t count = 0;
  ASSERT_EQ(backend.write(handle, frame.bytes.data(), 5, count), d2xx::kOk);
  Bytes reply(4);
  ASSERT_EQ(backend.read(handle, reply.data(), 4, count), d2xx::kOk);
  EXPECT_EQ(Bytes(reply.begin(), reply.begin() + count), (Bytes{'0', '1', '2'}));
}

d2xx::Status closeDevice(EmulatedBackend& backend, d2xx::Handle handle) {
  return backend.close(handle);
}

d2xx::Status askForSupply(EmulatedBackend& backend, d2xx::Handle handle) {
  const auto frame = chipbench::escapeFrame(chipbench::buildFrame(0x02, 0));
  std::uint32_t written = 0;
  return backend.write(handle, frame.bytes.data(), 5, written);
}

// A waiting read holds no lock: calls from another thread go through, and the read sees what
// they did instead of waiting out its long time-out.
TEST(ModelledLink, AWaitingReadLetsOtherCallsThrough) {
  struct Case {
    const char* what;
    d2xx::Status (*call)(EmulatedBackend&, d2xx::Handle);
    d2xx::Status readStatus;
    Bytes read;
  };
  for (const Case& c :
       {Case{"a close fails the read", closeDevice, d2xx::kIoError, {}},
        Case{"a reply ends the read", askForSupply, d2xx::kOk, {'0', '1', '2', 'D'}}}) {
    auto backend = make("latency=16");
    d2xx::Handle handle = 0;
    ASSERT_EQ(backend.open(0, handle), d2xx::kOk);
    ASSERT_EQ(backend.setTimeouts(handle, 10'000, 0), d2xx::kOk);
    d2xx::Status status = d2xx::kOk;
    Bytes reply(4);
    std::uint32_t got = 0;
    std::thread reader([&] { status = backend.read(handle, reply.data(), 4, got); });
    // Lets the reader start waiting; if it has not yet, it sees the call's effect all the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(c.call(backend, handle), d2xx::kOk) << c.what;
    reader.join();
    EXPECT_EQ(status, c.readStatus) << c.what;
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + got), c.read) << c.what;
  }
}

}  // namespace
}  // namespace emu
