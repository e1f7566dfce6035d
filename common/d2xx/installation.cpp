// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/d2xx/installation.h"

#include <filesystem>
#include <system_error>

namespace d2xx {

// Sorts a program by its executable's parent folder alone, compared exactly: /usr/bin/x is System,
// while /usr/bin/tools/x is BuildTree.
Installation installationOf(std::string_view executable) {
  const std::filesystem::path folder = std::filesystem::path(executable).parent_path();
  return folder == "/usr/bin" || folder == "/usr/local/bin" ? Installation::System
                                                            : Installation::BuildTree;
}

Installation runningInstallation() {
  std::error_code error;
  // This overload reports an unreadable link through error instead of throwing, so the fallback
  // below can run.
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? Installation::BuildTree : installationOf(executable.string());
}

}  // namespace d2xx
