// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/startup/start_up.h"

#include <string>
#include <tuple>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/session/discovery_messages.h"
#include "chipbench/settings/config_file.h"
#include "chipbench/settings/keep_reads_setting.h"
#include "chipbench/settings/read_passes_setting.h"
#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/startup/search_outcome.h"
#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/shell/window/window_texts.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/message.h"
#include "chipbench/texts/text_catalogue.h"
#include "chipbench/user_chips/user_chips.h"

namespace chipbench {

namespace {

// The good chips join the catalogue; the refused entries are one message.
void LoadChipsFiles(AppState& state) {
  const UserChipsLoad load = LoadUserChips(state.environment);
  // Kept for ShowStartUpMessages, since the window is not on the screen yet while this runs.
  if (!load.problems.empty()) state.startUpMessages.push_back(RefusedChipsMessage(load.problems));
}

}  // namespace

// Heading and entries form one text, so that several refused entries still cost the user a single
// message. With two entries it reads: heading, blank line, first entry, blank line, second entry.
Message RefusedChipsMessage(std::span<const UserChipProblem> problems) {
  std::string text(CatalogText(TextKey::MSG_CHIPS_REFUSED));
  // A blank line between entries, which a long path wraps.
  for (const UserChipProblem& problem : problems) text += "\n\n" + UserChipProblemText(problem);
  return MainMessage(std::move(text), TextKey::MSG_CHIPS_REFUSED);
}

void StartUp(AppState& state, UiPort& ui, std::uint16_t languageIdentifier) {
  state.session.programmer.socketPosition = 'A';
  ui.setChecked(ControlId::SocketA, true);
  ui.setChecked(ControlId::SocketB, false);
  ui.enableControl(ControlId::ScrollBar, false);

  const Language language = LanguageFromIdentifier(languageIdentifier);
  // Set before any text is fetched: the refused-chips message and the combo entries below are
  // worded in the current language.
  SetCurrentLanguage(language);
  ui.setLanguage(language);
  ApplyMenuTexts(ui, language);

  // Loaded ahead of the combos, which are filled from the catalogue.
  LoadChipsFiles(state);
  FillFamilyCombo(ui);
  // Family 0 is the "Unknown" entry, so the chip list stays empty.
  FillChipCombo(ui, 0);
  ApplyWindowTexts(ui);
  ui.setText(ControlId::CrcLabel, "Crc16:");

  state.edit.keepReads = KeepReadsSettingInForce(state.environment).on;
  state.session.readPasses = ReadPassesSettingInForce(state.environment).passes;
  state.edit.lastFolder = LastFolderInForce(state.environment);

  // No chip is chosen yet, so the device and buffer commands start out disabled whatever the
  // programmer's state.
  ApplyEnablingRules(state, ui, false);
  ui.setText(ControlId::FilePath, kNothingToShow);
  ui.setText(ControlId::CrcValue, kNothingToShow);
  // In view from the first paint, behind the search's messages too; the title keeps its text.
  if (state.emulated) ui.setStatus(StatusPart::Message, CatalogText(TextKey::STATUS_EMULATED));
}

void ShowStartUpMessages(AppState& state, UiPort& ui) {
  for (const Message& message : state.startUpMessages) std::ignore = ui.showMessage(message);
  state.startUpMessages.clear();
}

void ConnectProgrammer(AppState& state, UiPort& ui) {
  discoverProgrammer(state.session.programmer, [&ui, &state](DiscoveryMessage message,
                                                             const IdentityReply& identReply) {
    std::ignore =
        ui.showMessage(DiscoveryBox(message, identReply, state.session.programmer.heldBy));
  });
  EndProgrammerSearch(state, ui);
}

void ShutDown(AppState& state, UiPort& ui) {
  if (state.shutDown) return;
  state.shutDown = true;
  // Must come before the joins: a worker waiting for the user-interface thread would otherwise
  // keep this thread waiting for it in turn.
  ui.stopUiCalls();
  // The update check holds a pointer to this flag; raising it before the join lets a running check
  // end early.
  state.updateCancelled = true;
  state.search.joinAll();  // before the update check, which its end may start
  state.workers.joinAll();
  state.updateCheck.joinAll();
  // Closed only after the joins, so that no joined worker can still be using the handle. The
  // reference makes the reset below reach the session's own field.
  d2xx::Handle& handle = state.session.programmer.deviceHandle;
  if (handle != d2xx::kNoHandle) std::ignore = d2xx::close(handle);
  handle = d2xx::kNoHandle;
}

}  // namespace chipbench
