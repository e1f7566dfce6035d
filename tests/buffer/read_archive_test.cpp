// The kept copies of chip reads: their names, their folder, the bounds and the failures.
#include "chipbench/buffer/read_archive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chipbench/buffer/crc16.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using chipbench::KeptRead;
using chipbench::KeptReadBounds;
using chipbench::ReadArchive;

std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

TEST(KeptReadFileName, NamesTimeChipAndCrc) {
  const struct {
    const char* chip;
    std::uint16_t crc;
    const char* name;
  } cases[] = {
      {"W25Q64", 0x31C3, "20261215-090502_W25Q64_31C3.bin"},
      {"93C46 (5V) 16-bit", 0x0000, "20261215-090502_93C46__5V__16-bit_0000.bin"},
      {"24C02/../x", 0x00AB, "20261215-090502_24C02_.._x_00AB.bin"},
      {"a\\b:c*?\"<>|\t", 0xFFFF, "20261215-090502_a_b_c________FFFF.bin"},
      {"Zażółć", 0xBEEF, "20261215-090502_Za_________BEEF.bin"},
      {"", 0x1234, "20261215-090502___1234.bin"},
  };
  for (const auto& c : cases) {
    const std::string name =
        chipbench::KeptReadFileName(LocalTime(2026, 12, 15, 9, 5, 2), c.chip, c.crc);
    EXPECT_EQ(name, c.name) << c.chip;
    // Every name made is one the folder's own rules recognise as ours.
    const auto parsed = chipbench::ParseKeptReadFileName(name);
    ASSERT_TRUE(parsed) << name;
    EXPECT_EQ(parsed->crc, c.crc);
    EXPECT_EQ(parsed->time, "2026-12-15 09:05:02");
  }
}

TEST(KeptReadFileName, OnlyOurNamesAreRecognised) {
  const char* const others[] = {
      "notes.txt",
      "20261215-090502_W25Q64_31C3.bin~",
      "20261215-090502_W25Q64_31c3.bin",
      "20261215-090502_W25Q64_31C3.hex",
      "20261215_090502_W25Q64_31C3.bin",
      "2026121-0905020_W25Q64_31C3.bin",
      "20261215-090502_W25 Q64_31C3.bin",
      "20261215-090502_31C3.bin",
      ".chipbench-0123456789abcdef.tmp",
  };
  for (const char* name : others) EXPECT_FALSE(chipbench::ParseKeptReadFileName(name)) << name;
}

TEST(KeptReadsFolder, FollowsTheXdgRules) {
  EXPECT_EQ(chipbench::KeptReadsFolder("/state", "/home/ola"), "/state/chipbench/reads");
  EXPECT_EQ(chipbench::KeptReadsFolder(nullptr, "/home/ola"),
            "/home/ola/.local/state/chipbench/reads");
  EXPECT_EQ(chipbench::KeptReadsFolder("relative", "/home/ola"),
            "/home/ola/.local/state/chipbench/reads");
}

std::vector<std::uint8_t> Image(std::size_t size, std::uint8_t seed) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(seed + i * 13);
  return bytes;
}

std::vector<std::uint8_t> FileBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

class ReadArchiveTest : public testing::Test {
 protected:
  // A clock that moves on one second at every read.
  ReadArchive::Clock Ticking() {
    return [this] { return std::chrono::system_clock::from_time_t(1'800'000'000 + ticks_++); };
  }

  std::vector<std::string> Names(const fs::path& folder) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  testsupport::ScratchFolder scratch_;
  const fs::path root_ = scratch_.path();
  std::int64_t ticks_ = 0;
};

TEST_F(ReadArchiveTest, KeepsTheImageAndListsIt) {
  const fs::path folder = root_ / "state/chipbench/reads";
  const ReadArchive archive(folder, Ticking());
  const std::vector<std::uint8_t> first = Image(256, 1);
  const std::vector<std::uint8_t> second = Image(512, 2);
  ASSERT_TRUE(archive.keep("24C02 (5V)", first).kept);
  const chipbench::KeepResult kept = archive.keep("W25Q64", second);
  ASSERT_TRUE(kept.kept) << kept.reason;
  EXPECT_EQ(FileBytes(kept.path), second);

  const std::vector<KeptRead> reads = archive.list();
  ASSERT_EQ(reads.size(), 2U);
  EXPECT_EQ(reads[0].chip, "W25Q64");
  EXPECT_EQ(reads[0].size, 512U);
  EXPECT_EQ(reads[0].crc, chipbench::Crc16(second.data(), second.size()));
  EXPECT_EQ(reads[0].path, kept.path);
  EXPECT_EQ(reads[1].chip, "24C02__5V_");
  EXPECT_EQ(reads[1].size, 256U);
  EXPECT_LT(reads[1].time, reads[0].time);
}

TEST_F(ReadArchiveTest, MakesEveryMissingFolderPrivate) {
  // A folder of the user's as they usually are, open to read.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const ReadArchive archive(root_ / "state/chipbench/reads", Ticking());
  ASSERT_TRUE(archive.keep("W25Q64", Image(16, 0)).kept);
  for (const fs::path& folder : {root_ / "state", root_ / "state/chipbench", archive.folder()}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700U) << folder;
  }
  // The folder that was there before is the user's and keeps its mode.
  struct stat rootInfo {};
  ASSERT_EQ(::stat(root_.c_str(), &rootInfo), 0);
  EXPECT_NE(rootInfo.st_mode & 0777, 0700U);
}

TEST_F(ReadArchiveTest, KeepsTheNewestWithinTheBounds) {
  const struct {
    const char* name;
    int reads;
    std::size_t imageSize;
    KeptReadBounds bounds;
    std::size_t left;
  } cases[] = {
      {"51 files, 50 kept", 51, 8, {}, 50},
      {"50 files, all kept", 50, 8, {}, 50},
      {"by size", 6, 1000, {50, 3500}, 3},
      {"exactly the size", 4, 1000, {50, 3000}, 3},
      {"the newest stays however large", 3, 5000, {50, 1000}, 1},
  };
  for (const auto& c : cases) {
    const fs::path folder = root_ / c.name;
    const ReadArchive archive(folder, Ticking(), c.bounds);
    std::vector<fs::path> kept;
    for (int i = 0; i < c.reads; ++i) {
      const auto result = archive.keep("W25Q64", Image(c.imageSize, static_cast<std::uint8_t>(i)));
      ASSERT_TRUE(result.kept) << c.name << ": " << result.reason;
      kept.push_back(result.path);
    }
    const std::vector<KeptRead> reads = archive.list();
    ASSERT_EQ(reads.size(), c.left) << c.name;
    // The newest, newest first.
    for (std::size_t i = 0; i < c.left; ++i) EXPECT_EQ(reads[i].path, kept[kept.size() - 1 - i]);
  }
}

TEST_F(ReadArchiveTest, LeavesOtherFilesAlone) {
  const fs::path folder = root_ / "reads";
  fs::create_directories(folder);
  const char* const others[] = {"notes.txt", "20261215-090502_W25Q64_31c3.bin",
                                "20261215-090502_W25Q64_31C3.bin.orig"};
  for (const char* name : others) std::ofstream(folder / name) << std::string(4000, 'x');
  fs::create_directory(folder / "20000101-000000_W25Q64_0000.bin");
  const ReadArchive archive(folder, Ticking(), {2, 1 << 20});
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(archive.keep("W25Q64", Image(100, 0)).kept);
  EXPECT_EQ(archive.list().size(), 2U);
  for (const char* name : others) EXPECT_TRUE(fs::exists(folder / name)) << name;
  EXPECT_TRUE(fs::is_directory(folder / "20000101-000000_W25Q64_0000.bin"));
}

TEST_F(ReadArchiveTest, AFolderThatCannotBeMadeIsAReason) {
  std::ofstream(root_ / "file") << "x";
  fs::create_directories(root_ / "locked");
  fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const struct {
    const char* name;
    fs::path folder;
    const char* inReason;
    bool needsPermissions;
  } cases[] = {
      {"under a file", root_ / "file/chipbench/reads", "Not a directory", false},
      {"the folder is a file", root_ / "file", "is not a folder", false},
      {"under a locked folder", root_ / "locked/chipbench/reads", "Permission denied", true},
      {"in a locked folder", root_ / "locked", "cannot write", true},
  };
  for (const auto& c : cases) {
    // Permissions do not hold for root.
    if (c.needsPermissions && ::geteuid() == 0) continue;
    const ReadArchive archive(c.folder, Ticking());
    chipbench::KeepResult result;
    ASSERT_NO_THROW(result = archive.keep("W25Q64", Image(64, 0))) << c.name;
    EXPECT_FALSE(result.kept) << c.name;
    EXPECT_NE(result.reason.find(c.inReason), std::string::npos) << c.name << ": " << result.reason;
    EXPECT_TRUE(archive.list().empty()) << c.name;
  }
  EXPECT_EQ(Names(root_ / "locked"), std::vector<std::string>{});
}

// A write that fails part of the way (here: beyond the process's file size limit, which holds
// for root too) leaves neither the copy nor the new file it was written to.
TEST_F(ReadArchiveTest, AFailedWriteLeavesNoFile) {
  const fs::path folder = root_ / "reads";
  const ReadArchive archive(folder, Ticking());
  ASSERT_TRUE(archive.keep("W25Q64", Image(100, 0)).kept);
  const std::vector<std::string> before = Names(folder);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const chipbench::KeepResult result = archive.keep("W25Q64", Image(64 * 1024, 1));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(result.kept);
  EXPECT_NE(result.reason.find("cannot write"), std::string::npos) << result.reason;
  EXPECT_EQ(Names(folder), before);
}

TEST_F(ReadArchiveTest, NoFolderListsNothing) {
  EXPECT_TRUE(ReadArchive(root_ / "none").list().empty());
}

}  // namespace
