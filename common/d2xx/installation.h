// SPDX-License-Identifier: GPL-3.0-or-later
// How the running program came onto this machine, which decides how a user who may not open
// the device gets access to it.
#pragma once

#include <string_view>

namespace d2xx {

enum class Installation {
  // In /usr/bin or /usr/local/bin: the package, or cmake --install into a prefix udev reads,
  // put the udev rule in place with the program.
  System,
  // Anywhere else (a build tree, ~/.local): the rule is still to be put in place.
  BuildTree,
};

// The installation of a program whose executable is at `executable` (an absolute path).
[[nodiscard]] Installation installationOf(std::string_view executable);

// The installation of this process, from /proc/self/exe; BuildTree when that cannot be read.
[[nodiscard]] Installation runningInstallation();

}  // namespace d2xx
