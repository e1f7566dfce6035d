// The chip image files the commands read and write: raw binary, Intel HEX or S-records.
#pragma once

#include <cstdint>
#include <filesystem>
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

// Reads the whole file. Binary data longer than `capacity`, and records at or past it, are
// refused; a text format's error names its line.
[[nodiscard]] LoadedImage LoadImageFile(const std::filesystem::path& path, ImageFormat format,
                                        std::uint32_t capacity);

// Writes the bytes in the format as a whole new file (see WriteFileAtomically).
[[nodiscard]] bool SaveImageFile(const std::filesystem::path& path, ImageFormat format,
                                 std::span<const std::uint8_t> data);

}  // namespace chipbench::cli
