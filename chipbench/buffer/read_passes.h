// SPDX-License-Identifier: GPL-3.0-or-later
// Several reads of the same chip compared: the bytes they disagree on, the per-byte majority
// kept, and the likely cause of the disagreement.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace chipbench {

inline constexpr std::size_t kMinReadPasses = 2;
inline constexpr std::size_t kMaxReadPasses = 5;

struct UnstableByte {
  std::uint32_t address = 0;
  std::vector<std::uint8_t> values;  // one value per pass, in pass order
};

enum class ReadDiagnosis : std::uint8_t {
  None,         // the passes are identical
  BadContact,   // scattered bytes off by one bit: check the clip
  ClipSlipped,  // the passes agree up to slipAddress and not after it
  NoChip,       // the passes never agree on data: no chip, or no supply
  Unclear,
};

struct PassesCompared {
  std::uint64_t unstableCount = 0;   // bytes where any pass differs
  std::vector<UnstableByte> listed;  // the first `listLimit` of them, in address order
  ReadDiagnosis diagnosis = ReadDiagnosis::None;
  std::uint32_t slipAddress = 0;  // ClipSlipped: the first address the passes disagree on
  [[nodiscard]] bool identical() const { return unstableCount == 0; }
};

// Compares 2 to 5 passes of the same size (at most 4 GiB) and writes the per-byte majority into
// `kept`, which has their size; a tie goes to the earliest pass's value, so with 2 passes the
// first pass is kept. `kept` may be the storage of passes[0] (then nothing is copied) but must
// not overlap any other pass. Throws std::invalid_argument when the counts or sizes are wrong.
[[nodiscard]] PassesCompared ComparePasses(std::span<const std::span<const std::uint8_t>> passes,
                                           std::span<std::uint8_t> kept,
                                           std::size_t listLimit = 1000);

// A stable name for reports and JSON: "none", "bad-contact", "clip-slipped", "no-chip",
// "unclear".
[[nodiscard]] std::string_view ReadDiagnosisCode(ReadDiagnosis diagnosis);

}  // namespace chipbench
