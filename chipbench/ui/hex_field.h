// SPDX-License-Identifier: GPL-3.0-or-later
// A fixed-width field for a hexadecimal number of `maxLength` digits, in the fixed font, taking
// only what HexDigitValidator lets in; the Fill and Go to dialogs share it.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

namespace chipbench::ui {

QLineEdit* HexField(int maxLength, const QString& text, QWidget* parent);

}  // namespace chipbench::ui
