// SPDX-License-Identifier: GPL-3.0-or-later
// The one-shot check for a newer program or programmer firmware, run on its own thread once a
// programmer has been accepted.
#pragma once

#include <atomic>
#include <string>

#include "chipbench/build_settings.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/message_box.h"

namespace chipbench {

struct UpdateCheck {
  std::string url{kUpdateUrl};
  // The firmware version characters of the identification reply, copied before the thread
  // starts so that a later identification cannot change them under it.
  FirmwareCharacters installedFirmware{};
  MessageFunction showMessage;
  // A silent server must not hold the thread for the rest of the run.
  long connectTimeoutMs = 10000;
  long totalTimeoutMs = 30000;
  // Set at shut-down: the transfer ends within about a second and nothing is shown.
  const std::atomic<bool>* cancelled = nullptr;
};

// The thread body: fetches the descriptor over HTTP and, if it names something newer, shows
// one information message in the language current at that moment and waits until it is
// closed. Every failure ends the check silently, and so does a cancellation.
void RunUpdateCheck(const UpdateCheck& check);

}  // namespace chipbench
