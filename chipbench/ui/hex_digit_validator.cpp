// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/hex_digit_validator.h"

#include "chipbench/shell/commands/fill_dialog.h"

namespace chipbench::ui {

QValidator::State HexDigitValidator::validate(QString& input, int&) const {
  for (QChar c : input) {
    if (c.unicode() > 0x7F || !HexFieldAccepts(static_cast<char>(c.unicode()))) return Invalid;
  }
  input = input.toUpper();
  return Acceptable;
}

}  // namespace chipbench::ui
