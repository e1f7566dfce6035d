// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/socket_check.h"

#include <array>
#include <string>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/catalogue/low_voltage.h"
#include "chipbench/chip_types/chip_types.h"
#include "chipbench/link/transport.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/hex_text.h"

namespace chipbench {

namespace {

std::string JedecText(std::uint32_t jedec) {
  return HexText(jedec, 6);
}

// The catalogue's name for an ID, or that it has none.
std::string NameOf(std::uint32_t jedec) {
  const auto found =
      findByJedec(static_cast<std::uint8_t>(jedec >> 16), static_cast<std::uint8_t>(jedec >> 8),
                  static_cast<std::uint8_t>(jedec));
  if (!found) return std::string(CatalogText(TextKey::CHIP_NOT_IN_CATALOGUE));
  return displayName(chipAt(*found));
}

Message NoChipMessage(const Session& session) {
  const std::string socket(1, static_cast<char>(session.programmer.socketPosition));
  return MainMessage(FillIn(CatalogText(TextKey::MSG_NO_CHIP_ANSWERS), {socket}),
                     TextKey::MSG_NO_CHIP_ANSWERS);
}

Message OtherChipQuestion(const Session& session, std::uint32_t jedec) {
  const SelectedChip& chip = session.chip;
  const std::string chosen = displayName(chipAt({chip.family, chip.position}));
  return MainMessage(FillIn(CatalogText(TextKey::MSG_OTHER_CHIP_ANSWERS),
                            {JedecText(jedec), NameOf(jedec), chosen, JedecText(chip.jedecId)}),
                     TextKey::MSG_OTHER_CHIP_ANSWERS);
}

std::string DetailLine(TextKey label, std::string_view value) {
  return std::string(CatalogText(label)) + ' ' + std::string(value) + '\n';
}

}  // namespace

std::optional<Message> LowVoltageQuestion(std::uint32_t jedec) {
  const auto series = lowVoltageSeriesOf(jedec);
  // An ID that 3 V chips answer too proves nothing; the chip chosen says which it is.
  if (series && series->sharedWith.empty()) {
    Message question = CatalogMessage(TextKey::MSG_CHIP_RUNS_AT_1V8);
    question.details = DetailLine(TextKey::DETAIL_JEDEC_ID, JedecText(jedec)) +
                       DetailLine(TextKey::DETAIL_SERIES, series->name) +
                       DetailLine(TextKey::DETAIL_DATASHEET, series->datasheet);
    return question;
  }
  if (jedec > 0xFFFFFF) return std::nullopt;
  for (const ChipLocation& at :
       findAllByJedec(static_cast<std::uint8_t>(jedec >> 16), static_cast<std::uint8_t>(jedec >> 8),
                      static_cast<std::uint8_t>(jedec))) {
    if (auto question = LowVoltageQuestion(at)) return question;
  }
  return std::nullopt;
}

std::optional<Message> LowVoltageQuestion(ChipLocation chip) {
  const auto chips = familyChips(chip.family);
  if (chip.position < 0 || static_cast<std::size_t>(chip.position) >= chips.size()) {
    return std::nullopt;
  }
  const ChipRecord& record = chips[static_cast<std::size_t>(chip.position)];
  if (!record.runsAt1V8) return std::nullopt;
  Message question = CatalogMessage(TextKey::MSG_CHIP_RUNS_AT_1V8);
  if (record.jedecId != 0) {
    question.details = DetailLine(TextKey::DETAIL_JEDEC_ID, JedecText(record.jedecId));
  }
  question.details += DetailLine(TextKey::DETAIL_CHIP_NAME, displayName(record));
  const ChipSource source = chipSource(chip);
  if (!source.file.empty()) {
    question.details += DetailLine(TextKey::DETAIL_DESCRIBED_IN,
                                   std::string(source.file) + ':' + std::to_string(source.line));
  }
  return question;
}

std::optional<LinkError> CheckSocketStep(Session& session, SocketCheck& check) {
  check = {};
  if (!isFlashType(session.chip.chipType) || session.chip.jedecId == 0) return std::nullopt;
  std::array<std::uint8_t, 3> id{};
  if (readJedecId(session.programmer.deviceHandle,
                  static_cast<std::uint8_t>(session.programmer.socketPosition), id) != 0) {
    return LinkError::JedecIdUnread;
  }
  check.jedec = JedecIdOf(id);
  if (check.jedec == 0xFFFFFF || check.jedec == 0) {
    check.answer = SocketAnswer::Nothing;
  } else if (check.jedec == session.chip.jedecId) {
    check.answer = SocketAnswer::Chosen;
  } else {
    check.answer = SocketAnswer::OtherChip;
  }
  return std::nullopt;
}

SocketVerdict ConfirmSocket(const Session& session, const SocketCheck& check,
                            const std::function<void(const Message&)>& tell,
                            const std::function<bool(const Message&)>& ask) {
  if (check.answer == SocketAnswer::Nothing) {
    tell(NoChipMessage(session));
    return SocketVerdict::NoChip;
  }
  // The ID that answered, else the chip chosen, may be a 1.8 V chip's.
  std::optional<Message> question;
  if (check.answer != SocketAnswer::Unchecked) question = LowVoltageQuestion(check.jedec);
  if (!question) question = LowVoltageQuestion({session.chip.family, session.chip.position});
  if (question && !ask(*question)) return SocketVerdict::Declined;
  if (check.answer == SocketAnswer::OtherChip && !ask(OtherChipQuestion(session, check.jedec))) {
    return SocketVerdict::Declined;
  }
  return SocketVerdict::Go;
}

}  // namespace chipbench
