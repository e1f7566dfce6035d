// SPDX-License-Identifier: GPL-3.0-or-later
// A boot loader that acknowledges everything and keeps every write, for looking at the program
// packets the tool sends.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/support/succeeding_backend.h"

namespace fuzz {

class PacketRecorder final : public testsupport::SucceedingBackend {
 public:
  std::vector<std::vector<std::uint8_t>> writes;

  d2xx::Status write(d2xx::Handle handle, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t& written) override {
    writes.emplace_back(data, data + length);
    return SucceedingBackend::write(handle, data, length, written);
  }
  d2xx::Status read(d2xx::Handle, std::uint8_t* data, std::uint32_t length,
                    std::uint32_t& got) override {
    std::memset(data, 'o', length);
    got = length;
    return d2xx::kOk;
  }
};

}  // namespace fuzz
