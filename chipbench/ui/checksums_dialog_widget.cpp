// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/checksums_dialog_widget.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace chipbench::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The widest value: 64 hexadecimal digits of SHA-256.
constexpr int kWidestValue = 64;

}  // namespace

ChecksumsDialogWidget::ChecksumsDialogWidget(ChecksumsDialog& dialog, QWidget* parent)
    : ModalDialog(parent), dialog_(dialog) {
  const ChecksumsDialogTexts texts = dialog.texts();
  setWindowTitle(Text(texts.caption));

  auto* rows = new QGridLayout;
  rows->setColumnStretch(1, 1);
  rows->setHorizontalSpacing(12);
  const QFont figures = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  for (std::size_t row = 0; row < kChecksumRows; ++row) {
    const int at = static_cast<int>(row);
    auto* label = new QLabel(Text(texts.labels[row]), this);
    QLabel* value = values_[row] = new QLabel(this);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // As wide as a SHA-256 from the start, so that the dialog keeps its size when the values
    // come.
    value->setMinimumWidth(QFontMetrics(figures).horizontalAdvance(QString(kWidestValue, u'0')));
    value->setAccessibleName(label->text());
    QPushButton* copy = copies_[row] = new QPushButton(Text(texts.copy), this);
    copy->setAccessibleName(Text(texts.copy) + u' ' + label->text());
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, [this, row] { dialog_.copy(row); });
    rows->addWidget(label, at, 0);
    rows->addWidget(value, at, 1);
    rows->addWidget(copy, at, 2);
  }

  close_ = new QPushButton(Text(texts.close), this);
  close_->setDefault(true);
  connect(close_, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  auto* subject = new QLabel(Text(texts.subject), this);
  layout->addWidget(subject);
  layout->addSpacing(6);
  layout->addLayout(rows);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  showValues();
  // The placeholder in the dialog's own font, greyed; the values in figures.
  dialog_.start([this, figures] {
    if (dialog_.computed()) {
      for (QLabel* value : values_) value->setFont(figures);
    }
    showValues();
    if (closing_) ModalDialog::done(*closing_);
  });
}

void ChecksumsDialogWidget::done(int result) {
  if (!dialog_.close()) {
    closing_ = result;
    return;
  }
  ModalDialog::done(result);
}

void ChecksumsDialogWidget::showValues() {
  const auto values = dialog_.values();
  for (std::size_t row = 0; row < kChecksumRows; ++row) {
    values_[row]->setText(Text(values[row]));
    values_[row]->setEnabled(dialog_.computed());
    copies_[row]->setEnabled(dialog_.computed());
  }
}

}  // namespace chipbench::ui
