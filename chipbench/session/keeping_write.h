// SPDX-License-Identifier: GPL-3.0-or-later
// A write that keeps parts of the chip. The programmer only programs a whole chip, so it is a
// read (two passes, compared, and a copy kept), a merge (the kept ranges from the chip, the
// rest from the file), every change listed and asked about, then program and verify; nothing is
// written when the chip already holds the merged image.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chipbench/buffer/read_archive.h"
#include "chipbench/layout/keep_ranges.h"
#include "chipbench/layout/merge_plan.h"
#include "chipbench/session/chip_operation.h"
#include "chipbench/session/session.h"
#include "chipbench/texts/message.h"

namespace chipbench {

struct KeepingRequest {
  std::vector<std::uint8_t> image;  // the file's bytes, at most the chip's size
  KeepList keep;
};

// What the chip's read and the request make.
struct KeepingPlan {
  std::optional<KeepError> refused;  // the list does not fit this chip: nothing is written
  std::vector<KeptRange> kept;
  MergePlan merge;
  std::vector<std::uint8_t> merged;  // the chip's size
};

// After the chip's read, which the buffer holds.
[[nodiscard]] KeepingPlan PlanKeeping(const Session& session, const KeepingRequest& request);

// Why a keep list cannot be used, in words.
[[nodiscard]] std::string KeepErrorText(const KeepError& error, std::uint32_t chipSize);

// The messages of the operation, for both front ends.
[[nodiscard]] Message KeepRefusedMessage(const KeepError& error, std::uint32_t chipSize);
[[nodiscard]] Message KeepReadsDifferMessage(const Session& session);
// `chip` is the chip's read, whose descriptor names the regions when the merged image has none.
[[nodiscard]] Message KeepChangesQuestion(const KeepingPlan& plan,
                                          std::span<const std::uint8_t> chip);
// A verify that failed after a keeping write: where the first read is kept to restore from.
[[nodiscard]] Message KeepVerifyFailedMessage(const Session& session,
                                              const std::filesystem::path& firstRead);

// The chip's first read kept with the other reads, whatever the setting for plain Reads says:
// it is what restores the chip when the write goes wrong.
[[nodiscard]] KeepResult KeepFirstRead(const Session& session,
                                       const std::filesystem::path& stateHome);

struct KeepingOutcome {
  OperationOutcome operation;  // an error, a question answered No, no chip in the socket
  bool readsDiffer = false;    // the two passes disagree: nothing written
  bool refused = false;        // the keep list does not fit the chip: nothing written
  bool alreadyOnChip = false;  // nothing to write
  bool programmed = false;     // programmed; the verify's outcome is in session.comparison
  KeepingPlan plan;
  KeepResult firstRead;
};

// The whole operation on the calling thread. The buffer ends holding the merged image, or the
// chip's read when nothing was written.
[[nodiscard]] KeepingOutcome RunKeepingWrite(Session& session, const KeepingRequest& request,
                                             const OperationHooks& hooks,
                                             const std::filesystem::path& stateHome);

}  // namespace chipbench
