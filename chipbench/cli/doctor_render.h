// SPDX-License-Identifier: GPL-3.0-or-later
// The doctor's report as text for a person and as one JSON object for a bug report or script.
#pragma once

#include <string>

#include "chipbench/cli/doctor_report.h"
#include "common/d2xx/installation.h"

namespace chipbench::cli {

// What a person whose device was refused can do, one way per line: an installed program came
// with its udev rule, a build tree's is still to be put in place.
[[nodiscard]] std::string_view AccessHint(d2xx::Installation installation);

[[nodiscard]] std::string DoctorText(const DoctorReport& report);

// {"usb_ids": [...], "devices": [...], ...} on one line.
[[nodiscard]] std::string DoctorJson(const DoctorReport& report, int exitCode);

}  // namespace chipbench::cli
