// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's command bytes, the second byte of every request frame. Where a family has
// more than one command for an operation, the name carries the first chip of its group.
#pragma once

#include <cstdint>

namespace chipbench {

// Queries with a fixed-length reply and no trailer.
inline constexpr std::uint8_t kCmdIdentity = 0x01;
inline constexpr std::uint8_t kCmdSupply = 0x02;
inline constexpr std::uint8_t kCmdJedecId = 0x03;
inline constexpr std::uint8_t kCmdShortId = 0x04;

// SPI flash: read and program carry a 32-bit page count, erase its 16-bit tick count.
inline constexpr std::uint8_t kCmdFlashRead = 0x05;
inline constexpr std::uint8_t kCmdFlashErase = 0x07;        // the common JEDEC flash
inline constexpr std::uint8_t kCmdFlashEraseAt25f = 0x08;   // AT25F512 to AT25F4096
inline constexpr std::uint8_t kCmdFlashEraseSstA = 0x09;    // SST25LF0x0A, SST25VF0x0A
inline constexpr std::uint8_t kCmdFlashEraseSstB = 0x0A;    // SST25VF0x0B
inline constexpr std::uint8_t kCmdFlashProgram = 0x0B;      // the common flash and AT25F
inline constexpr std::uint8_t kCmdFlashProgramSstA = 0x0C;  // SST25LF0x0A, SST25VF0x0A
inline constexpr std::uint8_t kCmdFlashProgramSstB = 0x0D;  // SST25VF0x0B

// 24Cxx, with a 16-bit block count; writing 0xFF blocks erases them.
inline constexpr std::uint8_t kCmd24Read = 0x0E;        // 24C00 to 24C16
inline constexpr std::uint8_t kCmd24Read24C32 = 0x0F;   // 24C32 to 24C1024
inline constexpr std::uint8_t kCmd24Write24C00 = 0x10;  // the 24C00 alone
inline constexpr std::uint8_t kCmd24Write24C01 = 0x11;  // 24C01 to 24C16
inline constexpr std::uint8_t kCmd24Write24C32 = 0x12;  // 24C32 to 24C1024

// 93Cxx in 8- and 16-bit organisation, with the address bits and an 8-bit block count.
inline constexpr std::uint8_t kCmd93Read8 = 0x13;
inline constexpr std::uint8_t kCmd93Erase8 = 0x14;
inline constexpr std::uint8_t kCmd93Write8 = 0x15;
inline constexpr std::uint8_t kCmd93Read16 = 0x16;
inline constexpr std::uint8_t kCmd93Erase16 = 0x17;
inline constexpr std::uint8_t kCmd93Write16 = 0x18;

// 25xxx/95xxx, with a 16-bit block count; writing 0xFF blocks erases them.
inline constexpr std::uint8_t kCmd25Read25010 =
    0x19;                                         // 25010 to 25040 and their 95xxx, 95P02 to 95P08
inline constexpr std::uint8_t kCmd25Read = 0x1A;  // 25080 to 25512 and their 95xxx
inline constexpr std::uint8_t kCmd25Write25010 = 0x1B;  // as kCmd25Read25010
inline constexpr std::uint8_t kCmd25Write25080 = 0x1C;  // 25080, 25160
inline constexpr std::uint8_t kCmd25Write25320 = 0x1D;  // 25320, 25640
inline constexpr std::uint8_t kCmd25Write25128 = 0x1E;  // 25128 to 25512

}  // namespace chipbench
