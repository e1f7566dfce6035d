// SPDX-License-Identifier: GPL-3.0-or-later
// The Fill dialog's behaviour: what it shows on opening and what OK does with its fields.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"
#include "common/hex_digit.h"

namespace chipbench {

inline constexpr std::size_t kAddressFieldLength = 8;
inline constexpr std::size_t kValueFieldLength = 2;

// What the three fields may hold: hexadecimal digits of either case and the point; letters
// are shown in upper case.
[[nodiscard]] constexpr bool HexFieldAccepts(char c) {
  return HexDigitValue(c) >= 0 || c == '.';
}

// A field's value: its first `width` characters, padded on the left with '0' to `width`,
// read as digit pairs from the most significant; any character that is not a hexadecimal
// digit counts as 0.
[[nodiscard]] std::uint32_t ParseHexField(std::string_view text, std::size_t width);

struct FillFields {
  std::string start;
  std::string end;
  std::string value;
};

struct FillDialogTexts {
  std::string caption;
  std::string startLabel;
  std::string endLabel;
  std::string valueLabel;
  std::string unit;
  std::string ok;
  std::string cancel;
};

class FillDialog {
 public:
  FillDialog(AppState& state, UiPort& ui) : state_(state), ui_(ui) {}

  // In the language current when the dialog opens.
  [[nodiscard]] FillDialogTexts texts() const;
  // The selection's first and last address, else the whole chip; the value FF.
  [[nodiscard]] FillFields initialFields() const;
  // OK: fills the range and returns true, so the dialog closes; or shows why not and returns
  // false, and the dialog stays open with its fields.
  [[nodiscard]] bool accept(const FillFields& fields);

 private:
  AppState& state_;
  UiPort& ui_;
};

}  // namespace chipbench
