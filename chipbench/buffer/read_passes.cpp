// SPDX-License-Identifier: GPL-3.0-or-later
// Equal stretches are skipped a block at a time; only the bytes where a pass differs from the
// first one get per-byte work, and the diagnosis is drawn from what that work counted.
#include "chipbench/buffer/read_passes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "chipbench/buffer/byte_words.h"
#include "chipbench/buffer/differing_bytes.h"
#include "chipbench/buffer/image_comparison.h"

namespace chipbench {

namespace {

constexpr std::size_t kBlock = 4096;

// A slip or a missing chip leaves at least this many unstable bytes behind; fewer are judged
// by what they look like, not by where they are.
constexpr std::uint64_t kMinDenseBytes = 64;
// Bytes other than 0x00 and 0xFF (what a dead data line reads) that the passes agreed on before
// the first unstable one: enough of them show that a chip answered until then.
constexpr std::uint64_t kMinAgreedData = 64;

// The first offset at or after `from` where a and b differ; `length` when none does.
std::size_t NextDifference(const std::uint8_t* a, const std::uint8_t* b, std::size_t from,
                           std::size_t length) {
  for (std::size_t start = from; start < length; start += kBlock) {
    const auto size = static_cast<std::uint32_t>(std::min(length - start, kBlock));
    if (std::memcmp(a + start, b + start, size) != 0)
      return start + FirstDifferingByte(a + start, b + start, size);
  }
  return length;
}

// The most frequent value; of equally frequent ones, the earliest pass's.
std::uint8_t Majority(std::span<const std::uint8_t> values) {
  std::uint8_t best = values[0];
  std::ptrdiff_t bestCount = 0;
  for (std::uint8_t value : values) {
    const std::ptrdiff_t count = std::count(values.begin(), values.end(), value);
    if (count > bestCount) {
      best = value;
      bestCount = count;
    }
  }
  return best;
}

// What the diagnosis needs, gathered while the unstable bytes go by.
struct Tally {
  std::uint64_t unstable = 0;
  std::uint64_t oneBit = 0;      // every pass's value is the kept one or one bit off it
  std::uint64_t keptErased = 0;  // the kept value is 0xFF
  std::size_t first = 0;
  std::size_t last = 0;

  void add(std::size_t address, std::span<const std::uint8_t> values, std::uint8_t kept) {
    if (unstable++ == 0) first = address;
    last = address;
    const bool offByOneBit = std::all_of(values.begin(), values.end(), [&](std::uint8_t v) {
      return std::popcount(static_cast<unsigned>(v ^ kept)) <= 1;
    });
    oneBit += offByOneBit ? 1 : 0;
    keptErased += kept == 0xFF ? 1 : 0;
  }
};

bool AgreedOnData(std::span<const std::uint8_t> head) {
  std::uint64_t data = 0;
  std::size_t i = 0;
  for (; i + 8 <= head.size() && data < kMinAgreedData; i += 8) {
    const std::uint64_t word = LoadWord(head.data() + i);
    data += static_cast<std::uint64_t>(std::popcount(NonzeroBytes(word) & NonzeroBytes(~word)));
  }
  for (; i < head.size(); ++i) data += head[i] != 0x00 && head[i] != 0xFF ? 1 : 0;
  return data >= kMinAgreedData;
}

// From the first unstable byte to the end, at least half of the bytes that could show a
// difference do. A byte that reads 0xFF in every pass cannot: a slipped pass reads 0xFF too.
bool DenseToTheEnd(const Tally& tally, std::span<const std::uint8_t> kept) {
  if (tally.unstable < kMinDenseBytes) return false;
  const std::span<const std::uint8_t> tail = kept.subspan(tally.first);
  // Where the passes agree the kept byte is theirs; where they do not, some pass is not 0xFF.
  const std::uint64_t couldDiffer =
      CompareWithErased(tail.data(), static_cast<std::uint32_t>(tail.size())).differing +
      tally.keptErased;
  return tally.unstable * 2 >= couldDiffer;
}

ReadDiagnosis Diagnose(const Tally& tally, std::span<const std::uint8_t> kept) {
  if (tally.unstable == 0) return ReadDiagnosis::None;
  // One dense run is not a loose contact's work: at most half of the bytes in the stretch the
  // unstable ones span may be unstable.
  const std::uint64_t stretch = tally.last - tally.first + 1;
  const bool scattered = tally.unstable == 1 || stretch >= 2 * tally.unstable;
  if (scattered && tally.oneBit * 4 >= tally.unstable * 3) return ReadDiagnosis::BadContact;
  if (DenseToTheEnd(tally, kept))
    return AgreedOnData(kept.first(tally.first)) ? ReadDiagnosis::ClipSlipped
                                                 : ReadDiagnosis::NoChip;
  if (tally.unstable * 2 >= kept.size()) return ReadDiagnosis::NoChip;
  return ReadDiagnosis::Unclear;
}

void Check(std::span<const std::span<const std::uint8_t>> passes, std::span<std::uint8_t> kept) {
  if (passes.size() < kMinReadPasses || passes.size() > kMaxReadPasses)
    throw std::invalid_argument("2 to 5 read passes are compared");
  if (kept.size() > std::numeric_limits<std::uint32_t>::max())
    throw std::invalid_argument("read passes are under 4 GiB");
  for (const auto& pass : passes)
    if (pass.size() != kept.size())
      throw std::invalid_argument("read passes and the kept image differ in size");
}

}  // namespace

PassesCompared ComparePasses(std::span<const std::span<const std::uint8_t>> passes,
                             std::span<std::uint8_t> kept, std::size_t listLimit) {
  Check(passes, kept);
  const std::size_t count = passes.size();
  const std::size_t size = kept.size();
  const std::uint8_t* reference = passes[0].data();
  const bool inPlace = kept.data() == reference;

  // Per pass after the first: the next address where it differs from the first pass. Only
  // addresses already passed are ever rewritten in `kept`, so these stay true in place.
  std::array<std::size_t, kMaxReadPasses> next{};
  next.fill(size);
  for (std::size_t p = 1; p < count; ++p)
    next[p] = NextDifference(reference, passes[p].data(), 0, size);

  PassesCompared result;
  Tally tally;
  std::array<std::uint8_t, kMaxReadPasses> read{};
  const std::span<const std::uint8_t> values(read.data(), count);
  std::size_t copied = 0;
  for (;;) {
    const std::size_t at = *std::min_element(next.begin() + 1, next.begin() + count);
    if (at == size) break;
    for (std::size_t p = 0; p < count; ++p) read[p] = passes[p][at];
    const std::uint8_t majority = Majority(values);
    if (!inPlace) std::memcpy(kept.data() + copied, reference + copied, at - copied);
    kept[at] = majority;
    copied = at + 1;
    tally.add(at, values, majority);
    if (result.listed.size() < listLimit)
      result.listed.push_back({static_cast<std::uint32_t>(at),
                               std::vector<std::uint8_t>(values.begin(), values.end())});
    for (std::size_t p = 1; p < count; ++p)
      if (next[p] == at) next[p] = NextDifference(reference, passes[p].data(), at + 1, size);
  }
  if (!inPlace && copied < size)
    std::memcpy(kept.data() + copied, reference + copied, size - copied);

  result.unstableCount = tally.unstable;
  result.diagnosis = Diagnose(tally, kept);
  if (result.diagnosis == ReadDiagnosis::ClipSlipped)
    result.slipAddress = static_cast<std::uint32_t>(tally.first);
  return result;
}

std::string_view ReadDiagnosisCode(ReadDiagnosis diagnosis) {
  switch (diagnosis) {
    case ReadDiagnosis::None:
      return "none";
    case ReadDiagnosis::BadContact:
      return "bad-contact";
    case ReadDiagnosis::ClipSlipped:
      return "clip-slipped";
    case ReadDiagnosis::NoChip:
      return "no-chip";
    case ReadDiagnosis::Unclear:
      return "unclear";
  }
  return "unclear";
}

}  // namespace chipbench
