// SPDX-License-Identifier: GPL-3.0-or-later
// Lets only hexadecimal digits and the point into a field, and shows letters in upper case;
// typed and pasted text alike.
#pragma once

#include <QValidator>

namespace chipbench::ui {

class HexDigitValidator final : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& position) const override;
};

}  // namespace chipbench::ui
