#include "chipbench/cli/json_object.h"

#include <cstdio>

namespace chipbench::cli {

std::string JsonString(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        quoted += "\\\"";
        break;
      case '\\':
        quoted += "\\\\";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
          quoted += escaped;
        } else {
          quoted += c;
        }
    }
  }
  return quoted + "\"";
}

void JsonObject::key(std::string_view name) {
  if (!fields_.empty()) fields_ += ',';
  fields_ += JsonString(name) + ':';
}

JsonObject& JsonObject::add(std::string_view name, std::string_view text) {
  key(name);
  fields_ += JsonString(text);
  return *this;
}

JsonObject& JsonObject::add(std::string_view name, std::int64_t number) {
  key(name);
  fields_ += std::to_string(number);
  return *this;
}

JsonObject& JsonObject::addNull(std::string_view name) {
  key(name);
  fields_ += "null";
  return *this;
}

JsonObject& JsonObject::addRaw(std::string_view name, std::string_view json) {
  key(name);
  fields_ += json;
  return *this;
}

}  // namespace chipbench::cli
