// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/kept_reads.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>

#include "chipbench/buffer/read_archive.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/settings/keep_reads_setting.h"
#include "chipbench/shell/commands/recent_reads_dialog.h"
#include "chipbench/shell/hexview/edit_enabling.h"
#include "chipbench/shell/window/status_message.h"
#include "chipbench/texts/composite_messages.h"
#include "common/d2xx/user_folders.h"

namespace chipbench {

namespace {

// The chip part of a copy's file name for a chip name, as the archive writes it.
std::string FileChipPart(std::string_view name) {
  std::tm day{};
  day.tm_year = 100;
  day.tm_mday = 1;
  const auto parsed = ParseKeptReadFileName(KeptReadFileName(day, name, 0));
  return parsed ? parsed->chip : std::string();
}

}  // namespace

std::string KeptChipName(std::string_view fileChip) {
  for (int family = 1; family < kFamilyCount; ++family) {
    for (const ChipRecord& record : familyChips(family)) {
      std::string name = displayName(record);
      if (FileChipPart(name) == fileChip) return name;
    }
  }
  return std::string(fileChip);
}

void ReportKeptRead(AppState& state, UiPort& ui) {
  const std::optional<KeepResult> kept = std::exchange(state.edit.keptRead, std::nullopt);
  if (!kept) return;
  // The status bar only: a copy that could not be kept must never stand between the user and
  // the read.
  const TextKey words = kept->kept ? TextKey::STATUS_KEPT_COPY : TextKey::STATUS_KEPT_COPY_FAILED;
  const std::string detail = kept->kept ? kept->path.filename().string() : kept->reason;
  ShowStatusMessage(state, ui, words,
                    [words, detail] { return FillIn(CatalogText(words), {detail}); });
}

void ToggleKeepReadsCommand(AppState& state, UiPort& ui) {
  state.edit.keepReads = !state.edit.keepReads;
  UpdateEditCommands(state, ui);
  // The switch holds for this run even when the file cannot take it; only the next run would
  // notice, so that is not worth interrupting the user for.
  std::ignore =
      StoreKeepReadsSetting(d2xx::configFilePath(state.environment), state.edit.keepReads);
}

void RecentReadsCommand(AppState& state, UiPort& ui) {
  RecentReadsDialog dialog(state, ui);
  ui.runRecentReadsDialog(dialog);
}

}  // namespace chipbench
