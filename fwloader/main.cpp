// SPDX-License-Identifier: GPL-3.0-or-later
// fwloader: rewrites the programmer's firmware through its boot loader.
#include <unistd.h>

#include <iostream>
#include <memory>
#include <utility>

#include "chipbench/settings/usb_settings.h"
#include "common/d2xx/d2xx.h"
#include "emulator/environment.h"
#include "fwloader/console.h"
#include "fwloader/firmware_image.h"
#include "fwloader/loader_run.h"

int main() {
  d2xx::setUsbSettings(chipbench::UsbSettingsInForce());
  auto emulated = emu::backendFromEnvironment();
  const bool onEmulator = emulated != nullptr;
  if (emulated) d2xx::setBackend(std::move(emulated));
  // The build's default image is for the emulated boot loader only.
  const fwloader::ImageUse use = FWLOADER_SAMPLE_IMAGE != 0 && !onEmulator
                                     ? fwloader::ImageUse::EmulatedOnly
                                     : fwloader::ImageUse::AnyDevice;
  fwloader::Console console{std::cout, std::cin, isatty(STDOUT_FILENO) == 1};
  return fwloader::RunLoader(fwloader::BuiltInImage(), console, fwloader::kLeavePause, use);
}
