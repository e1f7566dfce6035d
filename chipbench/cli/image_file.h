// SPDX-License-Identifier: GPL-3.0-or-later
// The chip image files the commands read and write: raw binary, Intel HEX or S-records.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "chipbench/buffer/image_formats.h"

namespace chipbench::cli {

struct LoadedImage {
  bool ok = false;
  std::vector<std::uint8_t> data;  // from address 0
  std::string error;               // what went wrong, for the user
};

// A text image of `capacity` bytes is at most this large: one data byte per record takes 18
// characters with CRLF (S3), and the allowance covers headers and blanks.
constexpr std::uint64_t kTextBytesPerByte = 32;
constexpr std::uint64_t kTextAllowance = 64 * 1024;
[[nodiscard]] std::uint64_t LargestTextImage(std::uint32_t capacity);

// Reads the whole file; a regular file only. Binary files longer than `capacity` and text files
// larger than LargestTextImage are refused before anything is read, and text is read a line at
// a time, so memory stays within the capacity. Records at or past it are refused; a text
// format's error names its line.
[[nodiscard]] LoadedImage LoadImageFile(const std::filesystem::path& path, ImageFormat format,
                                        std::uint32_t capacity);

// Writes the bytes in the format as a whole new file (see WriteFileAtomically). Nothing when
// saved; otherwise why not, for the user.
[[nodiscard]] std::optional<std::string> SaveImageFile(const std::filesystem::path& path,
                                                       ImageFormat format,
                                                       std::span<const std::uint8_t> data);

}  // namespace chipbench::cli
