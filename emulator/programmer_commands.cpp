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

// The programmer's own table of 93Cxx address bits, kept apart from the host's so that a
// wrong host value shows as an unanswered request.
std::uint8_t addressBits93(std::uint8_t type) {
  switch (type) {
    case 30:
      return 7;
    case 31:
      return 9;
    case 32:
      return 11;
    case 35:
      return 6;
    case 36:
      return 8;
    case 37:
      return 10;
    default:
      return 0;
  }
}

std::uint16_t le16(const std::vector<std::uint8_t>& t) {
  return static_cast<std::uint16_t>(t[0] | t[1] << 8);
}

std::uint32_t le32(const std::vector<std::uint8_t>& t) {
  return static_cast<std::uint32_t>(t[0] | t[1] << 8 | t[2] << 16) | std::uint32_t{t[3]} << 24;
}

}  // namespace

bool Programmer::commandFitsChip() const {
  const std::uint8_t type = chip_.type;
  switch (current_.command) {
    case 0x05:
      return type >= 3 && type <= 6;
    case 0x07:
      return type == 4;
    case 0x08:
      return type == 3;
    case 0x09:
      return type == 5;
    case 0x0A:
      return type == 6;
    case 0x0B:
      return type == 3 || type == 4;
    case 0x0C:
      return type == 5;
    case 0x0D:
      return type == 6;
    case 0x0E:
      return type == 10 || type == 11;
    case 0x0F:
      return type == 12;
    case 0x10:
      return type == 10;
    case 0x11:
      return type == 11;
    case 0x12:
      return type == 12;
    case 0x13:
    case 0x14:
    case 0x15:
      return type >= 30 && type <= 32 && current_.trailer[0] == addressBits93(type);
    case 0x16:
    case 0x17:
    case 0x18:
      return type >= 35 && type <= 37 && current_.trailer[0] == addressBits93(type);
    case 0x19:
      return type == 20;
    case 0x1A:
      return type >= 21 && type <= 23;
    case 0x1B:
      return type == 20;
    case 0x1C:
      return type == 21;
    case 0x1D:
      return type == 22;
    case 0x1E:
      return type == 23;
    default:
      return true;
  }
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
  if (command == 0x01) {
    std::array<std::uint8_t, 16> reply{};
    const std::string text = "Morva-7259 fw" + config_.firmware;
    std::copy(text.begin(), text.end(), reply.begin());
    if (const Fault* wrong = config_.faultAt("ident", requestNumber_)) {
      std::copy(wrong->text.begin(), wrong->text.end(), reply.begin());
    }
    queueReply(reply);
    return;
  }
  if (command == 0x02) {
    // 300 and below reads as a 5 V setting.
    const std::array<std::uint8_t, 4> reply{
        '0', '1', '2', static_cast<std::uint8_t>(config_.fiveVolt ? 'C' : 'D')};
    queueReply(reply);
    return;
  }
  if (command == 0x03 || command == 0x04) {
    const bool known = chipPresent() && (command == 0x03 ? chip_.jedecId : chip_.shortId) != 0;
    if (command == 0x03) {
      const std::uint32_t id = known ? chip_.jedecId : 0xFFFFFF;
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
  if (chipPresent() && !commandFitsChip()) {
    return;  // a command for another kind of chip is never answered
  }
  switch (command) {
    case 0x05:
      download(std::uint64_t{le32(trailer)} * 256);
      return;
    case 0x07:
    case 0x08:
    case 0x09:
    case 0x0A:
      eraseFlash(le16(trailer));
      return;
    case 0x0B:
    case 0x0C:
    case 0x0D:
      beginUpload(std::uint64_t{le32(trailer)} * kFlashPage, kFlashBlock, kPageProgram,
                  kFlashBlock / kFlashPage);
      return;
    case 0x0E:
    case 0x0F:
    case 0x19:
    case 0x1A: {
      // The 24C00 is read with a count of 0 and still sends one block.
      const std::uint16_t blocks = le16(trailer);
      download(blocks == 0 && command == 0x0E ? 128 : blocks * 128U);
      return;
    }
    case 0x13:
    case 0x16:
      download(trailer[1] * 128U);
      return;
    case 0x14:
    case 0x17:
      eraseCounted(trailer[1]);
      return;
    case 0x15:
    case 0x18:
      beginUpload(trailer[1] * kEepromBlock, kEepromBlock, kEepromCycle, 1);
      return;
    default:  // 0x10 to 0x12, 0x1B to 0x1E
      beginUpload(le16(trailer) * kEepromBlock, kEepromBlock, kEepromCycle, 1);
      return;
  }
}

}  // namespace emu
