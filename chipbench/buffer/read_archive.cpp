// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/read_archive.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <tuple>
#include <utility>

#include "chipbench/buffer/checksums.h"
#include "chipbench/buffer/crc16.h"

namespace chipbench {

namespace fs = std::filesystem;

namespace {

// "YYYYMMDD-HHMMSS_" before the chip, "_XXXX.bin" after it.
constexpr std::size_t kStampLength = 16;
constexpr std::size_t kTailLength = 9;

bool IsSafe(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '+';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsUpperHex(char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F');
}

std::string SystemWords(int error) {
  return std::error_code(error, std::generic_category()).message();
}

// Makes every missing folder on the way with mode 0700; one that exists is left as it is.
bool MakeFolders(const fs::path& folder, std::string& reason) {
  fs::path prefix;
  for (const fs::path& part : folder) {
    prefix /= part;
    if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
    reason = "cannot create " + prefix.string() + ": " + SystemWords(errno);
    return false;
  }
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    reason = folder.string() + " is not a folder";
    return false;
  }
  return true;
}

// The folder, open; refused unless it is the user's own and no one else may write in it.
class Folder {
 public:
  explicit Folder(int fd) : fd_(fd) {}
  Folder(Folder&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  Folder& operator=(Folder&&) = delete;
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  [[nodiscard]] bool valid() const { return fd_ >= 0; }
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

Folder OpenPrivateFolder(const fs::path& path, std::string& reason) {
  if (path.empty()) return Folder(-1);
  Folder folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  struct stat info {};
  if (!folder.valid() || ::fstat(folder.get(), &info) != 0) {
    // No folder yet is no refusal: nothing has been kept.
    if (errno != ENOENT) reason = "cannot open " + path.string() + ": " + SystemWords(errno);
    return Folder(-1);
  }
  if (info.st_uid != ::geteuid()) {
    reason =
        path.string() + " belongs to another user; reads are kept only in a folder of your own";
    return Folder(-1);
  }
  if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    reason = path.string() + " may be written by other users; make it private (chmod 700 " +
             path.string() + ")";
    return Folder(-1);
  }
  return folder;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

timespec TimeSpec(std::chrono::system_clock::time_point time) {
  const auto since = time.time_since_epoch();
  const auto seconds = std::chrono::floor<std::chrono::seconds>(since);
  return {static_cast<std::time_t>(seconds.count()),
          static_cast<long>(std::chrono::nanoseconds(since - seconds).count())};
}

// Writes a new file beside the name, with the given time, then puts it in place without
// following a link: a regular file of that name (same chip, CRC and second) is replaced,
// anything else there refuses the file.
bool WriteCopy(int folder, const fs::path& path, std::span<const std::uint8_t> image,
               std::chrono::system_clock::time_point time, std::string& reason) {
  const std::string name = path.filename();
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temporary = "." + name + "." + std::to_string(attempt) + ".tmp";
    fd = ::openat(folder, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  0600);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    reason = "cannot write " + path.string() + ": " + SystemWords(errno);
    return false;
  }
  const timespec times[2] = {TimeSpec(time), TimeSpec(time)};
  errno = 0;
  bool written = WriteAll(fd, image) && ::futimens(fd, times) == 0 && ::fsync(fd) == 0;
  const int writeError = errno;
  written = ::close(fd) == 0 && written;
  if (!written) {
    ::unlinkat(folder, temporary.c_str(), 0);
    reason = "cannot write " + path.string() +
             (writeError != 0 ? ": " + SystemWords(writeError) : std::string());
    return false;
  }
  if (::renameat2(folder, temporary.c_str(), folder, name.c_str(), RENAME_NOREPLACE) != 0) {
    const int renameError = errno;
    struct stat there {};
    const bool exists = ::fstatat(folder, name.c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0;
    const bool regular = exists && S_ISREG(there.st_mode);
    // EINVAL: a file system that cannot refuse to replace.
    const bool replace = (renameError == EEXIST || renameError == EINVAL) && (!exists || regular);
    if (!replace || ::renameat(folder, temporary.c_str(), folder, name.c_str()) != 0) {
      const int error = replace ? errno : renameError;
      ::unlinkat(folder, temporary.c_str(), 0);
      reason = exists && !regular ? path.string() +
                                        " is there and is not a regular file; nothing is "
                                        "written through it"
                                  : "cannot write " + path.string() + ": " + SystemWords(error);
      return false;
    }
  }
  ::fsync(folder);
  return true;
}

std::chrono::system_clock::time_point TimeOf(const timespec& time) {
  return std::chrono::system_clock::time_point(
      std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec)));
}

// The regular files named as ours, the latest kept first; each path is the bare name.
std::vector<KeptRead> Copies(int folder) {
  std::vector<KeptRead> reads;
  const int listed = ::dup(folder);
  DIR* entries = listed >= 0 ? ::fdopendir(listed) : nullptr;
  if (entries == nullptr) {
    if (listed >= 0) ::close(listed);
    return reads;
  }
  while (const dirent* entry = ::readdir(entries)) {
    std::optional<KeptRead> read = ParseKeptReadFileName(entry->d_name);
    struct stat info {};
    if (!read || ::fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
      continue;
    }
    read->size = static_cast<std::uintmax_t>(info.st_size);
    read->modified = TimeOf(info.st_mtim);
    reads.push_back(std::move(*read));
  }
  ::closedir(entries);
  std::sort(reads.begin(), reads.end(), [](const KeptRead& a, const KeptRead& b) {
    return a.modified != b.modified ? a.modified > b.modified : a.path > b.path;
  });
  return reads;
}

// Whether the folder holds a regular file of that name, not following a link.
bool IsRegularFile(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

// A copy's checksum file, beside it: its name and what it holds. When it cannot be written, a
// regular file of its name goes: it belonged to a copy of the same name that this one replaced.
bool WriteChecksumFile(int folder, const fs::path& copy, std::span<const std::uint8_t> image,
                       ReadCheck check, std::chrono::system_clock::time_point time,
                       std::string& reason) {
  const std::string name = KeptReadChecksumFileName(copy.filename().string());
  const fs::path path = copy.parent_path() / name;
  const std::optional<std::string> sha256 = Sha256Hex(image);
  bool written = false;
  if (!sha256) {
    reason = "no " + path.string() + ": the SHA-256 cannot be computed (libcrypto failed)";
  } else {
    const std::string text = KeptReadChecksumText(*sha256, copy.filename().string(), check);
    written =
        WriteCopy(folder, path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                  time, reason);
  }
  if (!written && IsRegularFile(folder, name)) ::unlinkat(folder, name.c_str(), 0);
  return written;
}

// What a copy's checksum file says; nothing when there is none, or it is anything but a small
// regular file.
KeptReadChecksum ReadChecksumFile(int folder, const std::string& copyName) {
  constexpr off_t kLargest = 4096;
  const std::string name = KeptReadChecksumFileName(copyName);
  const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  struct stat info {};
  std::string text;
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kLargest) {
    text.resize(static_cast<std::size_t>(info.st_size));
    const ssize_t got = ::read(fd, text.data(), text.size());
    text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  }
  ::close(fd);
  return ParseKeptReadChecksum(text, copyName);
}

// Drops the copies kept longest ago beyond the bounds, each with its checksum file; the copy
// just written counts first, whatever the other copies' times say, so it always stays.
void Prune(int folder, const std::string& justWritten, KeptReadBounds bounds) {
  std::vector<KeptRead> reads = Copies(folder);
  std::stable_partition(reads.begin(), reads.end(),
                        [&](const KeptRead& read) { return read.path == justWritten; });
  std::size_t count = 0;
  std::uintmax_t bytes = 0;
  for (const KeptRead& read : reads) {
    ++count;
    bytes += read.size;
    if (count > 1 && (count > bounds.files || bytes > bounds.bytes)) {
      ::unlinkat(folder, read.path.c_str(), 0);
      const std::string checksum = KeptReadChecksumFileName(read.path.string());
      if (IsRegularFile(folder, checksum)) ::unlinkat(folder, checksum.c_str(), 0);
    }
  }
}

}  // namespace

fs::path KeptReadsFolder(const fs::path& stateHome) {
  return stateHome.empty() ? fs::path() : stateHome / "chipbench/reads";
}

std::string KeptReadFileName(const std::tm& localTime, std::string_view chip, std::uint16_t crc) {
  char stamp[80];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d_", localTime.tm_year + 1900,
                localTime.tm_mon + 1, localTime.tm_mday, localTime.tm_hour, localTime.tm_min,
                localTime.tm_sec);
  std::string name = stamp;
  for (const char c : chip) name += IsSafe(c) ? c : '_';
  if (chip.empty()) name += '_';
  char tail[16];
  std::snprintf(tail, sizeof tail, "_%04X.bin", static_cast<unsigned>(crc));
  return name + tail;
}

std::optional<KeptRead> ParseKeptReadFileName(std::string_view name) {
  if (name.size() < kStampLength + 1 + kTailLength) return std::nullopt;
  for (std::size_t i = 0; i < kStampLength; ++i) {
    const char c = name[i];
    const bool fits = i == 8 ? c == '-' : i == 15 ? c == '_' : IsDigit(c);
    if (!fits) return std::nullopt;
  }
  const std::string_view tail = name.substr(name.size() - kTailLength);
  if (tail[0] != '_' || tail.substr(5) != ".bin" ||
      !std::all_of(tail.begin() + 1, tail.begin() + 5, IsUpperHex)) {
    return std::nullopt;
  }
  const std::string_view chip = name.substr(kStampLength, name.size() - kStampLength - kTailLength);
  if (!std::all_of(chip.begin(), chip.end(), [](char c) { return IsSafe(c) || c == '_'; })) {
    return std::nullopt;
  }
  KeptRead read;
  read.path = std::string(name);
  read.chip = std::string(chip);
  read.crc = static_cast<std::uint16_t>(std::stoul(std::string(tail.substr(1, 4)), nullptr, 16));
  const std::string_view s = name;
  read.time = std::string(s.substr(0, 4)) + '-' + std::string(s.substr(4, 2)) + '-' +
              std::string(s.substr(6, 2)) + ' ' + std::string(s.substr(9, 2)) + ':' +
              std::string(s.substr(11, 2)) + ':' + std::string(s.substr(13, 2));
  return read;
}

ReadArchive::ReadArchive(fs::path folder, Clock clock, KeptReadBounds bounds)
    : folder_(std::move(folder)), clock_(std::move(clock)), bounds_(bounds) {}

KeepResult ReadArchive::keep(std::string_view chip, std::span<const std::uint8_t> image,
                             ReadCheck check) const {
  KeepResult result;
  if (folder_.empty()) {
    result.reason = "no home folder is known (HOME is not set and the user database has none)";
    return result;
  }
  if (!MakeFolders(folder_, result.reason)) return result;
  const Folder folder = OpenPrivateFolder(folder_, result.reason);
  if (!folder.valid()) {
    if (result.reason.empty()) result.reason = "cannot open " + folder_.string();
    return result;
  }
  const auto now = clock_();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  if (::localtime_r(&seconds, &local) == nullptr) {
    result.reason = "the local time is unknown";
    return result;
  }
  result.path = folder_ / KeptReadFileName(local, chip, Crc16(image.data(), image.size()));
  if (!WriteCopy(folder.get(), result.path, image, now, result.reason)) return result;
  result.kept = true;
  // The copy matters more than its checksum file: it stays when that cannot be written.
  std::ignore = WriteChecksumFile(folder.get(), result.path, image, check, now, result.reason);
  Prune(folder.get(), result.path.filename(), bounds_);
  return result;
}

std::vector<KeptRead> ReadArchive::list(std::string* refusal) const {
  std::string reason;
  const Folder folder = OpenPrivateFolder(folder_, reason);
  if (!folder.valid()) {
    if (refusal != nullptr) *refusal = reason;
    return {};
  }
  std::vector<KeptRead> reads = Copies(folder.get());
  for (KeptRead& read : reads) {
    KeptReadChecksum said = ReadChecksumFile(folder.get(), read.path.string());
    read.sha256 = std::move(said.sha256);
    read.check = said.check;
    read.path = folder_ / read.path;
  }
  return reads;
}

}  // namespace chipbench
