// SPDX-License-Identifier: GPL-3.0-or-later
// The production log: whole JSON lines, and a line cut short by a power cut dropped.
#include "chipbench/production/production_log.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

// Appends entries through ProductionLog in a scratch folder, then reads the file back line by line
// and parses each line as JSON. One test checks how the entry's fields appear in the log, the
// other how opening a log treats an unfinished last line. The log lives in an inner scope, so it
// is closed before the file is read.
std::vector<std::string> Lines(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(file, line);) lines.push_back(line);
  return lines;
}

// The socket and exit code keep their defaults, which the first test expects to see as "A" and 0.
ChipLogEntry Entry(const std::string& serial) {
  ChipLogEntry entry;
  entry.time = "2024-01-02T03:04:05Z";
  entry.programmerSerial = "EMU10001";
  entry.programmerPlace = "1-1";
  entry.chip = "W25Q64";
  entry.jedec = 0xEF4017;
  entry.sha256 = std::string(64, 'a');
  entry.serial = serial;
  entry.result = "passed";
  entry.message = "Verify: OK";
  entry.seconds = 1.23456;
  return entry;
}

TEST(ProductionLog, EachChipIsOneJsonLine) {
  const testsupport::ScratchFolder folder;
  const auto path = folder.path() / "log.jsonl";
  std::string error;
  {
    auto log = ProductionLog::Open(path, error);
    ASSERT_TRUE(log) << error;
    ASSERT_TRUE(log->Append(Entry("00000001"), error)) << error;
    ChipLogEntry wrong = Entry("");
    // An absent serial number must be logged as null. Entry("") alone would leave an empty string
    // in the optional, which is a value.
    wrong.serial.reset();
    wrong.jedec = 0xC84017;
    wrong.result = "wrong-chip";
    wrong.exitCode = 1;
    ASSERT_TRUE(log->Append(wrong, error));
  }
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 2U);
  const auto first = nlohmann::json::parse(lines[0]);
  EXPECT_EQ(first["programmer"]["serial"], "EMU10001");
  EXPECT_EQ(first["programmer"]["place"], "1-1");
  EXPECT_EQ(first["socket"], "A");
  EXPECT_EQ(first["jedec"], "EF4017");
  EXPECT_EQ(first["serial"], "00000001");
  EXPECT_EQ(first["sha256"], std::string(64, 'a'));
  EXPECT_EQ(first["exit_code"], 0);
  // The time is cut to milliseconds, not rounded: 1.23456 becomes 1.234, where rounding would give
  // 1.235.
  EXPECT_DOUBLE_EQ(first["seconds"].get<double>(), 1.234);
  for (const char* key : {"time", "chip", "result", "message"}) EXPECT_TRUE(first.contains(key));
  const auto second = nlohmann::json::parse(lines[1]);
  EXPECT_TRUE(second["serial"].is_null());
  EXPECT_EQ(second["result"], "wrong-chip");
}

TEST(ProductionLog, APartialLastLineIsCutOffBeforeAppending) {
  const testsupport::ScratchFolder folder;
  const auto path = folder.path() / "log.jsonl";
  const std::string whole = ChipLogLine(Entry("00000001")) + "\n";
  // The four starting states are an empty file, one whole line, a whole line followed by a
  // fragment, and a fragment alone.
  for (const std::string& before :
       std::vector<std::string>{"", whole, whole + "{\"time\":\"20", "{\"ti"}) {
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // log opens it.
    std::ofstream(path, std::ios::trunc) << before;
    std::string error;
    {
      auto log = ProductionLog::Open(path, error);
      ASSERT_TRUE(log) << error;
      ASSERT_TRUE(log->Append(Entry("00000002"), error));
    }
    const auto lines = Lines(path);
    // A whole line survives and the new one follows it, which makes two; from an empty file or a
    // lone fragment only the new line remains.
    ASSERT_EQ(lines.size(), before.starts_with(whole) ? 2U : 1U) << before;
    // If a fragment were left in place, the new entry would be joined to it and the line would not
    // parse.
    for (const auto& line : lines) EXPECT_NO_THROW(std::ignore = nlohmann::json::parse(line));
    EXPECT_EQ(nlohmann::json::parse(lines.back())["serial"], "00000002");
  }
}

}  // namespace
}  // namespace chipbench
