#include "emulator/programmer.h"

#include <algorithm>
#include <array>

#include "chipbench/catalogue/catalogue.h"

namespace emu {
namespace {

constexpr std::uint8_t kStart = 0x4D;
constexpr std::uint8_t kEnd = 0x16;
constexpr std::uint8_t kEscape = 0x6E;
// Twice the largest chip: more than any sound write request asks for.
constexpr std::uint64_t kMaxTransfer = 32 * 1024 * 1024;
// Uploads come in blocks; a flash block is programmed page by page.
constexpr std::uint32_t kFlashBlock = 512;
constexpr std::uint32_t kFlashPage = 256;
constexpr std::uint32_t kEepromBlock = 128;

constexpr std::array<std::uint8_t, 2> kOk{'O', 'K'};
constexpr std::array<std::uint8_t, 2> kEr{'E', 'R'};
constexpr std::array<std::uint8_t, 2> kTick{'C', 'L'};
// Passes both the EEPROM and the flash acceptance rule of the host.
constexpr std::array<std::uint8_t, 2> kBlockAccepted{'N', 'X'};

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
  if (command >= 0x01 && command <= 0x04) return 0;
  if (command == 0x05 || (command >= 0x0B && command <= 0x0D)) return 4;
  if ((command >= 0x07 && command <= 0x0A) || (command >= 0x0E && command <= 0x1E)) return 2;
  return -1;
}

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

Programmer::Programmer(const Config& config, ChipModel chip) : config_(config), chip_(chip) {
  if (config_.jitterSeed) jitter_.emplace(*config_.jitterSeed);
  memory_.resize(chip_.size);
  for (std::size_t i = 0; i < memory_.size(); ++i) memory_[i] = fillByte(config_.fill, i);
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
  return current_.argument == config_.socket;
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

void Programmer::queueReply(std::span<const std::uint8_t> reply) {
  const bool cut = config_.faultAt("short", requestNumber_) != nullptr && !reply.empty();
  queue(reply.first(reply.size() - (cut ? 1 : 0)));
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

void Programmer::download(std::uint64_t requested) {
  // The programmer itself would stream forever; the emulator refuses what no chip holds, and
  // drops a request whose answer no longer fits, as a full buffer would.
  static const std::uint32_t largestChip = chipbench::maxChipSize();
  if (requested > largestChip || requested > room()) return;
  auto total = static_cast<std::uint32_t>(requested);
  if (config_.faultAt("short", requestNumber_) != nullptr && total > 0) total--;
  if (!chipPresent() || memory_.empty()) {
    const std::vector<std::uint8_t> absent(total, 0xFF);
    queue(absent);
    return;
  }
  // Addresses past the end wrap around, as they do in the chips.
  std::uint32_t done = 0;
  while (done < total) {
    const std::uint32_t offset = done % chip_.size;
    const std::uint32_t count = std::min(total - done, chip_.size - offset);
    queue(std::span(memory_).subspan(offset, count));
    done += count;
  }
}

void Programmer::beginUpload(std::uint64_t requested, std::uint32_t block, const WorkTime& work,
                             std::uint32_t units) {
  ++writeRequests_;
  const Fault* corrupt = config_.faultAt("corrupt", writeRequests_);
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
  if (present) {
    // Bytes past the end of the chip are dropped, so the 24C00 keeps its 16.
    for (std::size_t i = 0; i < block_.size(); ++i) {
      const std::size_t address = uploadReceived_ + i;
      if (address >= memory_.size()) continue;
      memory_[address] =
          address == corruptAddress_ ? static_cast<std::uint8_t>(~block_[i]) : block_[i];
    }
    spend(*blockWork_, blockUnits_);
  }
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
  }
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
  std::fill(memory_.begin(), memory_.end(), std::uint8_t{0xFF});
  for (std::uint16_t i = 0; i < ticks; ++i) {
    spend(kEraseTick);
    queue(kTick);
  }
  queueFinal();
}

void Programmer::eraseCounted(std::uint32_t blocks) {
  if (!chipPresent()) {
    queue(kEr);
    return;
  }
  std::fill(memory_.begin(), memory_.end(), std::uint8_t{0xFF});
  for (blockNumber_ = 1; blockNumber_ <= blocks; ++blockNumber_) {
    spend(kEepromCycle);
    if (!queueBlockReply()) return;
  }
  queueFinal();
}

}  // namespace emu
