// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/window/chip_selection.h"

#include <string>
#include <tuple>
#include <vector>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/message.h"

namespace chipbench {

namespace {

// No memory for the chip's image: as if no family had been chosen.
void NoRoomForChip(AppState& state, UiPort& ui) {
  std::ignore = ui.showMessage(CatalogMessage(TextKey::MSG_NO_MEMORY));
  ui.selectComboItem(ControlId::FamilyCombo, 0);
  FillChipCombo(ui, 0);
  ClearHexView(state, ui);
  // Applied last, so that the commands SelectChip's caller has already enabled are switched off
  // again.
  ApplyEnablingRules(state, ui, false);
}

}  // namespace

void FillFamilyCombo(UiPort& ui) {
  std::vector<std::string> entries;
  // Entries are added in family order, so an entry's position in the list is the family number
  // that SelectChip selects by.
  for (int family = 0; family < kFamilyCount; ++family) {
    entries.emplace_back(familyLabel(family));
  }
  ui.setComboItems(ControlId::FamilyCombo, entries);
  ui.selectComboItem(ControlId::FamilyCombo, 0);
}

void FillChipCombo(UiPort& ui, int family) {
  std::vector<std::string> entries;
  const auto chips = familyChips(family);
  for (std::size_t position = 0; position < chips.size(); ++position) {
    std::string& entry = entries.emplace_back(chips[position].name);
    if (chipSource({family, static_cast<int>(position)}).origin != ChipOrigin::BuiltIn) {
      entry += " *";
    }
  }
  ui.setComboItems(ControlId::ChipCombo, entries);
  // Tooltips belong to positions in the list, so they are set once the new entries are in place.
  ShowChipSources(ui, family);
  // -1 stands for no selection, as an empty list has no entry 0.
  ui.selectComboItem(ControlId::ChipCombo, entries.empty() ? -1 : 0);
}

void ShowChipSources(UiPort& ui, int family) {
  const auto count = static_cast<int>(familyChips(family).size());
  for (int position = 0; position < count; ++position) {
    const ChipSource source = chipSource({family, position});
    // Built-in chips come from no file and get no tooltip.
    if (source.origin == ChipOrigin::BuiltIn) continue;
    ui.setComboItemToolTip(
        ControlId::ChipCombo, position,
        FillIn(CatalogText(TextKey::CHIP_FROM_FILE), {source.file, std::to_string(source.line)}));
  }
}

void SelectChip(AppState& state, UiPort& ui, int family, int position) {
  ui.selectComboItem(ControlId::FamilyCombo, family);
  ui.selectComboItem(ControlId::ChipCombo, position);
  const auto chips = familyChips(family);
  // A position outside the family, such as -1, leaves the session's chip as it was, but the
  // selection, marks and view are still reset below. The sign is tested before the cast, which
  // would turn -1 into a huge number.
  if (!chips.empty() && position >= 0 && static_cast<std::size_t>(position) < chips.size()) {
    // A refusal means there is no memory for the image; the early return keeps the steps below
    // from showing a chip that was not selected.
    if (!state.session.selectChip({family, position})) return NoRoomForChip(state, ui);
    state.session.coverChip();
    ui.setText(ControlId::CapacityValue, chipAt({family, position}).sizeLabel);
  }
  // A selection or marks of another chip's size would point past this one's bytes.
  state.edit.selection.reset();
  state.edit.marks.reset();
  ui.setStatus(StatusPart::Selection, {});
  // Both messages concern the choice of chip, so they are out of date once another one is
  // selected.
  ForgetStatusMessage(state, ui, TextKey::STATUS_CHIP_NEEDED);
  ForgetStatusMessage(state, ui, TextKey::STATUS_ALSO_MATCHES);
  ResetHexView(state, ui);
  UpdateEditCommands(state, ui);
}

void OnFamilySelected(AppState& state, UiPort& ui, int family) {
  if (family > 0 && family < kFamilyCount) {
    FillChipCombo(ui, family);
    // Must run before SelectChip: if that finds no memory, it applies the rules for no chip, and
    // enabling afterwards would undo them.
    ApplyEnablingRules(state, ui, true);
    SelectChip(state, ui, family, 0);
  } else {
    FillChipCombo(ui, 0);
    // The session drops its chip before the view is cleared and the rules are applied, so both run
    // with none selected.
    state.session.forgetChip();
    ClearHexView(state, ui);
    ApplyEnablingRules(state, ui, false);
  }
  ui.focusHexView();
}

void OnChipSelected(AppState& state, UiPort& ui, int position) {
  // The user changed only the chip, so the family is the one the session's current chip belongs
  // to.
  SelectChip(state, ui, state.session.chip.family, position);
  ui.focusHexView();
}

}  // namespace chipbench
