// SPDX-License-Identifier: GPL-3.0-or-later
// A device command from start to end on the calling thread, for a front end that has no other
// work meanwhile: the line found again if need be, the supply checked, the questions asked,
// the passes run and their messages told.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "chipbench/link/identity.h"
#include "chipbench/link/progress_sink.h"
#include "chipbench/session/link_error.h"
#include "chipbench/session/session.h"
#include "chipbench/texts/message.h"

namespace chipbench {

enum class Operation : std::uint8_t { Read, Program, Verify, BlankCheck, Erase };

// How the front end takes part.
struct OperationHooks {
  std::function<void(const Message&)> tell;  // a message box, returning once it is closed
  std::function<bool(const Message&)> ask;   // a Yes/No question: true for Yes
  std::function<void(TextKey label)> pass;   // a pass begins: what it does
  ProgressSink* progress = nullptr;          // each pass's progress; none shown when null
};

struct OperationOutcome {
  std::optional<LinkError> error;
  bool declined = false;  // a question was answered No: nothing ran
  bool noChip = false;    // no chip answers in the socket: nothing ran
  // A read-back's differences are in the session's comparison.
};

// What comes before any work on the chip: the line found again, the supply and its question,
// the chip in the socket. False, with the outcome saying why, when nothing may run.
[[nodiscard]] bool ChipReady(Session& session, const OperationHooks& hooks,
                             OperationOutcome& outcome);

[[nodiscard]] OperationOutcome RunChipOperation(Session& session, Operation operation,
                                                const OperationHooks& hooks);

struct DetectOutcome {
  std::optional<LinkError> error;
  bool refused =
      false;  // the programmer runs at 5 V, or a 1.8 V chip answered and no adapter is fitted
  bool noMemory = false;              // found, but there is no memory for its image
  std::optional<ChipLocation> found;  // also the session's chip; otherwise it has none
};

[[nodiscard]] DetectOutcome RunDetect(Session& session, const OperationHooks& hooks);

// The programmer's identity, told as the version box.
[[nodiscard]] std::optional<LinkError> RunIdentityQuery(Session& session,
                                                        const OperationHooks& hooks,
                                                        Identity& identity);

// The messages the window shows the same way.
[[nodiscard]] Message ProgrammerVersionMessage(const Identity& identity);
[[nodiscard]] Message ChipNotDetectedBox(const Session& session);

}  // namespace chipbench
