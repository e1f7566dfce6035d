// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/bootloader.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace emu {
namespace {

constexpr std::uint8_t kAck = 'o';
constexpr std::uint8_t kFlashTarget = 'f';
constexpr std::size_t kPacketHeader = 3;  // word count, address high, address low
// No lower-case "o" in it, so that a greeting longer than what is read never passes for an
// acknowledge.
constexpr std::string_view kGreetingText = "MORVA-7259 BOOT LOADER 1.0 OK\r";

}  // namespace

std::uint8_t bootVerificationByte(std::span<const std::uint8_t> flash) {
  return static_cast<std::uint8_t>(std::accumulate(flash.begin(), flash.end(), 0U));
}

Bootloader::Bootloader(const Config& config) : config_(config), flash_(kBootFlashSize) {
  // Some earlier firmware, so that a flash that was not erased shows.
  fillBytes(Fill::Pattern, 0, flash_);
}

void Bootloader::abandonCommand() {
  if (state_ != State::Left) state_ = State::Command;
}

bool Bootloader::acceptsWrite(std::span<const std::uint8_t> bytes) {
  const bool leave = state_ == State::Command && bytes.size() == 1 && bytes[0] == 'q';
  return !(leave && config_.fault("leavefail") != nullptr);
}

void Bootloader::receive(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t byte : bytes) {
    switch (state_) {
      case State::Command:
        command(byte);
        break;
      case State::ProgramTarget:
        state_ = State::Command;
        if (byte == kFlashTarget) {
          packet_.clear();
          state_ = State::ProgramHeader;
        } else {
          command(byte);
        }
        break;
      case State::ProgramHeader:
      case State::ProgramData:
        programByte(byte);
        break;
      case State::VerifyTarget:
        state_ = State::Command;
        if (byte == kFlashTarget) {
          const Fault* wrong = config_.fault("verifybyte");
          queue(wrong != nullptr && !wrong->bytes.empty() ? wrong->bytes[0]
                                                          : bootVerificationByte(flash_));
        } else {
          command(byte);
        }
        break;
      case State::Left:
        break;  // the application runs now and does not speak this protocol
    }
  }
}

void Bootloader::command(std::uint8_t byte) {
  switch (byte) {
    case 'b': {
      ++greetings_;
      const Fault* fault = config_.faultAt("greeting", greetings_);
      const std::size_t length = fault != nullptr ? fault->number : kBootGreetingLength;
      std::vector<std::uint8_t> greeting(length);
      for (std::size_t i = 0; i < length; ++i) {
        greeting[i] = static_cast<std::uint8_t>(kGreetingText[i % kGreetingText.size()]);
      }
      queue(greeting);
      break;
    }
    case 'e':
      std::fill(flash_.begin(), flash_.end(), std::uint8_t{0xFF});
      queue(kAck);
      break;
    case 'w':
      state_ = State::ProgramTarget;
      break;
    case 't':
      state_ = State::VerifyTarget;
      break;
    case 'q':
      state_ = State::Left;
      break;
    default:
      break;  // unknown commands are ignored
  }
}

void Bootloader::programByte(std::uint8_t byte) {
  packet_.push_back(byte);
  if (state_ == State::ProgramHeader) {
    if (packet_.size() < kPacketHeader) return;
    dataLength_ = std::size_t{packet_[0]} * 2;
    state_ = State::ProgramData;
  }
  if (packet_.size() == kPacketHeader + dataLength_) finishPacket();
}

bool Bootloader::packetFits() const {
  const std::size_t address = packet_[1] * 256U + packet_[2];
  if (dataLength_ == 0) return address < kBootFlashSize;
  const std::size_t last = address + dataLength_ - 1;
  return last < kBootFlashSize && address / kBootPageSize == last / kBootPageSize;
}

void Bootloader::finishPacket() {
  state_ = State::Command;
  ++packetsReceived_;
  const Fault* stop = config_.fault("ackstop");
  if (stop != nullptr && packetsReceived_ > stop->number) return;
  if (!packetFits()) return;  // refused: nothing written, no acknowledge
  const std::size_t address = packet_[1] * 256U + packet_[2];
  // Programming only clears bits; only an erase sets them again.
  for (std::size_t i = 0; i < dataLength_; ++i) {
    flash_[address + i] &= packet_[kPacketHeader + i];
  }
  ++packetsAccepted_;
  queue(kAck);
}

std::unique_ptr<Device> makeBootloader(const Config& config) {
  return std::make_unique<Bootloader>(config);
}

}  // namespace emu
