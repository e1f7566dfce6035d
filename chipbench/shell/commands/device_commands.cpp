// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/device_commands.h"

#include <tuple>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/transport.h"
#include "chipbench/shell/commands/compare_commands.h"
#include "chipbench/shell/commands/kept_reads.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/port/catalog_message.h"
#include "chipbench/shell/window/programmer_presence.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"

namespace chipbench {

namespace {

// The question to ask before working on a chip of this type at this supply, if any.
std::optional<TextKey> VoltageQuestion(bool fiveVolt, std::uint8_t chipType) {
  const bool spiEeprom = chipType >= 20 && chipType <= 23;
  if (fiveVolt && (isFlashType(chipType) || spiEeprom)) return TextKey::MSG_VOLTAGE_CHIP_3V3;
  if (!fiveVolt && isFiveVoltType(chipType)) return TextKey::MSG_VOLTAGE_CHIP_5V;
  return std::nullopt;
}

bool Confirmed(UiPort& ui, TextKey question) {
  return ui.showMessage(CatalogMessage(question)) == Answer::Yes;
}

}  // namespace

bool SupplyIsFiveVolt(AppState& state, UiPort& ui, bool& fiveVolt) {
  if (!LineReady(state, ui)) {
    std::ignore = ForgetVanishedProgrammer(state, ui);
    return false;
  }
  if (querySupply(state.programmer.deviceHandle, fiveVolt) == 0) return true;
  // A command that silently did nothing would leave the user guessing.
  std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_PROGRAMMER_SILENT));
  std::ignore = ForgetVanishedProgrammer(state, ui);
  return false;
}

void ChipCommand(AppState& state, UiPort& ui, OperationKind kind) {
  bool fiveVolt = false;
  if (!SupplyIsFiveVolt(state, ui, fiveVolt)) return;
  if (const auto question = VoltageQuestion(fiveVolt, state.chip.chipType)) {
    if (!Confirmed(ui, *question)) return;
  }
  if (kind == OperationKind::OpErase && !Confirmed(ui, TextKey::MSG_ERASE_CONFIRM)) return;
  // A read-back overwrites the chip's image the marks of the last one point into.
  if (kind != OperationKind::OpRead && kind != OperationKind::OpErase) {
    DropDifferenceMarks(state, ui);
  }
  state.comparison = {};
  RunOperation(state, ui, kind);
  if (state.opKind != OperationKind::OpNone) std::ignore = ForgetVanishedProgrammer(state, ui);
  // Here rather than in the runner: the marks' words and the kept copy's chip name are the
  // commands' (the runner stands below them).
  if (!state.comparison.same()) MarkReadBackDifferences(state, ui, state.opKind);
  if (kind == OperationKind::OpRead && state.opKind == OperationKind::OpNone) {
    state.edit.unsavedChanges = false;  // the chip holds what the buffer does
    KeepReadCopy(state, ui);
  }
}

void ProgrammerVersionBox(AppState& state, UiPort& ui) {
  if (!LineReady(state, ui)) {
    std::ignore = ForgetVanishedProgrammer(state, ui);
    return;
  }
  IdentityReply& reply = state.programmer.identReply;
  if (queryIdentity(state.programmer.deviceHandle, reply) != 0) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_PROGRAMMER_SILENT));
    std::ignore = ForgetVanishedProgrammer(state, ui);
    return;
  }
  const FirmwareCharacters firmware{reply[13], reply[14], reply[15]};
  std::ignore = ui.showMessage({std::string(CatalogText(TextKey::VERSION_CAPTION)),
                                ProgrammerVersionText(CurrentLanguage(), firmware),
                                BoxKind::Plain,
                                {},
                                TextKey::VERSION_TEXT});
}

}  // namespace chipbench
