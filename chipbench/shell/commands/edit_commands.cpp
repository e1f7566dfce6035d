#include "chipbench/shell/commands/edit_commands.h"

#include "chipbench/shell/hexview/buffer_changes.h"

namespace chipbench {

void UndoCommand(AppState& state, UiPort& ui) {
  UndoBufferChange(state, ui);
}

void RedoCommand(AppState& state, UiPort& ui) {
  RedoBufferChange(state, ui);
}

void CopyCommand(AppState& /*state*/, UiPort& /*ui*/, CopyForm /*form*/) {}

void FindAgainCommand(AppState& /*state*/, UiPort& /*ui*/, SearchDirection /*direction*/) {}

}  // namespace chipbench
