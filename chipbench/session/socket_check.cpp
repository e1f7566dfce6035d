// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/session/socket_check.h"

#include <array>
#include <string>

#include "chipbench/catalogue/catalogue.h"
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

}  // namespace

std::optional<LinkError> CheckSocketStep(Session& session, SocketCheck& check) {
  check = {};
  if (!isFlashType(session.chip.chipType) || session.chip.jedecId == 0) return std::nullopt;
  std::array<std::uint8_t, 3> id{};
  if (readJedecId(session.programmer.deviceHandle,
                  static_cast<std::uint8_t>(session.programmer.socketPosition), id) != 0) {
    return LinkError::JedecIdUnread;
  }
  check.jedec = std::uint32_t{id[0]} << 16 | std::uint32_t{id[1]} << 8 | id[2];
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
  switch (check.answer) {
    case SocketAnswer::Unchecked:
    case SocketAnswer::Chosen:
      return SocketVerdict::Go;
    case SocketAnswer::Nothing:
      tell(NoChipMessage(session));
      return SocketVerdict::NoChip;
    case SocketAnswer::OtherChip:
      return ask(OtherChipQuestion(session, check.jedec)) ? SocketVerdict::Go
                                                          : SocketVerdict::Declined;
  }
  return SocketVerdict::Go;
}

}  // namespace chipbench
