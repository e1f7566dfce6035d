// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/startup/programmer_search.h"

#include <tuple>

#include "chipbench/link/discovery.h"
#include "chipbench/session/discovery_messages.h"
#include "chipbench/shell/startup/search_outcome.h"
#include "chipbench/shell/startup/update_check_start.h"
#include "chipbench/shell/window/enabling_rules.h"

namespace chipbench {

namespace {

// Discovery fills a record of the worker's own: the window's state is written only on its
// thread, where the user may pick the socket meanwhile.
void Search(AppState& state, UiPort& ui, const std::string& updateUrl) {
  ProgrammerState found;
  discoverProgrammer(
      found, [&ui, &found](DiscoveryMessage message, const IdentityReply& identReply) {
        std::ignore = ui.runOnUiThread(
            [&] { std::ignore = ui.showMessage(DiscoveryBox(message, identReply, found.heldBy)); });
      });
  const bool handedOver = ui.runOnUiThread([&] {
    found.socketPosition = state.session.programmer.socketPosition;
    state.session.programmer = found;
    EndProgrammerSearch(state, ui);
    if (!found.offline) StartUpdateCheck(state, ui, updateUrl);
  });
  // The window has shut down first and will not close what was found.
  if (!handedOver && found.deviceHandle != d2xx::kNoHandle) {
    std::ignore = d2xx::close(found.deviceHandle);
  }
}

}  // namespace

void StartProgrammerSearch(AppState& state, UiPort& ui, const std::string& updateUrl) {
  state.updateUrl = updateUrl;
  state.searching = true;
  ApplyEnablingRules(state, ui, state.session.chip.family != 0);
  state.search.start([&state, &ui, updateUrl] { Search(state, ui, updateUrl); });
}

void FindProgrammer(AppState& state, UiPort& ui) {
  if (state.searching || state.detecting) return;
  // The handle in use may belong to a device pulled out since: it is let go, and the search,
  // on its worker, finds a programmer plugged in again or for the first time.
  ProgrammerState& programmer = state.session.programmer;
  if (programmer.deviceHandle != d2xx::kNoHandle)
    std::ignore = d2xx::close(programmer.deviceHandle);
  programmer.deviceHandle = d2xx::kNoHandle;
  programmer.offline = true;
  StartProgrammerSearch(state, ui, state.updateUrl);
}

}  // namespace chipbench
