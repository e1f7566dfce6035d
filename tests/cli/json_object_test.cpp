#include "chipbench/cli/json_object.h"

#include <gtest/gtest.h>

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
