// SPDX-License-Identifier: GPL-3.0-or-later
// The Go to address dialog's widgets; what OK does is the shell's GoToDialog.
#pragma once

#include "chipbench/shell/commands/goto_dialog.h"
#include "chipbench/ui/modal_dialog.h"

class QLineEdit;
class QPushButton;

namespace chipbench::ui {

class GoToDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  GoToDialogWidget(GoToDialog& dialog, QWidget* parent);

  [[nodiscard]] QLineEdit* addressField() const { return address_; }
  [[nodiscard]] QPushButton* okButton() const { return ok_; }

 private:
  void onOk();

  GoToDialog& dialog_;
  QLineEdit* address_;
  QPushButton* ok_;
};

}  // namespace chipbench::ui
