// SPDX-License-Identifier: GPL-3.0-or-later
// A boot loader that acknowledges everything and keeps every write, for looking at the program
// packets the tool sends.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/d2xx/d2xx.h"

namespace fuzz {

class PacketRecorder final : public d2xx::Backend {
 public:
  std::vector<std::vector<std::uint8_t>> writes;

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
  d2xx::Status write(d2xx::Handle, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t& written) override {
    writes.emplace_back(data, data + length);
    written = length;
    return d2xx::kOk;
  }
  d2xx::Status read(d2xx::Handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override {
    std::memset(data, 'o', length);
    got = length;
    return d2xx::kOk;
  }
  d2xx::Status resetDevice(d2xx::Handle) override { return d2xx::kOk; }
  d2xx::Status cyclePort(d2xx::Handle) override { return d2xx::kOk; }
};

}  // namespace fuzz
