// SPDX-License-Identifier: GPL-3.0-or-later
// Every difference between the buffer and another image (a chip's read-back or a file), for
// marking the differing cells and walking from one to the next. Built in one pass; afterwards
// each question costs a short scan or a binary search, never a pass over the whole image.
//
// The images may differ in length. Then the bytes of the longer one beyond the shorter one's
// end count as differences: a file shorter than the chip leaves the chip's tail unchecked, and
// that is worth seeing. Their missing side has no byte (std::nullopt).
#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

#include "chipbench/buffer/hex_rows.h"

namespace chipbench {

struct Difference {
  std::uint32_t address = 0;
  std::uint32_t index = 0;  // 0 for the first difference
  std::optional<std::uint8_t> buffer;
  std::optional<std::uint8_t> other;
};

class Differences {
 public:
  // Neither image is copied: both must stay unchanged while this is in use (the marks go when
  // the buffer changes).
  Differences(const std::uint8_t* buffer, std::uint32_t bufferLength, const std::uint8_t* other,
              std::uint32_t otherLength);

  [[nodiscard]] std::uint32_t count() const { return total_; }
  [[nodiscard]] bool none() const { return total_ == 0; }
  // Addresses below the longer length are compared.
  [[nodiscard]] std::uint32_t length() const { return longer_; }

  [[nodiscard]] bool differs(std::uint32_t address) const;
  // Bit i: the byte at rowAddress + i differs.
  [[nodiscard]] std::bitset<kBytesPerRow> rowMarks(std::uint32_t rowAddress) const;
  // The other image's byte, without counting the differences before it; none past its end.
  [[nodiscard]] std::optional<std::uint8_t> otherByte(std::uint32_t address) const;

  // The difference with this index (0-based), if there are that many.
  [[nodiscard]] std::optional<Difference> nth(std::uint32_t index) const;
  // The first difference after `address`, and the last one before it; none at the ends.
  [[nodiscard]] std::optional<Difference> next(std::uint32_t address) const;
  [[nodiscard]] std::optional<Difference> previous(std::uint32_t address) const;
  // The first difference at or after `address`.
  [[nodiscard]] std::optional<Difference> atOrAfter(std::uint32_t address) const;

 private:
  [[nodiscard]] Difference describe(std::uint32_t address) const;
  // Differences before `address`.
  [[nodiscard]] std::uint32_t rank(std::uint32_t address) const;
  [[nodiscard]] std::uint32_t countIn(std::uint32_t begin, std::uint32_t end) const;
  [[nodiscard]] std::optional<std::uint32_t> firstIn(std::uint32_t begin, std::uint32_t end) const;
  [[nodiscard]] std::optional<std::uint32_t> lastIn(std::uint32_t begin, std::uint32_t end) const;

  const std::uint8_t* buffer_;
  const std::uint8_t* other_;
  std::uint32_t bufferLength_;
  std::uint32_t otherLength_;
  std::uint32_t common_;
  std::uint32_t longer_;
  std::uint32_t total_ = 0;
  // before_[b]: differences in the common bytes before block b; one more entry at the end.
  std::vector<std::uint32_t> before_;
};

}  // namespace chipbench
