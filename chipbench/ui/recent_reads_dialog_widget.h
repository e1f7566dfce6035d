// SPDX-License-Identifier: GPL-3.0-or-later
// The Recent reads dialog's widgets: the kept copies in a table; what Open does is the shell's
// RecentReadsDialog.
#pragma once

#include "chipbench/shell/commands/recent_reads_dialog.h"
#include "chipbench/ui/modal_dialog.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace chipbench::ui {

class RecentReadsDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  RecentReadsDialogWidget(RecentReadsDialog& dialog, QWidget* parent);

  [[nodiscard]] QTableWidget* table() const { return table_; }
  [[nodiscard]] QLabel* emptyLabel() const { return empty_; }
  [[nodiscard]] QPushButton* openButton() const { return open_; }

 private:
  void openRow(int row);

  RecentReadsDialog& dialog_;
  QTableWidget* table_;
  QLabel* empty_;
  QPushButton* open_;
};

}  // namespace chipbench::ui
