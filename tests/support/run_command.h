// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a built program the way a user's shell would, for the end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace testsupport {

struct CommandOutcome {
  int exitCode = -1;   // -1 when the program did not exit normally
  std::string output;  // what it wrote on stdout
};

// `command` goes to /bin/sh as it stands: quote what needs quoting.
inline CommandOutcome RunCommand(const std::string& command) {
  CommandOutcome run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  while (const std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe)) {
    run.output.append(buffer, got);
  }
  const int status = pclose(pipe);
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace testsupport
