// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/window/programmer_presence.h"

#include <string>
#include <string_view>
#include <tuple>

#include "chipbench/session/chip_steps.h"
#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

namespace {

constexpr std::string_view kDemoSuffix = "   -   DEMO";

}  // namespace

void ShowProgrammerPresence(AppState& state, UiPort& ui) {
  const std::string title(CatalogText(TextKey::CAPTION_MAIN));
  ui.setTitle(state.session.programmer.offline ? title + std::string(kDemoSuffix) : title);
  ApplyEnablingRules(state, ui, state.session.chip.family != 0);
}

bool ForgetVanishedProgrammer(AppState& state, UiPort& ui) {
  if (!LetGoIfVanished(state.session)) return false;
  ShowProgrammerPresence(state, ui);
  return true;
}

}  // namespace chipbench
