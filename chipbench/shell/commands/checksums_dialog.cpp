// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/checksums_dialog.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <span>
#include <tuple>
#include <utility>

#include "chipbench/buffer/checksums.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/size_text.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

// What the dialog and its worker share. The worker reads the buffer only while `reading`;
// the rest belongs to the user-interface thread.
struct ChecksumsDialog::Work {
  std::mutex mutex;
  std::condition_variable idle;
  bool reading = false;
  std::atomic<bool> stop{false};

  bool started = false;
  bool ended = false;
  bool open = true;
  std::optional<Checksums> sums;
  std::function<void()> whenEnded;
};

ChecksumsDialog::ChecksumsDialog(AppState& state, UiPort& ui)
    : state_(state), ui_(ui), work_(std::make_shared<Work>()) {}

ChecksumsDialog::~ChecksumsDialog() {
  work_->open = false;
  work_->whenEnded = nullptr;
  work_->stop = true;
  std::unique_lock lock(work_->mutex);
  work_->idle.wait(lock, [this] { return !work_->reading; });
}

ChecksumsDialogTexts ChecksumsDialog::texts() const {
  const SelectedChip& chip = state_.session.chip;
  const std::string name = displayName(chipAt({chip.family, chip.position}));
  return {std::string(CatalogText(TextKey::CHECKSUMS_CAPTION)),
          FillIn(CatalogText(TextKey::CHECKSUMS_SUBJECT),
                 {name, SizeText(chip.chipSize, CurrentLanguage())}),
          {std::string(CatalogText(TextKey::CHECKSUMS_CRC16)),
           std::string(CatalogText(TextKey::CHECKSUMS_CRC32)),
           std::string(CatalogText(TextKey::CHECKSUMS_MD5)),
           std::string(CatalogText(TextKey::CHECKSUMS_SHA1)),
           std::string(CatalogText(TextKey::CHECKSUMS_SHA256))},
          std::string(CatalogText(TextKey::BUTTON_COPY)),
          std::string(CatalogText(TextKey::BUTTON_CLOSE))};
}

void ChecksumsDialog::start(std::function<void()> ended) {
  work_->whenEnded = std::move(ended);
  if (work_->started) return;
  work_->started = true;
  const ChipImage& image = state_.session.buffers.buffer;
  const std::uint32_t size = state_.session.chip.chipSize;
  const std::uint32_t held = std::min(image.size(), size);
  work_->reading = true;
  state_.workers.start([work = work_, &ui = ui_, bytes = std::span(image.data(), held),
                        erased = std::size_t{size - held}] { Compute(work, ui, bytes, erased); });
}

std::array<std::string, kChecksumRows> ChecksumsDialog::values() const {
  if (!work_->ended) {
    const std::string placeholder(CatalogText(TextKey::CHECKSUMS_COMPUTING));
    return {placeholder, placeholder, placeholder, placeholder, placeholder};
  }
  if (!work_->sums) {
    const std::string failed(CatalogText(TextKey::CHECKSUMS_FAILED));
    return {failed, failed, failed, failed, failed};
  }
  const ChecksumTexts texts = TextsOf(*work_->sums);
  // The CRC-16 as the status bar shows it, so that the two can be compared at a glance.
  return {ChecksumText(work_->sums->crc16), texts.crc32, texts.md5, texts.sha1, texts.sha256};
}

bool ChecksumsDialog::computed() const {
  return work_->ended && work_->sums.has_value();
}

bool ChecksumsDialog::close() {
  if (!work_->started || work_->ended) return true;
  work_->stop = true;
  return false;
}

void ChecksumsDialog::copy(std::size_t row) {
  if (!computed() || row >= kChecksumRows) return;
  ui_.copyToClipboard(values()[row]);
}

void ChecksumsCommand(AppState& state, UiPort& ui) {
  if (!state.session.chip.shown()) return;
  ChecksumsDialog dialog(state, ui);
  ui.runChecksumsDialog(dialog);
}

void ChecksumsDialog::Compute(const std::shared_ptr<Work>& work, UiPort& ui,
                              std::span<const std::uint8_t> bytes, std::size_t erased) {
  static const auto kErased = [] {
    std::array<std::uint8_t, kChecksumPiece> piece{};
    piece.fill(ChipImage::kErased);
    return piece;
  }();
  ChecksumPass pass;
  const auto feed = [&](std::span<const std::uint8_t> piece) {
    if (work->stop) return false;
    pass.add(piece);
    return true;
  };
  bool whole = true;
  for (std::size_t at = 0; whole && at < bytes.size(); at += kChecksumPiece) {
    whole = feed(bytes.subspan(at, std::min(kChecksumPiece, bytes.size() - at)));
  }
  for (; whole && erased > 0; erased -= std::min(kChecksumPiece, erased)) {
    whole = feed(std::span(kErased).first(std::min(kChecksumPiece, erased)));
  }
  const std::optional<Checksums> sums = whole ? pass.finish() : std::nullopt;
  {
    const std::lock_guard lock(work->mutex);
    work->reading = false;
  }
  work->idle.notify_all();
  // Shut-down may have begun: then nobody waits for the values.
  std::ignore = ui.runOnUiThread([work, sums] {
    work->ended = true;
    work->sums = sums;
    if (work->open && work->whenEnded) work->whenEnded();
  });
}

}  // namespace chipbench
