// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/production/production_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <nlohmann/json.hpp>

namespace chipbench {
namespace {

// The length the file keeps: up to the last line feed.
off_t WholeLinesLength(int fd, off_t size) {
  // Walks back from the end one byte at a time, so the cost is the length of the partial last
  // line. With "ab\ncd" (size 5) it tests offsets 4, 3 and 2 and returns 3. A file without a line
  // feed gives 0 and is emptied; -1 means a read failed.
  char byte = 0;
  off_t at = size;
  while (at > 0) {
    if (::pread(fd, &byte, 1, at - 1) != 1) return -1;
    if (byte == '\n') return at;
    --at;
  }
  return 0;
}

}  // namespace

std::string ChipLogLine(const ChipLogEntry& entry) {
  // A value the chip does not have is written as null, so the keys are the same on each line.
  // Seconds are cut to milliseconds, not rounded: 12.3456 becomes 12.345.
  nlohmann::json line{
      {"time", entry.time},
      {"programmer", {{"serial", entry.programmerSerial}, {"place", entry.programmerPlace}}},
      {"socket", std::string(1, entry.socket)},
      {"chip", entry.chip},
      {"jedec", nullptr},
      {"sha256", entry.sha256.empty() ? nlohmann::json() : nlohmann::json(entry.sha256)},
      {"serial", entry.serial ? nlohmann::json(*entry.serial) : nlohmann::json()},
      {"result", entry.result},
      {"exit_code", entry.exitCode},
      {"message", entry.message},
      {"seconds", static_cast<double>(static_cast<long long>(entry.seconds * 1000)) / 1000},
  };
  if (entry.jedec) {
    char id[8];
    std::snprintf(id, sizeof id, "%06X", *entry.jedec);
    line["jedec"] = id;
  }
  // Invalid UTF-8 in a message is replaced rather than lose the line.
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string LogTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

std::optional<ProductionLog> ProductionLog::Open(const std::filesystem::path& path,
                                                 std::string& error) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // Builds the message before closing, since close may change errno.
  const auto fail = [&](const char* what) {
    error = std::string(what) + " " + path.string() + ": " + std::strerror(errno);
    if (fd >= 0) ::close(fd);
    return std::nullopt;
  };
  if (fd < 0) return fail("cannot open");
  struct stat status {};
  if (::fstat(fd, &status) != 0) return fail("cannot read");
  const off_t kept = WholeLinesLength(fd, status.st_size);
  if (kept < 0) return fail("cannot read");
  if (kept != status.st_size && (::ftruncate(fd, kept) != 0 || ::fsync(fd) != 0)) {
    return fail("cannot cut the partial last line of");
  }
  // Needed because the file is opened without O_APPEND and pread leaves the offset at 0: without
  // the seek the first write would overwrite the oldest lines.
  if (::lseek(fd, 0, SEEK_END) < 0) return fail("cannot append to");
  return ProductionLog(fd);
}

// The source gives up its descriptor, so its destructor does not close the file under the new
// owner. A mutex cannot be moved; the new object starts with its own, so move the log before
// threads share it.
ProductionLog::ProductionLog(ProductionLog&& other) noexcept : fd_(other.fd_) {
  other.fd_ = -1;
}

ProductionLog::~ProductionLog() {
  if (fd_ >= 0) ::close(fd_);
}

bool ProductionLog::Append(const ChipLogEntry& entry, std::string& error) {
  const std::string line = ChipLogLine(entry) + "\n";
  std::lock_guard lock(mutex_);
  std::size_t done = 0;
  // write may take only part of the line, so the loop goes on from `done`. The lock is held until
  // after fsync, which keeps lines from two threads from mixing.
  while (done < line.size()) {
    const ssize_t wrote = ::write(fd_, line.data() + done, line.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      error = std::string("cannot write the log: ") + std::strerror(errno);
      return false;
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (::fsync(fd_) != 0) {
    error = std::string("cannot sync the log: ") + std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace chipbench
