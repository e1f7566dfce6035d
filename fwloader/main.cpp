// fwloader: rewrites the programmer's firmware through its boot loader.
#include <unistd.h>

#include <iostream>

#include "emulator/environment.h"
#include "fwloader/console.h"
#include "fwloader/firmware_image.h"
#include "fwloader/loader_run.h"

int main() {
  emu::installBackendFromEnvironment();
  fwloader::Console console{std::cout, std::cin, isatty(STDOUT_FILENO) == 1};
  return fwloader::RunLoader(fwloader::builtInImage(), console);
}
