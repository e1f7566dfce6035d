// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/image_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/cli/output_file.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench::cli {

namespace {

LoadedImage Refused(const std::filesystem::path& path, std::string_view why) {
  LoadedImage image;
  image.error = path.string() + ": " + std::string(why);
  return image;
}

}  // namespace

std::uint64_t LargestTextImage(std::uint32_t capacity) {
  return std::uint64_t{capacity} * kTextBytesPerByte + kTextAllowance;
}

LoadedImage LoadImageFile(const std::filesystem::path& path, ImageFormat format,
                          std::uint32_t capacity) {
  // Only regular files: a FIFO or a device would never end or be read whole. The size is
  // checked before anything is read, so no file can ask for more memory than the chip.
  struct stat info {};
  std::ifstream file;
  if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
    file.open(path, std::ios::binary);
  }
  if (!file.is_open()) return Refused(path, CatalogText(TextKey::MSG_FILE_READ_FAILED));
  const auto size = static_cast<std::uint64_t>(info.st_size);

  LoadedImage image;
  if (format == ImageFormat::Binary) {
    if (size > capacity) {
      return Refused(path, "longer than the largest chip (" + std::to_string(capacity) + " bytes)");
    }
    image.data.reserve(static_cast<std::size_t>(size));
    image.data.assign(std::istreambuf_iterator<char>(file), {});
    // A file that changed size while it was read is not read whole.
    if (file.bad() || image.data.size() != size) {
      return Refused(path, CatalogText(TextKey::MSG_FILE_READ_FAILED));
    }
    image.ok = true;
    return image;
  }
  if (size > LargestTextImage(capacity)) {
    return Refused(path, "larger than any text image of the largest chip (" +
                             std::to_string(LargestTextImage(capacity)) + " bytes)");
  }
  ParsedImage parsed = format == ImageFormat::IntelHex ? ParseIntelHex(file, capacity)
                                                       : ParseSRecords(file, capacity);
  if (!parsed.ok) {
    image.error = path.string() + ":" + std::to_string(parsed.line) + ": " + parsed.error;
    return image;
  }
  image.data = std::move(parsed.data);
  image.ok = true;
  return image;
}

std::optional<std::string> SaveImageFile(const std::filesystem::path& path, ImageFormat format,
                                         std::span<const std::uint8_t> data) {
  std::string text;
  if (format != ImageFormat::Binary) {
    text = format == ImageFormat::IntelHex ? FormatIntelHex(data) : FormatSRecords(data);
    data = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
  errno = 0;
  if (WriteFileAtomically(path, data) == SaveResult::Saved) return std::nullopt;
  const int error = errno;
  // What changed since the check before the read, else the call that failed; a refusal without
  // a failing call (a folder or a device where the file should be) is named by the check.
  if (auto reason = WhyNotWritable(path.string())) return reason;
  if (error != 0) return std::strerror(error);
  return "not written whole";
}

}  // namespace chipbench::cli
