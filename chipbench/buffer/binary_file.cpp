// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/binary_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <new>
#include <optional>
#include <random>
#include <tuple>

namespace chipbench {

namespace {

namespace fs = std::filesystem;

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { std::ignore = Close(); }

  [[nodiscard]] int get() const { return fd_; }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }

  // Closing reports the last write errors of some file systems, so its result counts.
  [[nodiscard]] bool Close() {
    if (fd_ < 0) return true;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed;
  }

 private:
  int fd_;
};

[[nodiscard]] bool WriteAll(int fd, const std::uint8_t* bytes, std::size_t count) {
  while (count != 0) {
    const ssize_t put = ::write(fd, bytes, count);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    bytes += put;
    count -= static_cast<std::size_t>(put);
  }
  return true;
}

// A new file beside the target, for the image to be written to before it replaces the target.
struct TemporaryFile {
  fs::path path;
  int fd = -1;
};

TemporaryFile CreateTemporaryBeside(const fs::path& target) {
  std::random_device seed;
  std::mt19937_64 random(static_cast<std::uint64_t>(seed()) << 32 ^ seed());
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  for (int attempt = 0; attempt < 16; ++attempt) {
    char name[40];
    std::snprintf(name, sizeof name, ".chipbench-%016llx.tmp",
                  static_cast<unsigned long long>(random()));
    fs::path path = folder / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return {std::move(path), fd};
    if (errno != EEXIST) break;
  }
  return {};
}

// Makes the rename itself durable; a folder that cannot be synced still holds the new file.
void SyncFolder(const fs::path& target) {
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  FileDescriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.valid()) std::ignore = ::fsync(directory.get());
}

// Saving through a symbolic link writes the file it names, not the link, even when that file
// does not exist yet; the folders on the way are left to the system. Nothing for a link that
// cannot be read or that leads round in a circle.
std::optional<fs::path> ResolvedTarget(fs::path path) {
  // As many links as the system follows in one path.
  constexpr int kMaxLinks = 40;
  for (int followed = 0; followed <= kMaxLinks; ++followed) {
    std::error_code error;
    if (!fs::is_symlink(path, error)) return path;
    const fs::path next = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    // A relative target is relative to the folder that holds the link.
    path = next.is_absolute() ? next : path.parent_path() / next;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> OpenRegularFile(const fs::path& path, std::ifstream& file) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  file.open(path, std::ios::binary);
  if (!file.is_open()) return std::nullopt;
  return static_cast<std::uint64_t>(info.st_size);
}

LoadResult LoadBinaryFile(const fs::path& path, std::uint32_t capacity, ChipImage& into) {
  std::ifstream file;
  const std::optional<std::uint64_t> fileSize = OpenRegularFile(path, file);
  if (!fileSize) return LoadResult::CannotOpen;
  const auto count = static_cast<std::uint32_t>(std::min<std::uint64_t>(*fileSize, capacity));
  // Read aside first, so that a failed read leaves the image untouched.
  ChipImage image;
  if (!image.reserve(count)) return LoadResult::NoMemory;
  image.erase(count);
  file.read(reinterpret_cast<char*>(image.data()), static_cast<std::streamsize>(count));
  if (static_cast<std::size_t>(file.gcount()) != count) return LoadResult::ReadFailed;
  into = std::move(image);
  return LoadResult::Loaded;
}

SaveResult WriteFileAtomically(const fs::path& path, std::span<const std::uint8_t> bytes) {
  const std::optional<fs::path> resolved = ResolvedTarget(path);
  if (!resolved) return SaveResult::NotCreated;
  const fs::path& target = *resolved;
  struct stat existing {};
  const bool replacing = ::stat(target.c_str(), &existing) == 0;
  // A folder, a device or a file the user may not write is not replaced.
  if (replacing && (!S_ISREG(existing.st_mode) || ::access(target.c_str(), W_OK) != 0)) {
    return SaveResult::NotCreated;
  }

  TemporaryFile temporary = CreateTemporaryBeside(target);
  FileDescriptor file(temporary.fd);
  if (!file.valid()) return SaveResult::NotCreated;
  if (replacing) std::ignore = ::fchmod(file.get(), existing.st_mode & 07777);

  bool saved = WriteAll(file.get(), bytes.data(), bytes.size());
  saved = saved && ::fsync(file.get()) == 0;
  saved = file.Close() && saved;
  saved = saved && ::rename(temporary.path.c_str(), target.c_str()) == 0;
  if (!saved) {
    ::unlink(temporary.path.c_str());
    return SaveResult::Failed;
  }
  SyncFolder(target);
  return SaveResult::Saved;
}

bool WriteBinaryFile(ChipImage& image, std::uint32_t chipSize, const fs::path& path) {
  // A chip larger than the image gets the erased bytes past its end.
  if (!image.cover(chipSize)) return false;
  const SaveResult result = WriteFileAtomically(path, {image.data(), chipSize});
  if (result == SaveResult::NotCreated) return false;

  // After a save the image beyond the chip reads as erased, so a larger chip selected later
  // shows 0xFF there.
  image.truncate(chipSize);
  return result == SaveResult::Saved;
}

std::string PathLabelText(std::string_view path) {
  constexpr std::size_t kWhole = 35;
  constexpr std::size_t kTail = 28;
  // Lengths count characters, not bytes, so the label never splits a UTF-8 sequence.
  const auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; };
  if (static_cast<std::size_t>(std::count_if(path.begin(), path.end(), starts)) <= kWhole) {
    return std::string(path);
  }
  std::size_t start = path.size();
  for (std::size_t seen = 0; start > 0 && seen < kTail;) {
    --start;
    if (starts(path[start])) ++seen;
  }
  return "/..." + std::string(path.substr(start));
}

}  // namespace chipbench
