// SPDX-License-Identifier: GPL-3.0-or-later
// The chip type codes of the catalogue, one row per code: the family, the commands and counts
// of its requests, and the supply it wants. The link, the emulator and the shell read a code's
// row here instead of decoding ranges of codes of their own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "chipbench/chip_types/command_bytes.h"

namespace chipbench {

enum class TypeFamily : std::uint8_t { Flash, Eeprom24, Eeprom25, Eeprom93 };

enum class Supply : std::uint8_t { ThreePointThreeVolts, FiveVolts };

struct ChipType {
  std::uint8_t code = 0;
  TypeFamily family = TypeFamily::Flash;
  std::uint8_t readCommand = 0;
  std::uint8_t programCommand = 0;
  std::uint8_t eraseCommand = 0;  // the 24Cxx and 25xxx erase with their write command
  std::uint8_t countBytes = 0;    // the count in read and program requests, little-endian
  std::uint16_t countUnit = 0;    // bytes a unit of that count stands for: page or block
  std::uint8_t addressBits = 0;   // 93Cxx only: sent ahead of the count
  std::uint8_t wordBits = 8;      // the organisation; 16 for some 93Cxx
  bool hasJedecId = false;        // chips of the type may answer the JEDEC ID request
  Supply supply = Supply::ThreePointThreeVolts;
};

enum class JedecId : bool { No, Yes };

// The makers of the rows write the columns that follow from the family once.
constexpr ChipType flashType(std::uint8_t code, std::uint8_t program, std::uint8_t erase,
                             JedecId jedecId) {
  return {.code = code,
          .family = TypeFamily::Flash,
          .readCommand = kCmdFlashRead,
          .programCommand = program,
          .eraseCommand = erase,
          .countBytes = 4,
          .countUnit = 256,
          .hasJedecId = jedecId == JedecId::Yes,
          .supply = Supply::ThreePointThreeVolts};
}

constexpr ChipType eeprom24Type(std::uint8_t code, std::uint8_t read, std::uint8_t write) {
  return {.code = code,
          .family = TypeFamily::Eeprom24,
          .readCommand = read,
          .programCommand = write,
          .eraseCommand = write,
          .countBytes = 2,
          .countUnit = 128,
          .supply = Supply::FiveVolts};
}

constexpr ChipType eeprom25Type(std::uint8_t code, std::uint8_t read, std::uint8_t write) {
  return {.code = code,
          .family = TypeFamily::Eeprom25,
          .readCommand = read,
          .programCommand = write,
          .eraseCommand = write,
          .countBytes = 2,
          .countUnit = 128,
          .supply = Supply::ThreePointThreeVolts};
}

constexpr ChipType eeprom93Type(std::uint8_t code, std::uint8_t wordBits,
                                std::uint8_t addressBits) {
  const bool wide = wordBits == 16;
  return {.code = code,
          .family = TypeFamily::Eeprom93,
          .readCommand = wide ? kCmd93Read16 : kCmd93Read8,
          .programCommand = wide ? kCmd93Write16 : kCmd93Write8,
          .eraseCommand = wide ? kCmd93Erase16 : kCmd93Erase8,
          .countBytes = 1,
          .countUnit = 128,
          .addressBits = addressBits,
          .wordBits = wordBits,
          .supply = Supply::FiveVolts};
}

inline constexpr std::array kChipTypes{
    flashType(3, kCmdFlashProgram, kCmdFlashEraseAt25f, JedecId::No),      // AT25F
    flashType(4, kCmdFlashProgram, kCmdFlashErase, JedecId::Yes),          // the common flash
    flashType(5, kCmdFlashProgramSstA, kCmdFlashEraseSstA, JedecId::No),   // SST25xF0x0A
    flashType(6, kCmdFlashProgramSstB, kCmdFlashEraseSstB, JedecId::Yes),  // SST25VF0x0B
    eeprom24Type(10, kCmd24Read, kCmd24Write24C00),                        // 24C00
    eeprom24Type(11, kCmd24Read, kCmd24Write24C01),                        // 24C01 to 24C16
    eeprom24Type(12, kCmd24Read24C32, kCmd24Write24C32),                   // 24C32 to 24C1024
    eeprom25Type(20, kCmd25Read25010, kCmd25Write25010),                   // 25010 to 25040
    eeprom25Type(21, kCmd25Read, kCmd25Write25080),                        // 25080, 25160
    eeprom25Type(22, kCmd25Read, kCmd25Write25320),                        // 25320, 25640
    eeprom25Type(23, kCmd25Read, kCmd25Write25128),                        // 25128 to 25512
    eeprom93Type(30, 8, 7),                                                // 93C46
    eeprom93Type(31, 8, 9),                                                // 93C56, 93C66
    eeprom93Type(32, 8, 11),                                               // 93C86
    eeprom93Type(35, 16, 6),                                               // 93C46
    eeprom93Type(36, 16, 8),                                               // 93C56, 93C66
    eeprom93Type(37, 16, 10),                                              // 93C86
};

// Where a type code's row stands in the table; the table's size for a code the catalogue does
// not use. Lookups go by index: a constant expression may not compare a pointer into the table
// with null under every compiler's sanitizers.
[[nodiscard]] constexpr std::size_t rowIndexOf(std::uint8_t code) {
  for (std::size_t i = 0; i < kChipTypes.size(); ++i) {
    if (kChipTypes[i].code == code) return i;
  }
  return kChipTypes.size();
}

// The row of a type code; none for a code the catalogue does not use.
[[nodiscard]] constexpr const ChipType* findChipType(std::uint8_t code) {
  const std::size_t at = rowIndexOf(code);
  return at < kChipTypes.size() ? &kChipTypes[at] : nullptr;
}

// The row a request is built from. A code without a row is driven as the common flash type
// 4, whose commands are the programmer's defaults.
[[nodiscard]] constexpr const ChipType& requestTypeFor(std::uint8_t code) {
  const std::size_t at = rowIndexOf(code);
  return kChipTypes[at < kChipTypes.size() ? at : rowIndexOf(4)];
}

[[nodiscard]] constexpr bool isTypeOfFamily(std::uint8_t code, TypeFamily family) {
  const std::size_t at = rowIndexOf(code);
  return at < kChipTypes.size() && kChipTypes[at].family == family;
}

[[nodiscard]] constexpr bool isFlashType(std::uint8_t code) {
  return isTypeOfFamily(code, TypeFamily::Flash);
}

// 25xxx/95xxx.
[[nodiscard]] constexpr bool isSpiEepromType(std::uint8_t code) {
  return isTypeOfFamily(code, TypeFamily::Eeprom25);
}

// 24Cxx and 93Cxx; the others want 3.3 V.
[[nodiscard]] constexpr bool isFiveVoltType(std::uint8_t code) {
  const std::size_t at = rowIndexOf(code);
  return at < kChipTypes.size() && kChipTypes[at].supply == Supply::FiveVolts;
}

}  // namespace chipbench
