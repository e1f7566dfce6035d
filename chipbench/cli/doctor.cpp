// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/doctor.h"

#include <ostream>
#include <utility>

#include "chipbench/cli/doctor_render.h"
#include "chipbench/cli/doctor_report.h"
#include "chipbench/cli/exit_codes.h"

namespace chipbench::cli {

int RunDoctor(bool json, std::ostream& out, std::string emulator) {
  const DoctorReport report = GatherDoctorReport(std::move(emulator));
  // As the other commands: a malformed device setting is the user's to mend.
  const ExitCode code = report.usable()                          ? ExitCode::Success
                        : report.listStatus == d2xx::kBadSetting ? ExitCode::Usage
                                                                 : ExitCode::NoProgrammer;
  if (json) {
    out << DoctorJson(report, static_cast<int>(code)) << '\n';
  } else {
    out << DoctorText(report);
  }
  out << std::flush;
  return static_cast<int>(code);
}

}  // namespace chipbench::cli
