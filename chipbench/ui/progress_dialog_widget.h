// SPDX-License-Identifier: GPL-3.0-or-later
// The progress dialog: a label, a bar and its figures, no caption buttons; nothing the user does
// closes it while its worker runs.
#pragma once

#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/ui/modal_dialog.h"

class QLabel;
class QProgressBar;

namespace chipbench::ui {

class ProgressDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  ProgressDialogWidget(ProgressDialog& dialog, QWidget* parent);

  void setLabel(const QString& text);
  void setRange(int maximum);
  void setPosition(int position);
  void setFigures(const QString& text);
  // Closes the dialog once its logic has finished.
  void finish();

  [[nodiscard]] QProgressBar* bar() const { return bar_; }
  [[nodiscard]] QLabel* figures() const { return figures_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  ProgressDialog& dialog_;
  QLabel* label_;
  QProgressBar* bar_;
  QLabel* figures_;
  bool opened_ = false;
};

}  // namespace chipbench::ui
