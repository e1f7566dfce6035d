// SPDX-License-Identifier: GPL-3.0-or-later
// The Find dialog's behaviour: hex bytes with ?? for any byte, or text in or out of case.
#pragma once

#include <cstdint>
#include <string>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

enum class FindMode : std::uint8_t { HexBytes, Text };

struct FindFields {
  std::string pattern;
  FindMode mode = FindMode::HexBytes;
  bool matchCase = false;  // for text only
};

struct FindDialogTexts {
  std::string caption;
  std::string patternLabel;
  std::string hexOption;
  std::string textOption;
  std::string matchCase;
  std::string find;  // the button that searches
  std::string cancel;
};

class FindDialog {
 public:
  FindDialog(AppState& state, UiPort& ui) : state_(state), ui_(ui) {}

  // In the language current when the dialog opens.
  [[nodiscard]] FindDialogTexts texts() const;
  // What the last search looked for, or an empty hex pattern.
  [[nodiscard]] FindFields initialFields() const;
  // The search button: selects and shows the next match after the selection and returns true,
  // so the dialog closes; or says why not (a malformed pattern, "Not found") and returns false,
  // and the dialog stays open with its fields.
  [[nodiscard]] bool accept(const FindFields& fields);

 private:
  AppState& state_;
  UiPort& ui_;
};

}  // namespace chipbench
