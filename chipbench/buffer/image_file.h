// SPDX-License-Identifier: GPL-3.0-or-later
// Chip image files as both front ends read and write them: raw binary, Intel HEX or S-records,
// regular files only, each save atomic. Results are typed; the words are the front end's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/image_formats.h"

namespace chipbench {

// A text image of `capacity` bytes is at most this large: one data byte per record takes 18
// characters with CRLF (S3), and the allowance covers headers and blanks.
constexpr std::uint64_t kTextBytesPerByte = 32;
constexpr std::uint64_t kTextAllowance = 64 * 1024;
[[nodiscard]] std::uint64_t LargestTextImage(std::uint32_t capacity);

struct ImageLimits {
  // Records at or past it are refused; a binary file is read up to it.
  std::uint32_t capacity = 0;
  // A file larger than any image of `capacity` bytes is refused before anything is read, and a
  // binary file must be read whole. Otherwise what a binary file holds past it is left unread.
  bool refuseLarger = false;
};

struct ImageFile {
  LoadResult result = LoadResult::CannotOpen;
  std::vector<std::uint8_t> data;  // from address 0
  std::uint32_t line = 0;          // BadRecord: where (from 1) and why, in English
  std::string error;
};

// Reads a file in `format`; text is read a line at a time, so memory stays within the capacity.
[[nodiscard]] ImageFile LoadImageFile(const std::filesystem::path& path, ImageFormat format,
                                      ImageLimits limits);

struct ImageSave {
  SaveResult result = SaveResult::NotCreated;
  int error = 0;  // errno of the call that failed; 0 where none did (a folder in the file's way)
};

// Writes the bytes in `format` as a whole new file (see WriteFileAtomically).
[[nodiscard]] ImageSave SaveImageFile(const std::filesystem::path& path, ImageFormat format,
                                      std::span<const std::uint8_t> data);

}  // namespace chipbench
