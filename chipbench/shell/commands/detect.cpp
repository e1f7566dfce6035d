// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/detect.h"

#include <optional>
#include <tuple>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/link/transport.h"
#include "chipbench/shell/commands/device_commands.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/port/catalog_message.h"
#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"

namespace chipbench {

namespace {

void ReportStep(AppState& state, UiPort& ui, bool read, const char* codeText) {
  if (!read) ShowCommError(ui, codeText);
  std::ignore = ui.runOnUiThread(
      [&state, &ui, read] { OnDetectDone(state, ui, read ? Done::DoneOk : Done::DoneFailed); });
}

void StartJedecStep(AppState& state, UiPort& ui) {
  state.opKind = OperationKind::OpDetectJedec;
  state.workers.start([&state, &ui] {
    const auto position = static_cast<std::uint8_t>(state.programmer.socketPosition);
    const bool read =
        readJedecId(state.programmer.deviceHandle, position, state.detectedJedec) == 0;
    ReportStep(state, ui, read, "(E-101)");
  });
}

void StartIdStep(AppState& state, UiPort& ui) {
  state.opKind = OperationKind::OpDetectId;
  state.workers.start([&state, &ui] {
    const auto position = static_cast<std::uint8_t>(state.programmer.socketPosition);
    const bool read = readShortId(state.programmer.deviceHandle, position, state.detectedId) == 0;
    ReportStep(state, ui, read, "(E-102)");
  });
}

// The rules of the family selected now: the user may have chosen one while the step ran.
void StopDetecting(AppState& state, UiPort& ui) {
  state.opKind = OperationKind::OpNone;
  state.detecting = false;
  ApplyEnablingRules(state, ui, state.chip.family != 0);
}

void EndDetect(AppState& state, UiPort& ui, std::optional<ChipLocation> found) {
  if (found) {
    FillChipCombo(ui, found->family);
    SelectChip(state, ui, found->family, found->position);
  }
  StopDetecting(state, ui);
}

}  // namespace

void DetectCommand(AppState& state, UiPort& ui) {
  bool fiveVolt = false;
  if (!SupplyIsFiveVolt(state, ui, fiveVolt)) return;
  if (fiveVolt) {
    std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_DETECT_NEEDS_3V3));
    return;
  }
  state.workers.joinAll();  // the last Detect's workers have ended or are ending
  ui.selectComboItem(ControlId::FamilyCombo, 0);
  FillChipCombo(ui, 0);
  state.chip.family = 0;
  state.chip.chipSize = 0;
  ClearHexView(state, ui);
  state.detecting = true;
  ApplyEnablingRules(state, ui, false);
  StartJedecStep(state, ui);
}

void OnDetectDone(AppState& state, UiPort& ui, Done code) {
  if (code != Done::DoneOk) {
    StopDetecting(state, ui);
    ChangeWholeBuffer(state, ui, [&state] { ResetBuffer(state.buffers); });
    ResetHexView(state, ui);  // without a family: no rows, and the CRC of no bytes
    return;
  }
  if (state.opKind == OperationKind::OpDetectJedec) {
    const auto& jedec = state.detectedJedec;
    if (const auto found = findByJedec(jedec[0], jedec[1], jedec[2])) {
      return EndDetect(state, ui, found);
    }
    return StartIdStep(state, ui);
  }
  if (const auto found = findByShortId(state.detectedId)) return EndDetect(state, ui, found);
  EndDetect(state, ui, std::nullopt);
  std::ignore = ui.showMessage(
      MainMessage(ChipNotDetectedMessage(CurrentLanguage(), state.detectedJedec, state.detectedId),
                  TextKey::MSG_CHIP_NOT_DETECTED));
}

}  // namespace chipbench
