// SPDX-License-Identifier: GPL-3.0-or-later
// The Fill dialog's widgets; what OK does is the shell's FillDialog.
#pragma once

#include "chipbench/shell/commands/fill_dialog.h"
#include "chipbench/ui/modal_dialog.h"

class QLineEdit;
class QPushButton;

namespace chipbench::ui {

class FillDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  FillDialogWidget(FillDialog& dialog, QWidget* parent);

  [[nodiscard]] QLineEdit* startField() const { return start_; }
  [[nodiscard]] QLineEdit* endField() const { return end_; }
  [[nodiscard]] QLineEdit* valueField() const { return value_; }
  [[nodiscard]] QPushButton* okButton() const { return ok_; }

 private:
  void onOk();

  FillDialog& dialog_;
  QLineEdit* start_;
  QLineEdit* end_;
  QLineEdit* value_;
  QPushButton* ok_;
};

}  // namespace chipbench::ui
