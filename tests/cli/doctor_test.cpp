// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli doctor against emulated devices: what it reports of each, that it leaves a
// skipped device untouched, and its exit code.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "chipbench/cli/cli_run.h"
#include "chipbench/cli/doctor_render.h"
#include "chipbench/cli/doctor_report.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/forwarding_backend.h"
#include "tests/support/run_command.h"

namespace {

using nlohmann::json;

struct DoctorRun {
  int exitCode = -1;
  std::string out;
};

// Runs `chipbench-cli doctor [--json]` in-process against the backend installed.
DoctorRun Doctor(const std::string& setting, bool asJson) {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in;
  const chipbench::cli::Console console{out, err, in};
  std::vector<std::string> words{"doctor"};
  if (asJson) words.emplace_back("--json");
  const int code = chipbench::cli::RunCli(words, console, [&](const char* name) -> const char* {
    return std::string_view(name) == "MORVA_EMULATOR" ? setting.c_str() : nullptr;
  });
  return {code, out.str()};
}

struct DeviceExpectation {
  std::string access;  // "" for null
  bool programmer;
  std::string firmware;  // "" for null
  int latencyMs;         // 0 for null
};

struct Scenario {
  const char* name;
  const char* setting;
  int exitCode;
  std::vector<DeviceExpectation> devices;
};

const Scenario kScenarios[] = {
    {"programmer", "", 0, {{"granted", true, "1.41", 1}}},
    {"programmer beside another adapter",
     "devices=programmer+other",
     0,
     {{"granted", true, "1.41", 1}, {"granted", false, "", 0}}},
    {"another adapter first",
     "devices=other+programmer",
     0,
     {{"granted", false, "", 0}, {"granted", true, "1.41", 1}}},
    {"only another adapter", "devices=other", 4, {{"granted", false, "", 0}}},
    {"access denied", "fault=denied", 4, {{"denied", false, "", 0}}},
    {"held by another program", "busy", 4, {{"in-use", false, "", 0}}},
    {"no device", "devices=none", 4, {}},
    {"firmware it cannot drive", "firmware=139", 4, {{"granted", true, "1.39", 1}}},
    {"latency read back", "latency=16", 0, {{"granted", true, "1.41", 16}}},
};

class DoctorScenario : public testing::TestWithParam<Scenario> {};

TEST_P(DoctorScenario, ReportsEachDeviceAndClosesIt) {
  const Scenario& scenario = GetParam();
  emu::EmulatedBackend& emulator = testsupport::installEmulator(scenario.setting);
  const DoctorRun run = Doctor(scenario.setting, true);
  EXPECT_EQ(run.exitCode, scenario.exitCode);
  const json report = json::parse(run.out);
  EXPECT_EQ(report["exit_code"], scenario.exitCode);
  EXPECT_EQ(report["usable"], scenario.exitCode == 0);
  EXPECT_EQ(report["emulator"], scenario.setting[0] == '\0' ? json() : json(scenario.setting));
  const json& devices = report["devices"];
  ASSERT_EQ(devices.size(), scenario.devices.size());
  for (std::size_t i = 0; i < devices.size(); ++i) {
    SCOPED_TRACE(i);
    const DeviceExpectation& expected = scenario.devices[i];
    const json& device = devices[i];
    EXPECT_EQ(device["path"], "1-" + std::to_string(i + 1));
    EXPECT_EQ(device["access"], expected.access.empty() ? json() : json(expected.access));
    EXPECT_EQ(device["access_hint"].is_string(), expected.access == "denied");
    EXPECT_EQ(device["programmer"], expected.programmer);
    EXPECT_EQ(device["firmware"], expected.firmware.empty() ? json() : json(expected.firmware));
    EXPECT_EQ(device["latency_ms"], expected.latencyMs == 0 ? json() : json(expected.latencyMs));
    EXPECT_EQ(device["round_trip_ms"].is_object(), expected.programmer);
    EXPECT_FALSE(emulator.isOpen(i));
  }
}

INSTANTIATE_TEST_SUITE_P(Emulated, DoctorScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& scenario) {
                           std::string name = scenario.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

// The shape a bug report or script relies on, with the type of every field of a device.
TEST(DoctorJson, EveryFieldHasItsType) {
  testsupport::installEmulator("devices=programmer+other");
  const json report = json::parse(Doctor("devices=programmer+other", true).out);
  ASSERT_TRUE(report["usb_ids"].is_array());
  ASSERT_FALSE(report["usb_ids"].empty());
  for (const json& id : report["usb_ids"]) {
    EXPECT_TRUE(id.is_string() && id.get<std::string>().size() == 9 &&
                id.get<std::string>()[4] == ':')
        << id;
  }
  const json& programmer = report["devices"][0];
  for (const char* key : {"path", "vid", "pid", "manufacturer", "product", "serial", "driver",
                          "tty", "access", "identity", "firmware"}) {
    EXPECT_TRUE(programmer[key].is_string()) << key;
  }
  for (const char* key : {"tty_in_use", "programmer", "firmware_usable"}) {
    EXPECT_TRUE(programmer[key].is_boolean()) << key;
  }
  EXPECT_TRUE(programmer["skipped"].is_null());
  EXPECT_TRUE(programmer["latency_ms"].is_number_integer());
  EXPECT_EQ(programmer["vid"], "0403");
  const json& trip = programmer["round_trip_ms"];
  EXPECT_EQ(trip["answered"], chipbench::cli::kRoundTrips);
  EXPECT_EQ(trip["asked"], chipbench::cli::kRoundTrips);
  EXPECT_LE(trip["min"].get<double>(), trip["median"].get<double>());
  EXPECT_LE(trip["median"].get<double>(), trip["max"].get<double>());
  EXPECT_TRUE(report["devices"][1]["round_trip_ms"].is_null());
}

// A lost identity request shows in the count and the ones answered still give the figures.
TEST(DoctorJson, CountsTheRequestsAnswered) {
  // The check on opening asks once, so the fifth request is the fourth of the timed ones.
  testsupport::installEmulator("fault=silent@5");
  const json trip = json::parse(Doctor("fault=silent@5", true).out)["devices"][0]["round_trip_ms"];
  EXPECT_EQ(trip["asked"], chipbench::cli::kRoundTrips);
  EXPECT_EQ(trip["answered"], chipbench::cli::kRoundTrips - 1);
}

// A programmer that stops answering is given up on after a few lost requests instead of being
// waited for 20 read time-outs long; where it stops depends on how many calls each request
// takes, so several points are tried.
TEST(DoctorJson, GivesUpOnAProgrammerThatWentAway) {
  for (int call : {8, 16, 32}) {
    const std::string setting = "fault=unplug@" + std::to_string(call);
    SCOPED_TRACE(setting);
    testsupport::installEmulator(setting);
    const json device = json::parse(Doctor(setting, true).out)["devices"][0];
    ASSERT_EQ(device["programmer"], true);
    const json& trip = device["round_trip_ms"];
    if (trip.is_null()) continue;  // gone before the first timed request
    EXPECT_LT(trip["asked"].get<int>(), chipbench::cli::kRoundTrips);
    EXPECT_EQ(trip["asked"].get<int>() - trip["answered"].get<int>(),
              chipbench::cli::kRoundTripsLost);
  }
}

// The emulated devices with a description the doctor must honour: device 0 is in use.
class SkippingBackend final : public testsupport::ForwardingBackend {
 public:
  using ForwardingBackend::ForwardingBackend;
  d2xx::Status describe(std::uint32_t index, d2xx::DeviceInfo& info) override {
    const d2xx::Status status = ForwardingBackend::describe(index, info);
    if (index == 0) {
      info.ttyInUse = true;
      info.skipped = "its serial port is open in another program";
    }
    return status;
  }
};

TEST(DoctorSkipped, NeverOpensADeviceTheBackendSkips) {
  std::string error;
  auto inner = emu::backendFromSetting("devices=programmer+programmer", error);
  ASSERT_TRUE(inner) << error;
  auto& emulator = static_cast<emu::EmulatedBackend&>(*inner);
  d2xx::setBackend(std::make_unique<SkippingBackend>(std::move(inner)));
  const DoctorRun run = Doctor("", true);
  EXPECT_EQ(emulator.calls(0).opens, 0U);
  EXPECT_TRUE(emulator.calls(0).writeHeads.empty());
  const json report = json::parse(run.out);
  const json& skipped = report["devices"][0];
  EXPECT_EQ(skipped["skipped"], "its serial port is open in another program");
  EXPECT_EQ(skipped["tty_in_use"], true);
  EXPECT_TRUE(skipped["access"].is_null());
  EXPECT_EQ(skipped["programmer"], false);
  // The device beside it is still examined.
  EXPECT_EQ(report["devices"][1]["programmer"], true);
  EXPECT_EQ(run.exitCode, 0);
}

// The text a person reads: each fact on its line, the way out of a refusal included.
TEST(DoctorText, TellsWhatWasFoundAndHowToGetAccess) {
  struct Case {
    const char* setting;
    std::vector<const char*> lines;
  };
  const Case cases[] = {
      {"devices=programmer+other",
       {"1-1  0403:6001  FTDI / FT245R USB FIFO", "driver:     ftdi_sio, /dev/ttyUSB0 (not in use)",
        "access:     granted", "firmware:   1.41\n", "latency:    1 ms", "of 20 identity requests",
        "programmer: no", "A usable programmer was found."}},
      {"fault=denied",
       {"access:     denied", "sudo bash scripts/setup --udev", "plugdev",
        "No usable programmer was found."}},
      {"firmware=139", {"firmware:   1.39 (this program needs 1.4x)"}},
      {"busy",
       {"access:     the programmer is in use by another program\n",
        "close it or let it finish, then try again", "No usable programmer was found."}},
      {"devices=none", {"Devices:    0", "No usable programmer was found."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    testsupport::installEmulator(c.setting);
    const std::string text = Doctor(c.setting, false).out;
    for (const char* line : c.lines)
      EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
}

// The package ships the udev rule and no scripts/setup; a build tree is the other way round.
TEST(DoctorText, TheAccessHintFitsHowTheProgramWasInstalled) {
  using d2xx::Installation;
  const std::string_view installed = chipbench::cli::AccessHint(Installation::System);
  EXPECT_NE(installed.find("unplug it and plug it in again"), std::string_view::npos);
  EXPECT_NE(installed.find("sudo usermod -aG plugdev $USER"), std::string_view::npos);
  EXPECT_EQ(installed.find("scripts/setup"), std::string_view::npos);
  const std::string_view built = chipbench::cli::AccessHint(Installation::BuildTree);
  EXPECT_NE(built.find("sudo bash scripts/setup --udev"), std::string_view::npos);
  EXPECT_NE(built.find("plugdev"), std::string_view::npos);
}

TEST(RoundTripSummary, MedianOfOddAndEvenCounts) {
  struct Case {
    std::vector<double> millis;
    double min, median, max;
  };
  const Case cases[] = {
      {{3}, 3, 3, 3},
      {{5, 1, 3}, 1, 3, 5},
      {{4, 1, 2, 8}, 1, 3, 8},
  };
  for (const Case& c : cases) {
    const auto trip = chipbench::cli::SummariseRoundTrips(c.millis);
    EXPECT_EQ(trip.minMs, c.min);
    EXPECT_EQ(trip.medianMs, c.median);
    EXPECT_EQ(trip.maxMs, c.max);
    EXPECT_EQ(trip.answered, static_cast<int>(c.millis.size()));
  }
}

// The IDs in force come from the environment before the build's list; a malformed list is
// named rather than replaced by the default. Without the emulator the libftdi backend lists
// the real bus, where nothing has the ID 0000:0000.
TEST(DoctorBinary, ReportsTheIdsInForce) {
  struct Case {
    const char* environment;
    int exitCode;
    json usbIds;        // when the setting is good
    const char* error;  // in setting_error; "" for none
  };
  const Case cases[] = {
      {"CHIPBENCH_USB_IDS=1209:7259,0403:6001 MORVA_EMULATOR=devices=none", 4,
       json{"1209:7259", "0403:6001"}, ""},
      {"CHIPBENCH_USB_IDS=0000:0000", 4, json{"0000:0000"}, ""},
      {"CHIPBENCH_USB_IDS=0403:60o1", 2, json(), "CHIPBENCH_USB_IDS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    const auto run =
        testsupport::RunCommand(std::string("env -u MORVA_EMULATOR ") + c.environment +
                                " '" CHIPBENCH_CLI_BINARY "' doctor --json 2>/dev/null");
    EXPECT_EQ(run.exitCode, c.exitCode);
    const json report = json::parse(run.output);
    EXPECT_EQ(report["exit_code"], c.exitCode);
    if (c.error[0] == '\0') {
      EXPECT_EQ(report["usb_ids"], c.usbIds);
      EXPECT_EQ(report["usb_ids_source"], "CHIPBENCH_USB_IDS");
      EXPECT_TRUE(report["setting_error"].is_null());
      EXPECT_TRUE(report["devices"].empty());
    } else {
      EXPECT_NE(report["setting_error"].get<std::string>().find(c.error), std::string::npos);
    }
  }
}

}  // namespace
