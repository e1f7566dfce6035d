// SPDX-License-Identifier: GPL-3.0-or-later
// Choosing a chip family and a chip; the image is never changed by a selection.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

// The family combo box's entries: "Unknown" in the current language, then the families.
void FillFamilyCombo(UiPort& ui);

// The chip combo box's entries for a family (none for "Unknown"), the first one selected. A chip
// of a chips file is marked " *", with its file and line as the entry's tooltip.
void FillChipCombo(UiPort& ui, int family);

// The tooltips of that family's chips from a chips file, in the current language.
void ShowChipSources(UiPort& ui, int family);

// Makes chip `position` of `family` the selected one and shows the image for its size.
void SelectChip(AppState& state, UiPort& ui, int family, int position);

// The user chose a family: its first chip, or no chip at all for "Unknown".
void OnFamilySelected(AppState& state, UiPort& ui, int family);

// The user chose a chip of the selected family.
void OnChipSelected(AppState& state, UiPort& ui, int position);

}  // namespace chipbench
