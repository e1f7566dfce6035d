// SPDX-License-Identifier: GPL-3.0-or-later
// Kept copies of the chip reads: the one image a user can never get back is the chip's own.
// Every function here reports a failure by its result and never throws.
#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/buffer/kept_read_checksum.h"

namespace chipbench {

// chipbench/reads in the user's state folder; empty when there is none.
[[nodiscard]] std::filesystem::path KeptReadsFolder(const std::filesystem::path& stateHome);

// "YYYYMMDD-HHMMSS_<chip>_<CRC as 4 upper-case hex digits>.bin" for a local time; every
// character of the chip name other than an ASCII letter, digit, '-', '.' or '+' becomes '_'.
[[nodiscard]] std::string KeptReadFileName(const std::tm& localTime, std::string_view chip,
                                           std::uint16_t crc);

// One kept copy, as a list of them shows it.
struct KeptRead {
  std::filesystem::path path;  // opens with LoadBinaryFile
  std::string time;            // local, "YYYY-MM-DD HH:MM:SS"
  std::string chip;            // as in the file name
  std::uintmax_t size = 0;
  std::uint16_t crc = 0;
  std::chrono::system_clock::time_point modified;  // the file's time: when it was kept
  // What its checksum file says (not checked against the copy here): the SHA-256, empty when
  // there is none (a copy kept before there were any), and how the read was checked, none when
  // that is not known.
  std::string sha256;
  std::optional<ReadCheck> check;
};

// What a file name says when it is one of ours; nothing for any other name.
[[nodiscard]] std::optional<KeptRead> ParseKeptReadFileName(std::string_view name);

struct KeepResult {
  bool kept = false;
  std::filesystem::path path;  // the copy written
  // When not kept: what failed, with the path and the system's words. When kept without its
  // checksum file: why that is missing.
  std::string reason;
};

// How many copies, and how many bytes in all, the folder keeps.
struct KeptReadBounds {
  std::size_t files = 50;
  std::uintmax_t bytes = std::uintmax_t{1} << 30;
};

class ReadArchive {
 public:
  using Clock = std::function<std::chrono::system_clock::time_point()>;
  explicit ReadArchive(std::filesystem::path folder, Clock clock = std::chrono::system_clock::now,
                       KeptReadBounds bounds = {});

  // Writes the image as a new copy, its file's time the clock's (its folder made as needed,
  // mode 0700), and beside it its checksum file, which says how the read was checked; then drops
  // the copies kept longest ago, each with its checksum file, beyond the bounds (checksum files
  // count neither as copies nor as bytes); the copy just written always stays. Only regular
  // files named as ours count: no symbolic link is followed, counted, removed or written
  // through, and a folder that another user owns or may write is refused.
  [[nodiscard]] KeepResult keep(std::string_view chip, std::span<const std::uint8_t> image,
                                ReadCheck check) const;

  // The copies in the folder, the latest kept first; empty when there is no folder or it is
  // refused, and then `refusal` (when given) says why.
  [[nodiscard]] std::vector<KeptRead> list(std::string* refusal = nullptr) const;

  [[nodiscard]] const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  Clock clock_;
  KeptReadBounds bounds_;
};

}  // namespace chipbench
