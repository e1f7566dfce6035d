// SPDX-License-Identifier: GPL-3.0-or-later
// A programmer an earlier process left busy (killed in the middle of a read, an erase or an
// upload), met by a new chipbench-cli process: the right answer, or a clear error and a non-zero
// exit, never wrong data with exit 0.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "emulator/config.h"
#include "tests/support/run_command.h"

namespace {

namespace fs = std::filesystem;

struct Case {
  const char* what;
  const char* setting;
  const char* command;  // {out} stands for the image file
  int exitCode;
  const char* inOutput;  // stdout and stderr together
  emu::Fill image;       // what a read's file must hold when it exits 0
};

void PrintTo(const Case& c, std::ostream* out) {
  *out << c.what;
}

const Case kCases[] = {
    {"detect after a killed read", "chip=W25Q64,fill=pattern,stale=read:3000000", "detect", 0,
     "W25Q64", emu::Fill::Pattern},
    {"read after a killed read", "chip=W25X10,fill=pattern,stale=read:3000000", "read W25X10 {out}",
     0, "Read the data finished.", emu::Fill::Pattern},
    {"read during a killed process's erase", "chip=W25X10,fill=pattern,stale=erase:3000",
     "read W25X10 {out}", 0, "Read the data finished.", emu::Fill::Erased},
    {"read while a dead process's upload is awaited", "chip=W25X10,stale=upload:1000",
     "read W25X10 {out}", 4, "unplug it and plug it in again", emu::Fill::Erased},
    {"write whose upload is cut", "chip=W25X10,cut-upload=3", "write W25X10 {out}", 3, "(E-302)",
     emu::Fill::Erased},
};

class EarlyEndCli : public testing::TestWithParam<Case> {};

TEST_P(EarlyEndCli, GivesTheRightAnswerOrAClearError) {
  const Case& c = GetParam();
  const fs::path folder =
      fs::temp_directory_path() / ("chipbench-early-end-" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const fs::path image = folder / "image.bin";
  {
    std::ofstream out(image, std::ios::binary);
    out << std::string(128 * 1024, '\x5C');
  }
  std::string command = c.command;
  if (const auto at = command.find("{out}"); at != std::string::npos) {
    command.replace(at, 5, image.string());
  }
  const testsupport::CommandOutcome run = testsupport::RunCommand(
      "env LANG=C HOME='" + folder.string() + "' MORVA_EMULATOR='" + c.setting +
      "' '" CHIPBENCH_CLI_BINARY "' " + command + " --yes </dev/null 2>&1");
  EXPECT_EQ(run.exitCode, c.exitCode) << run.output;
  EXPECT_NE(run.output.find(c.inOutput), std::string::npos) << run.output;
  if (run.exitCode == 0 && std::string(c.command).starts_with("read")) {
    std::ifstream in(image, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_EQ(bytes.size(), 128U * 1024);
    for (std::size_t a = 0; a < bytes.size(); ++a) {
      ASSERT_EQ(static_cast<std::uint8_t>(bytes[a]), emu::fillByte(c.image, a)) << "at " << a;
    }
  }
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, EarlyEndCli, testing::ValuesIn(kCases));

}  // namespace
