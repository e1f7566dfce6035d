// SPDX-License-Identifier: GPL-3.0-or-later
// Chip > Program, keeping...: the dialog that names what to keep of the chip, and the write
// that reads the chip twice, merges, lists every change and asks before it programs.
#pragma once

#include <string>
#include <string_view>

#include "chipbench/layout/keep_ranges.h"
#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

struct KeepDialogTexts {
  std::string caption;
  std::string explanation;
  std::string rangesLabel;
  std::string hint;     // an example of each form
  std::string regions;  // the buffer's descriptor regions by name; empty without one
  std::string rest;
  std::string ok;
  std::string cancel;
};

class KeepDialog {
 public:
  KeepDialog(AppState& state, UiPort& ui) : state_(state), ui_(ui) {}

  // In the language current when the dialog opens.
  [[nodiscard]] KeepDialogTexts texts() const;
  // "Keep what lies past the file's end" is offered only when the buffer holds a file shorter
  // than the chip; it is then checked to begin with.
  [[nodiscard]] bool restOffered() const;
  // OK: takes the fields and returns true; or shows what is wrong with them and returns false,
  // and the dialog stays open.
  [[nodiscard]] bool accept(std::string_view ranges, bool rest);
  [[nodiscard]] const KeepList& list() const { return list_; }

 private:
  AppState& state_;
  UiPort& ui_;
  KeepList list_;
};

void ProgramKeepingCommand(AppState& state, UiPort& ui);

}  // namespace chipbench
