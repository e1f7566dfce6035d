// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/operations/operation_runner.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <tuple>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/buffer/image_comparison.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/resync.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/operations/progress_relay.h"
#include "chipbench/shell/port/catalog_message.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"

namespace chipbench {

namespace {

ChipTarget Target(const AppState& state) {
  return {static_cast<std::uint8_t>(state.programmer.socketPosition), state.chip.chipType,
          state.chip.chipSize, state.chip.chipParam, state.chip.eraseLimit};
}

std::string CodeText(unsigned hundreds, unsigned result) {
  char text[16];
  std::snprintf(text, sizeof text, "(E-%u%02u)", hundreds, result);
  return text;
}

std::string Line(TextKey label, const std::string& value) {
  return std::string(CatalogText(label)) + ' ' + value + '\n';
}

// Where the chip first differs from the buffer, and how much.
std::string DifferenceDetails(const Comparison& comparison, const std::uint8_t* buffer,
                              const std::uint8_t* chip) {
  const std::uint32_t at = comparison.firstAddress;
  return Line(TextKey::DETAIL_ADDRESS, HexText(at, 8)) +
         Line(TextKey::DETAIL_BUFFER_BYTE, HexText(buffer[at], 2)) +
         Line(TextKey::DETAIL_CHIP_BYTE, HexText(chip[at], 2)) +
         Line(TextKey::DETAIL_DIFFERING_BYTES, std::to_string(comparison.differing));
}

std::string NotErasedDetails(const Comparison& comparison, const std::uint8_t* chip) {
  const std::uint32_t at = comparison.firstAddress;
  return Line(TextKey::DETAIL_ADDRESS, HexText(at, 8)) +
         Line(TextKey::DETAIL_CHIP_BYTE, HexText(chip[at], 2)) +
         Line(TextKey::DETAIL_NOT_ERASED_BYTES, std::to_string(comparison.differing));
}

void Finish(UiPort& ui, ProgressDialog& dialog, Done code) {
  std::ignore = ui.runOnUiThread([&dialog, code] { dialog.done(code); });
}

void EraseWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  ProgressRelay progress(ui, state.chip.chipSize);
  const unsigned result = eraseChip(state.programmer.deviceHandle, Target(state), progress);
  if (result == 0) {
    ShowFromWorker(ui, CatalogMessage(TextKey::MSG_ERASE_DONE));
    return Finish(ui, dialog, Done::DoneOk);
  }
  // The EEPROM erases are writes and may end with 6 or 7; those get codes of their own too.
  ShowCommError(ui, CodeText(4, result));
  Finish(ui, dialog, Done::DoneFailed);
}

void ResyncWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  // Blocks paid, then a busy bar: no amount of the chip's to tell.
  ProgressRelay progress(ui, 0);
  if (resynchronise(state.programmer.deviceHandle, progress)) {
    return Finish(ui, dialog, Done::DoneOk);
  }
  ShowFromWorker(ui, CatalogMessage(TextKey::MSG_PROGRAMMER_LOST));
  Finish(ui, dialog, Done::DoneFailed);
}

void ProgramWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  ProgressRelay progress(ui, state.chip.chipSize);
  const unsigned result = programChip(state.programmer.deviceHandle, Target(state),
                                      state.buffers.buffer.get(), progress);
  if (result == 0) return Finish(ui, dialog, Done::StartVerifyAfterProgram);
  ShowCommError(ui, CodeText(3, result));
  Finish(ui, dialog, Done::DoneFailed);
}

void ReadWorker(AppState& state, UiPort& ui, ProgressDialog& dialog) {
  const OperationKind kind = state.opKind;
  const bool readBack = kind == OperationKind::OpVerify ||
                        kind == OperationKind::OpVerifyAfterProgram ||
                        kind == OperationKind::OpBlankCheck;
  std::uint8_t* buffer = state.buffers.buffer.get();
  std::uint8_t* chip = readBack ? state.buffers.verifyBuffer.get() : buffer;
  // Cleared here rather than by the dialog: 16 MiB are not the user-interface thread's work.
  if (readBack) std::fill_n(chip, state.chip.chipSize, 0xFF);
  ProgressRelay progress(ui, state.chip.chipSize);
  if (readChip(state.programmer.deviceHandle, Target(state), chip, progress) != 0) {
    ShowCommError(ui, CodeText(2, 1));
    return Finish(ui, dialog, Done::DoneFailed);
  }

  const std::uint32_t size = state.chip.chipSize;
  TextKey passed = TextKey::MSG_READ_DONE;
  TextKey failed = TextKey::MSG_READ_DONE;
  Comparison comparison;
  std::string details;
  switch (kind) {
    case OperationKind::OpVerifyAfterProgram:
    case OperationKind::OpVerify:
      comparison = CompareImages(buffer, chip, size);
      if (!comparison.same()) details = DifferenceDetails(comparison, buffer, chip);
      passed =
          kind == OperationKind::OpVerify ? TextKey::MSG_DATA_IDENTICAL : TextKey::MSG_PROGRAM_DONE;
      failed = kind == OperationKind::OpVerify ? TextKey::MSG_DATA_DIFFERENT
                                               : TextKey::MSG_PROGRAM_VERIFY_FAILED;
      break;
    case OperationKind::OpBlankCheck:
      comparison = CompareWithErased(chip, size);
      if (!comparison.same()) details = NotErasedDetails(comparison, chip);
      passed = TextKey::MSG_CHIP_EMPTY;
      failed = TextKey::MSG_CHIP_NOT_EMPTY;
      break;
    default:
      break;
  }
  state.comparison = comparison;
  Message message = CatalogMessage(comparison.same() ? passed : failed);
  message.details = std::move(details);
  ShowFromWorker(ui, message);
  Finish(ui, dialog, comparison.same() ? Done::DoneOk : Done::DoneFailed);
}

}  // namespace

void ShowCommError(UiPort& ui, std::string_view codeText) {
  ShowFromWorker(
      ui, MainMessage(CommErrorMessage(CurrentLanguage(), codeText), TextKey::MSG_COMM_ERROR));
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
  if (lineSettled(state.programmer.deviceHandle)) return true;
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
  ui.setText(ControlId::FilePath, kNothingToShow);
  // The read, and the reset after a failed one, are one undoable step.
  ChangeWholeBuffer(state, ui, [&] {
    ui.setText(ControlId::CrcValue, kNothingToShow);
    ResetBuffer(state.buffers);
    ResetHexView(state, ui);
    run();
    if (state.opKind != OperationKind::OpNone) ResetBuffer(state.buffers);
    // The CRC shown is the empty image's, not the one before the step.
    state.view.shownCrc.reset();
  });
  ResetHexView(state, ui);
}

}  // namespace chipbench
