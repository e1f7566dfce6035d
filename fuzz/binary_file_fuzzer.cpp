// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a binary file of any content into an image of some capacity, the messages a failed
// open shows, and the file label of any path.
// Input: the capacity in units of 16 bytes, then the file's content.
#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/chip_buffers.h"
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

// The first bufferCapacity bytes hold the file's start and then 0xFF; the byte after them
// stays 0, and the read-back image is not touched.
void CheckLoaded(const chipbench::ChipBuffers& buffers, std::string_view content) {
  const std::uint32_t capacity = buffers.bufferCapacity;
  const std::size_t count = std::min<std::size_t>(content.size(), capacity);
  const std::uint8_t* image = buffers.buffer.get();
  fuzz::Require(
      std::equal(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(count), image,
                 [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; }),
      "the image starts with the file");
  fuzz::Require(
      std::all_of(image + count, image + capacity, [](std::uint8_t b) { return b == 0xFF; }),
      "the image past the file is erased");
  fuzz::Require(image[capacity] == 0, "nothing lands past the capacity");
  const std::uint8_t* verify = buffers.verifyBuffer.get();
  fuzz::Require(std::all_of(verify, verify + capacity, [](std::uint8_t b) { return b == 0xFF; }) &&
                    verify[capacity] == 0,
                "the read-back image is untouched");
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
  auto buffers = chipbench::AllocateBuffers(std::uint32_t{data[0]} * 16);
  fuzz::Require(buffers.has_value(), "a small image is allocated");
  const chipbench::LoadResult result = chipbench::LoadBinaryFile(*buffers, file);
  fuzz::Require(result == chipbench::LoadResult::Loaded, "a readable regular file loads");
  CheckLoaded(*buffers, content);
  CheckOpenMessages(result);

  // A folder is no image: refused, and the image stays as it was.
  chipbench::ResetBuffer(*buffers);
  const chipbench::LoadResult refused = chipbench::LoadBinaryFile(*buffers, fuzz::PrivateTempDir());
  fuzz::Require(refused == chipbench::LoadResult::CannotOpen, "a folder does not open");
  CheckLoaded(*buffers, {});
  CheckOpenMessages(refused);
  return 0;
}
