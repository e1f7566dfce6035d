#include "chipbench/shell/commands/compare_commands.h"

namespace chipbench {

void MarkReadBackDifferences(AppState& /*state*/, UiPort& /*ui*/, OperationKind /*kind*/) {}

void CompareWithFileCommand(AppState& /*state*/, UiPort& /*ui*/) {}

void DifferenceCommand(AppState& /*state*/, UiPort& /*ui*/, DifferenceStep /*step*/) {}

void UseChipDataCommand(AppState& /*state*/, UiPort& /*ui*/) {}

}  // namespace chipbench
