// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace chipbench::cli {

namespace {

std::string SystemWords(int error) {
  return std::strerror(error);
}

}  // namespace

std::optional<std::string> WhyNotWritable(const std::string& path) {
  if (path.empty()) return "the file name is empty";
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return SystemWords(EISDIR);
    // A device or a FIFO would never hold the image as a file does; the save refuses them too.
    if (!S_ISREG(info.st_mode)) return "not a regular file";
    if (::access(path.c_str(), W_OK) != 0) return SystemWords(errno);
    return std::nullopt;
  }
  // A folder on the way that is missing or is a file, a loop, a name too long.
  if (errno != ENOENT || path.back() == '/') return SystemWords(errno);
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const std::string where = "folder " + folder + ": ";
  if (::stat(folder.c_str(), &info) != 0) return where + SystemWords(errno);
  if (!S_ISDIR(info.st_mode)) return where + SystemWords(ENOTDIR);
  // The file is made beside its name and then renamed: both need write and search rights.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return where + SystemWords(errno);
  return std::nullopt;
}

}  // namespace chipbench::cli
