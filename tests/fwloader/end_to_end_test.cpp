// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the built fwloader as a user would, against the emulated devices, and compares what it
// prints and its exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/run_command.h"

namespace {

const std::string kBanner =
    "\n------------------------------\n"
    " Programator Morva-7259\n"
    " Firmware 1.41\n"
    " Aktualizacja oprogramowania programatora\n"
    "-------------------------------\n\n";
const std::string kPrompt = "Naciśnij Enter, aby kontynuować . . . \n";
// Stands for the programming percentages in an expected output.
const std::string kProgress = "<progress>";

struct Outcome {
  int exitCode = -1;
  std::string output;
  std::string trace;
};

Outcome runLoader(const std::string& setting, const std::string& traceName) {
  const auto tracePath = std::filesystem::temp_directory_path() / ("fwloader-" + traceName);
  std::filesystem::remove(tracePath);
  const std::string command = "MORVA_EMULATOR='" + setting + ",trace=" + tracePath.string() +
                              "' '" FWLOADER_BINARY "' </dev/null";
  const testsupport::CommandOutcome outcome = testsupport::RunCommand(command);
  Outcome run;
  run.exitCode = outcome.exitCode;
  run.output = outcome.output;
  std::ifstream trace(tracePath);
  run.trace.assign(std::istreambuf_iterator<char>(trace), {});
  std::filesystem::remove(tracePath);
  return run;
}

// True when device `index` received `command` as a one-byte write.
bool received(const Outcome& run, int index, const char* commandHex) {
  const std::string dev = "dev" + std::to_string(index);
  return run.trace.find(dev + " host -> device 1 bytes\n" + dev + " > " + commandHex + "\n") !=
         std::string::npos;
}

// The percentages the pipe output shows, or nothing when they are not " N%" items that rise.
std::vector<int> percentages(const std::string& text) {
  std::vector<int> values;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t percent = text.find('%', at);
    if (text[at] != ' ' || percent == std::string::npos || percent == at + 1 || percent > at + 4) {
      return {};
    }
    const std::string digits = text.substr(at + 1, percent - at - 1);
    if (digits.find_first_not_of("0123456789") != std::string::npos) return {};
    const int value = std::stoi(digits);
    if (!values.empty() && value <= values.back()) return {};
    values.push_back(value);
    at = percent + 1;
  }
  return values;
}

enum class Progress { None, Complete, Stopped };

struct Scenario {
  const char* name;
  const char* setting;
  int exitCode;
  std::string output;  // after the banner; kProgress marks the percentages
  Progress progress;
  int usedDevice;  // the device that is erased, or -1 for none
  bool leaves;     // whether the leave command goes out
};

void PrintTo(const Scenario& c, std::ostream* out) {
  *out << c.name;
}

class FwloaderEndToEnd : public testing::TestWithParam<Scenario> {};

TEST_P(FwloaderEndToEnd, PrintsAndExitsAsExpected) {
  const Scenario& s = GetParam();
#ifndef FWLOADER_SAMPLE_IMAGE
  if (s.progress != Progress::None) GTEST_SKIP() << "built with an image other than the sample";
#endif
  const Outcome run = runLoader(s.setting, s.name);
  EXPECT_EQ(run.exitCode, s.exitCode);

  const std::string expected = kBanner + s.output;
  const std::size_t mark = expected.find(kProgress);
  if (mark == std::string::npos) {
    EXPECT_EQ(run.output, expected);
  } else {
    const std::string head = expected.substr(0, mark);
    const std::string tail = expected.substr(mark + kProgress.size());
    ASSERT_GE(run.output.size(), head.size() + tail.size()) << run.output;
    EXPECT_EQ(run.output.substr(0, head.size()), head);
    EXPECT_EQ(run.output.substr(run.output.size() - tail.size()), tail);
    const auto shown =
        percentages(run.output.substr(head.size(), run.output.size() - head.size() - tail.size()));
    ASSERT_FALSE(shown.empty()) << run.output;
    if (s.progress == Progress::Complete) {
      EXPECT_EQ(shown.back(), 100);
    } else {
      EXPECT_LT(shown.back(), 100);
    }
  }

  for (int index = 0; index < 2; ++index) {
    EXPECT_EQ(received(run, index, "65"), index == s.usedDevice) << "device " << index;
  }
  EXPECT_EQ(received(run, 0, "71") || received(run, 1, "71"), s.leaves);
}

const std::string kNoDevice = "- Nie wykryto urządzenia !\n- Podłącz układ do portu USB.\n\n";
const std::string kUsbError = "- Błąd portu USB !\n- Brak komunikacji z urządzeniem.\n\n";
const std::string kLinkError = "- Błąd komunikacji !\n- Urządzenie nie odpowiada.\n\n";
const std::string kProgrammed = "Kasowanie      - OK\nProgramowanie " + kProgress + "\n";
const std::string kComplete = kProgrammed + "Weryfikacja    - OK\n\n\n\n" + kPrompt;

INSTANTIATE_TEST_SUITE_P(
    Scenarios, FwloaderEndToEnd,
    testing::Values(
        Scenario{"NoDevice", "devices=none", 1, kNoDevice + kPrompt, Progress::None, -1, false},
        Scenario{"UnrelatedDevice", "devices=other", 1, kUsbError + kPrompt, Progress::None, -1,
                 false},
        Scenario{"Greeting24", "devices=bootloader,fault=greeting:24", 1, kUsbError + kPrompt,
                 Progress::None, -1, false},
        Scenario{"Greeting25", "devices=bootloader,fault=greeting:25", 0, kComplete,
                 Progress::Complete, 0, true},
        Scenario{"OnlyFirstAnswers", "devices=bootloader+other", 0, kComplete, Progress::Complete,
                 0, true},
        Scenario{"BothAnswer", "devices=bootloader+bootloader", 0, kComplete, Progress::Complete, 1,
                 true},
        Scenario{
            "AcknowledgesStop", "devices=bootloader,fault=ackstop:20", 1,
            "Kasowanie      - OK\nProgramowanie " + kProgress + " - STOP\n" + kLinkError + kPrompt,
            Progress::Stopped, 0, false},
        Scenario{"EraseNotAcknowledged", "devices=bootloader,fault=readfail@2", 1,
                 "Kasowanie      - STOP\n" + kLinkError + kPrompt, Progress::None, 0, false},
        Scenario{"VerifyByteDiffers", "devices=bootloader,fault=verifybyte:00", 1,
                 kProgrammed + "Weryfikacja    - STOP\n- Błąd weryfikacji !\n\n" + kPrompt,
                 Progress::Complete, 0, false},
        Scenario{"LeaveFails", "devices=bootloader,fault=leavefail", 1,
                 kProgrammed + "Weryfikacja    - OK\n\n" + kUsbError + kPrompt, Progress::Complete,
                 0, false},
        Scenario{"FinalCloseFails", "devices=bootloader,fault=closefail@3", 1,
                 kProgrammed + "Weryfikacja    - OK\n\n" + kUsbError + kPrompt, Progress::Complete,
                 0, true},
        Scenario{"Complete", "devices=bootloader", 0, kComplete, Progress::Complete, 0, true}),
    [](const testing::TestParamInfo<Scenario>& p) { return p.param.name; });

// Without the emulator the libftdi backend refuses a malformed USB ID list before it looks at
// the bus, and fwloader names the setting after its USB error.
TEST(FwloaderSettings, AMalformedUsbIdListIsNamed) {
  const testsupport::CommandOutcome run = testsupport::RunCommand(
      "env -u MORVA_EMULATOR CHIPBENCH_USB_IDS=0403-6001 '" FWLOADER_BINARY "' </dev/null");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("- Błąd portu USB !\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("- Ustawienie urządzeń USB jest błędne, popraw je albo usuń:\n"
                            "CHIPBENCH_USB_IDS: \"0403-6001\" is not a list of"),
            std::string::npos)
      << run.output;
}

#ifdef FWLOADER_SAMPLE_IMAGE
// The build's default image is for the emulated boot loader: on real devices it stops at once.
TEST(FwloaderSampleImage, IsNeverWrittenIntoARealProgrammer) {
  const testsupport::CommandOutcome run = testsupport::RunCommand(
      "env -u MORVA_EMULATOR CHIPBENCH_USB_IDS=0403:6001 '" FWLOADER_BINARY "' </dev/null");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("nie zapisze go do prawdziwego programatora"), std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("Błąd portu USB"), std::string::npos) << run.output;
}
#endif

}  // namespace
