// SPDX-License-Identifier: GPL-3.0-or-later
// A program run as a process of its own, with what it cost: wall time, CPU time and peak
// resident memory, measured by the small run_measured launcher.
#pragma once

#include <string>
#include <vector>

namespace benchsupport {

// A line the program wrote on stdout, with the milliseconds from its spawn to its arrival.
struct ChildLine {
  double atMs = 0;
  std::string text;
};

struct ChildRun {
  bool started = false;
  int exitCode = -1;  // -1 when it did not exit normally
  double wallMs = 0;
  double cpuMs = 0;  // user and system time together
  double peakMiB = 0;
  std::vector<ChildLine> lines;  // only when asked for

  [[nodiscard]] bool succeeded() const { return started && exitCode == 0; }
};

// Runs `arguments` (the program's path first) with this process's environment changed by
// `environment`: "NAME=value" sets a variable, a bare "NAME" removes it. stdin is /dev/null,
// stderr goes to /dev/null, stdout too unless `keepOutput`.
ChildRun RunMeasured(const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment = {}, bool keepOutput = false);

// The program's path on PATH, else in /usr/sbin or /sbin (where Debian puts flashrom, outside
// an ordinary user's PATH); empty when there is none.
std::string FindProgram(const std::string& name);

// The median of the values; 0 for none.
double Median(std::vector<double> values);

}  // namespace benchsupport
