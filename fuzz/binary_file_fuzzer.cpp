// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a binary file of any content into an image, read up to some capacity, the messages a
// failed open shows, and the file label of any path. Input: the capacity in units of 16 bytes, then
// the file's content.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/chip_image.h"
#include "chipbench/buffer/file_messages.h"
#include "chipbench/texts/text_catalogue.h"
#include "fuzz/languages.h"
#include "fuzz/private_temp_dir.h"
#include "fuzz/require.h"
#include "fuzz/utf8_check.h"

namespace {

std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U;
  }));
}

void CheckOpenMessages(chipbench::LoadResult result) {
  for (chipbench::TextKey key : chipbench::OpenMessages(result)) {
    for (chipbench::Language language : fuzz::kLanguages) {
      fuzz::RequireValidUtf8(chipbench::CatalogText(key, language), "open message");
    }
  }
}

// The image holds the file's first `capacity` bytes and reads 0xFF after them; the byte after
// the image is 0.
void CheckLoaded(const chipbench::ChipImage& image, std::uint32_t capacity,
                 std::string_view content) {
  const std::size_t count = std::min<std::size_t>(content.size(), capacity);
  fuzz::Require(image.size() == count, "the image is as long as what was read");
  fuzz::Require(
      std::equal(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(count),
                 image.data(),
                 [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }),
      "the image starts with the file");
  fuzz::Require(image.at(static_cast<std::uint32_t>(count)) == 0xFF,
                "the image past the file is erased");
  fuzz::Require(image.data()[count] == 0, "nothing lands past the image");
}

void CheckPathLabel(std::string_view path) {
  const std::string label = chipbench::PathLabelText(path);
  if (fuzz::IsValidUtf8(path)) fuzz::RequireValidUtf8(label, "file label");
  if (Characters(path) <= 35) {
    fuzz::Require(label == path, "a short path is its own label");
    return;
  }
  const std::string_view tail =
      std::string_view(label).substr(std::min<std::size_t>(label.size(), 4));
  fuzz::Require(label.starts_with("/...") && path.ends_with(tail) && Characters(tail) == 28,
                "a long path shows its last 28 characters");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  CheckPathLabel(input);
  if (size == 0) return 0;
  const std::string_view content = input.substr(1);

  const std::filesystem::path file = fuzz::PrivateTempDir() / "image.bin";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    fuzz::Require(static_cast<bool>(out.flush()), "the file is written");
  }
  const std::uint32_t capacity = std::uint32_t{data[0]} * 16;
  chipbench::ChipImage image;
  const chipbench::LoadResult result = chipbench::LoadBinaryFile(file, capacity, image);
  fuzz::Require(result == chipbench::LoadResult::Loaded, "a readable regular file loads");
  CheckLoaded(image, capacity, content);
  CheckOpenMessages(result);

  // A folder is no image: refused, and the image stays as it was.
  const chipbench::LoadResult refused =
      chipbench::LoadBinaryFile(fuzz::PrivateTempDir(), capacity, image);
  fuzz::Require(refused == chipbench::LoadResult::CannotOpen, "a folder does not open");
  CheckLoaded(image, capacity, content);
  CheckOpenMessages(refused);
  return 0;
}
