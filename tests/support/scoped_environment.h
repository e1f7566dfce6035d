// SPDX-License-Identifier: GPL-3.0-or-later
// Changes variables of the process's own environment for a scope and puts back what they were,
// unset ones unset: for code that reads the process's environment itself (a library, a
// program's entry). Code that takes its environment as a function is handed a map instead.
#pragma once

#include <stdlib.h>

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

class ScopedEnvironment {
 public:
  // Each name with its value; nullptr unsets it.
  ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> variables = {}) {
    for (const auto& [name, value] : variables) set(name, value);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // Sets (nullptr: unsets) a variable; the value it had before the first change comes back.
  void set(const char* name, const char* value) {
    if (!saved_.contains(name)) {
      const char* before = ::getenv(name);
      saved_.emplace(name, before != nullptr ? std::optional<std::string>(before) : std::nullopt);
    }
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }

 private:
  std::map<std::string, std::optional<std::string>, std::less<>> saved_;
};

}  // namespace testsupport
