// SPDX-License-Identifier: GPL-3.0-or-later
// The Layout dialog: the flash descriptor's regions as a table, with what it tells besides.
#pragma once

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/ui/modal_dialog.h"

class QTableWidget;

namespace chipbench::ui {

class LayoutDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  LayoutDialogWidget(const LayoutTexts& texts, QWidget* parent);

  [[nodiscard]] QTableWidget* table() const { return table_; }

 private:
  QTableWidget* table_ = nullptr;
};

}  // namespace chipbench::ui
