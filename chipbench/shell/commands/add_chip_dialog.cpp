// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/add_chip_dialog.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string_view>
#include <tuple>

#include "chipbench/catalogue/low_voltage.h"
#include "chipbench/chip_types/chip_types.h"
#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/shell/window/enabling_rules.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/message.h"
#include "chipbench/user_chips/user_chips.h"

namespace chipbench {

namespace {

std::string Text(TextKey key) {
  return std::string(CatalogText(key));
}

// The size the capacity byte names when it counts bytes as a power of two, 64 KiB to 16 MiB.
std::optional<std::uint32_t> CapacityOf(std::uint32_t jedec) {
  const auto capacity = static_cast<std::uint8_t>(jedec);
  if (capacity < 0x10 || capacity > 0x18) return std::nullopt;
  return std::uint32_t{1} << capacity;
}

bool MayAnswerJedec(const ChipRecord& record) {
  const ChipType* type = findChipType(record.chipType);
  return isFlashType(record.chipType) && type != nullptr && type->hasJedecId;
}

// The maker's chips when it has some, else every flash chip that may answer; each name once,
// the nearest in size first.
std::vector<std::string> LikeChoices(std::uint32_t jedec) {
  std::vector<const ChipRecord*> flash;
  std::vector<const ChipRecord*> makers;
  const auto families = builtInFamilies();
  for (int family = 1; family < kFamilyCount; ++family) {
    for (const ChipRecord& record : families[family].chips) {
      if (!MayAnswerJedec(record)) continue;
      flash.push_back(&record);
      if (record.jedecId != 0 && record.jedecId >> 16 == jedec >> 16) makers.push_back(&record);
    }
  }
  std::vector<const ChipRecord*>& chosen = makers.empty() ? flash : makers;
  if (const auto size = CapacityOf(jedec)) {
    const auto distance = [size](const ChipRecord* r) {
      return std::llabs(static_cast<long long>(r->size) - static_cast<long long>(*size));
    };
    std::stable_sort(chosen.begin(), chosen.end(), [&distance](const auto* a, const auto* b) {
      return distance(a) < distance(b);
    });
  }
  std::vector<std::string> names;
  std::set<std::string> seen;
  for (const ChipRecord* record : chosen) {
    std::string name = displayName(*record);
    if (seen.insert(name).second) names.push_back(std::move(name));
  }
  return names;
}

std::optional<ChipLocation> UserChipNamed(std::string_view name) {
  const std::string wanted = comparableName(name);
  for (int family = 1; family < kFamilyCount; ++family) {
    const auto chips = familyChips(family);
    for (std::size_t position = 0; position < chips.size(); ++position) {
      const ChipLocation at{family, static_cast<int>(position)};
      if (chipSource(at).origin == ChipOrigin::UserFile &&
          comparableName(chips[position].name) == wanted) {
        return at;
      }
    }
  }
  return std::nullopt;
}

// The chips files are read again and the chip added selected, as a user selects it.
void InstallAndSelect(AppState& state, UiPort& ui, const std::string& name) {
  std::ignore = LoadUserChips(state.environment);
  const auto added = UserChipNamed(name);
  if (!added) return;
  FillChipCombo(ui, added->family);
  ApplyEnablingRules(state, ui, true);
  SelectChip(state, ui, added->family, added->position);
  ShowStatusMessage(state, ui, TextKey::STATUS_CHIP_ADDED,
                    [name, file = ChipsFilesInForce(state.environment).user] {
                      return FillIn(CatalogText(TextKey::STATUS_CHIP_ADDED), {name, file});
                    });
}

}  // namespace

AddChipDialog::AddChipDialog(AppState& state, UiPort& ui, std::uint32_t jedec)
    : state_(state), ui_(ui), jedec_(jedec), likes_(LikeChoices(jedec)) {}

AddChipDialogTexts AddChipDialog::texts() const {
  const std::string file = ChipsFilesInForce(state_.environment).user;
  return {Text(TextKey::ADD_CHIP_CAPTION),
          Text(TextKey::ADD_CHIP_NAME),
          Text(TextKey::ADD_CHIP_LIKE),
          Text(TextKey::ADD_CHIP_JEDEC),
          Text(TextKey::ADD_CHIP_SIZE),
          Text(TextKey::ADD_CHIP_VOLTAGE),
          {"3.3 V", "1.8 V"},
          file.empty() ? std::string() : FillIn(CatalogText(TextKey::ADD_CHIP_FILE), {file}),
          Text(TextKey::BUTTON_OK),
          Text(TextKey::BUTTON_CANCEL)};
}

AddChipFields AddChipDialog::initialFields() const {
  AddChipFields fields;
  fields.jedec = JedecValueText(jedec_);
  if (!likes_.empty()) fields.like = likes_.front();
  std::optional<std::uint32_t> size = CapacityOf(jedec_);
  if (!size && !likes_.empty()) {
    for (const ChipFamily& family : builtInFamilies()) {
      for (const ChipRecord& record : family.chips) {
        if (!size && displayName(record) == fields.like) size = record.size;
      }
    }
  }
  if (size) fields.size = SizeValueText(*size);
  const auto series = lowVoltageSeriesOf(jedec_);
  fields.lowVoltage = series && series->sharedWith.empty();
  return fields;
}

bool AddChipDialog::accept(const AddChipFields& fields) {
  const ChipValue values[] = {{"like", fields.like, 0},
                              {"jedec", fields.jedec, 0},
                              {"size", fields.size, 0},
                              {"voltage", fields.lowVoltage ? "1.8" : "3.3", 0}};
  const ChipAdded result = AddUserChip(fields.name, values, state_.environment);
  if (!result.problems.empty()) {
    std::string text = Text(TextKey::MSG_CHIP_REFUSED);
    for (const UserChipProblem& problem : result.problems) {
      text += "\n\n" + UserChipProblemText(problem);
    }
    std::ignore = ui_.showMessage(MainMessage(std::move(text), TextKey::MSG_CHIP_REFUSED));
    return false;
  }
  if (!result.error.empty()) {
    std::ignore = ui_.showMessage(
        MainMessage(FillIn(CatalogText(TextKey::MSG_CHIP_LIST_UNWRITTEN), {result.file}),
                    TextKey::MSG_CHIP_LIST_UNWRITTEN));
    return false;
  }
  added_ = fields.name;
  return true;
}

void OfferToAddChip(AppState& state, UiPort& ui, std::uint32_t jedec) {
  // No chip answers 000000 or FFFFFF: those say the socket is empty or the chip silent.
  if (jedec == 0 || jedec >= 0xFFFFFF) return;
  const Message offer =
      MainMessage(FillIn(CatalogText(TextKey::MSG_ADD_CHIP_OFFER), {JedecValueText(jedec)}),
                  TextKey::MSG_ADD_CHIP_OFFER);
  if (ui.showMessage(offer) != Answer::Yes) return;
  AddChipDialog dialog(state, ui, jedec);
  ui.runAddChipDialog(dialog);
  // The catalogue changes only while no other thread reads it: Detect has ended, and its step's
  // worker, which waits for this hand-over, reads nothing after it; the search does not run
  // while Detect may, and the update check reads no chip.
  if (dialog.added() && !state.detecting && state.opKind == OperationKind::OpNone) {
    InstallAndSelect(state, ui, *dialog.added());
  }
}

}  // namespace chipbench
