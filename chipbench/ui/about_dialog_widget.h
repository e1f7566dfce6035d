// SPDX-License-Identifier: GPL-3.0-or-later
// The About box.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/ui/modal_dialog.h"

namespace chipbench::ui {

class AboutDialogWidget final : public ModalDialog {
 public:
  AboutDialogWidget(const AboutTexts& texts, QWidget* parent);
};

}  // namespace chipbench::ui
