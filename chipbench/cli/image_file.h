// SPDX-License-Identifier: GPL-3.0-or-later
// The chip image files the commands read and write, in the CLI's words: an image is read whole
// or refused, before the programmer is touched.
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

// Reads the whole file; a regular file only. Binary files longer than `capacity` and text files
// larger than any text image of it are refused before anything is read. Records at or past it
// are refused; a text format's error names its line.
[[nodiscard]] LoadedImage LoadWholeImage(const std::filesystem::path& path, ImageFormat format,
                                         std::uint32_t capacity);

// Writes the bytes in the format as a whole new file. Nothing when saved; otherwise why not,
// for the user.
[[nodiscard]] std::optional<std::string> SaveImage(const std::filesystem::path& path,
                                                   ImageFormat format,
                                                   std::span<const std::uint8_t> data);

}  // namespace chipbench::cli
