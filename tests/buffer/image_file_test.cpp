// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/image_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kCapacity = 256;

class ImageFileTest : public testing::Test {
 protected:
  // The stream is a temporary, destroyed at the end of its statement, so the file is flushed and
  // closed before the path is returned. Binary mode keeps the text byte for byte, and an existing
  // file of that name is replaced.
  fs::path Write(const char* name, const std::string& text) {
    const fs::path path = folder_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // A file of `size` bytes that takes no disk: all of it a hole that reads as zeros.
  fs::path Sparse(const char* name, std::uintmax_t size) {
    // resize_file needs a file that exists, so an empty one is written first.
    const fs::path path = Write(name, "");
    fs::resize_file(path, size);
    return path;
  }

  // Members are initialised in the order they are declared, so scratch_ must stay above folder_,
  // which takes its path.
  testsupport::ScratchFolder scratch_;
  const fs::path folder_ = scratch_.path();
};

// The window reads what fits its buffer; the CLI refuses, unread, what no chip could hold.
TEST_F(ImageFileTest, TheLimitsDecideWhatALargerFileComesTo) {
  const Bytes pattern = {0x12, 0x34, 0x56};
  const std::string longer(kCapacity + 1, '\x5A');
  const std::string pastChip = FormatIntelHex(Bytes(kCapacity + 16, 0x00));
  // The files are written while this array is being built, before the first load. Names used
  // twice, long.bin and huge.srec, get the same content both times, so the later write does not
  // disturb the earlier case. Only binary is cut to the capacity: text that reaches past it is a
  // BadRecord with no bytes, even without refuseLarger. The huge file is one byte over the text
  // limit, and its zeros are no record, so BadRecord shows that it was parsed and TextTooLarge
  // that it was turned away by size.
  const struct {
    const char* what;
    fs::path path;
    ImageFormat format;
    bool refuseLarger;
    LoadResult result;
    std::size_t bytes;
  } cases[] = {
      {"binary, cut", Write("long.bin", longer), ImageFormat::Binary, false, LoadResult::Loaded,
       kCapacity},
      {"binary, refused", Write("long.bin", longer), ImageFormat::Binary, true, LoadResult::TooLong,
       0},
      {"binary of the capacity", Write("whole.bin", std::string(kCapacity, '\x5A')),
       ImageFormat::Binary, true, LoadResult::Loaded, kCapacity},
      {"text past the chip", Write("past.hex", pastChip), ImageFormat::IntelHex, false,
       LoadResult::BadRecord, 0},
      {"huge text, parsed", Sparse("huge.srec", LargestTextImage(kCapacity) + 1),
       ImageFormat::SRecord, false, LoadResult::BadRecord, 0},
      {"huge text, refused", Sparse("huge.srec", LargestTextImage(kCapacity) + 1),
       ImageFormat::SRecord, true, LoadResult::TextTooLarge, 0},
      {"short text", Write("short.s19", FormatSRecords(pattern)), ImageFormat::SRecord, true,
       LoadResult::Loaded, pattern.size()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const ImageFile image =
        LoadImageFile(c.path, c.format, {.capacity = kCapacity, .refuseLarger = c.refuseLarger});
    EXPECT_EQ(image.result, c.result);
    EXPECT_EQ(image.data.size(), c.bytes);
  }
}

// Both text formats must count lines alike and give the reason in their own words.
TEST_F(ImageFileTest, ABadRecordIsNamedByItsLine) {
  for (const char* name : {"bad.hex", "bad.srec"}) {
    SCOPED_TRACE(name);
    const ImageFormat format = FormatForPath(name);
    const std::string good =
        format == ImageFormat::IntelHex ? FormatIntelHex(Bytes{0x12}) : FormatSRecords(Bytes{0x12});
    const fs::path path = Write(name, good.substr(0, good.find('\n') + 1) + "\nzz\n");
    const ImageFile image = LoadImageFile(path, format, {.capacity = kCapacity});
    EXPECT_EQ(image.result, LoadResult::BadRecord);
    EXPECT_EQ(image.line, 3U);
    EXPECT_EQ(image.error, format == ImageFormat::IntelHex ? "record does not start with ':'"
                                                           : "record does not start with 'S'");
    // The byte from the good first record must not come through: a file with a bad record yields
    // no data at all.
    EXPECT_TRUE(image.data.empty());
  }
}

// A plain blocking open of a FIFO for reading waits for a writer, and /dev/zero never reaches an
// end, so a loader that did not check the kind of file could hang here instead of failing. The
// refusal must not depend on the format or on refuseLarger, hence the loops over both.
TEST_F(ImageFileTest, OnlyRegularFilesAreRead) {
  fs::create_directory(folder_ / "folder.bin");
  ASSERT_EQ(::mkfifo((folder_ / "fifo.hex").c_str(), 0666), 0);
  for (const fs::path& path : {folder_ / "folder.bin", folder_ / "fifo.hex", fs::path("/dev/zero"),
                               folder_ / "missing.bin"}) {
    for (const ImageFormat format :
         {ImageFormat::Binary, ImageFormat::IntelHex, ImageFormat::SRecord}) {
      for (const bool refuseLarger : {false, true}) {
        const ImageFile image =
            LoadImageFile(path, format, {.capacity = kCapacity, .refuseLarger = refuseLarger});
        EXPECT_EQ(image.result, LoadResult::CannotOpen) << path;
      }
    }
  }
}

// The format follows from each name's extension, so the same four bytes go through binary, Intel
// HEX and S-records and must come back equal, with nothing padded or lost.
TEST_F(ImageFileTest, SavedImagesReadBackAndAFailedSaveKeepsTheSystemsError) {
  const Bytes bytes = {0x00, 0xFF, 0x5A, 0xA5};
  for (const char* name : {"saved.bin", "saved.hex", "saved.srec"}) {
    SCOPED_TRACE(name);
    const fs::path path = folder_ / name;
    const ImageFormat format = FormatForPath(path);
    EXPECT_EQ(SaveImageFile(path, format, bytes).result, SaveResult::Saved);
    EXPECT_EQ(LoadImageFile(path, format, {.capacity = kCapacity}).data, bytes);

    // The parent folder does not exist, so the system's own ENOENT has to reach the caller, not
    // just the general result.
    const ImageSave noFolder = SaveImageFile(folder_ / "missing" / name, format, bytes);
    EXPECT_EQ(noFolder.result, SaveResult::NotCreated);
    EXPECT_EQ(noFolder.error, ENOENT);
    // Here the target is itself a folder. The result is again NotCreated but the error is 0, so a
    // caller cannot count on a system error to show whenever a save fails.
    const ImageSave aFolder = SaveImageFile(folder_, format, bytes);
    EXPECT_EQ(aFolder.result, SaveResult::NotCreated);
    EXPECT_EQ(aFolder.error, 0);
  }
}

}  // namespace
}  // namespace chipbench
