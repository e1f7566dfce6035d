// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/chip_operations.h"

#include "chipbench/chip_types/chip_types.h"
#include "chipbench/link/eeprom_operations.h"
#include "chipbench/link/flash_operations.h"

namespace chipbench {
namespace {

// The page or block count as the request carries it: its low `countBytes` bytes.
std::uint32_t requestCount(const ChipTarget& chip, const ChipType& type) {
  // Whole units only: a chip smaller than one unit gives 0, which the 24-family calls treat as one
  // block.
  const std::uint32_t count = chip.chipSize / type.countUnit;
  // Four bytes or more skip the mask, since shifting a 32-bit value by 32 is undefined. With one
  // count byte the mask is 0xFF, so 256 units are sent as 0.
  return type.countBytes >= 4 ? count : count & ((1U << (8 * type.countBytes)) - 1);
}
// The cast cuts the count to 16 bits even for a type whose countBytes is larger.
std::uint16_t blocks16(const ChipTarget& chip, const ChipType& type) {
  return static_cast<std::uint16_t>(requestCount(chip, type));
}
std::uint8_t blocks8(const ChipTarget& chip, const ChipType& type) {
  return static_cast<std::uint8_t>(requestCount(chip, type));
}

}  // namespace

// Chooses the read by the type's family. The destination must hold every block asked for, which
// for a 24-family chip smaller than a block is one whole block, more than chipSize.
unsigned readChip(d2xx::Handle handle, const ChipTarget& chip, std::uint8_t* destination,
                  ProgressSink& progress) {
  const std::uint8_t at = chip.position;
  const ChipType& type = requestTypeFor(chip.chipType);
  switch (type.family) {
    case TypeFamily::Flash:
      return flashRead(handle, at, requestCount(chip, type), destination, progress);
    case TypeFamily::Eeprom24:
      return eeprom24Read(handle, at, chip.chipType, blocks16(chip, type), destination, progress);
    case TypeFamily::Eeprom25:
      return eeprom25Read(handle, at, chip.chipType, blocks16(chip, type), destination, progress);
    case TypeFamily::Eeprom93:
      return eeprom93Read(handle, at, chip.chipType, blocks8(chip, type), destination, progress);
  }
  // Reached when the family matches none of the cases: nothing was sent, and the result is
  // nonzero.
  return 1;
}

unsigned programChip(d2xx::Handle handle, const ChipTarget& chip, const std::uint8_t* source,
                     ProgressSink& progress) {
  const std::uint8_t at = chip.position;
  const ChipType& type = requestTypeFor(chip.chipType);
  switch (type.family) {
    case TypeFamily::Flash:
      // The type's own program command decides between the two flash routines; only the other one
      // is also given the chip type code.
      if (type.programCommand != kCmdFlashProgram) {
        return flashProgramSst(handle, at, chip.chipType, requestCount(chip, type), source,
                               progress);
      }
      return flashProgram(handle, at, requestCount(chip, type), source, progress);
    case TypeFamily::Eeprom24:
      // The false is the fill flag: the bytes come from source.
      return eeprom24Write(handle, at, chip.chipType, false, blocks16(chip, type), source,
                           progress);
    case TypeFamily::Eeprom25:
      return eeprom25Write(handle, at, chip.chipType, false, blocks16(chip, type), source,
                           progress);
    case TypeFamily::Eeprom93:
      return eeprom93Write(handle, at, chip.chipType, blocks8(chip, type), source, progress);
  }
  return 1;
}

// Only the flash and 93 families go through an erase routine. The 24 and 25 families are erased by
// a write with the fill flag set and no source, so their results are upload codes.
unsigned eraseChip(d2xx::Handle handle, const ChipTarget& chip, ProgressSink& progress) {
  const std::uint8_t at = chip.position;
  const ChipType& type = requestTypeFor(chip.chipType);
  switch (type.family) {
    case TypeFamily::Flash:
      // The only use of chipParam and eraseLimit; the other families ignore both.
      return flashErase(handle, at, chip.chipType, chip.chipParam, chip.eraseLimit, progress);
    case TypeFamily::Eeprom24:
      return eeprom24Write(handle, at, chip.chipType, true, blocks16(chip, type), nullptr,
                           progress);
    case TypeFamily::Eeprom25:
      return eeprom25Write(handle, at, chip.chipType, true, blocks16(chip, type), nullptr,
                           progress);
    case TypeFamily::Eeprom93:
      return eeprom93Erase(handle, at, chip.chipType, blocks8(chip, type), progress);
  }
  return 1;
}

}  // namespace chipbench
