// SPDX-License-Identifier: GPL-3.0-or-later
// The Program, keeping... dialog's widgets: the ranges to keep and "Keep what lies past the
// file's end"; what OK does is the shell's KeepDialog.
#pragma once

#include "chipbench/shell/commands/keeping_write_command.h"
#include "chipbench/ui/modal_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace chipbench::ui {

class KeepDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  KeepDialogWidget(KeepDialog& dialog, QWidget* parent);

  [[nodiscard]] QLineEdit* ranges() const { return ranges_; }
  [[nodiscard]] QCheckBox* rest() const { return rest_; }
  [[nodiscard]] QPushButton* okButton() const { return ok_; }

 private:
  void onOk();

  KeepDialog& dialog_;
  QLineEdit* ranges_ = nullptr;
  QCheckBox* rest_ = nullptr;
  QPushButton* ok_ = nullptr;
};

}  // namespace chipbench::ui
