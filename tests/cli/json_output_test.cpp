// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON chipbench-cli prints, in-process: `list --json TEXT` for a TEXT no chip's name holds
// says TEXT back in its message; checksum's fields.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "chipbench/cli/cli_run.h"

namespace {

struct Printed {
  int exitCode;
  std::string out;
};

Printed InProcess(std::vector<std::string> words) {
  std::ostringstream out;
  std::ostringstream err;
  std::istringstream in;
  const chipbench::cli::Console console{out, err, in};
  const int code =
      chipbench::cli::RunCli(words, console, [](const char*) -> const char* { return nullptr; });
  return {code, out.str()};
}

// The whole line `list --json` prints for a filter that matches no chip, with the filter as
// JSON gives it between the quotes.
std::string NoMatchLine(const std::string& filterJson) {
  return R"({"command":"list","chip":null,"result":"usage-or-file-error","exit_code":2,)"
         R"("message":"no chip matches \")" +
         filterJson + R"(\"; 'chipbench-cli list' shows all","chips":[]})" + "\n";
}

TEST(JsonOutput, EscapesWhatJsonRequires) {
  const struct {
    std::string text;
    const char* json;
  } cases[] = {
      {"plain", "plain"},
      {"say \"hi\"", R"(say \"hi\")"},
      {"a\\b", R"(a\\b)"},
      {"line\nnext\ttab\r", R"(line\nnext\ttab\r)"},
      {std::string("\x01\x1f\x7f", 3), "\\u0001\\u001f\x7f"},
      {"\b\f", R"(\b\f)"},
      {"Speicher enthält Daten.", "Speicher enthält Daten."},
  };
  for (const auto& c : cases) {
    const Printed printed = InProcess({"list", "--json", c.text});
    EXPECT_EQ(printed.exitCode, 2);
    EXPECT_EQ(printed.out, NoMatchLine(c.json)) << c.text;
  }
}

// A file name may hold any byte; JSON must be UTF-8. Each maximal part of a sequence that is
// not well-formed becomes one U+FFFD, and well-formed ones pass.
TEST(JsonOutput, ReplacesBytesThatAreNotUtf8) {
  const struct {
    std::string text;
    std::string said;
  } cases[] = {
      {"\xFF", "\xEF\xBF\xBD"},
      {"a\xC3", "a\xEF\xBF\xBD"},                                // cut off
      {"\xC3\xA4\xC3", "\xC3\xA4\xEF\xBF\xBD"},                  // whole, then cut off
      {"\xE2\x82z", "\xEF\xBF\xBDz"},                            // cut off before z
      {"a\xE2\x82", "a\xEF\xBF\xBD"},                            // cut off at the end
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong '/'
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
      {"\xEF\xBF\xBD", "\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    const Printed printed = InProcess({"list", "--json", c.text});
    ASSERT_TRUE(nlohmann::json::accept(printed.out)) << printed.out;
    EXPECT_EQ(printed.out, NoMatchLine(c.said)) << printed.out;
  }
}

// One compact line, the common fields first, each chip's in the order the columns show them.
TEST(JsonOutput, KeepsTheFieldsInOrderOnOneLine) {
  const Printed printed = InProcess({"list", "24C01", "--json"});
  ASSERT_EQ(printed.exitCode, 0);
  ASSERT_FALSE(printed.out.empty());
  EXPECT_EQ(printed.out.find('\n'), printed.out.size() - 1);
  const auto result = nlohmann::ordered_json::parse(printed.out);
  EXPECT_EQ(result.dump() + "\n", printed.out);
  const auto keys = [](const nlohmann::ordered_json& object) {
    std::vector<std::string> names;
    for (const auto& [key, value] : object.items()) names.push_back(key);
    return names;
  };
  EXPECT_EQ(keys(result), (std::vector<std::string>{"command", "chip", "result", "exit_code",
                                                    "message", "chips"}));
  ASSERT_FALSE(result["chips"].empty());
  EXPECT_EQ(keys(result["chips"][0]), (std::vector<std::string>{"family", "name", "size", "jedec",
                                                                "short_id", "type", "source"}));
}

// checksum's five sums follow the common fields, in the order the text lists them.
TEST(JsonOutput, ChecksumFieldsFollowTheCommonOnes) {
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("json-checksum-" + std::to_string(::getpid()));
  std::ofstream(file) << "abc";
  const Printed printed = InProcess({"checksum", file.string(), "--json"});
  std::filesystem::remove(file);
  EXPECT_EQ(printed.exitCode, 0);
  EXPECT_EQ(printed.out,
            R"({"command":"checksum","chip":null,"result":"ok","exit_code":0,"message":"",)"
            R"("crc16":"9dd6","crc32":"352441c2","md5":"900150983cd24fb0d6963f7d28e17f72",)"
            R"("sha1":"a9993e364706816aba3e25717850c26c9cd0d89d",)"
            R"("sha256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"})"
            "\n");
}

}  // namespace
