// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/device_commands.h"

#include <algorithm>
#include <span>
#include <tuple>

#include "chipbench/session/chip_operation.h"
#include "chipbench/session/chip_steps.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/session/socket_check.h"
#include "chipbench/settings/read_passes_setting.h"
#include "chipbench/shell/commands/compare_commands.h"
#include "chipbench/shell/commands/kept_reads.h"
#include "chipbench/shell/commands/layout_dialog.h"
#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/window/programmer_presence.h"
#include "chipbench/texts/message.h"

namespace chipbench {

namespace {

bool Confirmed(UiPort& ui, TextKey question) {
  return ui.showMessage(CatalogMessage(question)) == Answer::Yes;
}

// Whether the chip in the socket may be worked on: the chip chosen answers, or the user says to
// go on with the one that does.
bool ChosenChipAnswers(AppState& state, UiPort& ui) {
  SocketCheck check;
  if (const auto error = CheckSocketStep(state.session, check)) {
    std::ignore = ui.showMessage(LinkErrorMessage(*error));
    std::ignore = ForgetVanishedProgrammer(state, ui);
    return false;
  }
  const auto tell = [&ui](const Message& message) { std::ignore = ui.showMessage(message); };
  const auto ask = [&ui](const Message& question) {
    return ui.showMessage(question) == Answer::Yes;
  };
  return ConfirmSocket(state.session, check, tell, ask) == SocketVerdict::Go;
}

}  // namespace

bool SupplyIsFiveVolt(AppState& state, UiPort& ui, bool& fiveVolt) {
  if (!LineReady(state, ui)) {
    std::ignore = ForgetVanishedProgrammer(state, ui);
    return false;
  }
  const auto error = QuerySupply(state.session, fiveVolt);
  if (!error) return true;
  // A command that silently did nothing would leave the user guessing.
  std::ignore = ui.showMessage(LinkErrorMessage(*error));
  std::ignore = ForgetVanishedProgrammer(state, ui);
  return false;
}

bool ChipMayBeWorkedOn(AppState& state, UiPort& ui) {
  bool fiveVolt = false;
  if (!SupplyIsFiveVolt(state, ui, fiveVolt)) return false;
  if (const auto question = VoltageQuestion(fiveVolt, state.session.chip.chipType)) {
    if (!Confirmed(ui, *question)) return false;
  }
  return ChosenChipAnswers(state, ui);
}

bool ImageMayBeWritten(AppState& state, UiPort& ui, bool boardGbe) {
  const std::uint32_t size = state.session.chip.chipSize;
  const std::span<const std::uint8_t> image{state.session.buffers.buffer.data(),
                                            std::min(state.edit.fileLength.value_or(size), size)};
  if (const auto question = ImageChecksQuestion(image, size);
      question && ui.showMessage(*question) != Answer::Yes) {
    return false;
  }
  if (!boardGbe || !state.edit.boardGbe) return true;
  const auto question = GbeChangeQuestion(*state.edit.boardGbe, {image.data(), size});
  return !question || ui.showMessage(*question) == Answer::Yes;
}

void ChipCommand(AppState& state, UiPort& ui, OperationKind kind) {
  if (kind == OperationKind::OpProgram && !ImageMayBeWritten(state, ui, true)) return;
  if (!ChipMayBeWorkedOn(state, ui)) return;
  if (kind == OperationKind::OpErase && !Confirmed(ui, TextKey::MSG_ERASE_CONFIRM)) return;
  // A read-back overwrites the chip's image the marks of the last one point into.
  if (kind != OperationKind::OpRead && kind != OperationKind::OpErase) {
    DropDifferenceMarks(state, ui);
  }
  state.session.comparison = {};
  RunOperation(state, ui, kind);
  if (state.opKind != OperationKind::OpNone) std::ignore = ForgetVanishedProgrammer(state, ui);
  // Here rather than in the runner: the marks' and the kept copy's words are the commands' (the
  // runner stands below them).
  if (!state.session.comparison.same()) MarkReadBackDifferences(state, ui, state.opKind);
  // The board now holds what was written.
  if (kind == OperationKind::OpProgram && state.opKind == OperationKind::OpNone) {
    state.edit.boardGbe = GbeOf(state.session.buffers.buffer.bytes());
  }
  if (kind == OperationKind::OpRead && state.opKind == OperationKind::OpNone) {
    state.edit.unsavedChanges = false;  // the chip holds what the buffer does
    state.edit.fileLength.reset();
    state.edit.boardGbe = GbeOf(state.session.buffers.buffer.bytes());
    ReportKeptRead(state, ui);
    ShowLayoutStatus(state, ui);
    ReportReadFindings(state, ui);
  }
}

void ToggleCheckReadsCommand(AppState& state, UiPort& ui) {
  state.session.readPasses = state.session.readPasses >= 2 ? 1 : 2;
  UpdateEditCommands(state, ui);
  // As with the kept reads: the switch holds for this run even when the file cannot take it.
  std::ignore =
      StoreReadPassesSetting(d2xx::configFilePath(state.environment), state.session.readPasses);
}

void ProgrammerVersionBox(AppState& state, UiPort& ui) {
  if (!LineReady(state, ui)) {
    std::ignore = ForgetVanishedProgrammer(state, ui);
    return;
  }
  Identity identity;
  if (const auto error = QueryIdentity(state.session, identity)) {
    std::ignore = ui.showMessage(LinkErrorMessage(*error));
    std::ignore = ForgetVanishedProgrammer(state, ui);
    return;
  }
  std::ignore = ui.showMessage(ProgrammerVersionMessage(identity));
}

}  // namespace chipbench
