// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/goto_dialog_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "chipbench/shell/commands/fill_dialog.h"
#include "chipbench/ui/hex_field.h"

namespace chipbench::ui {

GoToDialogWidget::GoToDialogWidget(GoToDialog& dialog, QWidget* parent)
    : ModalDialog(parent), dialog_(dialog) {
  const GoToDialogTexts texts = dialog.texts();
  setWindowTitle(QString::fromStdString(texts.caption));

  address_ = HexField(static_cast<int>(kAddressFieldLength),
                      QString::fromStdString(dialog.initialAddress()), this);
  auto* caption = new QLabel(QString::fromStdString(texts.addressLabel), this);
  caption->setBuddy(address_);
  address_->setAccessibleName(caption->text());
  auto* entry = new QHBoxLayout;
  entry->addWidget(caption);
  entry->addWidget(address_);
  entry->addWidget(new QLabel(QString::fromStdString(texts.unit), this));
  auto* fields = new QVBoxLayout;
  fields->addLayout(entry);
  fields->addStretch();

  ok_ = arrange(fields, QString::fromStdString(texts.ok), QString::fromStdString(texts.cancel));
  connect(ok_, &QPushButton::clicked, this, &GoToDialogWidget::onOk);
  address_->selectAll();
  address_->setFocus();
}

void GoToDialogWidget::onOk() {
  if (dialog_.accept(address_->text().toStdString())) accept();
}

}  // namespace chipbench::ui
