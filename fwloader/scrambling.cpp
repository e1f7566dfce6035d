// SPDX-License-Identifier: GPL-3.0-or-later
#include "fwloader/scrambling.h"

namespace fwloader {

// Scrambles text and reads it back line by line, LineReader subtracting what Scramble adds. The
// reader's key carries on from one next() call to the following one, so lines come out only in
// order.
std::vector<std::uint8_t> Scramble(std::string_view text, ScrambleKey key) {
  std::vector<std::uint8_t> stored;
  stored.reserve(text.size());
  KeyStream keys(key);
  for (char c : text) {
    stored.push_back(
        static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) + keys.current() + key.offset));
    keys.advance();
  }
  return stored;
}

LineReader::LineReader(std::span<const std::uint8_t> stored, ScrambleKey key)
    : stored_(stored), offset_(key.offset), key_(key) {}

LineReader::Result LineReader::next(std::string& line) {
  line.clear();
  if (position_ >= stored_.size()) return Result::End;
  while (position_ < stored_.size()) {
    // The cast undoes the wrap: 65 + 200 + 10 is stored as 19, and 19 - 200 - 10 = -191 becomes 65
    // again.
    const auto c = static_cast<std::uint8_t>(stored_[position_] - key_.current() - offset_);
    key_.advance();
    ++position_;
    if (c == '\n') return Result::Line;
    line.push_back(static_cast<char>(c));
  }
  return Result::Unterminated;
}

}  // namespace fwloader
