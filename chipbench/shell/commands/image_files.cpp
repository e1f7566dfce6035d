// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/image_files.h"

#include <filesystem>
#include <span>
#include <tuple>
#include <utility>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/file_messages.h"
#include "chipbench/buffer/image_file.h"
#include "chipbench/buffer/image_formats.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/hexview/buffer_changes.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/message.h"

namespace chipbench {

namespace {

void ShowOpenMessages(UiPort& ui, LoadResult result) {
  for (TextKey message : OpenMessages(result)) {
    std::ignore = ui.showMessage(CatalogMessage(message));
  }
}

// Text images are refused past the chip; with no chip chosen, past the largest chip.
std::uint32_t TextCapacity(const AppState& state) {
  return state.session.chip.chipSize != 0 ? state.session.chip.chipSize : maxChipSize();
}

}  // namespace

std::vector<std::string> ImageFileFilters() {
  // "*.*" would hide every file without a point in its name, as dumps often are here.
  return {"All Files (*)", "Binary Files (*.bin)", "Intel HEX (*.hex *.ihex)",
          "S-records (*.srec *.s19)"};
}

std::optional<std::vector<std::uint8_t>> ReadImageFile(const AppState& state, UiPort& ui,
                                                       std::string_view path) {
  const std::filesystem::path file(path);
  const ImageFormat format = FormatForPath(file);
  // As Open: only what fits the largest chip is read of a binary file.
  const std::uint32_t capacity =
      format == ImageFormat::Binary ? maxChipSize() : TextCapacity(state);
  ImageFile image = LoadImageFile(file, format, {.capacity = capacity});
  if (image.result == LoadResult::Loaded) return std::move(image.data);
  if (image.result == LoadResult::BadRecord) {
    std::ignore = ui.showMessage(MainMessage(FillIn(CatalogText(TextKey::MSG_IMAGE_FILE_REFUSED),
                                                    {std::to_string(image.line), image.error}),
                                             TextKey::MSG_IMAGE_FILE_REFUSED));
  } else {
    ShowOpenMessages(ui, image.result);
  }
  return std::nullopt;
}

bool LoadImageIntoBuffer(AppState& state, UiPort& ui, std::string_view path) {
  const std::filesystem::path file(path);
  if (FormatForPath(file) == ImageFormat::Binary) {
    ChipImage loaded;
    const LoadResult result = LoadBinaryFile(file, maxChipSize(), loaded);
    const std::uint32_t length = loaded.size();
    const bool replaced =
        result == LoadResult::Loaded && ReplaceWholeBuffer(state, ui, std::move(loaded));
    ShowOpenMessages(ui, result);
    if (replaced) state.edit.fileLength = length;
    return replaced;
  }
  const auto data = ReadImageFile(state, ui, path);
  if (!data) return false;
  auto loaded = ChipImage::CopyOf(*data);
  if (!loaded) {
    ShowOpenMessages(ui, LoadResult::NoMemory);
    return false;
  }
  if (!ReplaceWholeBuffer(state, ui, std::move(*loaded))) return false;
  state.edit.fileLength = static_cast<std::uint32_t>(data->size());
  return true;
}

bool SaveImageFromBuffer(AppState& state, std::string_view path) {
  const std::filesystem::path file(path);
  const ImageFormat format = FormatForPath(file);
  if (format == ImageFormat::Binary) {
    return WriteBinaryFile(state.session.buffers.buffer, state.session.chip.chipSize, file);
  }
  const std::span<const std::uint8_t> data(state.session.buffers.buffer.data(),
                                           state.session.chip.chipSize);
  return SaveImageFile(file, format, data).result == SaveResult::Saved;
}

}  // namespace chipbench
