// SPDX-License-Identifier: GPL-3.0-or-later
// The "Add this chip..." dialog's widgets; what OK does is the shell's AddChipDialog.
#pragma once

#include "chipbench/shell/commands/add_chip_dialog.h"
#include "chipbench/ui/modal_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace chipbench::ui {

class AddChipDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  AddChipDialogWidget(AddChipDialog& dialog, QWidget* parent);

  [[nodiscard]] QLineEdit* nameField() const { return name_; }
  [[nodiscard]] QComboBox* likeField() const { return like_; }
  [[nodiscard]] QLineEdit* sizeField() const { return size_; }
  [[nodiscard]] QRadioButton* lowVoltageButton() const { return lowVoltage_; }
  [[nodiscard]] QPushButton* okButton() const { return ok_; }

 private:
  void onOk();

  AddChipDialog& dialog_;
  QLineEdit* name_;
  QComboBox* like_;
  QLabel* jedec_;  // the ID read, which the chip is added for
  QLineEdit* size_;
  QRadioButton* lowVoltage_;
  QPushButton* ok_;
};

}  // namespace chipbench::ui
