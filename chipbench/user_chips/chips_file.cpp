// SPDX-License-Identifier: GPL-3.0-or-later
// A chips file's lines and values taken as inih takes them, each chip's section checked.
#include "chipbench/user_chips/chips_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "chipbench/settings/settings_file.h"

namespace chipbench {
namespace {

// Far more than any hand-written file of chips.
constexpr std::uintmax_t kLargestFile = 1024 * 1024;

// Built side by side with read.sections: an index into one is an index into the other, so the name
// and line stay there while the values and the doubt are kept here.
struct Section {
  std::vector<ChipValue> values;
  bool doubtful = false;  // a line in it is not a setting: what it meant is not known
};

}  // namespace

// Two passes over the text feed the checks. The first sorts every line and notes its section; the
// second takes the values and uses their line numbers to find the section each belongs to. Only
// then is each section checked as a whole, so a bad chip costs only itself.
ChipsFileRead ReadChipsText(std::string_view text, const std::string& file, ChipOrigin origin) {
  ChipsFileRead read;
  const auto problem = [&](int line, int section, TextKey reason,
                           std::vector<std::string> values = {}) {
    const std::string chip = section >= 0 ? read.sections[section].name : std::string();
    read.problems.push_back({file, line, chip, reason, std::move(values)});
  };
  // Each line's section by its place among the sections; -1 before the first.
  const std::vector<SettingsLine> lines = SettingsLines(text);
  // Needed because ForEachSettingsValue reports a value with its line, and this table turns that
  // line into a section.
  std::vector<int> sectionOf(lines.size(), -1);
  std::vector<Section> sections;
  int current = -1;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int number = static_cast<int>(i + 1);
    switch (lines[i].kind) {
      case SettingsLineKind::Section:
        // A repeated name still gets its own entry, which keeps both lists the same length and
        // leaves the repeat to be found below.
        read.sections.push_back({lines[i].section, number});
        sections.emplace_back();
        current = static_cast<int>(sections.size()) - 1;
        break;
      case SettingsLineKind::Bad:
      case SettingsLineKind::Continuation:
        problem(number, current,
                lines[i].kind == SettingsLineKind::Bad ? TextKey::CHIPS_ERR_BAD_LINE
                                                       : TextKey::CHIPS_ERR_CONTINUATION);
        // A bad line before the first section is reported but spoils no chip, as there is none to
        // mark.
        if (current >= 0) sections[current].doubtful = true;
        break;
      case SettingsLineKind::Assignment:
      case SettingsLineKind::Blank:
        break;
    }
    sectionOf[i] = current;
  }
  ForEachSettingsValue(text, [&](const SettingsAssignment& taken) {
    // Lines count from 1 and the table from 0. A line of 0 would wrap to a huge index and be
    // dropped by the bounds test.
    const auto at = static_cast<std::size_t>(taken.line - 1);
    // What the first pass called bad or a continuation has been reported already, so its value is
    // not taken as a setting too.
    if (at >= lines.size() || lines[at].kind != SettingsLineKind::Assignment) return;
    const int section = sectionOf[at];
    if (section < 0) {
      problem(taken.line, -1, TextKey::CHIPS_ERR_OUTSIDE, {std::string(taken.name)});
      return;
    }
    sections[section].values.push_back(
        {std::string(taken.name), std::string(taken.value), taken.line});
  });

  for (std::size_t i = 0; i < read.sections.size(); ++i) {
    const ChipSection& section = read.sections[i];
    const std::string name = comparableName(section.name);
    // Only the sections before this one are searched. For A, B, A the third finds the first at
    // index 0 and is refused with that one's line; the first A stands.
    const auto first =
        std::find_if(read.sections.begin(), read.sections.begin() + i,
                     [&](const ChipSection& s) { return comparableName(s.name) == name; });
    if (first != read.sections.begin() + i) {
      problem(section.line, static_cast<int>(i), TextKey::CHIPS_ERR_REPEATED_CHIP,
              {std::to_string(first->line)});
      continue;
    }
    // A doubtful section is checked as well, so that its other problems are shown at once, though
    // its chip is dropped afterwards.
    ChipCheck check = CheckUserChip(section.name, section.line, sections[i].values);
    for (UserChipProblem& found : check.problems) {
      found.file = file;
      read.problems.push_back(std::move(found));
    }
    if (!check.checked || sections[i].doubtful) continue;
    UserChip& chip = check.checked->chip;
    chip.origin = origin;
    chip.file = file;
    chip.line = section.line;
    read.chips.push_back(std::move(*check.checked));
  }
  // Problems were added pass by pass, not by line. A stable sort keeps those of one line in the
  // order found: a missing like stays before a missing size, both said at the section's line.
  std::stable_sort(
      read.problems.begin(), read.problems.end(),
      [](const UserChipProblem& a, const UserChipProblem& b) { return a.line < b.line; });
  return read;
}

ChipsFileRead ReadChipsFile(const std::string& path, ChipOrigin origin) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Asked before the error is looked at, since a missing path may set it too. An empty path, which
  // stands for a user without a configuration folder, also describes no chip.
  if (path.empty() || status.type() == fs::file_type::not_found) return {};
  const auto refused = [&](std::string why) {
    ChipsFileRead read;
    read.problems.push_back({path, 0, {}, TextKey::CHIPS_ERR_UNREADABLE, {std::move(why)}});
    return read;
  };
  if (error) return refused(error.message());
  // Comes before the size and the opening: a folder has no useful size, and opening a pipe could
  // wait for a writer.
  if (!fs::is_regular_file(status)) return refused("not a regular file");
  const std::uintmax_t size = fs::file_size(path, error);
  if (error) return refused(error.message());
  if (size > kLargestFile) return refused("larger than 1 MiB");
  std::ifstream in(path, std::ios::binary);
  if (!in) return refused(std::strerror(errno));
  const std::string text(std::istreambuf_iterator<char>(in), {});
  return ReadChipsText(text, path, origin);
}

}  // namespace chipbench
