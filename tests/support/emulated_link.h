// Test fixture: the emulated programmer installed as the device backend, one device open.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chipbench/link/progress_sink.h"
#include "common/d2xx/d2xx.h"
#include "emulator/emulated_backend.h"
#include "emulator/environment.h"
#include "emulator/programmer.h"

namespace testsupport {

// Installs an emulated backend built from a MORVA_EMULATOR-style setting and returns it.
inline emu::EmulatedBackend& installEmulator(const std::string& setting) {
  std::string error;
  auto backend = emu::backendFromSetting(setting, error);
  EXPECT_TRUE(backend) << error;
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

// Records every progress call, and checks that progress never moves backwards.
class ProgressRecorder final : public chipbench::ProgressSink {
 public:
  void progressBegin(std::uint32_t n) override {
    begins.push_back(n);
    position = 0;
  }
  void progressStep() override {
    steps++;
    position++;
  }
  void progressSet(std::uint32_t value) override {
    if (value < position) movedBack = true;
    position = value;
    sets.push_back(value);
  }

  std::vector<std::uint32_t> begins;
  std::vector<std::uint32_t> sets;
  std::uint32_t steps = 0;
  std::uint32_t position = 0;
  bool movedBack = false;
};

}  // namespace testsupport
