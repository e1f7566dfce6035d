// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/shell/commands/image_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <tuple>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/file_messages.h"
#include "chipbench/buffer/image_formats.h"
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

// Text images are refused past the chip; with no chip chosen, past the buffer.
std::uint32_t TextCapacity(const AppState& state) {
  return state.session.chip.chipSize != 0 ? state.session.chip.chipSize
                                          : state.session.buffers.bufferCapacity;
}

// Only regular files: a FIFO or a device would never end.
bool OpenRegular(const std::filesystem::path& path, std::ifstream& file, std::uint64_t& size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  file.open(path, std::ios::binary);
  size = static_cast<std::uint64_t>(info.st_size);
  return file.is_open();
}

std::optional<std::vector<std::uint8_t>> ReadText(const AppState& state, UiPort& ui,
                                                  std::ifstream& file, ImageFormat format) {
  ParsedImage parsed = format == ImageFormat::IntelHex ? ParseIntelHex(file, TextCapacity(state))
                                                       : ParseSRecords(file, TextCapacity(state));
  if (parsed.ok) return std::move(parsed.data);
  std::ignore = ui.showMessage(MainMessage(FillIn(CatalogText(TextKey::MSG_IMAGE_FILE_REFUSED),
                                                  {std::to_string(parsed.line), parsed.error}),
                                           TextKey::MSG_IMAGE_FILE_REFUSED));
  return std::nullopt;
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
  std::ifstream in;
  std::uint64_t size = 0;
  if (!OpenRegular(file, in, size)) {
    ShowOpenMessages(ui, LoadResult::CannotOpen);
    return std::nullopt;
  }
  const ImageFormat format = FormatForPath(file);
  if (format != ImageFormat::Binary) return ReadText(state, ui, in, format);
  // As Open: only what fits the buffer is read.
  std::vector<std::uint8_t> data(static_cast<std::size_t>(
      std::min<std::uint64_t>(size, state.session.buffers.bufferCapacity)));
  in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  if (static_cast<std::size_t>(in.gcount()) != data.size()) {
    ShowOpenMessages(ui, LoadResult::ReadFailed);
    return std::nullopt;
  }
  return data;
}

bool LoadImageIntoBuffer(AppState& state, UiPort& ui, std::string_view path) {
  const std::filesystem::path file(path);
  if (FormatForPath(file) == ImageFormat::Binary) {
    LoadResult result = LoadResult::Loaded;
    ChangeWholeBuffer(state, ui, [&] { result = LoadBinaryFile(state.session.buffers, file); });
    ShowOpenMessages(ui, result);
    return result == LoadResult::Loaded;
  }
  const auto data = ReadImageFile(state, ui, path);
  if (!data) return false;
  ChangeWholeBuffer(state, ui, [&] {
    ResetBuffer(state.session.buffers);
    std::memcpy(state.session.buffers.buffer.get(), data->data(), data->size());
  });
  return true;
}

bool SaveImageFromBuffer(AppState& state, std::string_view path) {
  const std::filesystem::path file(path);
  const ImageFormat format = FormatForPath(file);
  if (format == ImageFormat::Binary) {
    return WriteBinaryFile(state.session.buffers, state.session.chip.chipSize, file);
  }
  const std::span<const std::uint8_t> data(state.session.buffers.buffer.get(),
                                           state.session.chip.chipSize);
  const std::string text =
      format == ImageFormat::IntelHex ? FormatIntelHex(data) : FormatSRecords(data);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return WriteFileAtomically(file, {bytes, text.size()}) == SaveResult::Saved;
}

}  // namespace chipbench
