// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's streams: a chip image sent to the host, blocks taken in and programmed, and
// the erase with its ticks.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>
#include <string>

#include "chipbench/catalogue/catalogue.h"
#include "emulator/chip_image_file.h"
#include "emulator/programmer.h"

namespace emu {
namespace {

// Twice the largest chip: more than any sound write request asks for.
constexpr std::uint64_t kMaxTransfer = 32 * 1024 * 1024;

constexpr std::array<std::uint8_t, 2> kOk{'O', 'K'};
constexpr std::array<std::uint8_t, 2> kEr{'E', 'R'};
constexpr std::array<std::uint8_t, 2> kTick{'C', 'L'};
// Passes both the EEPROM and the flash acceptance rule of the host.
constexpr std::array<std::uint8_t, 2> kBlockAccepted{'N', 'X'};

std::string formatted(const char* format, auto... values) {
  char line[96];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

}  // namespace

void Programmer::download(std::uint64_t requested) {
  // The programmer itself would stream forever; the emulator refuses what no chip holds, and
  // drops a request whose answer no longer fits, as a full buffer would.
  static const std::uint32_t largestChip = chipbench::maxChipSize();
  if (requested > largestChip || requested > room()) return;
  auto total = static_cast<std::uint32_t>(requested);
  if (config_.faultAt("short", requestNumber_) != nullptr && total > 0) total--;
  if (!chipPresent() || memory_.size() == 0) {
    queueStream(total, [](std::size_t /*offset*/, std::span<std::uint8_t> out) {
      std::fill(out.begin(), out.end(), std::uint8_t{0xFF});
    });
    return;
  }
  queueChip(0, total, startReadPass(total));
}

void Programmer::queueChip(std::uint32_t address, std::uint32_t count,
                           std::shared_ptr<const ReadPass> pass) {
  // Read from the chip as the host takes them; a change to the chip settles the stream first.
  queueStream(count, [this, address, pass](std::size_t offset, std::span<std::uint8_t> out) {
    for (std::size_t done = 0; done < out.size();) {
      const auto at = static_cast<std::uint32_t>((address + offset + done) % chip_.size);
      const std::size_t run = std::min<std::size_t>(out.size() - done, chip_.size - at);
      memory_.read(at, out.subspan(done, run));
      done += run;
    }
    if (pass) pass->apply(offset, out);
  });
}

std::shared_ptr<const ReadPass> Programmer::startReadPass(std::uint32_t length) {
  const std::uint32_t number = ++readPasses_;
  auto pass = std::make_shared<ReadPass>();
  // The clip held for the first read only.
  if (config_.slip && number > 1 && *config_.slip < length) {
    pass->slipFrom = config_.slip;
    note(formatted("slip pass=%u from=0x%08X", number, *config_.slip));
  }
  if (config_.flaky != 0) pass->flips = drawFlips(flipRandom_, number, config_.flaky, length);
  for (const BitFlip& flip : pass->flips) {
    std::uint8_t sent = 0xFF;
    if (!pass->slipFrom || flip.address < *pass->slipFrom) {
      memory_.read(flip.address % chip_.size, std::span(&sent, 1));
    }
    note(formatted("flip pass=%u address=0x%08X bit=%d old=%02X new=%02X", number, flip.address,
                   std::countr_zero(flip.mask), unsigned{sent}, unsigned{sent} ^ flip.mask));
    flips_.push_back(flip);
  }
  if (!pass->slipFrom && pass->flips.empty()) return nullptr;
  return pass;
}

ChipMemory& Programmer::changingMemory() {
  settleStream();
  unsaved_ = true;
  return memory_;
}

void Programmer::keepImage() {
  if (config_.image.empty() || !unsaved_) return;
  unsaved_ = false;
  std::string error;
  if (!saveChipImage(imagePath(chipNumber_), memory_.bytes(), error)) {
    // The host's command went through on the chip; only the emulator's file is stale.
    std::fprintf(stderr, "MORVA_EMULATOR: %s\n", error.c_str());
    note("image not saved: " + error);
  }
}

std::optional<std::size_t> Programmer::cutsWrite(std::size_t length) {
  if (config_.cutUpload == 0 || state_ != State::Upload) return std::nullopt;
  if (++uploadWrites_ != config_.cutUpload) return std::nullopt;
  // Whole 64-byte packets, half of the transfer's, at least the first.
  constexpr std::size_t kPacket = 64;
  return std::min(length, std::max(kPacket, length / 2 / kPacket * kPacket));
}

void Programmer::beginUpload(std::uint64_t requested, std::uint32_t block, const WorkTime& work,
                             std::uint32_t units) {
  ++writeRequests_;
  // With `chips` the occurrence counts chips: each gets one program.
  const Fault* corrupt =
      config_.faultAt("corrupt", config_.chips != 0 ? chipNumber_ : writeRequests_);
  corruptAddress_ = corrupt != nullptr ? std::optional(corrupt->number) : std::nullopt;
  if (requested > kMaxTransfer) return;
  const auto total = static_cast<std::uint32_t>(requested);
  if (total == 0) {
    queueFinal();
    return;
  }
  state_ = State::Upload;
  uploadTotal_ = total;
  uploadReceived_ = 0;
  blockSize_ = block;
  blockWork_ = &work;
  blockUnits_ = units;
  blockNumber_ = 0;
  block_.clear();
}

void Programmer::storeBlock() {
  blockNumber_++;
  const bool present = chipPresent();
  if (present && uploadReceived_ < memory_.size()) {
    // Bytes past the end of the chip are dropped, so the 24C00 keeps its 16.
    std::vector<std::uint8_t>& chip = changingMemory().bytes();
    for (std::size_t i = 0; i < block_.size(); ++i) {
      const std::size_t address = uploadReceived_ + i;
      if (address >= chip.size()) break;
      chip[address] =
          address == corruptAddress_ ? static_cast<std::uint8_t>(~block_[i]) : block_[i];
    }
  }
  if (present) spend(*blockWork_, blockUnits_);
  uploadReceived_ += blockSize_;
  block_.clear();
  if (!present) {
    queue(kEr);
    state_ = State::Idle;
    return;
  }
  if (!queueBlockReply()) {
    state_ = State::Idle;
  } else if (uploadReceived_ >= uploadTotal_) {
    state_ = State::Idle;
    queueFinal();
    programmed_ = true;
  }
  if (state_ == State::Idle) keepImage();
}

bool Programmer::queueBlockReply() {
  if (const Fault* fault = config_.faultAt("blockreply", blockNumber_)) {
    queue(fault->bytes);
    // After its own "ER", or a reply cut short, the programmer gives up the command.
    const bool er = fault->bytes.size() == 2 && fault->bytes[0] == 'E' && fault->bytes[1] == 'R';
    return fault->bytes.size() == 2 && !er;
  }
  queue(kBlockAccepted);
  return true;
}

void Programmer::queueFinal() {
  if (const Fault* fault = config_.faultAt("final", requestNumber_)) {
    queue(fault->bytes);
    return;
  }
  queue(kOk);
}

void Programmer::eraseFlash(std::uint16_t ticks) {
  if (!chipPresent()) {
    queue(kEr);
    return;
  }
  // Dropped whole when its ticks no longer fit, so that a flood of requests costs no time.
  if (std::size_t{ticks} * kTick.size() + kOk.size() > room()) return;
  changingMemory().erase();
  keepImage();
  tickUntilErased(ticks);
}

void Programmer::tickUntilErased(std::uint32_t ticks) {
  const WorkTime tick = config_.tickMs ? WorkTime{std::chrono::milliseconds(*config_.tickMs),
                                                  std::chrono::milliseconds(*config_.tickMs),
                                                  std::chrono::milliseconds(*config_.tickMs)}
                                       : kEraseTick;
  for (std::uint32_t i = 0; i < ticks; ++i) {
    spend(tick);
    queue(kTick);
  }
  spend({std::chrono::milliseconds(config_.eraseTailMs),
         std::chrono::milliseconds(config_.eraseTailMs),
         std::chrono::milliseconds(config_.eraseTailMs)});
  queueFinal();
}

void Programmer::resumeStaleWork() {
  const std::uint32_t amount = config_.staleAmount;
  switch (config_.stale) {
    case StaleWork::None:
      return;
    case StaleWork::Read:
      // The tail of a read of the whole chip, repeated past its end as the chip wraps.
      if (memory_.size() != 0) queueChip(chip_.size - amount % chip_.size, amount);
      return;
    case StaleWork::Upload: {
      // The end of a whole-chip upload: what is awaited goes to the chip's last bytes.
      const std::uint32_t block = isFlashChip() ? kFlashBlockSize : kEepromBlockSize;
      const std::uint32_t awaited = std::min(amount, chip_.size);
      const std::uint32_t whole = (awaited + block - 1) / block * block;
      current_.argument = static_cast<std::uint8_t>(config_.socket);  // the request it came with
      state_ = State::Upload;
      uploadTotal_ = chip_.size;
      uploadReceived_ = chip_.size > whole ? chip_.size - whole : 0;
      blockSize_ = block;
      blockWork_ = isFlashChip() ? &kPageProgram : &kEepromCycle;
      blockUnits_ = isFlashChip() ? block / kFlashPageSize : 1;
      block_.resize(whole - awaited);
      memory_.read(uploadReceived_, block_);
      return;
    }
    case StaleWork::Erase: {
      const auto tick = std::chrono::milliseconds(config_.tickMs.value_or(20));
      changingMemory().erase();
      keepImage();
      tickUntilErased(static_cast<std::uint32_t>(std::chrono::milliseconds(amount) / tick));
      return;
    }
  }
}

void Programmer::eraseCounted(std::uint32_t blocks) {
  if (!chipPresent()) {
    queue(kEr);
    return;
  }
  changingMemory().erase();
  keepImage();
  for (blockNumber_ = 1; blockNumber_ <= blocks; ++blockNumber_) {
    spend(kEepromCycle);
    if (!queueBlockReply()) return;
  }
  queueFinal();
}

}  // namespace emu
