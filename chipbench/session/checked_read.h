// SPDX-License-Identifier: GPL-3.0-or-later
// A Read that can be trusted: the chip read in passes that are compared byte by byte, and what
// the image read tells by itself (erased, all zero, a smaller chip's data repeating).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/buffer/kept_read_checksum.h"
#include "chipbench/link/progress_sink.h"
#include "chipbench/session/link_error.h"
#include "chipbench/session/session.h"
#include "chipbench/texts/message.h"

namespace chipbench {

// Reads the whole chip session.readPasses times (1 to 5): the first pass into the buffer, the
// second into the verify buffer, any further ones into images of their own. The buffer then
// holds each byte's majority (with two passes, the first pass), and session.lastRead what the
// passes and the image showed. `passBegins` hears of every pass after the first. A failed
// first pass leaves the buffer erased; a failed later one leaves the first pass in it.
[[nodiscard]] std::optional<LinkError> ReadChipPasses(
    Session& session, ProgressSink& progress, const std::function<void(int pass)>& passBegins);

// How the last Read was checked, as a kept copy of it records.
[[nodiscard]] ReadCheck CheckOfLastRead(const Session& session);

// After a Read of two passes or more: identical, or where they differ and the likely cause.
[[nodiscard]] Message PassesMessage(const Session& session);

// The likely cause of differing passes, in words.
[[nodiscard]] std::string DiagnosisText(const PassesCompared& compared);

// What the image read tells by itself, when it tells anything: erased, all zero, repeating
// (which may mean a smaller chip than the one chosen, named `chip`).
[[nodiscard]] std::optional<std::string> ReadLooksWarning(const ReadLooks& looks,
                                                          const std::string& chip);
// The same for the session's last Read of its chip.
[[nodiscard]] std::optional<std::string> ReadLooksWarning(const Session& session);

// "5A, 5B, 5A": the values an unstable byte was read as, pass by pass.
[[nodiscard]] std::string PassValuesText(const std::vector<std::uint8_t>& values);

}  // namespace chipbench
