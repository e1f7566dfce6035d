// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/exit_codes.h"

namespace chipbench::cli {

ExitCode ExitCodeFor(DiscoveryMessage message) {
  return message == DiscoveryMessage::BadSetting ? ExitCode::Usage : ExitCode::NoProgrammer;
}

ExitCode ExitCodeFor(const OperationOutcome& outcome, bool differs) {
  if (outcome.declined) return ExitCode::Refused;
  // Like a chip that cannot be chosen: what is short is this machine's memory.
  if (outcome.error == LinkError::NoMemory) return ExitCode::Usage;
  if (outcome.error) return ExitCode::Communication;
  return differs || outcome.noChip ? ExitCode::CheckFailed : ExitCode::Success;
}

ExitCode ExitCodeFor(const DetectOutcome& outcome) {
  if (outcome.refused) return ExitCode::Refused;
  if (outcome.noMemory) return ExitCode::Usage;
  if (outcome.error) return ExitCode::Communication;
  return outcome.found ? ExitCode::Success : ExitCode::CheckFailed;
}

std::string_view ResultName(ExitCode code) {
  switch (code) {
    case ExitCode::Success:
      return "ok";
    case ExitCode::CheckFailed:
      return "check-failed";
    case ExitCode::Usage:
      return "usage-or-file-error";
    case ExitCode::Communication:
      return "communication-error";
    case ExitCode::NoProgrammer:
      return "no-programmer";
    case ExitCode::Refused:
      return "refused";
    case ExitCode::ReadsDiffer:
      return "reads-differ";
  }
  return "unknown";
}

}  // namespace chipbench::cli
