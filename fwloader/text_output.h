// SPDX-License-Identifier: GPL-3.0-or-later
// Writing texts in the tool's line conventions.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace fwloader {

// The text followed by a line feed.
void PrintLine(std::ostream& out, std::string_view text);
void PrintLines(std::ostream& out, std::span<const std::string_view> lines);

// printf-style formatting into a string.
[[nodiscard]] std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace fwloader
