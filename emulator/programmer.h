// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's side of the framed request protocol, with one chip in its socket.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "chipbench/chip_types/chip_types.h"
#include "emulator/chip_memory.h"
#include "emulator/config.h"
#include "emulator/device.h"
#include "emulator/link_time.h"
#include "emulator/read_pass.h"

namespace emu {

// The programmer's own work, when the link is modelled in time. Programming a 256-byte flash
// page takes 0.7 ms, as is typical of serial flash.
inline constexpr Time kPageProgramTime = std::chrono::microseconds(700);
// A 128-byte EEPROM block takes one write cycle of 5 ms, the usual maximum.
inline constexpr Time kEepromBlockTime = std::chrono::milliseconds(5);
// One tick of a flash erase: a W25Q64's 800 ticks make a 16 s chip erase.
inline constexpr Time kEraseTickTime = std::chrono::milliseconds(20);

// With a jitter seed each piece of work takes a time drawn evenly from a range instead, within
// the datasheets' bounds: a W25Q64 page program is typically 0.4 to 0.7 ms (at most 3 ms); an
// EEPROM write cycle at most 5 ms, typically 3 ms or more; the erase ticks spread by a fifth
// either way, as a W25Q64's chip erase is typically 20 s and may take far longer.
struct WorkTime {
  Time fixed;
  Time low;
  Time high;
};
inline constexpr WorkTime kPageProgram{kPageProgramTime, std::chrono::microseconds(400),
                                       std::chrono::microseconds(700)};
inline constexpr WorkTime kEepromCycle{kEepromBlockTime, std::chrono::milliseconds(3),
                                       std::chrono::milliseconds(5)};
inline constexpr WorkTime kEraseTick{kEraseTickTime, std::chrono::milliseconds(16),
                                     std::chrono::milliseconds(24)};

// Uploads come in blocks; a flash block is programmed page by page.
inline constexpr std::uint32_t kFlashBlockSize = 512;
inline constexpr std::uint32_t kFlashPageSize = 256;
inline constexpr std::uint32_t kEepromBlockSize = 128;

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
  // With an `image` file the chip's bytes come from it; throws std::invalid_argument when it
  // cannot be loaded. `place` counts the programmers on the bus from 1; with `chips` each
  // chip's image is kept under it.
  Programmer(const Config& config, ChipModel chip, std::uint32_t place = 1);
  // Writes changes not yet in the image file, as of an upload the host left unfinished.
  ~Programmer() override;
  Programmer(const Programmer&) = delete;
  Programmer& operator=(const Programmer&) = delete;

  void receive(std::span<const std::uint8_t> bytes) override;
  // `cut-upload`: the Nth write of block data gets its first packets through, then fails.
  [[nodiscard]] std::optional<std::size_t> cutsWrite(std::size_t length) override;

  // The chip's bytes, made from its fill on the first call if nothing changed them yet.
  [[nodiscard]] std::vector<std::uint8_t>& memory() { return changingMemory().bytes(); }
  [[nodiscard]] const ChipModel& chip() const { return chip_; }
  [[nodiscard]] const std::vector<Request>& requests() const { return requests_; }
  // Every bit the `flaky` reads flipped in what they sent, read after read.
  [[nodiscard]] const std::vector<BitFlip>& flips() const { return flips_; }
  // The chip reads served so far.
  [[nodiscard]] std::uint32_t readPasses() const { return readPasses_; }
  // The chip in the socket, counted from 1 (with `chips`, the chips that came so far).
  [[nodiscard]] std::uint32_t chipNumber() const { return chipNumber_; }
  // The file that keeps a chip's bytes: `image`, or with `chips` one file per chip in it.
  [[nodiscard]] std::string imagePath(std::uint32_t chipNumber) const;
  // Between the request of an upload and its last byte: whatever comes is block data.
  [[nodiscard]] bool awaitingUpload() const { return state_ == State::Upload; }

 private:
  enum class State { Idle, Body, End, Trailer, Upload };

  void acceptByte(std::uint8_t byte);
  void startFrame();
  void frameComplete();
  void execute();
  void storeBlock();
  void queueReply(std::span<const std::uint8_t> reply);
  bool queueBlockReply();
  void queueFinal();
  void download(std::uint64_t requested);
  // The chip's bytes from `address` on, wrapping past its end as the chips do, changed as
  // `pass` says.
  void queueChip(std::uint32_t address, std::uint32_t count,
                 std::shared_ptr<const ReadPass> pass = nullptr);
  // A new read of `length` bytes: its flips and slip, noted for the trace; nothing when it
  // sends the chip as it is.
  std::shared_ptr<const ReadPass> startReadPass(std::uint32_t length);
  // The chip, about to change: a stream still pending keeps the bytes it was asked for.
  ChipMemory& changingMemory();
  // After a program or an erase: the chip's bytes go to the image file, if there is one.
  void keepImage();
  // Each block takes `units` pieces of `work`.
  void beginUpload(std::uint64_t requested, std::uint32_t block, const WorkTime& work,
                   std::uint32_t units);
  void eraseFlash(std::uint16_t ticks);
  // Ticks for `duration`, then the erase's "OK".
  void tickUntilErased(std::uint32_t ticks);
  // Still busy with a command of an earlier process.
  void resumeStaleWork();
  void eraseCounted(std::uint32_t blocks);
  [[nodiscard]] bool chipPresent() const;
  // With `chips`: an ID request may find the chip gone after its program, the socket empty,
  // or the next chip in it.
  void chipsOnIdRequest();
  // With `chips`: a write to a programmed chip, or to an empty socket, finds the next chip.
  void chipsOnWriteRequest();
  void removeChip();
  void insertNextChip();
  // The ID the chip answers instead of its own, when `wrongid` hits it.
  [[nodiscard]] const Fault* wrongId() const;
  [[nodiscard]] bool isFlashChip() const { return chipbench::isFlashType(chip_.type); }
  [[nodiscard]] bool commandFitsChip() const;
  // Work that takes time only when the link is modelled.
  void spend(const WorkTime& work, std::uint32_t units = 1);

  Config config_;
  ChipModel chip_;
  ChipMemory memory_;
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
  const WorkTime* blockWork_ = &kEepromCycle;
  std::uint32_t blockUnits_ = 1;
  std::optional<std::mt19937_64> jitter_;
  std::uint32_t writeRequests_ = 0;
  std::uint32_t uploadWrites_ = 0;  // host writes that came while block data was awaited
  std::optional<std::uint32_t> corruptAddress_;  // of the write request under way

  std::uint32_t readPasses_ = 0;
  std::mt19937_64 flipRandom_;
  std::vector<BitFlip> flips_;
  bool unsaved_ = false;  // changed since the image file was written

  std::uint32_t place_ = 1;
  std::uint32_t chipNumber_ = 1;
  bool inSocket_ = true;
  bool programmed_ = false;      // a write request on this chip ended with its "OK"
  std::uint32_t emptyLeft_ = 0;  // ID requests still to find the socket empty
  std::uint32_t idsAnswered_ = 0;
};

}  // namespace emu
