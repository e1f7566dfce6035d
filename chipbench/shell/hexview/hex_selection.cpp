#include "chipbench/shell/hexview/hex_selection.h"

namespace chipbench {

void PressHexCell(AppState& /*state*/, UiPort& /*ui*/, int /*row*/, int /*column*/,
                  bool /*extend*/) {}

void DragToHexCell(AppState& /*state*/, UiPort& /*ui*/, int /*row*/, int /*column*/) {}

bool MoveCaret(AppState& /*state*/, UiPort& /*ui*/, CaretMove /*move*/, bool /*extend*/) {
  return false;
}

}  // namespace chipbench
