// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace chipbench::cli {

namespace {

// Upper and lower limits of the cells between the brackets; ProgressLine gives the bar whatever
// the line leaves over, and drops the bar when that is under the lower limit.
constexpr std::size_t kBarWidth = 30;
constexpr std::size_t kNarrowestBar = 10;

// The unit is chosen before rounding, so 1048575 bytes print as "1024.0 KiB", not "1.0 MiB".
std::string Amount(double bytes) {
  char text[32];
  if (bytes >= 1024.0 * 1024.0) {
    std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
  } else if (bytes >= 1024.0) {
    std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%.0f B", bytes);
  }
  return text;
}

// `percent` must lie in 0 to 100: above that, `width - filled` would wrap around. Filled cells
// round down: 45% of 30 gives 13 '#' and 17 '.'.
std::string Bar(int percent, std::size_t width) {
  const auto filled = static_cast<std::size_t>(percent) * width / 100;
  return " [" + std::string(filled, '#') + std::string(width - filled, '.') + "]";
}

}  // namespace

std::string ProgressLine(std::string_view label, std::uint64_t doneBytes, std::uint64_t totalBytes,
                         double seconds, std::size_t columns) {
  // A count beyond the total is capped here, which keeps the percentage within what Bar accepts.
  const std::uint64_t done = doneBytes < totalBytes ? doneBytes : totalBytes;
  // An empty job counts as complete, which also avoids dividing by zero. Rounding down means 100%
  // shows only once every byte is done.
  const int percent = totalBytes == 0 ? 100 : static_cast<int>(done * 100 / totalBytes);
  char text[16];
  std::snprintf(text, sizeof text, " %3d%%", percent);
  const std::string figures = std::string(text) + "  " + Amount(static_cast<double>(done)) + " / " +
                              Amount(static_cast<double>(totalBytes));
  const std::string rate =
      seconds > 0.0 ? "  " + Amount(static_cast<double>(done) / seconds) + "/s" : std::string();
  // The last column stays free: a character there makes some terminals wrap.
  const std::size_t room = columns > 1 ? columns - 1 : 0;
  const std::size_t frame = 3;  // " [" and "]"
  for (const std::string& tail : {figures + rate, figures}) {
    const std::size_t fixed = label.size() + frame + tail.size();
    // Passing this test also guarantees that `room - fixed` below cannot wrap.
    if (fixed + kNarrowestBar <= room) {
      return std::string(label) + Bar(percent, std::min(kBarWidth, room - fixed)) + tail;
    }
  }
  std::string line = std::string(label) + figures;
  if (line.size() > room) line.resize(room);
  return line;
}

std::size_t TerminalColumns() {
  winsize size{};
  // The call fails when standard error is no terminal, and a width of 0 means the size is unknown;
  // both fall through.
  if (::ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
  if (const char* columns = std::getenv("COLUMNS")) {
    // Text that is no number parses as 0 and so ends at the default too.
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0) return static_cast<std::size_t>(value);
  }
  return 80;
}

}  // namespace chipbench::cli
