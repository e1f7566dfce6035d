// SPDX-License-Identifier: GPL-3.0-or-later
// The production log: one JSON line per chip, on disk before the next chip is begun.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

namespace chipbench {

struct ChipLogEntry {
  std::string time;  // UTC, as 2024-05-01T12:34:56Z
  std::string programmerSerial;
  std::string programmerPlace;  // the bus place, as 1-2
  char socket = 'A';
  std::string chip;
  std::optional<std::uint32_t> jedec;  // what answered; none for a chip without a JEDEC ID
  std::string sha256;                  // of the image written, serial merged; empty if none
  std::optional<std::string> serial;   // as SerialText writes it
  std::string result;                  // passed, failed or wrong-chip
  int exitCode = 0;
  std::string message;
  double seconds = 0;
};

// The entry as its JSON line, without the line feed.
[[nodiscard]] std::string ChipLogLine(const ChipLogEntry& entry);
// The time now, as the log writes it.
[[nodiscard]] std::string LogTimeNow();

class ProductionLog {
 public:
  // Opens the log for appending, made if missing. A last line without its line feed was cut
  // short by a crash or a power cut: it is cut off, so that every line stays one whole JSON
  // object. Nothing, and why in `error`, when the file cannot be opened.
  static std::optional<ProductionLog> Open(const std::filesystem::path& path, std::string& error);

  ProductionLog(ProductionLog&& other) noexcept;
  ~ProductionLog();
  ProductionLog(const ProductionLog&) = delete;
  ProductionLog& operator=(const ProductionLog&) = delete;

  // Writes the line and syncs the file before returning; safe from several threads.
  bool Append(const ChipLogEntry& entry, std::string& error);

 private:
  explicit ProductionLog(int fd) : fd_(fd) {}

  int fd_ = -1;
  std::mutex mutex_;
};

}  // namespace chipbench
