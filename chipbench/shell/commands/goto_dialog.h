// SPDX-License-Identifier: GPL-3.0-or-later
// The Go to address dialog's behaviour: one hexadecimal field, the Fill dialog's digits.
#pragma once

#include <string>
#include <string_view>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

struct GoToDialogTexts {
  std::string caption;
  std::string addressLabel;
  std::string unit;
  std::string ok;
  std::string cancel;
};

class GoToDialog {
 public:
  GoToDialog(AppState& state, UiPort& ui) : state_(state), ui_(ui) {}

  // In the language current when the dialog opens.
  [[nodiscard]] GoToDialogTexts texts() const;
  // The selected byte's address in eight digits, or the first address.
  [[nodiscard]] std::string initialAddress() const;
  // OK: shows the address's row, selects its byte and returns true; or shows why not and
  // returns false, and the dialog stays open.
  [[nodiscard]] bool accept(std::string_view address);

 private:
  AppState& state_;
  UiPort& ui_;
};

}  // namespace chipbench
