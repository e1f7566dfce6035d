// SPDX-License-Identifier: GPL-3.0-or-later
// A chip's section, and the file's text with it after the last line.
#include "chipbench/user_chips/chips_file_writer.h"

namespace chipbench {
namespace {

// Gives "size = 8M" and a line end; the callers' order is the order in the file.
void Line(std::string& text, std::string_view key, std::string_view value) {
  text.append(key).append(" = ").append(value).append("\n");
}

}  // namespace

std::string ChipSectionText(const UserChipEntry& entry) {
  std::string text = "[" + entry.name + "]\n";
  Line(text, "like", entry.like);
  // A value that was not given leaves no line, so reading the section back finds it absent again.
  if (entry.jedec) Line(text, "jedec", JedecValueText(*entry.jedec));
  if (entry.shortId) Line(text, "short-id", ShortIdValueText(*entry.shortId));
  Line(text, "size", SizeValueText(entry.size));
  if (entry.voltage) Line(text, "voltage", VoltageValueText(*entry.voltage));
  if (entry.family) Line(text, "family", builtInFamilies()[*entry.family].label);
  return text;
}

std::string WithChipSection(std::string_view text, const UserChipEntry& entry) {
  std::string written(text);
  // Text "[A]" becomes "[A]", an empty line, then the section; a text that already ends its line
  // gains just the empty one. An empty text gets neither and begins with the section.
  if (!written.empty()) {
    if (!written.ends_with('\n')) written += '\n';
    written += '\n';
  }
  return written + ChipSectionText(entry);
}

}  // namespace chipbench
