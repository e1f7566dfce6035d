// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/find_dialog_widget.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace chipbench::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

FindDialogWidget::FindDialogWidget(FindDialog& dialog, QWidget* parent)
    : ModalDialog(parent), dialog_(dialog) {
  const FindDialogTexts texts = dialog.texts();
  const FindFields fields = dialog.initialFields();
  setWindowTitle(Text(texts.caption));

  pattern_ = new QLineEdit(Text(fields.pattern), this);
  // Hex bytes line up in the fixed font; room for about a dozen of them.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSize(10);
  pattern_->setFont(fixed);
  pattern_->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(36, '0')));
  auto* caption = new QLabel(Text(texts.patternLabel), this);
  caption->setBuddy(pattern_);
  pattern_->setAccessibleName(caption->text());

  hex_ = new QRadioButton(Text(texts.hexOption), this);
  text_ = new QRadioButton(Text(texts.textOption), this);
  matchCase_ = new QCheckBox(Text(texts.matchCase), this);
  (fields.mode == FindMode::Text ? text_ : hex_)->setChecked(true);
  matchCase_->setChecked(fields.matchCase);
  // Case means nothing to hex bytes.
  matchCase_->setEnabled(text_->isChecked());
  connect(text_, &QRadioButton::toggled, matchCase_, &QCheckBox::setEnabled);

  auto* options = new QHBoxLayout;
  options->addWidget(hex_);
  options->addWidget(text_);
  options->addWidget(matchCase_);
  options->addStretch();
  auto* form = new QVBoxLayout;
  form->addWidget(caption);
  form->addWidget(pattern_);
  form->addLayout(options);
  form->addStretch();

  find_ = arrange(form, Text(texts.find), Text(texts.cancel));
  connect(find_, &QPushButton::clicked, this, &FindDialogWidget::onFind);
  pattern_->selectAll();
  pattern_->setFocus();
}

void FindDialogWidget::onFind() {
  const FindFields fields{pattern_->text().toStdString(),
                          text_->isChecked() ? FindMode::Text : FindMode::HexBytes,
                          matchCase_->isChecked()};
  if (dialog_.accept(fields)) accept();
}

}  // namespace chipbench::ui
