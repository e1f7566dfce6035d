// SPDX-License-Identifier: GPL-3.0-or-later
// The Checksums dialog's widgets: a row per checksum with its Copy button; the computing is the
// shell's ChecksumsDialog.
#pragma once

#include <array>
#include <optional>

#include "chipbench/shell/commands/checksums_dialog.h"
#include "chipbench/ui/modal_dialog.h"

class QLabel;
class QPushButton;

namespace chipbench::ui {

class ChecksumsDialogWidget final : public ModalDialog {
  Q_OBJECT

 public:
  // Starts the computing; the rows show a placeholder until it has ended.
  ChecksumsDialogWidget(ChecksumsDialog& dialog, QWidget* parent);

  [[nodiscard]] QLabel* value(std::size_t row) const { return values_.at(row); }
  [[nodiscard]] QPushButton* copyButton(std::size_t row) const { return copies_.at(row); }
  [[nodiscard]] QPushButton* closeButton() const { return close_; }

  // A close while the worker runs waits for it to stop, a piece later.
  void done(int result) override;

 private:
  void showValues();

  ChecksumsDialog& dialog_;
  std::array<QLabel*, kChecksumRows> values_{};
  std::array<QPushButton*, kChecksumRows> copies_{};
  QPushButton* close_ = nullptr;
  std::optional<int> closing_;
};

}  // namespace chipbench::ui
