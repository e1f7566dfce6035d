// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/layout/changed_spans.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

// The spans found byte by byte.
std::vector<ChangedSpan> PlainSpans(const std::vector<std::uint8_t>& a,
                                    const std::vector<std::uint8_t>& b, std::uint32_t begin,
                                    std::uint32_t end, std::uint32_t joinGap) {
  std::vector<ChangedSpan> spans;
  for (std::uint32_t i = begin; i < end; ++i) {
    if (a[i] == b[i]) continue;
    // A change joins the last span when fewer than joinGap equal bytes lie between. With joinGap 4
    // and a span ending at 10, a change at 14 joins (3 between) and one at 15 does not (4
    // between). The adjacency test matters for joinGap 0, where 0 < 0 would split neighbouring
    // bytes.
    if (!spans.empty() && (spans.back().to + 1 == i || i - spans.back().to - 1 < joinGap)) {
      spans.back().to = i;
      // Counts changed bytes, not the span's length: equal bytes bridged by a join lie inside
      // from..to but are not added.
      ++spans.back().bytes;
    } else {
      spans.push_back({i, i, 1});
    }
  }
  return spans;
}

struct SpanCase {
  const char* what;
  std::uint32_t length;
  std::uint32_t begin;
  std::uint32_t end;
  std::uint32_t runs;        // runs of changed bytes placed at random
  std::uint32_t longestRun;  // each up to this long
  std::uint32_t joinGap;
  bool everyByte = false;
};

// As joinGap this exceeds any gap in the cases, so all changes end up in one span.
constexpr std::uint32_t kAll = std::numeric_limits<std::uint32_t>::max();

// The odd stretch runs from 3 below 4096 to 3 above 16384, so neither end falls on a word or block
// edge.
const SpanCase kSpanCases[] = {
    {"no change", 20000, 0, 20000, 0, 1, 4096},
    {"single bytes, never joined", 20000, 0, 20000, 300, 1, 1},
    {"single bytes, joined under 4 KiB", 70000, 0, 70000, 30, 1, 4096},
    {"runs across word and block edges", 70000, 0, 70000, 40, 300, 4096},
    {"a few long runs, one span", 70000, 0, 70000, 5, 9000, kAll},
    {"dense changes", 5000, 0, 5000, 3000, 3, 1},
    {"an odd stretch cuts runs at its edges", 20000, 4093, 16387, 200, 40, 1},
    {"everything changed", 9000, 3, 8999, 0, 1, 1, true},
};

void PrintTo(const SpanCase& c, std::ostream* out) {
  *out << c.what;
}

class FindsSpans : public ::testing::TestWithParam<SpanCase> {};

TEST_P(FindsSpans, AsByteByByte) {
  const SpanCase& c = GetParam();
  const std::vector<std::uint8_t> a = testing::RandomBytes(c.length, 7);
  std::vector<std::uint8_t> b = a;
  // The fixed seed places the same runs each time, so a failing case can be repeated.
  std::minstd_rand random(11);
  for (std::uint32_t r = 0; r < c.runs; ++r) {
    const auto from = static_cast<std::uint32_t>(random() % c.length);
    const auto length = static_cast<std::uint32_t>(1 + random() % c.longestRun);
    // A run is clipped at the buffer's end. Writing the complement of a, not of b, means
    // overlapping runs cannot turn a changed byte back.
    for (std::uint32_t i = from; i < std::min(c.length, from + length); ++i)
      b[i] = static_cast<std::uint8_t>(~a[i]);
  }
  if (c.everyByte)
    for (std::uint32_t i = 0; i < c.length; ++i) b[i] = static_cast<std::uint8_t>(~a[i]);
  EXPECT_EQ(FindChangedSpans(a.data(), b.data(), c.begin, c.end, c.joinGap),
            PlainSpans(a, b, c.begin, c.end, c.joinGap));
}

INSTANTIATE_TEST_SUITE_P(Spans, FindsSpans, ::testing::ValuesIn(kSpanCases));

}  // namespace
}  // namespace chipbench
