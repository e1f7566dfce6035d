// SPDX-License-Identifier: GPL-3.0-or-later
// The "Add this chip..." dialog's behaviour, offered when Detect reads a JEDEC ID no chip of the
// catalogue has: the chip written into the user's chips file, installed and selected.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

namespace chipbench {

struct AddChipFields {
  std::string name;
  std::string like;         // the catalogue chip whose commands it shares
  std::string jedec;        // six hexadecimal digits
  std::string size;         // bytes, or with K or M: "8M"
  bool lowVoltage = false;  // 1.8 V rather than 3.3 V
  friend bool operator==(const AddChipFields&, const AddChipFields&) = default;
};

struct AddChipDialogTexts {
  std::string caption;
  std::string nameLabel;
  std::string likeLabel;
  std::string jedecLabel;
  std::string sizeLabel;
  std::string voltageLabel;
  std::array<std::string, 2> voltages;  // 3.3 V, then 1.8 V
  std::string file;                     // where the chip is kept
  std::string ok;
  std::string cancel;
};

class AddChipDialog {
 public:
  // For the JEDEC ID read (manufacturer << 16 | memory type << 8 | capacity).
  AddChipDialog(AppState& state, UiPort& ui, std::uint32_t jedec);

  // In the language current when the dialog opens.
  [[nodiscard]] AddChipDialogTexts texts() const;
  // The built-in flash chips of the ID's manufacturer, the nearest in size first; every flash
  // chip with a JEDEC ID when none is that maker's.
  [[nodiscard]] const std::vector<std::string>& likeChoices() const { return likes_; }
  // No name, the first chip it may be like, the ID read, the size its capacity byte gives (2^n
  // bytes for 0x10 to 0x18) or else the like chip's, 1.8 V for an ID of a 1.8 V series.
  [[nodiscard]] AddChipFields initialFields() const;
  // OK: checks the chip and writes it into the user's chips file, returning true; or shows why
  // not and returns false, and the dialog stays open with its fields.
  [[nodiscard]] bool accept(const AddChipFields& fields);
  // The name of the chip written, once OK has written it.
  [[nodiscard]] const std::optional<std::string>& added() const { return added_; }

 private:
  AppState& state_;
  UiPort& ui_;
  std::uint32_t jedec_;
  std::vector<std::string> likes_;
  std::optional<std::string> added_;
};

// After Detect read a JEDEC ID that no chip has, with no step running: asks whether to add the
// chip, runs the dialog, then installs the chips files anew and selects the chip added.
void OfferToAddChip(AppState& state, UiPort& ui, std::uint32_t jedec);

}  // namespace chipbench
