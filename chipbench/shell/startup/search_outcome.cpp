// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/startup/search_outcome.h"

#include "chipbench/shell/window/programmer_presence.h"

namespace chipbench {

void EndProgrammerSearch(AppState& state, UiPort& ui) {
  // Cleared first, since the enabling rules hold every device command back while this flag is set.
  state.searching = false;
  ShowProgrammerPresence(state, ui);
}

}  // namespace chipbench
