// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/differences.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "chipbench/buffer/byte_words.h"
#include "chipbench/buffer/differing_bytes.h"

namespace chipbench {

namespace {

// Equal blocks are passed by memcmp; only blocks that differ are looked at closely.
constexpr std::uint32_t kBlock = 4096;

}  // namespace

Differences::Differences(const std::uint8_t* buffer, std::uint32_t bufferLength,
                         const std::uint8_t* other, std::uint32_t otherLength)
    : buffer_(buffer),
      other_(other),
      bufferLength_(bufferLength),
      otherLength_(otherLength),
      common_(std::min(bufferLength, otherLength)),
      longer_(std::max(bufferLength, otherLength)) {
  // Rounded up so that a short last block counts: 10000 common bytes make 3 blocks and 4 entries.
  // Without common bytes the single entry is 0, so before_.back() is valid even then.
  const std::uint32_t blocks = common_ / kBlock + (common_ % kBlock != 0 ? 1 : 0);
  before_.resize(blocks + 1);
  std::uint32_t running = 0;
  for (std::uint32_t b = 0; b < blocks; ++b) {
    before_[b] = running;
    const std::uint32_t begin = b * kBlock;
    const std::uint32_t end = std::min(common_, begin + kBlock);
    if (std::memcmp(buffer_ + begin, other_ + begin, end - begin) != 0)
      running += countIn(begin, end);
  }
  before_[blocks] = running;
  // A tail byte counts even when it is 0xFF, unlike in RangeThatDiffers.
  total_ = running + (longer_ - common_);
}

std::uint32_t Differences::countIn(std::uint32_t begin, std::uint32_t end) const {
  return CountDifferingBytes(buffer_ + begin, other_ + begin, end - begin);
}

std::optional<std::uint32_t> Differences::firstIn(std::uint32_t begin, std::uint32_t end) const {
  const std::uint32_t at = FirstDifferingByte(buffer_ + begin, other_ + begin, end - begin);
  // The length itself means no difference, as a real offset is below it; an empty range also ends
  // here.
  if (at == end - begin) return std::nullopt;
  return begin + at;
}

std::optional<std::uint32_t> Differences::lastIn(std::uint32_t begin, std::uint32_t end) const {
  const std::uint32_t at = LastDifferingByte(buffer_ + begin, other_ + begin, end - begin);
  if (at == end - begin) return std::nullopt;
  return begin + at;
}

bool Differences::differs(std::uint32_t address) const {
  if (address < common_) return buffer_[address] != other_[address];
  return address < longer_;
}

std::bitset<kBytesPerRow> Differences::rowMarks(std::uint32_t rowAddress) const {
  std::bitset<kBytesPerRow> marks;
  if (total_ == 0) return marks;
  // A row within both images is two words apart, as the hex view asks for it at every step.
  if (std::endian::native == std::endian::little &&
      std::uint64_t{rowAddress} + kBytesPerRow <= common_) {
    const std::uint8_t* b = buffer_ + rowAddress;
    const std::uint8_t* o = other_ + rowAddress;
    // The second word's marks move up to bits 8 to 15. Bit order follows address order only on a
    // little-endian machine, hence the test above.
    return NonzeroByteMask(LoadWord(b) ^ LoadWord(o)) |
           NonzeroByteMask(LoadWord(b + 8) ^ LoadWord(o + 8)) << 8;
  }
  for (std::uint32_t i = 0; i < kBytesPerRow; ++i) {
    // Added in 64 bits, so a row at the very top of the address range can't wrap round to address
    // 0.
    const std::uint64_t address = std::uint64_t{rowAddress} + i;
    if (address < longer_ && differs(static_cast<std::uint32_t>(address))) marks.set(i);
  }
  return marks;
}

std::optional<std::uint8_t> Differences::otherByte(std::uint32_t address) const {
  if (address < otherLength_) return other_[address];
  return std::nullopt;
}

// At most one block is counted: for address 5000 that is before_[1] plus the differences in 4096
// to 4999. In the tail every address is a difference, so the distance from common_ is added,
// capped at total_.
std::uint32_t Differences::rank(std::uint32_t address) const {
  if (address >= common_) return before_.back() + (std::min(address, longer_) - common_);
  const std::uint32_t block = address / kBlock;
  return before_[block] + countIn(block * kBlock, address);
}

Difference Differences::describe(std::uint32_t address) const {
  Difference d;
  d.address = address;
  d.index = rank(address);
  if (address < bufferLength_) d.buffer = buffer_[address];
  if (address < otherLength_) d.other = other_[address];
  return d;
}

std::optional<Difference> Differences::nth(std::uint32_t index) const {
  if (index >= total_) return std::nullopt;
  const std::uint32_t inCommon = before_.back();
  if (index >= inCommon) return describe(common_ + (index - inCommon));
  // The block holding it: the last one with fewer differences before it than `index` + 1.
  const auto after = std::upper_bound(before_.begin(), before_.end(), index);
  // With before_ {0, 3, 3, 7} and index 3, upper_bound stops at the 7, which gives block 2; block
  // 1, without differences, is passed over. index is below the last entry, so the search can't run
  // off the end.
  const auto block = static_cast<std::uint32_t>(after - before_.begin() - 1);
  std::uint32_t skip = index - before_[block];
  std::uint32_t a = block * kBlock;
  const std::uint32_t end = std::min(common_, a + kBlock);
  for (; a + 8 <= end; a += 8) {
    const std::uint64_t x = LoadWord(buffer_ + a) ^ LoadWord(other_ + a);
    if (x == 0) continue;
    const std::uint32_t n = CountNonzeroBytes(x);
    if (skip >= n) {
      skip -= n;
      continue;
    }
    // The difference sought is among the eight bytes at `a`.
    break;
  }
  // Needs no bound, as the counts promise the difference lies ahead; this holds only while both
  // images stay unchanged. skip goes down on differing bytes only, so skip 2 stops at the third.
  for (;; ++a) {
    if (buffer_[a] != other_[a] && skip-- == 0) break;
  }
  Difference d;
  d.address = a;
  d.index = index;
  d.buffer = buffer_[a];
  d.other = other_[a];
  return d;
}

std::optional<Difference> Differences::atOrAfter(std::uint32_t address) const {
  if (total_ == 0 || address >= longer_) return std::nullopt;
  if (address < common_) {
    std::uint32_t block = address / kBlock;
    const std::uint32_t blocks = static_cast<std::uint32_t>(before_.size() - 1);
    std::uint32_t begin = address;
    while (block < blocks) {
      if (before_[block + 1] != before_[block]) {
        // The block's differences may all lie before `begin`; then the search goes on with the
        // next block.
        if (auto at = firstIn(begin, std::min(common_, (block + 1) * kBlock))) return describe(*at);
      }
      ++block;
      begin = block * kBlock;
    }
    // Nothing is left in the common bytes, so the first tail byte is next, if there is a tail.
    address = common_;
  }
  if (address < longer_) return describe(address);
  return std::nullopt;
}

std::optional<Difference> Differences::next(std::uint32_t address) const {
  // This also keeps address + 1 from wrapping to 0.
  if (address >= longer_) return std::nullopt;
  return atOrAfter(address + 1);
}

std::optional<Difference> Differences::previous(std::uint32_t address) const {
  if (total_ == 0 || address == 0) return std::nullopt;
  if (address > common_) {
    // With common_ 100 and longer_ 200, address 150 gives 149 and address 500 gives 199. Address
    // 100 has no tail byte before it and goes to the block search.
    if (common_ < longer_) return describe(std::min(address, longer_) - 1);
    address = common_;
  }
  // `end` is exclusive, so address 4096 starts in block 0. address is at least 1 here: with
  // common_ 0 the tail has already answered.
  std::uint32_t block = (address - 1) / kBlock;
  std::uint32_t end = address;
  for (;;) {
    if (before_[block + 1] != before_[block]) {
      if (auto at = lastIn(block * kBlock, end)) return describe(*at);
    }
    // Tested before the decrement, as the unsigned block number would wrap below 0.
    if (block == 0) return std::nullopt;
    end = block * kBlock;
    --block;
  }
}

}  // namespace chipbench
