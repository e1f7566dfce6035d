#include "chipbench/shell/commands/find_dialog.h"

namespace chipbench {

FindDialogTexts FindDialog::texts() const {
  return {};
}

FindFields FindDialog::initialFields() const {
  return {};
}

bool FindDialog::accept(const FindFields& /*fields*/) {
  return true;
}

}  // namespace chipbench
