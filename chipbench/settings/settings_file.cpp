// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/settings/settings_file.h"

#include <ini.h>

#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <tuple>

namespace chipbench {
namespace {

// isspace() of the C locale, which is what inih sees in every locale the programs run in.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// inih's find_chars_or_comment: the first of `chars`, or a ';' after a blank, or the end.
std::size_t StopOf(std::string_view text, std::size_t from, std::string_view chars) {
  bool afterBlank = false;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (chars.find(text[i]) != std::string_view::npos || (afterBlank && text[i] == ';')) return i;
    afterBlank = IsBlank(text[i]);
  }
  return text.size();
}

// A line's bytes as inih's C strings see them: up to its end or its first NUL.
std::string_view LineText(std::string_view text, std::size_t begin, std::size_t end) {
  const std::string_view line = text.substr(begin, end - begin);
  return line.substr(0, line.find('\0'));
}

struct Parse {
  std::string_view text;
  std::size_t position = 0;
  int line = 0;  // lines handed to inih so far
  const std::function<void(const SettingsAssignment&)>* take = nullptr;
};

char* NextLine(char* buffer, int size, void* stream) {
  auto* parse = static_cast<Parse*>(stream);
  if (parse->position >= parse->text.size() || size < 1) return nullptr;
  const std::size_t room = static_cast<std::size_t>(size) - 1;
  const std::size_t lineEnd = parse->text.find('\n', parse->position);
  const std::size_t end = lineEnd == std::string_view::npos ? parse->text.size() : lineEnd + 1;
  const std::size_t count = std::min(end - parse->position, room);
  std::memcpy(buffer, parse->text.data() + parse->position, count);
  buffer[count] = '\0';
  parse->position += count;
  ++parse->line;
  return buffer;
}

int TakeValue(void* user, const char* section, const char* name, const char* value) {
  const auto* parse = static_cast<const Parse*>(user);
  (*parse->take)({section, name, value, parse->line});
  return 1;
}

}  // namespace

// Debian's inih takes its line length at run time: each file is read with room for its whole
// text as one line, so no line is ever cut into two.
void ForEachSettingsValue(std::string_view text,
                          const std::function<void(const SettingsAssignment&)>& take) {
  if (text.size() > INT_MAX / 4) return;
  static std::mutex inihOptions;
  const std::lock_guard lock(inihOptions);
  const int room = static_cast<int>(text.size()) + 3;
  ini_use_stack = false;
  ini_allow_realloc = true;
  ini_max_line = room;
  ini_initial_alloc = room;
  ini_allow_multiline = true;
  ini_allow_bom = true;
  ini_allow_inline_comments = true;
  ini_stop_on_first_error = false;
  ini_allow_no_value = false;
  Parse parse{text, 0, 0, &take};
  std::ignore = ini_parse_stream(NextLine, &parse, TakeValue, &parse);
}

std::vector<SettingsLine> SettingsLines(std::string_view text) {
  std::vector<SettingsLine> lines;
  std::string section;
  std::string previousName;
  for (std::size_t begin = 0; begin < text.size();) {
    const std::size_t lineEnd = text.find('\n', begin);
    const std::size_t end = lineEnd == std::string_view::npos ? text.size() : lineEnd + 1;
    std::string_view line = LineText(text, begin, end);
    SettingsLine entry;
    entry.begin = begin;
    entry.end = end;
    std::size_t first = 0;
    if (lines.empty() && line.starts_with(kByteOrderMark)) first = kByteOrderMark.size();
    std::size_t last = line.size();
    while (last > first && IsBlank(line[last - 1])) --last;
    while (first < last && IsBlank(line[first])) ++first;
    line = line.substr(0, last);
    entry.indented = first > 0;
    if (first == last || line[first] == ';' || line[first] == '#') {
      entry.kind = SettingsLineKind::Blank;
    } else if (!previousName.empty() && entry.indented) {
      entry.kind = SettingsLineKind::Continuation;
      entry.name = previousName;
    } else if (line[first] == '[') {
      const std::size_t close = StopOf(line, first + 1, "]");
      if (close < line.size() && line[close] == ']') {
        entry.kind = SettingsLineKind::Section;
        section = std::string(line.substr(first + 1, close - first - 1));
        previousName.clear();
      } else {
        entry.kind = SettingsLineKind::Bad;
        entry.name = previousName;
      }
    } else {
      const std::size_t equals = StopOf(line, first, "=:");
      if (equals < line.size() && (line[equals] == '=' || line[equals] == ':')) {
        std::size_t nameEnd = equals;
        while (nameEnd > first && IsBlank(line[nameEnd - 1])) --nameEnd;
        entry.kind = SettingsLineKind::Assignment;
        entry.name = std::string(line.substr(first, nameEnd - first));
        previousName = entry.name;
      } else {
        entry.kind = SettingsLineKind::Bad;
        entry.name = previousName;
      }
    }
    entry.section = section;
    lines.push_back(std::move(entry));
    begin = end;
  }
  return lines;
}

SettingsValue ReadSettingsValue(std::string_view text, std::string_view name) {
  const std::vector<SettingsLine> lines = SettingsLines(text);
  SettingsValue result;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const SettingsLine& line = lines[i];
    if (line.kind == SettingsLineKind::Bad && line.section.empty() &&
        (line.name.empty() || line.name == name)) {
      result.badLine = static_cast<int>(i + 1);
      break;
    }
  }
  ForEachSettingsValue(text, [&](const SettingsAssignment& taken) {
    // A key under a section is somebody else's.
    if (!taken.section.empty() || taken.name != name) return;
    const SettingsLine& line = lines[static_cast<std::size_t>(taken.line) - 1];
    if (line.kind == SettingsLineKind::Continuation && result.value) {
      *result.value += '\n';
      *result.value += taken.value;
    } else {
      result.value = std::string(taken.value);
    }
  });
  return result;
}

SettingsValue ReadSettingsFile(const std::string& path, std::string_view name) {
  std::ifstream in(path, std::ios::binary);
  if (path.empty() || !in) return {};
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return ReadSettingsValue(text, name);
}

}  // namespace chipbench
