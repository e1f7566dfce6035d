// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench-cli: the programmer's chip commands for scripts and production runs.
#include <unistd.h>

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "chipbench/buffer/chip_image.h"
#include "chipbench/cli/cli_run.h"
#include "chipbench/settings/usb_settings.h"
#include "emulator/environment.h"

int main(int argc, char* argv[]) {
  chipbench::KeepImagesOffTheHeap();
  d2xx::setUsbSettings(chipbench::UsbSettingsInForce());
  const bool emulated = emu::installBackendFromEnvironment();
  const std::vector<std::string> words(argv + 1, argv + argc);
  const chipbench::cli::Console console{std::cout,
                                        std::cerr,
                                        std::cin,
                                        isatty(STDIN_FILENO) == 1,
                                        isatty(STDERR_FILENO) == 1,
                                        isatty(STDOUT_FILENO) == 1,
                                        emulated};
  return chipbench::cli::RunCli(words, console, &std::getenv);
}
