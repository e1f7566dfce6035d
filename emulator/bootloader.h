// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's resident boot loader, as fwloader talks to it: single command letters, the
// acknowledge "o", an application flash of 0x3C00 bytes in 128-byte pages.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "emulator/config.h"
#include "emulator/device.h"

namespace emu {

inline constexpr std::size_t kBootFlashSize = 0x3C00;
inline constexpr std::size_t kBootPageSize = 128;
inline constexpr std::size_t kBootGreetingLength = 30;

// The verification byte, by a rule of ours (the real boot loader's rule is not known): the
// 8-bit sum of the whole application flash, erased bytes counting as 0xFF.
[[nodiscard]] std::uint8_t bootVerificationByte(std::span<const std::uint8_t> flash);

class Bootloader final : public Device {
 public:
  explicit Bootloader(const Config& config);

  void receive(std::span<const std::uint8_t> bytes) override;
  void resetDevice() override { abandonCommand(); }
  void cyclePort() override { abandonCommand(); }
  [[nodiscard]] bool acceptsWrite(std::span<const std::uint8_t> bytes) override;

  [[nodiscard]] const std::vector<std::uint8_t>& flash() const { return flash_; }
  [[nodiscard]] std::uint32_t packetsAccepted() const { return packetsAccepted_; }
  [[nodiscard]] bool hasLeft() const { return state_ == State::Left; }

 private:
  // Command waits for a command letter; the others collect the rest of a command.
  enum class State { Command, ProgramTarget, ProgramHeader, ProgramData, VerifyTarget, Left };

  // A half-received command is dropped; after the leave command nothing comes back.
  void abandonCommand();
  void command(std::uint8_t byte);
  void programByte(std::uint8_t byte);
  void finishPacket();
  [[nodiscard]] bool packetFits() const;

  Config config_;
  std::vector<std::uint8_t> flash_;
  State state_ = State::Command;
  std::vector<std::uint8_t> packet_;  // word count, address high, address low, data
  std::size_t dataLength_ = 0;
  std::uint32_t packetsReceived_ = 0;
  std::uint32_t packetsAccepted_ = 0;
  std::uint32_t greetings_ = 0;
};

[[nodiscard]] std::unique_ptr<Device> makeBootloader(const Config& config);

}  // namespace emu
