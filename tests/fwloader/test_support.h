// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers for the fwloader tests: images built from HEX text, and the emulated devices.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "emulator/bootloader.h"
#include "emulator/emulated_backend.h"
#include "fwloader/firmware_image.h"

namespace fwtest {

// Scrambling constants whose key period (11) is shorter than most test images, with the key
// wrapping through 0xFF.
inline constexpr fwloader::ScrambleKey kTestKey{0xFA, 0x04, 0x33};

// A scrambled image that owns its bytes.
struct TestImage {
  std::vector<std::uint8_t> stored;
  fwloader::FirmwareImage image;
};

[[nodiscard]] std::unique_ptr<TestImage> makeImage(std::string_view hexText,
                                                   std::uint8_t verificationByte = 0,
                                                   fwloader::ScrambleKey key = kTestKey);

// One Intel HEX line with its checksum, for fixtures too long to write out by hand.
[[nodiscard]] std::string hexLine(std::uint16_t address, std::uint8_t type,
                                  const std::vector<std::uint8_t>& data);

// Installs emulated devices as the device backend; the pointer stays valid until the next call.
emu::EmulatedBackend& useEmulator(std::string_view setting);

[[nodiscard]] emu::Bootloader& bootloaderAt(emu::EmulatedBackend& backend, std::size_t index);

}  // namespace fwtest
