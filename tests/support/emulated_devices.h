// SPDX-License-Identifier: GPL-3.0-or-later
// Tests drive the real code against emulated devices installed as the device backend.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/d2xx/d2xx.h"
#include "emulator/emulated_backend.h"
#include "emulator/environment.h"
#include "emulator/programmer.h"

namespace testsupport {

// Installs an emulated backend built from a MORVA_EMULATOR-style setting and returns it.
inline emu::EmulatedBackend& installEmulator(const std::string& setting) {
  std::string error;
  auto backend = emu::backendFromSetting(setting, error);
  if (!backend) throw std::invalid_argument(setting + ": " + error);
  auto* raw = static_cast<emu::EmulatedBackend*>(backend.get());
  d2xx::setBackend(std::move(backend));
  return *raw;
}

// Opens device 0 of the installed emulator with the program's time-outs.
inline d2xx::Handle openFirst() {
  d2xx::Handle handle = d2xx::kNoHandle;
  EXPECT_EQ(d2xx::open(0, handle), d2xx::kOk);
  EXPECT_EQ(d2xx::setTimeouts(handle, 2000, 0), d2xx::kOk);
  return handle;
}

}  // namespace testsupport
