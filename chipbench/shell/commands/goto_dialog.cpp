#include "chipbench/shell/commands/goto_dialog.h"

namespace chipbench {

GoToDialogTexts GoToDialog::texts() const {
  return {};
}

std::string GoToDialog::initialAddress() const {
  return "00000000";
}

bool GoToDialog::accept(std::string_view /*address*/) {
  return true;
}

}  // namespace chipbench
