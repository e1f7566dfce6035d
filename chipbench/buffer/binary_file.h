// SPDX-License-Identifier: GPL-3.0-or-later
// Raw chip image files: no header, byte n of the file is chip address n.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chipbench/buffer/chip_image.h"

namespace chipbench {

enum class LoadResult : std::uint8_t {
  Loaded,
  CannotOpen,  // missing, not a regular file, or not readable
  NoMemory,    // no room for the block the file is read into
  ReadFailed,  // opened, but reading failed or the file shrank while it was read (or grew,
               // where it must be read whole)
  // Only from LoadImageFile:
  TooLong,       // a binary file longer than the limit, refused unread
  TextTooLarge,  // a text file larger than any image within the limit, refused unread
  BadRecord,     // a text image with a record that cannot be used
};

// Opens a regular file for reading and gives its size; nothing for a file that is missing, not
// readable, or no regular file (a FIFO or a device would never end or never be read whole).
[[nodiscard]] std::optional<std::uint64_t> OpenRegularFile(const std::filesystem::path& path,
                                                           std::ifstream& file);

// Loads a file into a new image that replaces `into`: the file's bytes from address 0, every
// byte after them erased. Only the first `capacity` bytes are read; the rest of a longer file is
// dropped. On any failure `into` is unchanged.
[[nodiscard]] LoadResult LoadBinaryFile(const std::filesystem::path& path, std::uint32_t capacity,
                                        ChipImage& into);

enum class SaveResult : std::uint8_t {
  Saved,
  NotCreated,  // nothing was written: a link that cannot be followed, a target that may not be
               // replaced, or no new file beside it
  Failed,      // the new file was not completed and is gone; an existing file is unchanged
};

// Writes `bytes` to a file as a whole, by way of a new file beside it that then replaces it;
// through a symbolic link, to the file it names, created if need be. An existing file keeps
// its permissions and is replaced only by a complete new one.
[[nodiscard]] SaveResult WriteFileAtomically(const std::filesystem::path& path,
                                             std::span<const std::uint8_t> bytes);

// Writes the first chipSize bytes of `image` to a file; through a
// symbolic link, to the file it names, created if need be. An existing file is replaced only by
// a complete new one: a failed save leaves it as it was. Once the write has been attempted, the
// image's bytes from chipSize on read as 0xFF; if the file cannot be created, `image` is
// unchanged. True when the file holds all chipSize bytes.
[[nodiscard]] bool WriteBinaryFile(ChipImage& image, std::uint32_t chipSize,
                                   const std::filesystem::path& path);

// The file label text for a path (UTF-8): the whole path up to 35 characters, otherwise a
// slash, three points and the last 28 characters (a backslash is no separator here).
[[nodiscard]] std::string PathLabelText(std::string_view path);

}  // namespace chipbench
