// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's command table: which commands fit the chip in the socket, and what each does.
#include <algorithm>
#include <array>

#include "emulator/programmer.h"

namespace emu {
namespace {

constexpr std::uint32_t kFlashBlock = kFlashBlockSize;
constexpr std::uint32_t kFlashPage = kFlashPageSize;
constexpr std::uint32_t kEepromBlock = kEepromBlockSize;

std::uint16_t le16(const std::vector<std::uint8_t>& t) {
  return static_cast<std::uint16_t>(t[0] | t[1] << 8);
}

std::uint32_t le32(const std::vector<std::uint8_t>& t) {
  return static_cast<std::uint32_t>(t[0] | t[1] << 8 | t[2] << 16) | std::uint32_t{t[3]} << 24;
}

}  // namespace

// A command fits the chip whose type has it as its read, program or erase command; a 93Cxx
// request must also name the address bits that type is driven with. The host reads the same
// table, so a wrong row is caught by the link tests, which spell out every type's wire bytes.
bool Programmer::commandFitsChip() const {
  const chipbench::ChipType* type = chipbench::findChipType(chip_.type);
  if (type == nullptr) return false;
  const std::uint8_t command = current_.command;
  if (command != type->readCommand && command != type->programCommand &&
      command != type->eraseCommand) {
    return false;
  }
  return type->family != chipbench::TypeFamily::Eeprom93 ||
         current_.trailer[0] == type->addressBits;
}

void Programmer::execute() {
  requestNumber_++;
  requests_.push_back(current_);
  state_ = State::Idle;
  if (config_.faultAt("silent", requestNumber_) != nullptr) {
    return;  // the request is dropped unanswered
  }
  const std::uint8_t command = current_.command;
  const auto& trailer = current_.trailer;
  if (command == chipbench::kCmdIdentity) {
    std::array<std::uint8_t, 16> reply{};
    const std::string text = "Morva-7259 fw" + config_.firmware;
    std::copy(text.begin(), text.end(), reply.begin());
    if (const Fault* wrong = config_.faultAt("ident", requestNumber_)) {
      std::copy(wrong->text.begin(), wrong->text.end(), reply.begin());
    }
    queueReply(reply);
    return;
  }
  if (command == chipbench::kCmdSupply) {
    // 300 and below reads as a 5 V setting.
    const std::array<std::uint8_t, 4> reply{
        '0', '1', '2', static_cast<std::uint8_t>(config_.fiveVolt ? 'C' : 'D')};
    queueReply(reply);
    return;
  }
  if (command == chipbench::kCmdJedecId || command == chipbench::kCmdShortId) {
    chipsOnIdRequest();
    const bool jedec = command == chipbench::kCmdJedecId;
    const bool known = chipPresent() && (jedec ? chip_.jedecId : chip_.shortId) != 0;
    if (jedec) {
      std::uint32_t id = known ? chip_.jedecId : 0xFFFFFF;
      if (chipPresent() && config_.jedec) id = *config_.jedec;
      if (const Fault* wrong = wrongId(); wrong != nullptr && chipPresent()) {
        id = std::uint32_t{wrong->bytes[0]} << 16 | std::uint32_t{wrong->bytes[1]} << 8 |
             wrong->bytes[2];
      }
      const std::array<std::uint8_t, 3> reply{static_cast<std::uint8_t>(id >> 16),
                                              static_cast<std::uint8_t>(id >> 8),
                                              static_cast<std::uint8_t>(id)};
      queueReply(reply);
    } else {
      const std::uint16_t id = known ? chip_.shortId : 0xFFFF;
      const std::array<std::uint8_t, 2> reply{static_cast<std::uint8_t>(id >> 8),
                                              static_cast<std::uint8_t>(id)};
      queueReply(reply);
    }
    return;
  }
  if (const chipbench::ChipType* type = chipbench::findChipType(chip_.type);
      type != nullptr && (command == type->programCommand || command == type->eraseCommand)) {
    chipsOnWriteRequest();
  }
  if (chipPresent() && !commandFitsChip()) {
    return;  // a command for another kind of chip is never answered
  }
  switch (command) {
    case chipbench::kCmdFlashRead:
      download(std::uint64_t{le32(trailer)} * 256);
      return;
    case chipbench::kCmdFlashErase:
    case chipbench::kCmdFlashEraseAt25f:
    case chipbench::kCmdFlashEraseSstA:
    case chipbench::kCmdFlashEraseSstB:
      eraseFlash(le16(trailer));
      return;
    case chipbench::kCmdFlashProgram:
    case chipbench::kCmdFlashProgramSstA:
    case chipbench::kCmdFlashProgramSstB:
      beginUpload(std::uint64_t{le32(trailer)} * kFlashPage, kFlashBlock, kPageProgram,
                  kFlashBlock / kFlashPage);
      return;
    case chipbench::kCmd24Read:
    case chipbench::kCmd24Read24C32:
    case chipbench::kCmd25Read25010:
    case chipbench::kCmd25Read: {
      // The 24C00 is read with a count of 0 and still sends one block.
      const std::uint16_t blocks = le16(trailer);
      download(blocks == 0 && command == chipbench::kCmd24Read ? 128 : blocks * 128U);
      return;
    }
    case chipbench::kCmd93Read8:
    case chipbench::kCmd93Read16:
      download(trailer[1] * 128U);
      return;
    case chipbench::kCmd93Erase8:
    case chipbench::kCmd93Erase16:
      eraseCounted(trailer[1]);
      return;
    case chipbench::kCmd93Write8:
    case chipbench::kCmd93Write16:
      beginUpload(trailer[1] * kEepromBlock, kEepromBlock, kEepromCycle, 1);
      return;
    default:  // the 24Cxx and 25xxx writes
      beginUpload(le16(trailer) * kEepromBlock, kEepromBlock, kEepromCycle, 1);
      return;
  }
}

}  // namespace emu
