// The programmer's side of the framed request protocol, with one chip in its socket.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "emulator/config.h"
#include "emulator/device.h"
#include "emulator/link_time.h"

namespace emu {

// The programmer's own work, when the link is modelled in time. Programming a 256-byte flash
// page takes 0.7 ms, as is typical of serial flash.
inline constexpr Time kPageProgramTime = std::chrono::microseconds(700);
// A 128-byte EEPROM block takes one write cycle of 5 ms, the usual maximum.
inline constexpr Time kEepromBlockTime = std::chrono::milliseconds(5);
// One tick of a flash erase: a W25Q64's 800 ticks make a 16 s chip erase.
inline constexpr Time kEraseTickTime = std::chrono::milliseconds(20);

// The chip the emulated programmer holds.
struct ChipModel {
  std::uint32_t size = 0;
  std::uint8_t type = 0;
  std::uint32_t jedecId = 0;
  std::uint16_t shortId = 0;
};

// A request as the programmer decoded it.
struct Request {
  std::uint8_t command = 0;
  std::uint8_t argument = 0;
  std::vector<std::uint8_t> frame;  // the bytes of the frame as sent, escapes included
  std::vector<std::uint8_t> trailer;
};

class Programmer final : public Device {
 public:
  Programmer(const Config& config, ChipModel chip);

  void receive(std::span<const std::uint8_t> bytes) override;
  void purge() override;

  [[nodiscard]] std::vector<std::uint8_t>& memory() { return memory_; }
  [[nodiscard]] const ChipModel& chip() const { return chip_; }
  [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }

 private:
  enum class State { Idle, Body, End, Trailer, Upload, Ignore };

  void acceptByte(std::uint8_t byte);
  void startFrame();
  void frameComplete();
  void execute();
  void storeBlock();
  void queueReply(std::span<const std::uint8_t> reply);
  bool queueBlockReply();
  void queueFinal();
  void download(std::uint64_t requested);
  void beginUpload(std::uint64_t requested, std::uint32_t block, Time blockTime);
  void eraseFlash(std::uint16_t ticks);
  void eraseCounted(std::uint32_t blocks);
  [[nodiscard]] bool chipPresent() const;
  [[nodiscard]] bool commandFitsChip() const;
  // Work that takes time only when the link is modelled.
  void spend(Time duration);

  Config config_;
  ChipModel chip_;
  std::vector<std::uint8_t> memory_;
  std::vector<Request> requests_;

  State state_ = State::Idle;
  Request current_;
  std::uint8_t body_[3]{};
  int bodyCount_ = 0;
  bool escaped_ = false;
  std::size_t trailerLength_ = 0;
  std::uint32_t requestNumber_ = 0;

  std::vector<std::uint8_t> block_;
  std::uint32_t blockSize_ = 0;
  std::uint32_t uploadTotal_ = 0;
  std::uint32_t uploadReceived_ = 0;
  std::uint32_t blockNumber_ = 0;
  Time blockTime_{};
  std::uint32_t writeRequests_ = 0;
  std::optional<std::uint32_t> corruptAddress_;  // of the write request under way
};

}  // namespace emu
