// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/modal_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace chipbench::ui {

ModalDialog::ModalDialog(QWidget* parent, Escape escape)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), escape_(escape) {
  setModal(true);
}

void ModalDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && escape_ == Escape::Ignored) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

QPushButton* ModalDialog::arrange(QLayout* fields, const QString& action, const QString& cancel) {
  auto* acting = new QPushButton(action, this);
  auto* cancelling = new QPushButton(cancel, this);
  connect(cancelling, &QPushButton::clicked, this, &QDialog::reject);
  place(fields, {acting, cancelling});
  return acting;
}

QPushButton* ModalDialog::arrange(QLayout* fields, const QString& close) {
  auto* closing = new QPushButton(close, this);
  connect(closing, &QPushButton::clicked, this, &QDialog::accept);
  place(fields, {closing});
  return closing;
}

void ModalDialog::place(QLayout* fields, std::initializer_list<QPushButton*> buttons) {
  (*buttons.begin())->setDefault(true);
  auto* column = new QVBoxLayout;
  for (QPushButton* button : buttons) column->addWidget(button);
  column->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(fields, 1);
  layout->addSpacing(12);
  layout->addLayout(column);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace chipbench::ui
