// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/detect.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/session/chip_operation.h"
#include "chipbench/session/chip_steps.h"
#include "chipbench/session/socket_check.h"
#include "chipbench/shell/commands/add_chip_dialog.h"
#include "chipbench/shell/commands/device_commands.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/message.h"

namespace chipbench {

namespace {

void ReportStep(AppState& state, UiPort& ui, std::optional<LinkError> error) {
  if (error) ShowCommError(ui, *error);
  std::ignore = ui.runOnUiThread([&state, &ui, read = !error] {
    OnDetectDone(state, ui, read ? Done::DoneOk : Done::DoneFailed);
  });
}

void StartJedecStep(AppState& state, UiPort& ui) {
  state.opKind = OperationKind::OpDetectJedec;
  state.workers.start([&state, &ui] { ReportStep(state, ui, ReadJedecStep(state.session)); });
}

void StartIdStep(AppState& state, UiPort& ui) {
  state.opKind = OperationKind::OpDetectId;
  state.workers.start([&state, &ui] { ReportStep(state, ui, ReadShortIdStep(state.session)); });
}

// The rules of the family selected now: the user may have chosen one while the step ran.
void StopDetecting(AppState& state, UiPort& ui) {
  state.opKind = OperationKind::OpNone;
  state.detecting = false;
  ApplyEnablingRules(state, ui, state.session.chip.family != 0);
}

// The other chips the IDs read match, by name, those of a chips file marked. The names are
// kept rather than the places, which a chip added later may move.
void SayOtherMatches(AppState& state, UiPort& ui, ChipLocation found) {
  std::vector<std::pair<std::string, bool>> others;
  for (const ChipLocation& match : DetectMatches(state.session)) {
    if (match == found) continue;
    others.emplace_back(displayName(chipAt(match)),
                        chipSource(match).origin != ChipOrigin::BuiltIn);
  }
  if (others.empty()) return;
  ShowStatusMessage(state, ui, TextKey::STATUS_ALSO_MATCHES, [others = std::move(others)] {
    std::string list;
    for (const auto& [name, fromFile] : others) {
      if (!list.empty()) list += ", ";
      list += name;
      if (fromFile) list += ' ' + std::string(CatalogText(TextKey::CHIP_USER_MARK));
    }
    return FillIn(CatalogText(TextKey::STATUS_ALSO_MATCHES), {list});
  });
}

void EndDetect(AppState& state, UiPort& ui, std::optional<ChipLocation> found) {
  if (found) {
    FillChipCombo(ui, found->family);
    SelectChip(state, ui, found->family, found->position);
    SayOtherMatches(state, ui, *found);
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
  ForgetStatusMessage(state, ui, TextKey::STATUS_ALSO_MATCHES);
  state.session.forgetChip();
  ClearHexView(state, ui);
  state.detecting = true;
  ApplyEnablingRules(state, ui, false);
  StartJedecStep(state, ui);
}

void OnDetectDone(AppState& state, UiPort& ui, Done code) {
  if (code != Done::DoneOk) {
    StopDetecting(state, ui);
    std::ignore = ReplaceWholeBuffer(state, ui, ChipImage{});
    ResetHexView(state, ui);  // without a family: no rows, and the CRC of no bytes
    return;
  }
  if (state.opKind == OperationKind::OpDetectJedec) {
    if (const auto question = LowVoltageQuestion(state.session.detectedJedecId());
        question && ui.showMessage(*question) != Answer::Yes) {
      return EndDetect(state, ui, std::nullopt);
    }
    if (const auto found = ChipByJedec(state.session)) return EndDetect(state, ui, found);
    return StartIdStep(state, ui);
  }
  if (const auto found = ChipByShortId(state.session)) {
    // The JEDEC ID's question is asked above; a chip found by its short ID may run at 1.8 V too.
    if (const auto question = LowVoltageQuestion(*found);
        question && ui.showMessage(*question) != Answer::Yes) {
      return EndDetect(state, ui, std::nullopt);
    }
    return EndDetect(state, ui, found);
  }
  EndDetect(state, ui, std::nullopt);
  std::ignore = ui.showMessage(ChipNotDetectedBox(state.session));
  OfferToAddChip(state, ui, state.session.detectedJedecId());
}

}  // namespace chipbench
