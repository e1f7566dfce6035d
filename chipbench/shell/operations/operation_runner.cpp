// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/operations/operation_runner.h"

#include <optional>
#include <tuple>
#include <utility>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/buffer/read_archive.h"
#include "chipbench/session/checked_read.h"
#include "chipbench/session/chip_steps.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/operations/progress_relay.h"
#include "chipbench/texts/message.h"
#include "common/d2xx/user_folders.h"

namespace chipbench {

namespace {

void Finish(UiPort& ui, ProgressDialog& dialog, Done code) {
  std::ignore = ui.runOnUiThread([&dialog, code] { dialog.done(code); });
}

// A failed step's message, and the dialog closes.
void Fail(UiPort& ui, ProgressDialog& dialog, LinkError error) {
  ShowCommError(ui, error);
  Finish(ui, dialog, Done::DoneFailed);
}

void EraseWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  ProgressRelay progress(ui, state.session.chip.chipSize);
  if (const auto error = EraseChip(state.session, progress)) return Fail(ui, dialog, *error);
  ShowFromWorker(ui, CatalogMessage(TextKey::MSG_ERASE_DONE));
  Finish(ui, dialog, Done::DoneOk);
}

void ResyncWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  // Blocks paid, then a busy bar: no amount of the chip's to tell.
  ProgressRelay progress(ui, 0);
  if (const auto error = FindLine(state.session, progress)) return Fail(ui, dialog, *error);
  Finish(ui, dialog, Done::DoneOk);
}

void ProgramWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  ProgressRelay progress(ui, state.session.chip.chipSize);
  if (const auto error = ProgramChip(state.session, progress)) return Fail(ui, dialog, *error);
  Finish(ui, dialog, Done::StartVerifyAfterProgram);
}

std::optional<ReadBack> ReadBackKind(OperationKind kind) {
  switch (kind) {
    case OperationKind::OpVerify:
      return ReadBack::Verify;
    case OperationKind::OpVerifyAfterProgram:
      return ReadBack::VerifyAfterProgram;
    case OperationKind::OpBlankCheck:
      return ReadBack::BlankCheck;
    default:
      return std::nullopt;
  }
}

// A copy of a successful read for the kept reads, written here: 16 MiB and a sync are no work
// for the user-interface thread.
void KeepCopy(AppState& state) {
  state.edit.keptRead.reset();
  if (!state.edit.keepReads) return;
  const ReadArchive archive(
      KeptReadsFolder(d2xx::userFolder(d2xx::UserFolder::State, state.environment)));
  const SelectedChip& chip = state.session.chip;
  state.edit.keptRead = archive.keep(displayName(chipAt({chip.family, chip.position})),
                                     {state.session.buffers.buffer.data(), chip.chipSize},
                                     CheckOfLastRead(state.session));
}

void ReadWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  ProgressRelay progress(ui, state.session.chip.chipSize);
  const auto readBack = ReadBackKind(state.opKind);
  if (!readBack) {
    const auto passBegins = [&ui](int) {
      std::ignore = ui.runOnUiThread(
          [&ui] { ui.setProgressLabel(CatalogText(TextKey::PROGRESS_READ_AGAIN)); });
    };
    if (const auto error = ReadChipPasses(state.session, progress, passBegins)) {
      return Fail(ui, dialog, *error);
    }
    KeepCopy(state);
    const bool checked = state.session.lastRead.passes >= 2;
    ShowFromWorker(ui,
                   checked ? PassesMessage(state.session) : CatalogMessage(TextKey::MSG_READ_DONE));
    return Finish(ui, dialog, Done::DoneOk);
  }
  // The verify buffer is cleared here rather than by the dialog: 16 MiB are not the
  // user-interface thread's work.
  if (const auto error = ReadBackChip(state.session, *readBack, progress)) {
    return Fail(ui, dialog, *error);
  }
  ShowFromWorker(ui, ReadBackMessage(state.session, *readBack));
  Finish(ui, dialog, state.session.comparison.same() ? Done::DoneOk : Done::DoneFailed);
}

}  // namespace

void ShowCommError(UiPort& ui, LinkError error) {
  ShowFromWorker(ui, LinkErrorMessage(error));
}

void ShowFromWorker(UiPort& ui, const Message& message) {
  std::ignore = ui.runOnUiThread([&ui, &message] { std::ignore = ui.showMessage(message); });
}

void ProgressDialog::startWorker(void (*body)(AppState&, UiPort&, ProgressDialog&)) {
  state_.workers.start([this, body] { body(state_, ui_, *this); });
}

void ProgressDialog::startRead() {
  ui_.setProgressLabel(CatalogText(
      state_.opKind == OperationKind::OpRead ? TextKey::PROGRESS_READ : TextKey::PROGRESS_VERIFY));
  startWorker(ReadWorker);
}

void ProgressDialog::opened() {
  switch (state_.opKind) {
    case OperationKind::OpRead:
      return startRead();
    case OperationKind::OpProgram:
      ui_.setProgressLabel(CatalogText(TextKey::PROGRESS_PROGRAM));
      return startWorker(ProgramWorker);
    case OperationKind::OpErase:
      ui_.setProgressLabel(CatalogText(TextKey::PROGRESS_ERASE));
      return startWorker(EraseWorker);
    case OperationKind::OpVerify:
      return done(Done::StartVerify);
    case OperationKind::OpBlankCheck:
      return done(Done::StartBlankCheck);
    case OperationKind::OpResync:
      ui_.setProgressLabel(CatalogText(TextKey::PROGRESS_WAITING));
      return startWorker(ResyncWorker);
    default:
      finished_ = true;
      return ui_.closeProgressDialog();
  }
}

void ProgressDialog::done(Done code) {
  switch (code) {
    case Done::StartVerify:
    case Done::StartVerifyAfterProgram:
    case Done::StartBlankCheck:
      state_.opKind = static_cast<OperationKind>(code);
      return startRead();
    case Done::DoneOk:
      state_.opKind = OperationKind::OpNone;
      break;
    case Done::DoneFailed:
      break;
  }
  finished_ = true;
  ui_.closeProgressDialog();
}

bool LineReady(AppState& state, UiPort& ui) {
  if (LineSettled(state.session)) return true;
  RunOperation(state, ui, OperationKind::OpResync);
  const bool found = state.opKind == OperationKind::OpNone;
  state.opKind = OperationKind::OpNone;
  return found;
}

void RunOperation(AppState& state, UiPort& ui, OperationKind kind) {
  state.opKind = kind;
  const auto run = [&] {
    ProgressDialog dialog(state, ui);
    ui.runProgressDialog(dialog);
    state.workers.joinAll();
  };
  if (kind != OperationKind::OpRead) return run();
  // The chip is read into a new image, so the one it replaces becomes the undo step as it is:
  // nothing the size of the chip is copied or filled on this thread.
  ChipImage fresh;
  if (!fresh.reserve(state.session.chip.chipSize)) {
    state.opKind = OperationKind::OpNone;
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_NO_MEMORY));
    return;
  }
  ui.setText(ControlId::FilePath, kNothingToShow);
  ChipImage shown = std::exchange(state.session.buffers.buffer, std::move(fresh));
  // Until the read has filled it, the new image shows as erased, with no sum.
  ResetHexView(state, ui);
  run();
  // The read, and the erased image after a failed one, are one undoable step.
  ChipImage read = std::exchange(state.session.buffers.buffer, std::move(shown));
  std::ignore = ReplaceWholeBuffer(state, ui, std::move(read));
  ResetHexView(state, ui);
}

}  // namespace chipbench
