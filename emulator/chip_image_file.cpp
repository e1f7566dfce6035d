// SPDX-License-Identifier: GPL-3.0-or-later
// Loading the chip's bytes from their file, and replacing the file through a synced new one.
#include "emulator/chip_image_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

namespace emu {
namespace {

namespace fs = std::filesystem;

std::string systemError(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

fs::path folderOf(const std::string& path) {
  const fs::path folder = fs::path(path).parent_path();
  return folder.empty() ? fs::path(".") : folder;
}

bool writeAll(int file, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> loadChipImage(const std::string& path, std::uint32_t size,
                                                       std::string& error) {
  std::vector<std::uint8_t> bytes(size, 0xFF);
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) {
    if (errno != ENOENT) {
      error = systemError("cannot read the image", path);
      return std::nullopt;
    }
    // Made on the first change, so its folder must be there.
    std::error_code ignored;
    if (!fs::is_directory(folderOf(path), ignored)) {
      error = "no folder for the image " + path;
      return std::nullopt;
    }
    return bytes;
  }
  if (!S_ISREG(info.st_mode)) {
    error = "the image " + path + " is not a file";
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(info.st_size) > size) {
    error = "the image " + path + " (" + std::to_string(info.st_size) +
            " bytes) is larger than the chip (" + std::to_string(size) + " bytes)";
    return std::nullopt;
  }
  std::ifstream file(path, std::ios::binary);
  const auto length = static_cast<std::streamsize>(info.st_size);
  if (!file.read(reinterpret_cast<char*>(bytes.data()), length)) {
    error = "cannot read the image " + path;
    return std::nullopt;
  }
  return bytes;
}

bool saveChipImage(const std::string& path, std::span<const std::uint8_t> bytes,
                   std::string& error) {
  std::string temporary = path + ".XXXXXX";
  const int file = ::mkstemp(temporary.data());
  if (file < 0) {
    error = systemError("cannot write beside the image", path);
    return false;
  }
  // The file keeps its permissions; a new one is readable by all, not by its owner only as
  // mkstemp makes it.
  struct stat existing {};
  const mode_t mode = ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0644;
  bool saved = ::fchmod(file, mode) == 0;
  saved = saved && writeAll(file, bytes) && ::fsync(file) == 0;
  saved = ::close(file) == 0 && saved;
  saved = saved && ::rename(temporary.c_str(), path.c_str()) == 0;
  if (!saved) {
    error = systemError("cannot write the image", path);
    ::unlink(temporary.c_str());
    return false;
  }
  // The rename itself survives a crash once the folder is synced.
  const int folder = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    std::ignore = ::fsync(folder);
    std::ignore = ::close(folder);
  }
  return true;
}

}  // namespace emu
