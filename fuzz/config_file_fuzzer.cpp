// SPDX-License-Identifier: GPL-3.0-or-later
// Storing a setting in a chipbench.conf of any content, hand-edited ones included: the value
// reads back byte for byte, every other setting keeps its value and every other line stays.
// Input: which setting, the value's length (two bytes, low first), the value, then the file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/settings/config_file.h"
#include "chipbench/settings/settings_file.h"
#include "fuzz/require.h"

namespace {

using chipbench::SettingsLine;
using chipbench::SettingsLineKind;

constexpr std::string_view kKeys[] = {"last-folder", "keep-reads", "usb-ids", "other"};

bool IsKeyBeforeSections(const SettingsLine& line, std::string_view key) {
  return line.section.empty() && line.name == key &&
         (line.kind == SettingsLineKind::Assignment || line.kind == SettingsLineKind::Continuation);
}

// The lines of `text` other than the setting's one in force and its continuation lines, each
// with a line end and without the byte order mark.
std::vector<std::string> OtherLines(std::string_view text, std::string_view key) {
  const std::vector<SettingsLine> lines = chipbench::SettingsLines(text);
  std::size_t last = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == SettingsLineKind::Assignment && IsKeyBeforeSections(lines[i], key)) {
      last = i;
    }
  }
  std::vector<std::string> others;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i == last ||
        (last < lines.size() && i > last && lines[i].kind == SettingsLineKind::Continuation &&
         IsKeyBeforeSections(lines[i], key))) {
      continue;
    }
    std::string line(text.substr(lines[i].begin, lines[i].end - lines[i].begin));
    if (i == 0 && line.starts_with(chipbench::kByteOrderMark)) line.erase(0, 3);
    if (!line.ends_with('\n')) line += '\n';
    others.push_back(line);
  }
  return others;
}

bool IsSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  std::size_t at = 0;
  for (const std::string& line : whole) {
    if (at < part.size() && part[at] == line) ++at;
  }
  return at == part.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const std::string_view key = kKeys[data[0] % 4];
  const std::size_t length = std::min<std::size_t>(data[1] | (data[2] << 8), size - 3);
  const std::string value(reinterpret_cast<const char*>(data + 3), length);
  const std::string before(reinterpret_cast<const char*>(data + 3 + length), size - 3 - length);

  const std::string after = chipbench::WithConfigValue(before, key, value);
  const chipbench::ConfigValue read = chipbench::ConfigValueIn(after, key);
  fuzz::Require(read.value == value, "the value reads back byte for byte");
  fuzz::Require(
      before.starts_with(chipbench::kByteOrderMark) == after.starts_with(chipbench::kByteOrderMark),
      "the byte order mark stays first");

  const std::vector<std::string> kept = OtherLines(before, key);
  const std::vector<std::string> now = OtherLines(after, key);
  fuzz::Require(IsSubsequence(kept, now), "every other line stays, in its order");
  fuzz::Require(now.size() <= kept.size() + 1, "at most one line is added beside the value's");

  for (const SettingsLine& line : chipbench::SettingsLines(before)) {
    if (line.kind != SettingsLineKind::Assignment || !line.section.empty() || line.name == key) {
      continue;
    }
    fuzz::Require(chipbench::ReadSettingsValue(before, line.name).value ==
                      chipbench::ReadSettingsValue(after, line.name).value,
                  "every other setting keeps its value");
  }
  return 0;
}
