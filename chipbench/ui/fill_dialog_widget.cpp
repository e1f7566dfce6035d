// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/fill_dialog_widget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "chipbench/ui/hex_field.h"

namespace chipbench::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

FillDialogWidget::FillDialogWidget(FillDialog& dialog, QWidget* parent)
    : ModalDialog(parent, Escape::Ignored), dialog_(dialog) {
  const FillDialogTexts texts = dialog.texts();
  const FillFields fields = dialog.initialFields();
  setWindowTitle(Text(texts.caption));

  start_ = HexField(static_cast<int>(kAddressFieldLength), Text(fields.start), this);
  end_ = HexField(static_cast<int>(kAddressFieldLength), Text(fields.end), this);
  value_ = HexField(static_cast<int>(kValueFieldLength), Text(fields.value), this);

  auto* grid = new QGridLayout;
  const std::pair<const std::string*, QLineEdit*> rows[] = {
      {&texts.startLabel, start_}, {&texts.endLabel, end_}, {&texts.valueLabel, value_}};
  int row = 0;
  for (const auto& [label, field] : rows) {
    auto* caption = new QLabel(Text(*label), this);
    caption->setBuddy(field);
    field->setAccessibleName(caption->text());
    // The unit right after its field, however wide the field is.
    auto* entry = new QHBoxLayout;
    entry->addWidget(field);
    entry->addWidget(new QLabel(Text(texts.unit), this));
    entry->addStretch();
    grid->addWidget(caption, row, 0);
    grid->addLayout(entry, row, 1);
    ++row;
  }

  ok_ = arrange(grid, Text(texts.ok), Text(texts.cancel));
  connect(ok_, &QPushButton::clicked, this, &FillDialogWidget::onOk);
  start_->setFocus();
}

void FillDialogWidget::onOk() {
  const FillFields fields{start_->text().toStdString(), end_->text().toStdString(),
                          value_->text().toStdString()};
  if (dialog_.accept(fields)) accept();
}

}  // namespace chipbench::ui
