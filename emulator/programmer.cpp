// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's frame parsing: escapes, the CRC-8 and the raw trailers, then the reply queue
// and the work time it spends.
#include "emulator/programmer.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

#include "emulator/chip_image_file.h"

namespace emu {
namespace {

constexpr std::uint8_t kStart = 0x4D;
constexpr std::uint8_t kEnd = 0x16;
constexpr std::uint8_t kEscape = 0x6E;

// Computed bit by bit, apart from the host's table, so that a wrong table shows as a frame
// the programmer refuses.
std::uint8_t crc8Maxim(std::uint8_t crc, std::uint8_t byte) {
  crc ^= byte;
  for (int bit = 0; bit < 8; ++bit) {
    crc = (crc & 1U) != 0 ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C)
                          : static_cast<std::uint8_t>(crc >> 1);
  }
  return crc;
}

// Length of the raw trailer after each command's frame; -1 for commands the programmer lacks.
int trailerLength(std::uint8_t command) {
  if (command >= chipbench::kCmdIdentity && command <= chipbench::kCmdShortId) return 0;
  if (command == chipbench::kCmdFlashRead ||
      (command >= chipbench::kCmdFlashProgram && command <= chipbench::kCmdFlashProgramSstB)) {
    return 4;
  }
  // The flash erases, and every EEPROM command from the first 24Cxx read to the last 25xxx write.
  if ((command >= chipbench::kCmdFlashErase && command <= chipbench::kCmdFlashEraseSstB) ||
      (command >= chipbench::kCmd24Read && command <= chipbench::kCmd25Write25128)) {
    return 2;
  }
  return -1;
}

// Without an image the chip's bytes are made lazily from its fill.
// With `chips` every chip comes fresh, with the fill, and `image` is the folder that keeps them.
ChipMemory memoryFor(const Config& config, const ChipModel& chip) {
  if (config.chips != 0) {
    std::error_code error;
    if (!config.image.empty() && !std::filesystem::is_directory(config.image, error)) {
      throw std::invalid_argument("image=" + config.image +
                                  " with chips= must be a folder that exists");
    }
    return ChipMemory(chip.size, config.fill);
  }
  if (config.image.empty()) return ChipMemory(chip.size, config.fill);
  std::string error;
  std::optional<std::vector<std::uint8_t>> bytes = loadChipImage(config.image, chip.size, error);
  if (!bytes) throw std::invalid_argument(error);
  return ChipMemory(std::move(*bytes));
}

}  // namespace

Programmer::Programmer(const Config& config, ChipModel chip, std::uint32_t place)
    : config_(config),
      chip_(chip),
      memory_(memoryFor(config, chip)),
      flipRandom_(config.seed),
      place_(place) {
  if (config_.jitterSeed) jitter_.emplace(*config_.jitterSeed);
  resumeStaleWork();
}

Programmer::~Programmer() {
  keepImage();
}

void Programmer::receive(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (state_ == State::Upload) {
      // Whole runs of block data at once: uploads carry megabytes.
      const std::size_t room = blockSize_ - block_.size();
      const std::size_t count = std::min(room, bytes.size() - at);
      block_.insert(block_.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    bytes.begin() + static_cast<std::ptrdiff_t>(at + count));
      at += count;
      if (block_.size() == blockSize_) storeBlock();
    } else {
      acceptByte(bytes[at++]);
    }
  }
}

void Programmer::acceptByte(std::uint8_t byte) {
  switch (state_) {
    case State::Idle:
      if (byte == kStart) startFrame();
      return;
    case State::Body:
      current_.frame.push_back(byte);
      if (escaped_) {
        escaped_ = false;
        const auto value = static_cast<std::uint8_t>(~byte);
        if (value != kEnd && value != kStart && value != kEscape) {
          state_ = State::Idle;  // a broken escape: the frame is dropped
          return;
        }
        byte = value;
      } else if (byte == kEscape) {
        escaped_ = true;
        return;
      } else if (byte == kStart) {
        startFrame();
        return;
      } else if (byte == kEnd) {
        state_ = State::Idle;
        return;
      }
      body_[bodyCount_++] = byte;
      if (bodyCount_ == 3) state_ = State::End;
      return;
    case State::End:
      current_.frame.push_back(byte);
      if (byte == kEnd) {
        frameComplete();
      } else if (byte == kStart) {
        startFrame();
      } else {
        state_ = State::Idle;
      }
      return;
    case State::Trailer:
      current_.trailer.push_back(byte);
      if (current_.trailer.size() == trailerLength_) execute();
      return;
    case State::Upload:
      return;  // handled in receive()
  }
}

void Programmer::startFrame() {
  state_ = State::Body;
  current_ = Request{};
  current_.frame.push_back(kStart);
  bodyCount_ = 0;
  escaped_ = false;
}

void Programmer::frameComplete() {
  const std::uint8_t crc = crc8Maxim(crc8Maxim(0, body_[0]), body_[1]);
  const int length = trailerLength(body_[0]);
  if (crc != body_[2] || length < 0) {
    state_ = State::Idle;  // a bad CRC or an unknown command gets no reply
    return;
  }
  current_.command = body_[0];
  current_.argument = body_[1];
  trailerLength_ = static_cast<std::size_t>(length);
  if (trailerLength_ == 0) {
    execute();
  } else {
    state_ = State::Trailer;
  }
}

bool Programmer::chipPresent() const {
  return !config_.emptySocket() && inSocket_ && current_.argument == config_.socket;
}

void Programmer::spend(const WorkTime& time, std::uint32_t units) {
  if (!config_.timed()) return;
  for (std::uint32_t i = 0; i < units; ++i) {
    if (!jitter_) {
      work(time.fixed);
      continue;
    }
    std::uniform_int_distribution<Time::rep> spread(time.low.count(), time.high.count());
    work(Time{spread(*jitter_)});
  }
}

void Programmer::queueReply(std::span<const std::uint8_t> reply) {
  const bool cut = config_.faultAt("short", requestNumber_) != nullptr && !reply.empty();
  queue(reply.first(reply.size() - (cut ? 1 : 0)));
}

}  // namespace emu
