#include "chipbench/cli/image_file.h"

#include <sys/stat.h>

#include <fstream>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/shell/text_catalogue.h"

namespace chipbench::cli {

namespace {

// Only regular files: a FIFO or a device would never end or be read whole.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A file that changed size while it was read is not read whole.
  return file.gcount() == static_cast<std::streamsize>(bytes.size()) &&
         file.peek() == std::char_traits<char>::eof();
}

}  // namespace

LoadedImage LoadImageFile(const std::filesystem::path& path, ImageFormat format,
                          std::uint32_t capacity) {
  LoadedImage image;
  std::string bytes;
  if (!ReadWhole(path, bytes)) {
    image.error = path.string() + ": " + std::string(CatalogText(TextKey::MSG_FILE_READ_FAILED));
    return image;
  }
  if (format == ImageFormat::Binary) {
    if (bytes.size() > capacity) {
      image.error =
          path.string() + ": longer than the largest chip (" + std::to_string(capacity) + " bytes)";
      return image;
    }
    image.data.assign(bytes.begin(), bytes.end());
    image.ok = true;
    return image;
  }
  ParsedImage parsed = format == ImageFormat::IntelHex ? ParseIntelHex(bytes, capacity)
                                                       : ParseSRecords(bytes, capacity);
  if (!parsed.ok) {
    image.error = path.string() + ":" + std::to_string(parsed.line) + ": " + parsed.error;
    return image;
  }
  image.data = std::move(parsed.data);
  image.ok = true;
  return image;
}

bool SaveImageFile(const std::filesystem::path& path, ImageFormat format,
                   std::span<const std::uint8_t> data) {
  if (format == ImageFormat::Binary) return WriteFileAtomically(path, data) == SaveResult::Saved;
  const std::string text =
      format == ImageFormat::IntelHex ? FormatIntelHex(data) : FormatSRecords(data);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return WriteFileAtomically(path, {bytes, text.size()}) == SaveResult::Saved;
}

}  // namespace chipbench::cli
