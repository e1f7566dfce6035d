#include "chipbench/buffer/read_archive.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "chipbench/buffer/binary_file.h"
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

}  // namespace

fs::path KeptReadsFolder(const char* stateHome, const char* home) {
  // The XDG rules ignore a relative path.
  if (stateHome != nullptr && stateHome[0] == '/') return fs::path(stateHome) / "chipbench/reads";
  return fs::path(home != nullptr ? home : "") / ".local/state/chipbench/reads";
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

KeepResult ReadArchive::keep(std::string_view chip, std::span<const std::uint8_t> image) const {
  KeepResult result;
  if (!MakeFolders(folder_, result.reason)) return result;
  const std::time_t now = std::chrono::system_clock::to_time_t(clock_());
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) {
    result.reason = "the local time is unknown";
    return result;
  }
  result.path = folder_ / KeptReadFileName(local, chip, Crc16(image.data(), image.size()));
  errno = 0;
  if (WriteFileAtomically(result.path, image) != SaveResult::Saved) {
    result.reason = "cannot write " + result.path.string() +
                    (errno != 0 ? ": " + SystemWords(errno) : std::string());
    return result;
  }
  result.kept = true;
  trim();
  return result;
}

std::vector<KeptRead> ReadArchive::list() const {
  std::vector<KeptRead> reads;
  std::error_code error;
  for (fs::directory_iterator entry(folder_, error), end; !error && entry != end;
       entry.increment(error)) {
    if (!entry->is_regular_file(error)) continue;
    std::optional<KeptRead> read = ParseKeptReadFileName(entry->path().filename().native());
    if (!read) continue;
    read->path = entry->path();
    read->size = entry->file_size(error);
    if (error) continue;
    reads.push_back(std::move(*read));
  }
  // The name starts with the time, so the newest sorts last.
  std::sort(reads.begin(), reads.end(), [](const KeptRead& a, const KeptRead& b) {
    return a.path.filename() > b.path.filename();
  });
  return reads;
}

void ReadArchive::trim() const {
  const std::vector<KeptRead> reads = list();
  std::size_t count = 0;
  std::uintmax_t bytes = 0;
  for (const KeptRead& read : reads) {
    ++count;
    bytes += read.size;
    if (count > 1 && (count > bounds_.files || bytes > bounds_.bytes)) {
      std::error_code ignored;
      fs::remove(read.path, ignored);
    }
  }
}

}  // namespace chipbench
