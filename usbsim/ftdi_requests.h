// SPDX-License-Identifier: GPL-3.0-or-later
// What the FT245R answers on the wire: its endpoints, its bcdDevice and FTDI's vendor requests.
#pragma once

#include <cstdint>

namespace usbsim {

inline constexpr std::uint8_t kVendorOut = 0x40;  // vendor request to the device
inline constexpr std::uint8_t kVendorIn = 0xC0;
inline constexpr unsigned char kBulkIn = 0x81;
inline constexpr unsigned char kBulkOut = 0x02;
inline constexpr std::uint16_t kBcdR = 0x0600;  // bcdDevice of the R series

enum Request : std::uint8_t {
  kReset = 0x00,
  kModemCtrl = 0x01,
  kFlowCtrl = 0x02,
  kBaudRate = 0x03,
  kData = 0x04,
  kSetLatency = 0x09,
  kGetLatency = 0x0A,
  kBitMode = 0x0B,
};
enum ResetValue : std::uint16_t { kResetSio = 0, kFlushFromHost = 1, kFlushToHost = 2 };

}  // namespace usbsim
