// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/cli/image_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "chipbench/buffer/image_file.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using chipbench::ImageFormat;
using chipbench::LargestTextImage;
using chipbench::cli::LoadWholeImage;
using chipbench::cli::SaveImage;

constexpr std::uint32_t kLargestChip = 16 * 1024 * 1024;

class ImageFile : public testing::Test {
 protected:
  // A file of `size` bytes that takes no disk: all of it a hole that reads as zeros.
  fs::path Sparse(const char* name, std::uintmax_t size) {
    const fs::path path = folder_ / name;
    std::ofstream{path};
    fs::resize_file(path, size);
    return path;
  }

  testsupport::ScratchFolder scratch_;
  const fs::path folder_ = scratch_.path();
};

// A 1 TiB file once ended the program with bad_alloc: sizes are checked before anything is
// read, and text is read a line at a time, so a hole of zeros is refused on its first line.
TEST_F(ImageFile, RefusesHugeFilesWithoutReadingThem) {
  constexpr std::uintmax_t kTiB = std::uintmax_t{1} << 40;
  const struct {
    const char* name;
    std::uintmax_t size;
    ImageFormat format;
    std::string error;
  } cases[] = {
      {"big.bin", kTiB, ImageFormat::Binary, ": longer than the largest chip (16777216 bytes)"},
      {"big.hex", kTiB, ImageFormat::IntelHex,
       ": larger than any text image of the largest chip (" +
           std::to_string(LargestTextImage(kLargestChip)) + " bytes)"},
      {"big.srec", kTiB, ImageFormat::SRecord,
       ": larger than any text image of the largest chip (" +
           std::to_string(LargestTextImage(kLargestChip)) + " bytes)"},
      {"one-byte-over.bin", kLargestChip + 1, ImageFormat::Binary,
       ": longer than the largest chip (16777216 bytes)"},
      {"hole.hex", 256 * 1024 * 1024, ImageFormat::IntelHex, ":1: record does not start with ':'"},
      {"hole.srec", 256 * 1024 * 1024, ImageFormat::SRecord, ":1: record does not start with 'S'"},
  };
  for (const auto& c : cases) {
    const fs::path path = Sparse(c.name, c.size);
    const auto image = LoadWholeImage(path, c.format, kLargestChip);
    EXPECT_FALSE(image.ok) << c.name;
    EXPECT_EQ(image.error, path.string() + c.error);
    EXPECT_TRUE(image.data.empty());
  }
}

TEST_F(ImageFile, ReadsAFileOfTheChipsSize) {
  const fs::path path = Sparse("chip.bin", kLargestChip);
  const auto image = LoadWholeImage(path, ImageFormat::Binary, kLargestChip);
  ASSERT_TRUE(image.ok) << image.error;
  EXPECT_EQ(image.data.size(), kLargestChip);
}

TEST_F(ImageFile, RefusesWhatIsNoRegularFile) {
  for (const fs::path& path : {folder_, fs::path("/dev/zero"), folder_ / "missing.hex"}) {
    const auto image = LoadWholeImage(path, ImageFormat::IntelHex, kLargestChip);
    EXPECT_FALSE(image.ok) << path;
    EXPECT_EQ(image.error, path.string() + ": Can not read file.");
  }
}

// A save that fails after the check says why, in the system's words.
TEST_F(ImageFile, ASaveThatFailsSaysWhy) {
  const std::uint8_t bytes[4] = {1, 2, 3, 4};
  const struct {
    fs::path path;
    const char* why;
  } cases[] = {
      {folder_ / "missing" / "x.bin", "No such file or directory"},
      {folder_, "Is a directory"},
      {"/dev/full", "not a regular file"},
  };
  for (const auto& c : cases) {
    for (const ImageFormat format :
         {ImageFormat::Binary, ImageFormat::IntelHex, ImageFormat::SRecord}) {
      const auto why = SaveImage(c.path, format, bytes);
      ASSERT_TRUE(why) << c.path;
      EXPECT_NE(why->find(c.why), std::string::npos) << c.path << ": " << *why;
    }
  }
  EXPECT_EQ(SaveImage(folder_ / "saved.hex", ImageFormat::IntelHex, bytes), std::nullopt);
  EXPECT_EQ(LoadWholeImage(folder_ / "saved.hex", ImageFormat::IntelHex, 4).data,
            std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
}

}  // namespace
