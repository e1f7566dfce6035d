// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/image_file.h"

#include <cstring>
#include <utility>

#include "chipbench/buffer/image_file.h"
#include "chipbench/cli/output_file.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench::cli {

namespace {

std::string WhyRefused(const ImageFile& image, std::uint32_t capacity) {
  switch (image.result) {
    case LoadResult::TooLong:
      return ": longer than the largest chip (" + std::to_string(capacity) + " bytes)";
    case LoadResult::TextTooLarge:
      return ": larger than any text image of the largest chip (" +
             std::to_string(LargestTextImage(capacity)) + " bytes)";
    case LoadResult::BadRecord: {
      // Appended rather than prefixed: GCC 12 warns wrongly about a string inserted at 0.
      std::string where = ":";
      where += std::to_string(image.line);
      where += ": ";
      where += image.error;
      return where;
    }
    case LoadResult::Loaded:
    case LoadResult::CannotOpen:
    case LoadResult::NoMemory:
    case LoadResult::ReadFailed:
      break;
  }
  return ": " + std::string(CatalogText(TextKey::MSG_FILE_READ_FAILED));
}

}  // namespace

LoadedImage LoadWholeImage(const std::filesystem::path& path, ImageFormat format,
                           std::uint32_t capacity) {
  ImageFile file = LoadImageFile(path, format, {.capacity = capacity, .refuseLarger = true});
  LoadedImage image;
  image.ok = file.result == LoadResult::Loaded;
  if (image.ok) {
    image.data = std::move(file.data);
  } else {
    image.error = path.string() + WhyRefused(file, capacity);
  }
  return image;
}

std::optional<std::string> SaveImage(const std::filesystem::path& path, ImageFormat format,
                                     std::span<const std::uint8_t> data) {
  const ImageSave save = SaveImageFile(path, format, data);
  if (save.result == SaveResult::Saved) return std::nullopt;
  // What changed since the check before the read, else the call that failed; a refusal without
  // a failing call (a folder or a device where the file should be) is named by the check.
  if (auto reason = WhyNotWritable(path.string())) return reason;
  if (save.error != 0) return std::strerror(save.error);
  return "not written whole";
}

}  // namespace chipbench::cli
