// SPDX-License-Identifier: GPL-3.0-or-later
// What kind of message box a text is shown in, and the function through which code that knows
// no windows shows one.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace chipbench {

enum class BoxKind : std::uint8_t {
  None,               // the text is not a message of its own
  Plain,              // no icon, OK
  Error,              // error icon, OK
  Warning,            // warning icon, OK
  Information,        // information icon, OK
  WarningYesNo,       // warning icon, Yes and No
  RiskYesNo,          // warning icon, Yes and No with No the default: Yes may harm the chip
  SaveDiscardCancel,  // warning icon, Save, Discard and Cancel
};

// A box that asks rather than tells: its answer matters.
[[nodiscard]] constexpr bool IsQuestion(BoxKind box) {
  return box == BoxKind::WarningYesNo || box == BoxKind::RiskYesNo ||
         box == BoxKind::SaveDiscardCancel;
}

// Shows a message box and returns when the user has closed it.
using MessageFunction =
    std::function<void(std::string_view caption, std::string_view text, BoxKind box)>;

}  // namespace chipbench
