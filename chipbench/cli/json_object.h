// SPDX-License-Identifier: GPL-3.0-or-later
// One JSON object, written field by field in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace chipbench::cli {

// The text as a JSON string, quotes included: control characters are escaped, and each byte
// that is not part of well-formed UTF-8 (a file name can hold any byte) becomes U+FFFD, so the
// result is always valid JSON.
[[nodiscard]] std::string JsonString(std::string_view text);

class JsonObject {
 public:
  JsonObject& add(std::string_view key, std::string_view text);
  JsonObject& add(std::string_view key, const char* text) {
    return add(key, std::string_view(text));
  }
  JsonObject& add(std::string_view key, std::int64_t number);
  JsonObject& addNull(std::string_view key);
  // A value that is JSON already: an object or an array.
  JsonObject& addRaw(std::string_view key, std::string_view json);

  [[nodiscard]] std::string text() const { return "{" + fields_ + "}"; }

 private:
  void key(std::string_view name);
  std::string fields_;
};

}  // namespace chipbench::cli
