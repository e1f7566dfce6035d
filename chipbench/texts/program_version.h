// SPDX-License-Identifier: GPL-3.0-or-later
// The versions the program states about itself; fixed at build time.
#pragma once

#include <string_view>

#include "chipbench/build_settings.h"

namespace chipbench {

inline constexpr char kProgramVersionMajor = '2';
inline constexpr char kProgramVersionMinor = '2';
inline constexpr std::string_view kProgramVersion = "2.2";
static_assert(kProgramVersion[0] == kProgramVersionMajor &&
              kProgramVersion[2] == kProgramVersionMinor);
// The project's release number must start with the version the program states.
static_assert(kReleaseVersion.substr(0, kProgramVersion.size()) == kProgramVersion &&
              kReleaseVersion[kProgramVersion.size()] == '.');

// The firmware family start-up accepts, as the firmware message names it.
inline constexpr std::string_view kRequiredFirmwareText = "1.4x";

// The About box's notice line, the same in every language.
inline constexpr std::string_view kAboutNotice =
    "(c) Morva - GPL-3.0-or-later - " CHIPBENCH_VENDOR_WEB_ADDRESS;

}  // namespace chipbench
