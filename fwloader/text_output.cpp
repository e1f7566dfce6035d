// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/text_output.h"

#include <cstdarg>
#include <cstdio>
#include <vector>

namespace fwloader {

void PrintLine(std::ostream& out, std::string_view text) {
  out << text << '\n';
}

void PrintLines(std::ostream& out, std::span<const std::string_view> lines) {
  for (std::string_view line : lines) PrintLine(out, line);
}

std::string FormatText(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::va_list again;
  va_copy(again, args);
  const int length = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text;
  if (length > 0) {
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, again);
    text.assign(buffer.data(), static_cast<std::size_t>(length));
  }
  va_end(again);
  return text;
}

}  // namespace fwloader
