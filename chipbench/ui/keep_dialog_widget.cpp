// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/keep_dialog_widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace chipbench::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QLabel* Label(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(Text(text), parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  return label;
}

}  // namespace

KeepDialogWidget::KeepDialogWidget(KeepDialog& dialog, QWidget* parent)
    : ModalDialog(parent), dialog_(dialog) {
  const KeepDialogTexts texts = dialog.texts();
  setWindowTitle(Text(texts.caption));

  auto* fields = new QVBoxLayout;
  fields->addWidget(Label(texts.explanation, this));
  fields->addSpacing(6);
  auto* caption = Label(texts.rangesLabel, this);
  ranges_ = new QLineEdit(this);
  ranges_->setPlaceholderText(Text(texts.hint));
  ranges_->setAccessibleName(caption->text());
  ranges_->setMinimumWidth(ranges_->fontMetrics().horizontalAdvance(ranges_->placeholderText()) +
                           24);
  caption->setBuddy(ranges_);
  fields->addWidget(caption);
  fields->addWidget(ranges_);
  if (!texts.regions.empty()) fields->addWidget(Label(texts.regions, this));
  rest_ = new QCheckBox(Text(texts.rest), this);
  rest_->setEnabled(dialog.restOffered());
  rest_->setChecked(dialog.restOffered());
  fields->addWidget(rest_);
  fields->addStretch();

  ok_ = arrange(fields, Text(texts.ok), Text(texts.cancel));
  connect(ok_, &QPushButton::clicked, this, &KeepDialogWidget::onOk);
  ranges_->setFocus();
}

void KeepDialogWidget::onOk() {
  if (dialog_.accept(ranges_->text().toStdString(), rest_->isChecked())) accept();
}

}  // namespace chipbench::ui
