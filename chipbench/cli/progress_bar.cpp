#include "chipbench/cli/progress_bar.h"

#include <cstdio>

namespace chipbench::cli {

namespace {

constexpr int kBarWidth = 30;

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

}  // namespace

std::string ProgressLine(std::string_view label, std::uint64_t doneBytes, std::uint64_t totalBytes,
                         double seconds) {
  const std::uint64_t done = doneBytes < totalBytes ? doneBytes : totalBytes;
  const int percent = totalBytes == 0 ? 100 : static_cast<int>(done * 100 / totalBytes);
  const int filled = percent * kBarWidth / 100;
  std::string line(label);
  line += " [" + std::string(static_cast<std::size_t>(filled), '#') +
          std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "] ";
  char text[16];
  std::snprintf(text, sizeof text, "%3d%%", percent);
  line += text;
  line +=
      "  " + Amount(static_cast<double>(done)) + " / " + Amount(static_cast<double>(totalBytes));
  if (seconds > 0.0) line += "  " + Amount(static_cast<double>(done) / seconds) + "/s";
  return line;
}

}  // namespace chipbench::cli
