// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/recent_reads_dialog.h"

#include <optional>
#include <string>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/read_archive.h"
#include "chipbench/shell/commands/image_files.h"
#include "chipbench/shell/commands/kept_reads.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/hex_text.h"
#include "chipbench/texts/size_text.h"
#include "chipbench/texts/text_catalogue.h"
#include "common/d2xx/user_folders.h"

namespace chipbench {

namespace {

std::filesystem::path Folder(const AppState& state) {
  return KeptReadsFolder(d2xx::userFolder(d2xx::UserFolder::State, state.environment));
}

// Enough digits to tell copies apart and to compare by eye; the rest behind an ellipsis.
constexpr std::size_t kShownDigits = 16;

std::string ShortDigest(const std::string& digest) {
  return digest.size() > kShownDigits ? digest.substr(0, kShownDigits) + "\u2026" : digest;
}

std::string CheckText(const std::optional<ReadCheck>& check) {
  if (!check) return std::string(CatalogText(TextKey::RECENT_CHECK_UNKNOWN));
  if (check->unstable != 0) {
    return FillIn(CatalogText(TextKey::RECENT_CHECK_UNSTABLE), {std::to_string(check->unstable)});
  }
  if (check->confirmed()) {
    return FillIn(CatalogText(TextKey::RECENT_CHECK_CONFIRMED), {std::to_string(check->passes)});
  }
  return std::string(CatalogText(TextKey::RECENT_CHECK_SINGLE));
}

}  // namespace

RecentReadsDialog::RecentReadsDialog(AppState& state, UiPort& ui) : state_(state), ui_(ui) {
  for (const KeptRead& read : ReadArchive(Folder(state_)).list()) {
    paths_.push_back(read.path.string());
    rows_.push_back({read.time, KeptChipName(read.chip), SizeText(read.size, CurrentLanguage()),
                     HexText(read.crc, 4), ShortDigest(read.sha256), read.sha256,
                     CheckText(read.check), read.check && read.check->confirmed()});
  }
}

RecentReadsTexts RecentReadsDialog::texts() const {
  return {std::string(CatalogText(TextKey::RECENT_CAPTION)),
          std::string(CatalogText(TextKey::RECENT_TIME)),
          std::string(CatalogText(TextKey::RECENT_CHIP)),
          std::string(CatalogText(TextKey::RECENT_SIZE)),
          std::string(CatalogText(TextKey::RECENT_CRC)),
          std::string(CatalogText(TextKey::RECENT_SHA256)),
          std::string(CatalogText(TextKey::RECENT_CHECKED)),
          std::string(CatalogText(TextKey::RECENT_OPEN)),
          std::string(CatalogText(TextKey::BUTTON_CANCEL)),
          std::string(CatalogText(TextKey::RECENT_EMPTY)),
          FillIn(CatalogText(TextKey::RECENT_FOLDER), {Folder(state_).string()})};
}

bool RecentReadsDialog::open(std::size_t row) {
  if (row >= paths_.size()) return false;
  const std::string& path = paths_[row];
  if (!LoadImageIntoBuffer(state_, ui_, path)) return false;
  state_.view.shownCrc.reset();
  state_.edit.unsavedChanges = false;
  ui_.setText(ControlId::FilePath, PathLabelText(path));
  if (state_.session.chip.family != 0) ResetHexView(state_, ui_);
  return true;
}

}  // namespace chipbench
