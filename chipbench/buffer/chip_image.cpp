// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/chip_image.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <tuple>

#include "chipbench/buffer/differing_bytes.h"

namespace chipbench {

namespace {

// Huge pages where the system gives them on request: the first fill of a 16 MiB image then
// takes 8 page faults instead of 4096, which were most of its time. Pages never touched still
// cost nothing.
void AdviseHugePages(std::uint8_t* bytes, std::size_t length) {
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (length < kHugePage) return;
  const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const auto first = reinterpret_cast<std::uintptr_t>(bytes);
  const std::uintptr_t start = (first + page - 1) & ~(page - 1);
  const std::uintptr_t end = (first + length) & ~(page - 1);
  if (end > start) {
    std::ignore = ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
}

}  // namespace

std::optional<ChipImage> ChipImage::CopyOf(std::span<const std::uint8_t> bytes) {
  ChipImage copy;
  const auto size = static_cast<std::uint32_t>(bytes.size());
  if (!copy.reserve(size)) return std::nullopt;
  if (size != 0) std::memcpy(copy.bytes_.get(), bytes.data(), size);
  copy.setSize(size);
  return copy;
}

bool ChipImage::reserve(std::uint32_t room) {
  if (bytes_ && room <= room_) return true;
  // Not value-initialised: pages the image never reaches are never touched.
  std::unique_ptr<std::uint8_t[]> bytes(new (std::nothrow) std::uint8_t[std::size_t{room} + 1]);
  if (!bytes) return false;
  AdviseHugePages(bytes.get(), std::size_t{room} + 1);
  if (size_ != 0) std::memcpy(bytes.get(), bytes_.get(), size_);
  bytes[size_] = 0;
  bytes_ = std::move(bytes);
  room_ = room;
  return true;
}

bool ChipImage::cover(std::uint32_t size) {
  if (size <= size_) return true;
  if (!reserve(size)) return false;
  std::fill(bytes_.get() + size_, bytes_.get() + size, kErased);
  setSize(size);
  return true;
}

void ChipImage::erase(std::uint32_t size) {
  std::fill_n(bytes_.get(), size, kErased);
  setSize(size);
}

void ChipImage::truncate(std::uint32_t size) {
  if (size < size_) setSize(size);
}

void ChipImage::setSize(std::uint32_t size) {
  size_ = size;
  if (bytes_) bytes_[size] = 0;
}

void KeepImagesOffTheHeap() {
  // Well below the smallest large image, well above what the program allocates otherwise.
  constexpr int kThreshold = 1 << 20;
  mallopt(M_MMAP_THRESHOLD, kThreshold);
}

namespace {

// Blocks that compare equal are passed by memcmp; only a differing one is looked into.
constexpr std::uint32_t kBlock = 4096;
constexpr std::array<std::uint8_t, kBlock> kErasedBlock = [] {
  std::array<std::uint8_t, kBlock> block{};
  block.fill(ChipImage::kErased);
  return block;
}();

// The bytes of [start, start + length) of an image, with an erased block standing in past its
// size; a block never straddles the size, as the callers split there.
const std::uint8_t* Block(const ChipImage& image, std::uint32_t start) {
  return start < image.size() ? image.data() + start : kErasedBlock.data();
}

std::uint32_t FirstIn(const ChipImage& a, const ChipImage& b, std::uint32_t start,
                      std::uint32_t end) {
  for (std::uint32_t s = start; s < end; s += kBlock) {
    const std::uint32_t length = std::min(kBlock, end - s);
    const std::uint8_t* x = Block(a, s);
    const std::uint8_t* y = Block(b, s);
    if (std::memcmp(x, y, length) == 0) continue;
    return s + FirstDifferingByte(x, y, length);
  }
  return end;
}

// One past the last difference in [start, end), or `start` when there is none.
std::uint32_t EndIn(const ChipImage& a, const ChipImage& b, std::uint32_t start,
                    std::uint32_t end) {
  for (std::uint32_t e = end; e > start;) {
    const std::uint32_t s = e - start > kBlock ? e - kBlock : start;
    const std::uint8_t* x = Block(a, s);
    const std::uint8_t* y = Block(b, s);
    if (std::memcmp(x, y, e - s) != 0) return s + LastDifferingByte(x, y, e - s) + 1;
    e = s;
  }
  return start;
}

}  // namespace

ChangedRange RangeThatDiffers(const ChipImage& a, const ChipImage& b) {
  // Two stretches: both images' bytes, then the longer one's against erased bytes.
  const std::uint32_t common = std::min(a.size(), b.size());
  const std::uint32_t longer = std::max(a.size(), b.size());
  std::uint32_t start = FirstIn(a, b, 0, common);
  if (start == common) start = FirstIn(a, b, common, longer);
  if (start == longer) return {};
  std::uint32_t end = EndIn(a, b, common, longer);
  if (end == common) end = EndIn(a, b, start, common);
  return {start, end};
}

}  // namespace chipbench
