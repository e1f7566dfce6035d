// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/json_object.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

using chipbench::cli::JsonObject;
using chipbench::cli::JsonString;

TEST(JsonString, EscapesWhatJsonRequires) {
  const struct {
    std::string_view text;
    const char* json;
  } cases[] = {
      {"plain", R"("plain")"},
      {"say \"hi\"", R"("say \"hi\"")"},
      {"a\\b", R"("a\\b")"},
      {"line\nnext\ttab\r", R"("line\nnext\ttab\r")"},
      {std::string_view("\x01\x1f", 2), R"("\u0001\u001f")"},
      {"Speicher enthält Daten.", "\"Speicher enthält Daten.\""},
  };
  for (const auto& c : cases) EXPECT_EQ(JsonString(c.text), c.json);
}

// A file name may hold any byte; JSON must be UTF-8. Each byte that is not part of a
// well-formed sequence becomes U+FFFD, and well-formed ones pass.
TEST(JsonString, ReplacesBytesThatAreNotUtf8) {
  const struct {
    std::string_view text;
    std::string_view json;
  } cases[] = {
      {"\xFF", "\"\xEF\xBF\xBD\""},
      {"a\xC3", "\"a\xEF\xBF\xBD\""},                                // cut off
      {"\xC3\xA4\xC3", "\"\xC3\xA4\xEF\xBF\xBD\""},                  // whole, then cut off
      {"\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},                  // overlong '/'
      {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate
      {"\xF4\x90\x80\x80",
       "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // past U+10FFFF
      {"\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
      {"\xEF\xBF\xBD", "\"\xEF\xBF\xBD\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonString(c.text), c.json);
    EXPECT_TRUE(nlohmann::json::accept(JsonString(c.text)));
  }
}

TEST(JsonObject, KeepsTheFieldsInOrder) {
  const std::string text = JsonObject()
                               .add("command", "verify")
                               .addNull("chip")
                               .add("exit_code", std::int64_t{1})
                               .addRaw("list", "[1,2]")
                               .text();
  EXPECT_EQ(text, R"({"command":"verify","chip":null,"exit_code":1,"list":[1,2]})");
  EXPECT_EQ(JsonObject().text(), "{}");
}

}  // namespace
