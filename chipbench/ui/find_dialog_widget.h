// SPDX-License-Identifier: GPL-3.0-or-later
// The Find dialog's widgets; what Find does is the shell's FindDialog.
#pragma once

#include "chipbench/shell/commands/find_dialog.h"
#include "chipbench/ui/modal_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace chipbench::ui {

class FindDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  FindDialogWidget(FindDialog& dialog, QWidget* parent);

  [[nodiscard]] QLineEdit* patternField() const { return pattern_; }
  [[nodiscard]] QRadioButton* hexOption() const { return hex_; }
  [[nodiscard]] QRadioButton* textOption() const { return text_; }
  [[nodiscard]] QCheckBox* matchCaseBox() const { return matchCase_; }
  [[nodiscard]] QPushButton* findButton() const { return find_; }

 private:
  void onFind();

  FindDialog& dialog_;
  QLineEdit* pattern_;
  QRadioButton* hex_;
  QRadioButton* text_;
  QCheckBox* matchCase_;
  QPushButton* find_;
};

}  // namespace chipbench::ui
