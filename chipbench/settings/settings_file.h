// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench.conf as inih reads it, with lines of any length: the values through inih, and each
// line's kind the way inih takes it, so that a stored line changes no other line's meaning.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chipbench {

enum class SettingsLineKind {
  Blank,         // empty, or a comment
  Assignment,    // "name = value" (or "name: value")
  Continuation,  // an indented line after an assignment: more of that value
  Section,       // "[name]"
  Bad,           // none of these
};

struct SettingsLine {
  SettingsLineKind kind = SettingsLineKind::Blank;
  std::size_t begin = 0;  // its bytes in the text, with its line end
  std::size_t end = 0;
  bool indented = false;  // starts with a blank
  std::string section;    // the section it is in; a Section line's own name
  // Assignment: its name; Continuation and Bad: the name of the assignment before it in the
  // same section, if any.
  std::string name;
};

// A UTF-8 byte order mark before the first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

[[nodiscard]] std::vector<SettingsLine> SettingsLines(std::string_view text);

// One value as inih takes it: its section, name and value, and the line (from 1) it stands on.
// A continuation line comes as another value of the same name.
struct SettingsAssignment {
  std::string_view section;
  std::string_view name;
  std::string_view value;
  int line = 0;
};

// Every value of the text, in order. inih's options are the process's own, so one text is
// read at a time: `take` must not read another.
void ForEachSettingsValue(std::string_view text,
                          const std::function<void(const SettingsAssignment&)>& take);

struct SettingsValue {
  // The value in force of a name before any section: its last assignment, with each
  // continuation line after it joined by a line end. None when the file or the name is missing.
  std::optional<std::string> value;
  // The first line (from 1) that is not a settings line and may belong to the name: one before
  // any assignment of its section, or after one of that name; 0 for none.
  int badLine = 0;
};

[[nodiscard]] SettingsValue ReadSettingsValue(std::string_view text, std::string_view name);
[[nodiscard]] SettingsValue ReadSettingsFile(const std::string& path, std::string_view name);

}  // namespace chipbench
