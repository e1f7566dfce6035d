// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli doctor through the real libftdi backend on a simulated bus: the facts come
// from the backend's own describe and latency read-back, and a device that is somebody
// else's is reported but never opened.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "chipbench/cli/cli_run.h"
#include "tests/usbsim/sim_fixture.h"

namespace {

using nlohmann::json;

constexpr std::uint32_t kFifoRate = 1'000'000;

struct DoctorRun {
  int exitCode = -1;
  json report;
};

DoctorRun Doctor() {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in;
  const chipbench::cli::Console console{out, err, in};
  const std::vector<std::string> words{"doctor", "--json"};
  const int code =
      chipbench::cli::RunCli(words, console, [](const char*) -> const char* { return nullptr; });
  return {code, json::parse(out.str())};
}

TEST(DoctorOnUsb, ReportsTheProgrammerAndLeavesAnAdapterInUseAlone) {
  testsupport::SimulatedUsb usb;
  usb.bus.plug(usbsim::serialAdapterPort());
  usb.bus.plug(usbsim::programmerPort("chip=W25Q64", kFifoRate));
  usb.kernel.serialPort("1-1", "ttyUSB0");
  usb.kernel.openedBy("ttyUSB0", 4242);

  const DoctorRun run = Doctor();
  EXPECT_EQ(run.exitCode, 0);
  const json& devices = run.report["devices"];
  ASSERT_EQ(devices.size(), 2U);

  const json& adapter = devices[0];
  EXPECT_EQ(adapter["path"], "1-1");
  EXPECT_EQ(adapter["tty"], "/dev/ttyUSB0");
  EXPECT_EQ(adapter["driver"], "ftdi_sio");
  EXPECT_EQ(adapter["tty_in_use"], true);
  EXPECT_TRUE(adapter["skipped"].is_string());
  EXPECT_TRUE(adapter["access"].is_null());
  EXPECT_EQ(adapter["programmer"], false);
  // Its driver still bound and its bridge as the terminal program set it: never claimed.
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
  EXPECT_EQ(usb.bus.state(0).latencyMs, usbsim::kPowerUpLatencyMs);
  EXPECT_EQ(usb.bus.state(0).resets, 0U);

  const json& programmer = devices[1];
  EXPECT_EQ(programmer["path"], "1-2");
  EXPECT_EQ(programmer["vid"], "0403");
  EXPECT_EQ(programmer["pid"], "6001");
  EXPECT_EQ(programmer["product"], "FT245R USB FIFO");
  EXPECT_TRUE(programmer["serial"].is_string());
  EXPECT_EQ(programmer["access"], "granted");
  EXPECT_EQ(programmer["programmer"], true);
  EXPECT_EQ(programmer["firmware"], "1.41");
  // What the backend set on opening, read back from the bridge.
  EXPECT_EQ(programmer["latency_ms"], 1);
  EXPECT_EQ(programmer["round_trip_ms"]["answered"], 20);
  EXPECT_EQ(usb.bus.state(1).closes, usb.bus.state(1).opens);
}

// An idle adapter is asked, does not answer, and gets its serial driver back.
TEST(DoctorOnUsb, AnIdleAdapterIsAskedAndHandedBack) {
  testsupport::SimulatedUsb usb;
  usb.bus.plug(usbsim::serialAdapterPort());
  usb.kernel.serialPort("1-1", "ttyUSB0");

  const DoctorRun run = Doctor();
  EXPECT_EQ(run.exitCode, 4);
  ASSERT_EQ(run.report["devices"].size(), 1U);
  const json& adapter = run.report["devices"][0];
  EXPECT_EQ(adapter["tty_in_use"], false);
  EXPECT_TRUE(adapter["skipped"].is_null());
  EXPECT_EQ(adapter["access"], "granted");
  EXPECT_EQ(adapter["programmer"], false);
  EXPECT_TRUE(adapter["round_trip_ms"].is_null());
  EXPECT_TRUE(usb.bus.state(0).serialDriverBound);
}

TEST(DoctorOnUsb, AnEmptyBus) {
  testsupport::SimulatedUsb usb;
  const DoctorRun run = Doctor();
  EXPECT_EQ(run.exitCode, 4);
  EXPECT_TRUE(run.report["devices"].empty());
}

}  // namespace
