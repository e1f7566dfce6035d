// SPDX-License-Identifier: GPL-3.0-or-later
#include <atomic>
#include <memory>
#include <mutex>

#include "common/d2xx/d2xx.h"
#include "common/d2xx/ftdi_backend.h"

namespace d2xx {
namespace {

// Keeps the process's one backend, which the first backend() call fills with real FTDI devices
// unless setBackend() installed another earlier.
std::unique_ptr<Backend>& slot() {
  static std::unique_ptr<Backend> current;
  return current;
}

std::atomic<std::uint64_t> generation{0};

}  // namespace

Backend& backend() {
  static std::once_flag chosen;
  std::call_once(chosen, [] {
    if (!slot()) slot() = makeFtdiBackend();
  });
  return *slot();
}

void setBackend(std::unique_ptr<Backend> next) {
  // The previous backend is destroyed here, so references obtained from backend() before this
  // dangle.
  slot() = std::move(next);
  generation++;
}

std::uint64_t backendGeneration() {
  return generation.load();
}

}  // namespace d2xx
