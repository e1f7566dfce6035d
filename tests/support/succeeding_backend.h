// SPDX-License-Identifier: GPL-3.0-or-later
// A device backend on which every call succeeds: one device, handle 1, every write taken
// whole, every read a time-out that brings nothing. Tests and fuzz targets derive from it and
// change only the calls they are about.
#pragma once

#include <cstdint>

#include "common/d2xx/d2xx.h"

namespace testsupport {

class SucceedingBackend : public d2xx::Backend {
 public:
  d2xx::Status createDeviceList(std::uint32_t& count) override {
    count = 1;
    return d2xx::kOk;
  }
  d2xx::Status open(std::uint32_t, d2xx::Handle& handle) override {
    handle = 1;
    return d2xx::kOk;
  }
  d2xx::Status close(d2xx::Handle) override { return d2xx::kOk; }
  d2xx::Status setTimeouts(d2xx::Handle, std::uint32_t, std::uint32_t) override {
    return d2xx::kOk;
  }
  d2xx::Status purge(d2xx::Handle, std::uint32_t) override { return d2xx::kOk; }
  d2xx::Status write(d2xx::Handle, const std::uint8_t*, std::uint32_t length,
                     std::uint32_t& written) override {
    written = length;
    return d2xx::kOk;
  }
  d2xx::Status read(d2xx::Handle, std::uint8_t*, std::uint32_t, std::uint32_t& got) override {
    got = 0;
    return d2xx::kOk;
  }
  d2xx::Status resetDevice(d2xx::Handle) override { return d2xx::kOk; }
  d2xx::Status cyclePort(d2xx::Handle) override { return d2xx::kOk; }
};

}  // namespace testsupport
