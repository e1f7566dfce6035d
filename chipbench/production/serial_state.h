// SPDX-License-Identifier: GPL-3.0-or-later
// The next serial number kept on disk, so that no number is handed out twice: not after a
// crash, a power cut, nor by two programmers of one run.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "chipbench/production/serial_number.h"

namespace chipbench {

// $XDG_STATE_HOME/chipbench/serials, by default ~/.local/state/chipbench/serials; empty when
// neither that nor HOME is set.
[[nodiscard]] std::filesystem::path SerialStateFolder();
// The file name of a run's numbers when none is given: the chip, the address and the format,
// e.g. "W25Q64-0x00001000-dec8", with anything but letters, digits, '-', '_' and '.' made '_'.
[[nodiscard]] std::string SerialStateName(std::string_view chipName, const SerialField& field);

// Replaces `path` with `text`: a new file beside it, synced, renamed over it, then the folder
// synced, so that after a power cut the file holds the old text or the new. False, and why in
// `error`, when it could not.
bool StoreAtomically(const std::filesystem::path& path, const std::string& text,
                     std::string& error);

class SerialState {
 public:
  // The file holds the next number as decimal text; a missing file starts at the field's
  // START, and a START above the stored number wins, so that a run can skip ahead, never back.
  static std::optional<SerialState> Open(std::filesystem::path path, const SerialField& field,
                                         std::string& error);

  SerialState(SerialState&& other) noexcept;

  // The next number, stored as spent before it is returned: a chip that then fails keeps it.
  // Safe from several threads, each number handed out once. Nothing, and why in `error`, when
  // the numbers ran past what the format holds or the file could not be written.
  [[nodiscard]] std::optional<std::uint64_t> Reserve(std::string& error);

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  SerialState(std::filesystem::path path, const SerialField& field, std::uint64_t next);

  std::filesystem::path path_;
  SerialField field_;
  std::uint64_t next_ = 0;
  std::mutex mutex_;
};

}  // namespace chipbench
