// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/image_file.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <utility>

namespace chipbench {

namespace {

// Loads a chip image from a binary or text file and saves one, reporting each outcome as a typed
// result. Loading opens the file once and hands the stream, with its size, to the binary or the
// text path; both check the size limit before reading content. Saving turns the bytes into text
// first if the format asks for it, then writes everything in one call.
ImageFile Refused(LoadResult result) {
  ImageFile image;
  image.result = result;
  return image;
}

ImageFile ReadBinary(std::ifstream& file, std::uint64_t size, ImageLimits limits) {
  if (limits.refuseLarger && size > limits.capacity) return Refused(LoadResult::TooLong);
  ImageFile image;
  // Without refuseLarger a longer file is cut: 3000 bytes at a capacity of 1024 load as 1024.
  image.data.resize(static_cast<std::size_t>(std::min<std::uint64_t>(size, limits.capacity)));
  file.read(reinterpret_cast<char*>(image.data.data()),
            static_cast<std::streamsize>(image.data.size()));
  // Taken before the peek() below, which resets gcount().
  const bool shrank = static_cast<std::size_t>(file.gcount()) != image.data.size();
  // A file that grew while it was read is not read whole either.
  const bool grew = limits.refuseLarger && file.peek() != std::ifstream::traits_type::eof();
  if (shrank || grew) return Refused(LoadResult::ReadFailed);
  image.result = LoadResult::Loaded;
  return image;
}

ImageFile ParseText(std::ifstream& file, std::uint64_t size, ImageFormat format,
                    ImageLimits limits) {
  if (limits.refuseLarger && size > LargestTextImage(limits.capacity)) {
    return Refused(LoadResult::TextTooLarge);
  }
  ParsedImage parsed = format == ImageFormat::IntelHex ? ParseIntelHex(file, limits.capacity)
                                                       : ParseSRecords(file, limits.capacity);
  ImageFile image;
  // Only the line and the reason are passed on; data stays empty, even if earlier records were
  // good.
  if (!parsed.ok) {
    image.result = LoadResult::BadRecord;
    image.line = parsed.line;
    image.error = std::move(parsed.error);
    return image;
  }
  image.result = LoadResult::Loaded;
  image.data = std::move(parsed.data);
  return image;
}

}  // namespace

std::uint64_t LargestTextImage(std::uint32_t capacity) {
  // Widened first, since 128 MiB times 32 already overflows 32 bits. A capacity of 1024 allows
  // 98304 characters.
  return std::uint64_t{capacity} * kTextBytesPerByte + kTextAllowance;
}

ImageFile LoadImageFile(const std::filesystem::path& path, ImageFormat format, ImageLimits limits) {
  std::ifstream file;
  const std::optional<std::uint64_t> size = OpenRegularFile(path, file);
  if (!size) return Refused(LoadResult::CannotOpen);
  if (format == ImageFormat::Binary) return ReadBinary(file, *size, limits);
  return ParseText(file, *size, format, limits);
}

ImageSave SaveImageFile(const std::filesystem::path& path, ImageFormat format,
                        std::span<const std::uint8_t> data) {
  std::string text;
  if (format != ImageFormat::Binary) {
    text = format == ImageFormat::IntelHex ? FormatIntelHex(data) : FormatSRecords(data);
    // `data` now views `text`, which therefore has to live until the write is done.
    data = {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
  }
  // Cleared so that a failure which sets no errno reports 0 and not a value left from an earlier
  // call.
  errno = 0;
  ImageSave save;
  save.result = WriteFileAtomically(path, data);
  if (save.result != SaveResult::Saved) save.error = errno;
  return save;
}

}  // namespace chipbench
