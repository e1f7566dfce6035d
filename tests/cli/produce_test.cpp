// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli produce, built and run as a script runs it against emulated programmers whose
// sockets hold several chips in turn: the chips kept by the emulator are held against the log.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "chipbench/buffer/checksums.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

Bytes FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::string FileText(const fs::path& path) {
  const Bytes bytes = FileBytes(path);
  return {bytes.begin(), bytes.end()};
}

class Produce : public testing::Test {
 protected:
  void SetUp() override {
    Bytes image(64 * 1024);
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 13);
    std::ofstream(dir() / "fw.bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    fs::create_directories(dir() / "chips");
  }

  [[nodiscard]] fs::path dir() const { return folder_.path(); }

  // Runs the program in English with MORVA_EMULATOR set to `setting`, its serial numbers kept
  // under the test's folder, stdin from `input` (none: /dev/null). {dir} stands for the folder.
  Result Cli(const std::string& setting, std::string arguments, const std::string& input = "") {
    std::string emulator = setting;
    for (std::string* text : {&arguments, &emulator}) {
      for (std::size_t at; (at = text->find("{dir}")) != std::string::npos;) {
        text->replace(at, 5, dir().string());
      }
    }
    std::string stdinFrom = "/dev/null";
    if (!input.empty()) {
      std::ofstream(dir() / "stdin") << input;
      stdinFrom = (dir() / "stdin").string();
    }
    const std::string command =
        "cd '" + dir().string() +
        "' && env -u LANGUAGE -u LC_ALL -u LC_MESSAGES -u XDG_CONFIG_HOME LANG=C HOME='" +
        (dir() / "home").string() + "' XDG_STATE_HOME='" + (dir() / "state").string() +
        "' CHIPBENCH_SYSTEM_CONFIG_DIR='" + (dir() / "etc").string() + "' MORVA_EMULATOR='" +
        emulator + "' timeout 120 '" CHIPBENCH_CLI_BINARY "' " + arguments +
        " >stdout 2>stderr <'" + stdinFrom + "'";
    const int status = std::system(command.c_str());
    Result run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = FileText(dir() / "stdout");
    run.err = FileText(dir() / "stderr");
    return run;
  }

  // Every line of the log, each of which must be one whole JSON object.
  std::vector<nlohmann::json> LogLines() const {
    std::vector<nlohmann::json> lines;
    std::ifstream log(dir() / "run.log");
    for (std::string line; std::getline(log, line);) {
      lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
  }

  // The serial number each kept chip holds at `address` (dec8), by its image's SHA-256.
  std::map<std::string, std::string> KeptChips(std::uint32_t address) const {
    std::map<std::string, std::string> chips;
    for (const auto& entry : fs::directory_iterator(dir() / "chips")) {
      const Bytes bytes = FileBytes(entry.path());
      chips[*chipbench::Sha256Hex(bytes)] =
          std::string(bytes.begin() + address, bytes.begin() + address + 8);
    }
    return chips;
  }

  testsupport::ScratchFolder folder_;
};

TEST_F(Produce, TwentyChipsOnTwoProgrammersEachWithItsOwnNumber) {
  const Result run = Cli("devices=programmer+programmer,chip=W25X10,chips=10,image={dir}/chips",
                         "produce W25X10 fw.bin --serial 0x1000:dec8:1 --log run.log "
                         "--programmers all --count 20 --yes --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto result = nlohmann::json::parse(run.out);
  EXPECT_EQ(result["passed"], 20);
  EXPECT_EQ(result["failed"], 0);
  EXPECT_EQ(result["refused"], 0);
  ASSERT_EQ(result["programmers"].size(), 2U);
  int perProgrammer = 0;
  for (const auto& programmer : result["programmers"])
    perProgrammer += programmer["passed"].get<int>();
  EXPECT_EQ(perProgrammer, 20);
  EXPECT_GT(result["chips_per_hour"].get<double>(), 0.0);

  // Each log line names a chip the emulator kept, whose bytes hold the line's number.
  const auto chips = KeptChips(0x1000);
  ASSERT_EQ(chips.size(), 20U);
  std::set<std::string> serials;
  std::set<std::string> programmers;
  for (const auto& line : LogLines()) {
    EXPECT_EQ(line["result"], "passed");
    const auto chip = chips.find(line["sha256"].get<std::string>());
    ASSERT_NE(chip, chips.end()) << line;
    EXPECT_EQ(chip->second, line["serial"]);
    serials.insert(line["serial"].get<std::string>());
    programmers.insert(line["programmer"]["serial"].get<std::string>());
  }
  EXPECT_EQ(serials.size(), 20U);
  EXPECT_EQ(*serials.begin(), "00000001");
  EXPECT_EQ(*serials.rbegin(), "00000020");
  EXPECT_EQ(programmers, (std::set<std::string>{"EMU10001", "EMU10002"}));
}

TEST_F(Produce, AWrongChipIsRefusedAndLoggedNeverProgrammed) {
  const Result run = Cli("chip=W25X10,chips=3,fault=wrongid:C84011@2,image={dir}/chips",
                         "produce W25X10 fw.bin --log run.log --count 2 --yes --json");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(nlohmann::json::parse(run.out)["refused"], 1);
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 3U);
  EXPECT_EQ(lines[1]["result"], "wrong-chip");
  EXPECT_EQ(lines[1]["jedec"], "C84011");
  EXPECT_FALSE(fs::exists(dir() / "chips" / "programmer1-chip2.bin"));
  EXPECT_TRUE(fs::exists(dir() / "chips" / "programmer1-chip3.bin"));
}

// A run that ended, and a log whose last line a power cut left half written: the next run goes
// on with the next number and every line of the log is whole.
TEST_F(Produce, ASecondRunGoesOnWithTheNextNumber) {
  const std::string arguments =
      "produce W25X10 fw.bin --serial 0x10:dec8:100 --log run.log --count 5 --yes";
  ASSERT_EQ(Cli("chip=W25X10,chips=5", arguments).exitCode, 0);
  std::ofstream(dir() / "run.log", std::ios::app) << R"({"chip":"W25X10","ti)";
  const Result second = Cli("chip=W25X10,chips=5,image={dir}/chips", arguments);
  ASSERT_EQ(second.exitCode, 0) << second.err;
  const auto lines = LogLines();
  ASSERT_EQ(lines.size(), 10U);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["serial"], "00000" + std::to_string(100 + i));
  }
  const auto chips = KeptChips(0x10);
  ASSERT_EQ(chips.size(), 5U);
  for (std::size_t i = 5; i < lines.size(); ++i) {
    EXPECT_EQ(chips.at(lines[i]["sha256"].get<std::string>()), lines[i]["serial"]);
  }
}

// A chip without a JEDEC ID is asked for, one at a time, until the user types q.
TEST_F(Produce, AChipWithoutAnIdIsAskedForUntilQ) {
  std::ofstream(dir() / "eeprom.bin") << std::string(256, 'e');
  const Result run =
      Cli("chip=24C02,chips=5,supply=5", "produce 24C02 eeprom.bin --log run.log --yes", "\n\nq\n");
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("Insert chip 3 and press Enter"), std::string::npos) << run.err;
  EXPECT_EQ(LogLines().size(), 2U);
}

// Refused before a programmer is touched, or for a programmer that is not there.
TEST_F(Produce, RefusesWhatItCannotUse) {
  const struct {
    const char* arguments;
    int exitCode;
    const char* said;
  } cases[] = {
      {"--serial 0x1FFFC:dec8:1", 2, "--serial: 8 bytes at 0x1FFFC do not fit"},
      {"--serial 0x10:dec9:1", 2, "--serial: "},
      {"--log {dir}/missing/run.log", 2, "--log: "},
      {"--programmers EMU10001,EMU99999", 4, "no programmer EMU99999; found: EMU10001, EMU10002"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const Result run = Cli("devices=programmer+programmer,chip=W25X10,chips=3,image={dir}/chips",
                           std::string("produce W25X10 fw.bin --yes ") + c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    EXPECT_TRUE(fs::is_empty(dir() / "chips"));
  }
}

}  // namespace
