// SPDX-License-Identifier: GPL-3.0-or-later
// Requests sent straight to an emulated programmer, and its replies taken whole, for the tests
// that drive one without a link.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "chipbench/chip_types/chip_types.h"
#include "emulator/chip_models.h"
#include "emulator/config.h"
#include "emulator/programmer.h"
#include "tests/support/request_bytes.h"

namespace emu {

using Bytes = std::vector<std::uint8_t>;

// The trailer of a read or a write of `bytes`: 256-byte pages for a flash chip, 128-byte
// blocks for an EEPROM.
inline Bytes SizeTrailer(std::uint8_t type, std::uint32_t bytes) {
  if (!chipbench::isFlashType(type)) {
    const std::uint32_t blocks = bytes / 128;
    return {static_cast<std::uint8_t>(blocks), static_cast<std::uint8_t>(blocks >> 8)};
  }
  const std::uint32_t pages = bytes / 256;
  return {static_cast<std::uint8_t>(pages), static_cast<std::uint8_t>(pages >> 8),
          static_cast<std::uint8_t>(pages >> 16), 0};
}

// A programmer as a MORVA_EMULATOR setting describes it.
inline std::unique_ptr<Programmer> MakeProgrammer(const std::string& setting) {
  std::string error;
  const std::optional<Config> config = parseConfig(setting, error);
  if (!config) throw std::invalid_argument(setting + ": " + error);
  const std::optional<ChipModel> chip = chipFor(*config, error);
  if (!chip) throw std::invalid_argument(setting + ": " + error);
  return std::make_unique<Programmer>(*config, *chip);
}

inline Bytes Drained(Programmer& programmer) {
  Bytes bytes(programmer.queued());
  bytes.resize(programmer.take(bytes.data(), bytes.size()));
  return bytes;
}

// The reply to one read of `bytes` from the chip's start, with the chip's own read command.
inline Bytes ReadOnce(Programmer& programmer, std::uint32_t bytes) {
  const chipbench::ChipType* type = chipbench::findChipType(programmer.chip().type);
  std::ignore = Drained(programmer);
  programmer.receive(
      testsupport::requestBytes(type->readCommand, SizeTrailer(programmer.chip().type, bytes)));
  return Drained(programmer);
}

}  // namespace emu
