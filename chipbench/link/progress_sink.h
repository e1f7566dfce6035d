// SPDX-License-Identifier: GPL-3.0-or-later
// Where the reply phases report their progress; the desktop program binds it to its
// progress bar, which the worker thread reaches only through these calls.
#pragma once

#include <cstdint>

namespace chipbench {

class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  // Range 0 to n (n fits 16 bits), step 1, position 0.
  virtual void progressBegin(std::uint32_t n) = 0;
  virtual void progressStep() = 0;
  virtual void progressSet(std::uint32_t position) = 0;
};

// For callers that show no progress.
class NoProgress final : public ProgressSink {
 public:
  void progressBegin(std::uint32_t /*n*/) override {}
  void progressStep() override {}
  void progressSet(std::uint32_t /*position*/) override {}
};

}  // namespace chipbench
