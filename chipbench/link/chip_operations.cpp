// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/link/chip_operations.h"

#include "chipbench/link/eeprom_operations.h"
#include "chipbench/link/flash_operations.h"

namespace chipbench {
namespace {

enum class Family { Flash, Eeprom24, Eeprom25, Eeprom93 };

Family familyOf(std::uint8_t chipType) {
  if (chipType >= 10 && chipType <= 12) return Family::Eeprom24;
  if (chipType >= 20 && chipType <= 23) return Family::Eeprom25;
  if (chipType >= 30 && chipType <= 37) return Family::Eeprom93;
  return Family::Flash;
}

std::uint32_t pages(const ChipTarget& chip) {
  return chip.chipSize / kFlashPage;
}
// The requests carry the block count in 16 bits, or in 8 bits for the 93Cxx.
std::uint16_t blocks16(const ChipTarget& chip) {
  return static_cast<std::uint16_t>(chip.chipSize / kEepromBlock);
}
std::uint8_t blocks8(const ChipTarget& chip) {
  return static_cast<std::uint8_t>(chip.chipSize / kEepromBlock);
}

}  // namespace

unsigned readChip(d2xx::Handle handle, const ChipTarget& chip, std::uint8_t* destination,
                  ProgressSink& progress) {
  const std::uint8_t at = chip.position;
  switch (familyOf(chip.chipType)) {
    case Family::Flash:
      return flashRead(handle, at, pages(chip), destination, progress);
    case Family::Eeprom24:
      return eeprom24Read(handle, at, chip.chipType, blocks16(chip), destination, progress);
    case Family::Eeprom25:
      return eeprom25Read(handle, at, chip.chipType, blocks16(chip), destination, progress);
    case Family::Eeprom93:
      return eeprom93Read(handle, at, chip.chipType, blocks8(chip), destination, progress);
  }
  return 1;
}

unsigned programChip(d2xx::Handle handle, const ChipTarget& chip, const std::uint8_t* source,
                     ProgressSink& progress) {
  const std::uint8_t at = chip.position;
  switch (familyOf(chip.chipType)) {
    case Family::Flash:
      if (chip.chipType == 5 || chip.chipType == 6) {
        return flashProgramSst(handle, at, chip.chipType, pages(chip), source, progress);
      }
      return flashProgram(handle, at, pages(chip), source, progress);
    case Family::Eeprom24:
      return eeprom24Write(handle, at, chip.chipType, false, blocks16(chip), source, progress);
    case Family::Eeprom25:
      return eeprom25Write(handle, at, chip.chipType, false, blocks16(chip), source, progress);
    case Family::Eeprom93:
      return eeprom93Write(handle, at, chip.chipType, blocks8(chip), source, progress);
  }
  return 1;
}

unsigned eraseChip(d2xx::Handle handle, const ChipTarget& chip, ProgressSink& progress) {
  const std::uint8_t at = chip.position;
  switch (familyOf(chip.chipType)) {
    case Family::Flash:
      return flashErase(handle, at, chip.chipType, chip.chipParam, chip.eraseLimit, progress);
    case Family::Eeprom24:
      return eeprom24Write(handle, at, chip.chipType, true, blocks16(chip), nullptr, progress);
    case Family::Eeprom25:
      return eeprom25Write(handle, at, chip.chipType, true, blocks16(chip), nullptr, progress);
    case Family::Eeprom93:
      return eeprom93Erase(handle, at, chip.chipType, blocks8(chip), progress);
  }
  return 1;
}

}  // namespace chipbench
