#include "chipbench/shell/commands/recent_reads_dialog.h"

namespace chipbench {

RecentReadsDialog::RecentReadsDialog(AppState& state, UiPort& ui) : state_(state), ui_(ui) {}

RecentReadsTexts RecentReadsDialog::texts() const {
  return {};
}

bool RecentReadsDialog::open(std::size_t /*row*/) {
  return true;
}

}  // namespace chipbench
