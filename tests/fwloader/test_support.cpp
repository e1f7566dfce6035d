// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/fwloader/test_support.h"

#include <cstdio>
#include <stdexcept>

#include "common/d2xx/d2xx.h"
#include "fwloader/scrambling.h"
#include "tests/support/emulated_devices.h"

namespace fwtest {

// Prepares what the fwloader tests run on: scrambled images and emulated devices. makeImage fills
// the stored bytes before it builds the image from them, and hands both out in one heap object.
// hexLine writes single records that can be joined into the HEX text makeImage takes. useEmulator
// returns the backend that bootloaderAt then indexes; a device of another kind there ends in
// std::bad_cast, not a null.
std::unique_ptr<TestImage> makeImage(std::string_view hexText, std::uint8_t verificationByte,
                                     fwloader::ScrambleKey key) {
  auto test = std::make_unique<TestImage>();
  test->stored = fwloader::Scramble(hexText, key);
  test->image = fwloader::FirmwareImage{test->stored, key, verificationByte};
  return test;
}

std::string hexLine(std::uint16_t address, std::uint8_t type,
                    const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> fields{static_cast<std::uint8_t>(data.size()),
                                   static_cast<std::uint8_t>(address >> 8),
                                   static_cast<std::uint8_t>(address), type};
  fields.insert(fields.end(), data.begin(), data.end());
  unsigned sum = 0;
  std::string line = ":";
  char digits[3];
  for (std::uint8_t byte : fields) {
    sum += byte;
    std::snprintf(digits, sizeof digits, "%02X", byte);
    line += digits;
  }
  // The checksum brings the record's byte sum to 0 modulo 0x100: 02 00 10 00 01 02 adds up to
  // 0x15, so EB follows. The outer modulo turns 0x100 into 00.
  std::snprintf(digits, sizeof digits, "%02X", (0x100 - sum % 0x100) % 0x100);
  return line + digits + "\n";
}

emu::EmulatedBackend& useEmulator(std::string_view setting) {
  return testsupport::installEmulator(std::string(setting));
}

emu::Bootloader& bootloaderAt(emu::EmulatedBackend& backend, std::size_t index) {
  return dynamic_cast<emu::Bootloader&>(backend.device(index));
}

}  // namespace fwtest
