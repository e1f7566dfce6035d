// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON chipbench-cli prints: nlohmann-json objects that keep their keys in the order given.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace chipbench::cli {

using Json = nlohmann::ordered_json;

// One compact line. A file name or a device's string may hold any byte, and JSON must be UTF-8:
// each sequence that is not well-formed becomes U+FFFD, so the text is always valid JSON.
[[nodiscard]] inline std::string JsonText(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace chipbench::cli
