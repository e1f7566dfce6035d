// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/hex_field.h"

#include <QFontDatabase>
#include <QLineEdit>

#include "chipbench/ui/hex_digit_validator.h"

namespace chipbench::ui {

QLineEdit* HexField(int maxLength, const QString& text, QWidget* parent) {
  auto* field = new QLineEdit(parent);
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  field->setFont(font);
  field->setValidator(new HexDigitValidator(field));
  field->setMaxLength(maxLength);
  field->setText(text);
  // Room for every digit, whatever the font.
  const QFontMetrics metrics(font);
  field->setMinimumWidth(metrics.horizontalAdvance(QString(maxLength + 2, '0')));
  field->setMaximumWidth(field->minimumWidth());
  return field;
}

}  // namespace chipbench::ui
