// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of one chip image, address n at index n, allocated for the chips in use rather
// than for the largest chip there is.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

namespace chipbench {

// Every byte at or past size() reads as erased (0xFF): growing shows 0xFF there, and shrinking
// forgets the bytes it drops. The byte at size() is 0 and is never shown or written, so a scan
// that looks one byte past the end finds no match there.
class ChipImage {
 public:
  ChipImage() = default;
  ChipImage(ChipImage&&) noexcept = default;
  ChipImage& operator=(ChipImage&&) noexcept = default;
  ChipImage(const ChipImage&) = delete;
  ChipImage& operator=(const ChipImage&) = delete;

  // An image of these bytes (a copy to change while the original stays, a file's bytes); none
  // when memory is short.
  [[nodiscard]] static std::optional<ChipImage> CopyOf(std::span<const std::uint8_t> bytes);

  [[nodiscard]] std::uint32_t size() const { return size_; }
  // Bytes that can be held without allocating again.
  [[nodiscard]] std::uint32_t room() const { return room_; }
  [[nodiscard]] std::uint8_t* data() { return bytes_.get(); }
  [[nodiscard]] const std::uint8_t* data() const { return bytes_.get(); }
  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {bytes_.get(), size_}; }
  [[nodiscard]] std::uint8_t& operator[](std::uint32_t address) { return bytes_[address]; }
  [[nodiscard]] std::uint8_t operator[](std::uint32_t address) const { return bytes_[address]; }
  // The byte at any address: 0xFF past the size.
  [[nodiscard]] std::uint8_t at(std::uint32_t address) const {
    return address < size_ ? bytes_[address] : kErased;
  }

  // Room for `room` bytes, keeping the image; false, with nothing changed, when memory is short.
  [[nodiscard]] bool reserve(std::uint32_t room);
  // At least `size` bytes (never fewer than now); false when memory is short.
  [[nodiscard]] bool cover(std::uint32_t size);
  // Exactly `size` bytes, every one erased; `size` must be within room().
  void erase(std::uint32_t size);
  // Exactly `size` bytes, which the caller has just written through data() (a read from the
  // chip); `size` must be within room().
  void written(std::uint32_t size) { setSize(size); }
  // The bytes from `size` on read as erased again.
  void truncate(std::uint32_t size);

  static constexpr std::uint8_t kErased = 0xFF;

 private:
  void setSize(std::uint32_t size);

  std::unique_ptr<std::uint8_t[]> bytes_;
  std::uint32_t size_ = 0;
  std::uint32_t room_ = 0;
};

// Every image from here on comes straight from the system and goes back to it when freed; a
// program that holds images calls this once at its start. Without it glibc raises its threshold
// after the first large block is freed, and the pages of every image freed later stay resident.
void KeepImagesOffTheHeap();

// Where two images differ, counting every byte past an image's size as erased: the first and
// one past the last differing address. Equal images give an empty range.
struct ChangedRange {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  [[nodiscard]] bool empty() const { return start == end; }
};
[[nodiscard]] ChangedRange RangeThatDiffers(const ChipImage& a, const ChipImage& b);

}  // namespace chipbench
