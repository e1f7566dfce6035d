// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/production/serial_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace chipbench {
namespace {

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

bool SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  return synced;
}

}  // namespace

std::filesystem::path SerialStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && *state == '/') return std::filesystem::path(state) / "chipbench/serials";
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home == '\0') return {};
  return std::filesystem::path(home) / ".local/state/chipbench/serials";
}

std::string SerialStateName(std::string_view chipName, const SerialField& field) {
  char address[16];
  std::snprintf(address, sizeof address, "0x%08X", field.address);
  std::string name =
      std::string(chipName) + "-" + address + "-" + std::string(SerialFormatName(field.format));
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (!std::isalnum(byte) && c != '-' && c != '_' && c != '.') c = '_';
  }
  return name;
}

bool StoreAtomically(const std::filesystem::path& path, const std::string& text,
                     std::string& error) {
  const std::filesystem::path temporary = path.string() + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot write " + temporary.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, text) && ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!written || std::rename(temporary.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path.string() + ": " + std::strerror(written ? errno : saved);
    std::remove(temporary.c_str());
    return false;
  }
  if (!SyncFolder(path.parent_path().empty() ? "." : path.parent_path())) {
    error = "cannot sync the folder of " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

std::optional<SerialState> SerialState::Open(std::filesystem::path path, const SerialField& field,
                                             std::string& error) {
  std::uint64_t next = field.start;
  std::error_code code;
  std::filesystem::create_directories(path.parent_path(), code);
  if (code) {
    error = "cannot make " + path.parent_path().string() + ": " + code.message();
    return std::nullopt;
  }
  if (std::ifstream file(path); file) {
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    std::uint64_t stored = 0;
    const char* end = text.data() + text.size();
    while (end != text.data() && (end[-1] == '\n' || end[-1] == ' ')) --end;
    const auto [at, ec] = std::from_chars(text.data(), end, stored);
    if (ec != std::errc{} || at != end) {
      error = path.string() + " does not hold a serial number";
      return std::nullopt;
    }
    next = std::max(next, stored);
  }
  return SerialState(std::move(path), field, next);
}

SerialState::SerialState(std::filesystem::path path, const SerialField& field, std::uint64_t next)
    : path_(std::move(path)), field_(field), next_(next) {}

SerialState::SerialState(SerialState&& other) noexcept
    : path_(std::move(other.path_)), field_(other.field_), next_(other.next_) {}

std::optional<std::uint64_t> SerialState::Reserve(std::string& error) {
  std::lock_guard lock(mutex_);
  if (next_ > SerialLimit(field_.format)) {
    error = "the serial numbers ran past what " + std::string(SerialFormatName(field_.format)) +
            " holds";
    return std::nullopt;
  }
  const std::uint64_t number = next_;
  if (!StoreAtomically(path_, std::to_string(number + field_.step) + "\n", error)) {
    return std::nullopt;
  }
  next_ = number + field_.step;
  return number;
}

}  // namespace chipbench
