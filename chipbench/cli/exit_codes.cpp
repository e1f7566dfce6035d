// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/exit_codes.h"

namespace chipbench::cli {

ExitCode ExitCodeFor(TextKey key) {
  switch (key) {
    case TextKey::MSG_DATA_DIFFERENT:
    case TextKey::MSG_CHIP_NOT_EMPTY:
    case TextKey::MSG_PROGRAM_VERIFY_FAILED:
    case TextKey::MSG_CHIP_NOT_DETECTED:
      return ExitCode::CheckFailed;
    case TextKey::MSG_COMM_ERROR:
    case TextKey::MSG_PROGRAMMER_SILENT:
    case TextKey::MSG_PROGRAMMER_LOST:
      return ExitCode::Communication;
    case TextKey::MSG_PROGRAMMER_IN_USE:
      return ExitCode::NoProgrammer;
    case TextKey::MSG_DETECT_NEEDS_3V3:
      return ExitCode::Refused;
    case TextKey::MSG_FILE_READ_FAILED:
    case TextKey::MSG_FILE_INVALID:
    case TextKey::MSG_FILE_SAVE_FAILED:
    case TextKey::MSG_NO_MEMORY:
    case TextKey::MSG_BAD_USB_SETTING:
      return ExitCode::Usage;
    default:
      return ExitCode::Success;
  }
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
  }
  return "unknown";
}

}  // namespace chipbench::cli
