// SPDX-License-Identifier: GPL-3.0-or-later
// Every link operation against a programmer that answers anything.
// Input: a chip index into the catalogue, a flags byte (bit 0: socket B; bits 1 and 2: how many
// devices are attached), four planned events of three bytes each (call number low and high
// byte, then the action in the low two bits and a byte count above them), then the replies.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/discovery.h"
#include "chipbench/link/eeprom_operations.h"
#include "chipbench/link/transport.h"
#include "chipbench/session/discovery_messages.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/text_catalogue.h"
#include "fuzz/languages.h"
#include "fuzz/require.h"
#include "fuzz/scripted_device.h"
#include "fuzz/utf8_check.h"

namespace {

using chipbench::Language;

constexpr std::size_t kEventCount = 4;
constexpr std::size_t kHeaderSize = 2 + 3 * kEventCount;
// The handle the operations use when discovery kept none; the device answers on any handle.
constexpr d2xx::Handle kLooseHandle = 0xF00D;

std::vector<const chipbench::ChipRecord*> AllChips() {
  std::vector<const chipbench::ChipRecord*> chips;
  for (const chipbench::ChipFamily& family : chipbench::catalogueFamilies()) {
    for (const chipbench::ChipRecord& chip : family.chips) chips.push_back(&chip);
  }
  return chips;
}

// The bytes an operation may touch in its buffer: the whole chip, and one whole block for the
// 24C00, which is read and written as one.
std::uint32_t Extent(const chipbench::ChipRecord& chip) {
  const bool eeprom24 = chipbench::isTypeOfFamily(chip.chipType, chipbench::TypeFamily::Eeprom24);
  return eeprom24 ? std::max(chip.size, chipbench::kEepromBlock) : chip.size;
}

// Exactly as large as the extent, so that AddressSanitizer stops any access past it. Kept
// from run to run: allocating 16 MiB for every input would dominate the time.
std::uint8_t* ExactBuffer(std::uint32_t size) {
  static std::map<std::uint32_t, std::unique_ptr<std::uint8_t[]>> buffers;
  auto& buffer = buffers[size];
  if (!buffer) {
    buffer = std::make_unique<std::uint8_t[]>(size);
    std::fill_n(buffer.get(), size, std::uint8_t{0xCC});
  }
  return buffer.get();
}

class CheckedProgress final : public chipbench::ProgressSink {
 public:
  void progressBegin(std::uint32_t n) override {
    fuzz::Require(n <= 0xFFFF, "a progress range fits 16 bits");
  }
  void progressStep() override {}
  void progressSet(std::uint32_t) override {}
};

bool OneOf(unsigned result, std::initializer_list<unsigned> codes) {
  return std::find(codes.begin(), codes.end(), result) != codes.end();
}

constexpr std::initializer_list<unsigned> kQueryCodes{0, 1};
constexpr std::initializer_list<unsigned> kUploadCodes{0, 1, 2, 3, 4, 5, 6, 7};
constexpr std::initializer_list<unsigned> kEraseCodes{0, 1, 2, 3, 4, 5};

// The code text the operation runner shows with "Incorrect communication".
std::string CodeText(unsigned hundreds, unsigned result) {
  char text[16];
  std::snprintf(text, sizeof text, "(E-%u%02u)", hundreds, result);
  return text;
}

void RequireCommErrorTexts(const std::string& codeText) {
  for (Language language : fuzz::kLanguages) {
    fuzz::RequireValidUtf8(chipbench::CommErrorMessage(language, codeText), "comm error message");
  }
}

void RequireFirmwareTexts(const chipbench::IdentityReply& reply) {
  const chipbench::FirmwareCharacters firmware{reply[13], reply[14], reply[15]};
  for (Language language : fuzz::kLanguages) {
    fuzz::RequireValidUtf8(chipbench::FirmwareMessage(language, firmware), "firmware message");
    fuzz::RequireValidUtf8(chipbench::ProgrammerVersionText(language, firmware),
                           "programmer version text");
  }
}

std::vector<fuzz::ScriptedDevice::Event> Events(std::span<const std::uint8_t> header) {
  std::vector<fuzz::ScriptedDevice::Event> events;
  for (std::size_t i = 0; i < kEventCount; ++i) {
    const std::uint8_t* event = header.data() + 2 + 3 * i;
    events.push_back({static_cast<std::uint32_t>(event[0] | event[1] << 8),
                      static_cast<fuzz::ScriptedDevice::Action>(event[2] & 3U),
                      static_cast<std::uint32_t>(event[2] >> 2)});
  }
  return events;
}

// Discovery keeps at most the one device it names, notifies at most once and says offline
// exactly when it did; every message it may ask for is valid UTF-8.
void RunDiscovery(const fuzz::ScriptedDevice& device, chipbench::ProgrammerState& state) {
  int notified = 0;
  chipbench::discoverProgrammer(
      state, [&](chipbench::DiscoveryMessage, const chipbench::IdentityReply&) { ++notified; });
  fuzz::Require(notified <= 1, "discovery notifies at most once");
  fuzz::Require(state.offline == (notified == 1), "offline exactly when notified");
  fuzz::Require(!device.strayClose(), "discovery closes only open handles");
  const std::size_t kept = state.deviceHandle == d2xx::kNoHandle ? 0 : 1;
  fuzz::Require(device.openCount() == kept, "discovery leaves only the kept device open");
  fuzz::Require(kept == 0 || device.isOpen(state.deviceHandle), "the kept device is open");
  fuzz::Require(state.identReply[16] == 0, "the identity reply is terminated");

  for (Language language : fuzz::kLanguages) {
    chipbench::SetCurrentLanguage(language);
    for (auto message :
         {chipbench::DiscoveryMessage::NoProgrammer, chipbench::DiscoveryMessage::NoResponse,
          chipbench::DiscoveryMessage::AccessDenied, chipbench::DiscoveryMessage::InUse,
          chipbench::DiscoveryMessage::Firmware}) {
      chipbench::ShowDiscoveryMessage(
          message, state.identReply,
          [](std::string_view caption, std::string_view text, chipbench::BoxKind) {
            fuzz::RequireValidUtf8(caption, "discovery caption");
            fuzz::RequireValidUtf8(text, "discovery message");
          });
    }
  }
}

void RunQueries(d2xx::Handle handle, std::uint8_t position) {
  chipbench::IdentityReply reply{};
  fuzz::Require(OneOf(chipbench::queryIdentity(handle, reply), kQueryCodes), "identity codes");
  fuzz::Require(reply[16] == 0, "the identity reply is terminated");
  RequireFirmwareTexts(reply);

  bool fiveVolt = false;
  fuzz::Require(OneOf(chipbench::querySupply(handle, fiveVolt), kQueryCodes), "supply codes");

  std::array<std::uint8_t, 3> jedec{};
  fuzz::Require(OneOf(chipbench::readJedecId(handle, position, jedec), kQueryCodes), "JEDEC codes");
  std::uint16_t shortId = 0;
  fuzz::Require(OneOf(chipbench::readShortId(handle, position, shortId), kQueryCodes),
                "short ID codes");
  std::ignore = chipbench::findByJedec(jedec[0], jedec[1], jedec[2]);
  std::ignore = chipbench::findByShortId(shortId);
  for (Language language : fuzz::kLanguages) {
    fuzz::RequireValidUtf8(chipbench::ChipNotDetectedMessage(language, jedec, shortId),
                           "chip not detected message");
  }
  RequireCommErrorTexts("(E-101)");
  RequireCommErrorTexts("(E-102)");
}

void RunChipOperations(d2xx::Handle handle, const chipbench::ChipTarget& target,
                       std::uint8_t* buffer) {
  CheckedProgress progress;
  const unsigned read = chipbench::readChip(handle, target, buffer, progress);
  fuzz::Require(OneOf(read, kQueryCodes), "read codes");
  if (read != 0) RequireCommErrorTexts(CodeText(2, read));

  const unsigned programmed = chipbench::programChip(handle, target, buffer, progress);
  fuzz::Require(OneOf(programmed, kUploadCodes), "program codes");
  if (programmed != 0) RequireCommErrorTexts(CodeText(3, programmed));

  const unsigned erased = chipbench::eraseChip(handle, target, progress);
  const bool flash = chipbench::isFlashType(target.chipType);
  fuzz::Require(OneOf(erased, flash ? kEraseCodes : kUploadCodes), "erase codes");
  if (erased != 0) RequireCommErrorTexts(CodeText(4, erased));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The catalogue is constant: one look at every text in every language is enough.
  for (std::size_t key = 0; key < chipbench::kTextKeyCount; ++key) {
    for (Language language : fuzz::kLanguages) {
      fuzz::RequireValidUtf8(chipbench::CatalogText(static_cast<chipbench::TextKey>(key), language),
                             "catalogue text");
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::vector<const chipbench::ChipRecord*> chips = AllChips();
  std::array<std::uint8_t, kHeaderSize> header{};
  std::copy_n(data, std::min(size, kHeaderSize), header.begin());
  const std::span<const std::uint8_t> replies =
      size > kHeaderSize ? std::span(data + kHeaderSize, size - kHeaderSize)
                         : std::span<const std::uint8_t>();

  const chipbench::ChipRecord& chip = *chips[header[0] % chips.size()];
  const std::uint8_t position = (header[1] & 1U) != 0 ? 'B' : 'A';
  const std::uint32_t deviceCount = header[1] >> 1 & 3U;
  auto owned = std::make_unique<fuzz::ScriptedDevice>(deviceCount, Events(header), replies);
  const fuzz::ScriptedDevice& device = *owned;
  d2xx::setBackend(std::move(owned));

  chipbench::ProgrammerState state;
  state.socketPosition = static_cast<char>(position);
  RunDiscovery(device, state);

  const d2xx::Handle handle =
      state.deviceHandle != d2xx::kNoHandle ? state.deviceHandle : kLooseHandle;
  RunQueries(handle, position);
  const chipbench::ChipTarget target{position, chip.chipType, chip.size, chip.eraseTicks};
  RunChipOperations(handle, target, ExactBuffer(Extent(chip)));
  return 0;
}
