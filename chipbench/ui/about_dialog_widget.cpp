// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/about_dialog_widget.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace chipbench::ui {

AboutDialogWidget::AboutDialogWidget(const AboutTexts& texts, QWidget* parent)
    : ModalDialog(parent, Escape::Ignored) {
  setWindowTitle(QString::fromStdString(texts.caption));
  auto* text = new QLabel(QString::fromStdString(texts.text), this);
  text->setAlignment(Qt::AlignCenter);
  text->setTextFormat(Qt::PlainText);
  auto* notice = new QLabel(QString::fromStdString(texts.notice), this);
  notice->setTextFormat(Qt::PlainText);
  auto* ok = new QPushButton(QString::fromStdString(texts.button), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->addWidget(text, 0, 0);
  layout->addWidget(ok, 0, 1, Qt::AlignCenter);
  layout->addWidget(notice, 1, 0, 1, 2);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace chipbench::ui
