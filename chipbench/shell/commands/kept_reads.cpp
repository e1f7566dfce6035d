#include "chipbench/shell/commands/kept_reads.h"

#include "chipbench/shell/commands/recent_reads_dialog.h"

namespace chipbench {

void KeepReadCopy(AppState& /*state*/, UiPort& /*ui*/) {}

void ToggleKeepReadsCommand(AppState& /*state*/, UiPort& /*ui*/) {}

void RecentReadsCommand(AppState& state, UiPort& ui) {
  RecentReadsDialog dialog(state, ui);
  ui.runRecentReadsDialog(dialog);
}

}  // namespace chipbench
