// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/buffer/binary_file.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "chipbench/buffer/file_messages.h"
#include "tests/buffer/random_bytes.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kCapacity = 16777216;
constexpr std::uint32_t k24C01 = 128;

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

enum class Privileges { Keep, Drop };

[[noreturn]] void RunChild(Privileges privileges, const std::function<bool()>& check) {
  // Groups first: a child still in root's group would get the group's permission bits.
  if (privileges == Privileges::Drop && ::geteuid() == 0 &&
      (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)) {
    ::_exit(2);
  }
  ::_exit(check() ? 0 : 1);
}

// Runs `check` in a child process and expects it to return true there. A child that drops its
// privileges runs as an ordinary user even when the tests run as root, so file permissions
// hold for it.
void ExpectInChild(Privileges privileges, const std::function<bool()>& check) {
  EXPECT_EXIT(RunChild(privileges, check), ::testing::ExitedWithCode(0), "");
}

class BinaryFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "chipbench-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // Open to everyone, so that a child that dropped root can still reach its files.
    fs::permissions(folder_, fs::perms::all & ~fs::perms::others_write & ~fs::perms::group_write);
    // A used image, so that every change made by a load or a save shows.
    before_ = testing::RandomBytes(kCapacity, 10);
    std::optional<ChipImage> image = ChipImage::CopyOf(before_);
    ASSERT_TRUE(image.has_value());
    image_ = std::move(*image);
  }

  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::all, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored)) {
      fs::permissions(entry.path(), fs::perms::all, ignored);
    }
    fs::remove_all(folder_, ignored);
  }

  // The first `count` bytes as the image shows them, erased past its size.
  [[nodiscard]] Bytes Image(std::size_t count = kCapacity) const {
    Bytes shown(count);
    for (std::size_t a = 0; a < count; ++a) shown[a] = image_.at(static_cast<std::uint32_t>(a));
    return shown;
  }

  // File names in the folder; a failed save must leave no temporary file behind.
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
  ChipImage image_;
  Bytes before_;
};

TEST_F(BinaryFileTest, ShortFileIntoSmallChipThenSaveWritesTheChipSize) {
  const Bytes file = testing::RandomBytes(100, 11);
  WriteFile(folder_ / "short.bin", file);

  ASSERT_EQ(LoadBinaryFile(folder_ / "short.bin", kCapacity, image_), LoadResult::Loaded);
  Bytes expected(kCapacity, 0xFF);
  std::copy(file.begin(), file.end(), expected.begin());
  EXPECT_EQ(Image(), expected);

  ASSERT_TRUE(WriteBinaryFile(image_, k24C01, folder_ / "saved.bin"));
  Bytes saved = file;
  saved.resize(k24C01, 0xFF);
  EXPECT_EQ(ReadFile(folder_ / "saved.bin"), saved);
}

TEST_F(BinaryFileTest, LargeFileLoadsWholeAndSavingASmallChipErasesTheRest) {
  const Bytes file = testing::RandomBytes(1048576, 12);
  WriteFile(folder_ / "flash.bin", file);

  ASSERT_EQ(LoadBinaryFile(folder_ / "flash.bin", kCapacity, image_), LoadResult::Loaded);
  // A 1 MiB chip selected after the 24C01 shows the whole file.
  EXPECT_EQ(Image(file.size()), file);

  ASSERT_TRUE(WriteBinaryFile(image_, k24C01, folder_ / "small.bin"));
  EXPECT_EQ(ReadFile(folder_ / "small.bin"), Bytes(file.begin(), file.begin() + k24C01));
  Bytes expected(kCapacity, 0xFF);
  std::copy_n(file.begin(), k24C01, expected.begin());
  EXPECT_EQ(Image(), expected);
  EXPECT_EQ(image_[image_.size()], 0);
}

TEST_F(BinaryFileTest, EmptyFileLoadsAsErased) {
  WriteFile(folder_ / "empty.bin", {});
  ASSERT_EQ(LoadBinaryFile(folder_ / "empty.bin", kCapacity, image_), LoadResult::Loaded);
  EXPECT_EQ(Image(), Bytes(kCapacity, 0xFF));
}

TEST_F(BinaryFileTest, FileOf4GibibytesLoadsItsFirstBytesInsteadOfWrapping) {
  const fs::path path = folder_ / "huge.bin";
  const Bytes head = testing::RandomBytes(kCapacity, 13);
  WriteFile(path, head);
  // Sparse beyond the head; a 32-bit size would wrap to 7 bytes.
  std::error_code error;
  fs::resize_file(path, (std::uintmax_t{1} << 32) + 7, error);
  if (error) GTEST_SKIP() << "no sparse 4 GiB file here: " << error.message();

  ASSERT_EQ(LoadBinaryFile(path, kCapacity, image_), LoadResult::Loaded);
  EXPECT_EQ(Image(), head);
  EXPECT_EQ(image_[image_.size()], 0);
}

TEST_F(BinaryFileTest, FailedLoadsLeaveTheBufferAndSayTheFileIsInvalid) {
  WriteFile(folder_ / "locked.bin", testing::RandomBytes(64, 14));
  fs::permissions(folder_ / "locked.bin", fs::perms::none);
  fs::create_directory(folder_ / "folder.bin");
  ASSERT_EQ(::mkfifo((folder_ / "fifo.bin").c_str(), 0666), 0);

  for (const char* name : {"missing.bin", "folder.bin", "fifo.bin"}) {
    EXPECT_EQ(LoadBinaryFile(folder_ / name, kCapacity, image_), LoadResult::CannotOpen) << name;
  }
  ExpectInChild(Privileges::Drop, [&] {
    return LoadBinaryFile(folder_ / "locked.bin", kCapacity, image_) == LoadResult::CannotOpen &&
           Image() == before_;
  });
  EXPECT_EQ(Image(), before_);
  EXPECT_EQ(OpenMessages(LoadResult::CannotOpen), std::vector{TextKey::MSG_FILE_INVALID});
}

TEST_F(BinaryFileTest, SaveReplacesAnExistingFileKeepingItsPermissions) {
  const fs::path path = folder_ / "chip.bin";
  WriteFile(path, testing::RandomBytes(1000, 15));
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

  ASSERT_TRUE(WriteBinaryFile(image_, 256, path));
  EXPECT_EQ(ReadFile(path), Bytes(before_.begin(), before_.begin() + 256));
  EXPECT_EQ(fs::status(path).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Names(), std::vector<std::string>{"chip.bin"});
}

// Saving through a link writes the file it names, whether that file is there yet or not, and
// leaves every link as it was. Each case has a folder of its own with a "sub" folder in it.
TEST_F(BinaryFileTest, SaveThroughSymbolicLinksWritesTheFileTheyName) {
  struct Link {
    const char* at;
    std::string to;  // as stored in the link
  };
  struct Case {
    const char* name;
    std::vector<Link> links;
    const char* saveAs;
    const char* written;
    bool writtenExists;
  };
  const std::string absoluteMissing = (folder_ / "absolute" / "sub" / "real.bin").string();
  const Case cases[] = {
      {"plain", {}, "chip.bin", "chip.bin", false},
      {"plain-existing", {}, "chip.bin", "chip.bin", true},
      {"existing", {{"link.bin", "real.bin"}}, "link.bin", "real.bin", true},
      {"missing", {{"link.bin", "real.bin"}}, "link.bin", "real.bin", false},
      {"chain", {{"a.bin", "b.bin"}, {"b.bin", "sub/real.bin"}}, "a.bin", "sub/real.bin", false},
      {"relative-to-link", {{"sub/link.bin", "../real.bin"}}, "sub/link.bin", "real.bin", false},
      {"absolute", {{"link.bin", absoluteMissing}}, "link.bin", "sub/real.bin", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path base = folder_ / c.name;
    fs::create_directories(base / "sub");
    const Bytes old = testing::RandomBytes(300, 16);
    if (c.writtenExists) WriteFile(base / c.written, old);
    for (const Link& link : c.links) fs::create_symlink(link.to, base / link.at);

    ASSERT_TRUE(WriteBinaryFile(image_, 256, base / c.saveAs));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(base / c.written)));
    EXPECT_EQ(ReadFile(base / c.written), Bytes(before_.begin(), before_.begin() + 256));
    for (const Link& link : c.links) {
      std::error_code notALink;
      EXPECT_EQ(fs::read_symlink(base / link.at, notALink), link.to) << link.at;
    }
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
      EXPECT_FALSE(entry.path().filename().string().starts_with(".chipbench-")) << entry.path();
    }
  }
}

TEST_F(BinaryFileTest, SaveThroughALinkThatLeadsRoundInACircleFails) {
  fs::create_symlink("b.bin", folder_ / "a.bin");
  fs::create_symlink("a.bin", folder_ / "b.bin");
  EXPECT_FALSE(WriteBinaryFile(image_, 256, folder_ / "a.bin"));
  EXPECT_TRUE(fs::is_symlink(folder_ / "a.bin"));
  EXPECT_EQ(Image(), before_);
  EXPECT_EQ(Names(), (std::vector<std::string>{"a.bin", "b.bin"}));
}

TEST_F(BinaryFileTest, SaveThatCannotCreateTheFileLeavesTheBuffer) {
  fs::create_directory(folder_ / "folder.bin");
  for (const fs::path& path : {folder_ / "folder.bin", folder_ / "missing" / "chip.bin"}) {
    EXPECT_FALSE(WriteBinaryFile(image_, 256, path)) << path;
  }
  EXPECT_EQ(Image(), before_);
  EXPECT_EQ(Names(), std::vector<std::string>{"folder.bin"});
  EXPECT_EQ(SaveMessages(false), std::vector{TextKey::MSG_FILE_SAVE_FAILED});
}

TEST_F(BinaryFileTest, SaveWithoutWritePermissionLeavesBufferAndFile) {
  const fs::path closedFolder = folder_ / "closed";
  fs::create_directory(closedFolder);
  const Bytes existing = testing::RandomBytes(500, 17);
  WriteFile(folder_ / "read-only.bin", existing);
  fs::permissions(folder_ / "read-only.bin", fs::perms::owner_read | fs::perms::others_read);
  fs::permissions(closedFolder, fs::perms::owner_read | fs::perms::owner_exec |
                                    fs::perms::others_read | fs::perms::others_exec);

  ExpectInChild(Privileges::Drop, [&] {
    return !WriteBinaryFile(image_, 256, closedFolder / "chip.bin") &&
           !WriteBinaryFile(image_, 256, folder_ / "read-only.bin") && Image() == before_ &&
           ReadFile(folder_ / "read-only.bin") == existing && fs::is_empty(closedFolder);
  });
}

TEST_F(BinaryFileTest, ShortWriteLeavesTheExistingFileAsItWas) {
  const fs::path path = folder_ / "chip.bin";
  const Bytes existing = testing::RandomBytes(4096, 18);
  WriteFile(path, existing);

  // The child may write files of 64 bytes at most, so the save stops part-way.
  ExpectInChild(Privileges::Keep, [&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return false;
    const bool saved = WriteBinaryFile(image_, 256, path);
    Bytes expected = before_;
    std::fill(expected.begin() + 256, expected.end(), 0xFF);
    return !saved && ReadFile(path) == existing && Image() == expected &&
           Names() == std::vector<std::string>{"chip.bin"};
  });
}

TEST(PathLabel, LongPathsShowTheirLast28Characters) {
  const std::string path35 = "/home/user/chips/images/24c02-a.bin";
  const std::string path36 = "/home/user/chips/images/24c02-ab.bin";
  const std::string path259 = "/" + std::string(234, 'd') + "/images/chip-last-28.bin";
  // Two-byte letters count as one character each and are never split.
  const std::string utf8Short = "/home/użytkownik/układy/pamięć.bin";  // 34 characters
  const std::string utf8Long = "/home/użytkownik/układy/24c02/pamięć.bin";
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {path35, path35},
      {path36, "/..." + path36.substr(8)},
      {path259, "/..." + path259.substr(259 - 28)},
      {utf8Short, utf8Short},
      {utf8Long, "/...wnik/układy/24c02/pamięć.bin"},
  };
  ASSERT_EQ(path35.size(), 35U);
  ASSERT_EQ(path36.size(), 36U);
  ASSERT_EQ(path259.size(), 259U);
  for (const auto& [path, label] : cases) EXPECT_EQ(PathLabelText(path), label) << path;
}

TEST(FileMessages, FailedOpenShowsItsWarningThenInvalid) {
  EXPECT_TRUE(OpenMessages(LoadResult::Loaded).empty());
  EXPECT_EQ(OpenMessages(LoadResult::NoMemory),
            (std::vector{TextKey::MSG_NO_MEMORY, TextKey::MSG_FILE_INVALID}));
  EXPECT_EQ(OpenMessages(LoadResult::ReadFailed),
            (std::vector{TextKey::MSG_FILE_READ_FAILED, TextKey::MSG_FILE_INVALID}));
  EXPECT_TRUE(SaveMessages(true).empty());
}

}  // namespace
}  // namespace chipbench
