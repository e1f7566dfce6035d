// SPDX-License-Identifier: GPL-3.0-or-later
// Scrambling of the stored image and its descrambling one line at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "fwloader/firmware_image.h"

namespace fwloader {

// The key sequence: start, start + 1, ..., upperBound, start, ... (a one-byte counter).
class KeyStream {
 public:
  explicit KeyStream(ScrambleKey key) : key_(key), current_(key.start) {}
  [[nodiscard]] std::uint8_t current() const { return current_; }
  void advance() {
    current_ = current_ == key_.upperBound ? key_.start : static_cast<std::uint8_t>(current_ + 1);
  }

 private:
  ScrambleKey key_;
  std::uint8_t current_;
};

[[nodiscard]] std::vector<std::uint8_t> Scramble(std::string_view text, ScrambleKey key);

// Walks the stored image from its start, giving one descrambled line at a time. The key runs
// on across line ends; each pass over the image uses a reader of its own.
class LineReader {
 public:
  enum class Result { Line, End, Unterminated };

  LineReader(std::span<const std::uint8_t> stored, ScrambleKey key);

  // The next line without its line feed, or End when the image is used up, or Unterminated
  // when the image ends inside a line (the partial line is left in `line`).
  [[nodiscard]] Result next(std::string& line);
  [[nodiscard]] std::size_t position() const { return position_; }
  [[nodiscard]] std::size_t length() const { return stored_.size(); }

 private:
  std::span<const std::uint8_t> stored_;
  std::uint8_t offset_;
  KeyStream key_;
  std::size_t position_ = 0;
};

}  // namespace fwloader
