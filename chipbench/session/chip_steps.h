// SPDX-License-Identifier: GPL-3.0-or-later
// The steps of the device commands, each one exchange with the programmer on the calling
// thread: a front end runs them where it likes (the window on its workers) and shows their
// outcomes in its own way.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "chipbench/link/identity.h"
#include "chipbench/link/progress_sink.h"
#include "chipbench/session/link_error.h"
#include "chipbench/session/session.h"
#include "chipbench/texts/message.h"

namespace chipbench {

// Whether the last exchange ended as it should; otherwise FindLine comes first.
[[nodiscard]] bool LineSettled(const Session& session);
// After an exchange that ended early the programmer may still be streaming, erasing or waiting
// for upload bytes: finds its line again. ProgrammerLost when it cannot.
[[nodiscard]] std::optional<LinkError> FindLine(Session& session, ProgressSink& progress);

// The programmer's supply: 5 V or 3.3 V. ProgrammerSilent when it does not answer.
[[nodiscard]] std::optional<LinkError> QuerySupply(Session& session, bool& fiveVolt);
// The question to ask before working on a chip of this type at this supply, if any.
[[nodiscard]] std::optional<TextKey> VoltageQuestion(bool fiveVolt, std::uint8_t chipType);

// Asks the programmer who it is. ProgrammerSilent when it does not answer.
[[nodiscard]] std::optional<LinkError> QueryIdentity(Session& session, Identity& identity);

// Detect's two steps: the JEDEC ID into detectedJedec, then the short ID into detectedId.
[[nodiscard]] std::optional<LinkError> ReadJedecStep(Session& session);
[[nodiscard]] std::optional<LinkError> ReadShortIdStep(Session& session);
// The chip the IDs read name, if the catalogue knows it.
[[nodiscard]] std::optional<ChipLocation> ChipByJedec(const Session& session);
[[nodiscard]] std::optional<ChipLocation> ChipByShortId(const Session& session);
// Every chip the last Detect's IDs match, the one they name first: by the JEDEC ID, or when
// that matches none, by the short ID.
[[nodiscard]] std::vector<ChipLocation> DetectMatches(const Session& session);

// The whole chip into the buffer, which becomes the chip's size and has room for it (selecting
// the chip made it); erased when the read fails.
[[nodiscard]] std::optional<LinkError> ReadChip(Session& session, ProgressSink& progress);
// The buffer into the whole chip.
[[nodiscard]] std::optional<LinkError> ProgramChip(Session& session, ProgressSink& progress);
[[nodiscard]] std::optional<LinkError> EraseChip(Session& session, ProgressSink& progress);

// The passes that read the chip into the verify buffer and compare it.
enum class ReadBack : std::uint8_t {
  Verify,              // with the buffer
  VerifyAfterProgram,  // with the buffer, after Program
  BlankCheck,          // with the erased image
};
// Reads the chip back into the verify buffer, which has room for it, and leaves what it found
// in `session.comparison`.
[[nodiscard]] std::optional<LinkError> ReadBackChip(Session& session, ReadBack kind,
                                                    ProgressSink& progress);
// What a read-back pass that ended says: passed or failed, with where the chip differs.
[[nodiscard]] Message ReadBackMessage(const Session& session, ReadBack kind);

// A device command failed on a programmer that is no longer on the bus: its handle is closed
// and the session is offline. False when it is still there (or there is no handle).
bool LetGoIfVanished(Session& session);

}  // namespace chipbench
