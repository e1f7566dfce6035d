// SPDX-License-Identifier: GPL-3.0-or-later
// The kept copies of chip reads: their names, their folder, their checksum files, the bounds
// and the failures.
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

#include "chipbench/buffer/checksums.h"
#include "chipbench/buffer/crc16.h"
#include "chipbench/buffer/kept_read_checksum.h"
#include "tests/support/run_command.h"
#include "tests/support/scratch_folder.h"

namespace {

namespace fs = std::filesystem;
using chipbench::KeptRead;
using chipbench::KeptReadBounds;
using chipbench::ReadArchive;
using chipbench::ReadCheck;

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

TEST(KeptReadsFolder, IsUnderTheStateFolderAndNowhereWithoutOne) {
  EXPECT_EQ(chipbench::KeptReadsFolder("/state"), "/state/chipbench/reads");
  EXPECT_EQ(chipbench::KeptReadsFolder(""), "");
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
  ASSERT_TRUE(archive.keep("24C02 (5V)", first, {}).kept);
  const chipbench::KeepResult kept = archive.keep("W25Q64", second, {2, 0});
  ASSERT_TRUE(kept.kept) << kept.reason;
  EXPECT_EQ(kept.reason, "");
  EXPECT_EQ(FileBytes(kept.path), second);

  const std::vector<KeptRead> reads = archive.list();
  ASSERT_EQ(reads.size(), 2U);
  EXPECT_EQ(reads[0].chip, "W25Q64");
  EXPECT_EQ(reads[0].size, 512U);
  EXPECT_EQ(reads[0].crc, chipbench::Crc16(second.data(), second.size()));
  EXPECT_EQ(reads[0].path, kept.path);
  EXPECT_EQ(reads[0].sha256, chipbench::Sha256Hex(second));
  EXPECT_EQ(reads[0].check, (ReadCheck{2, 0}));
  EXPECT_EQ(reads[1].chip, "24C02__5V_");
  EXPECT_EQ(reads[1].size, 256U);
  EXPECT_EQ(reads[1].sha256, chipbench::Sha256Hex(first));
  EXPECT_EQ(reads[1].check, (ReadCheck{1, 0}));
  EXPECT_LT(reads[1].time, reads[0].time);
}

// Beside each copy its SHA-256 in sha256sum's form, named for the copy alone, so that
// `sha256sum -c` in the folder checks it; the comment says how the read was checked.
TEST_F(ReadArchiveTest, EachCopyHasAChecksumFileThatSha256sumChecks) {
  const fs::path folder = root_ / "reads";
  const std::vector<std::uint8_t> image = Image(1000, 3);
  const chipbench::KeepResult kept = ReadArchive(folder, Ticking()).keep("W25Q64", image, {2, 41});
  ASSERT_TRUE(kept.kept) << kept.reason;
  const std::string name = kept.path.filename();
  const fs::path checksum = folder / (name + ".sha256");
  const std::vector<std::uint8_t> text = FileBytes(checksum);
  EXPECT_EQ(std::string(text.begin(), text.end()),
            *chipbench::Sha256Hex(image) + "  " + name +
                "\n# chipbench: 2 read passes, 41 bytes unstable\n");
  struct stat info {};
  ASSERT_EQ(::stat(checksum.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600U);
  EXPECT_EQ(info.st_mtime, ::time_t{1'800'000'000});

  if (!fs::exists("/usr/bin/sha256sum")) GTEST_SKIP() << "sha256sum is not installed";
  const std::string check =
      "cd '" + folder.string() + "' && sha256sum --strict -c '" + name + ".sha256' 2>&1";
  const testsupport::CommandOutcome good = testsupport::RunCommand(check);
  EXPECT_EQ(good.exitCode, 0) << good.output;
  EXPECT_EQ(good.output, name + ": OK\n");
  std::ofstream(kept.path, std::ios::binary | std::ios::in) << 'x';
  const testsupport::CommandOutcome bad = testsupport::RunCommand(check);
  EXPECT_EQ(bad.exitCode, 1) << bad.output;
  EXPECT_NE(bad.output.find(name + ": FAILED"), std::string::npos) << bad.output;
}

// A copy that replaces one of the same name (zeros of any length have the CRC 0000) while its
// checksum file cannot be written (every temporary name taken) leaves no checksum file rather
// than the replaced copy's.
TEST_F(ReadArchiveTest, AChecksumFileThatCannotBeWrittenLeavesNoneOfAReplacedCopy) {
  const fs::path folder = root_ / "reads";
  const auto now = [] { return std::chrono::system_clock::from_time_t(1'800'000'000); };
  const chipbench::KeepResult first =
      ReadArchive(folder, now).keep("W25Q64", std::vector<std::uint8_t>(8, 0), {2, 0});
  ASSERT_TRUE(first.kept) << first.reason;
  const std::string checksum = first.path.filename().string() + ".sha256";
  ASSERT_TRUE(fs::exists(folder / checksum));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::ofstream(folder / ("." + checksum + "." + std::to_string(attempt) + ".tmp"));
  }
  const std::vector<std::uint8_t> zeros(16, 0);
  const chipbench::KeepResult second = ReadArchive(folder, now).keep("W25Q64", zeros, {});
  ASSERT_TRUE(second.kept) << second.reason;
  EXPECT_EQ(second.path, first.path);
  EXPECT_NE(second.reason.find("cannot write"), std::string::npos) << second.reason;
  EXPECT_EQ(FileBytes(second.path), zeros);
  EXPECT_FALSE(fs::exists(folder / checksum));
  const std::vector<KeptRead> reads = ReadArchive(folder).list();
  ASSERT_EQ(reads.size(), 1U);
  EXPECT_EQ(reads[0].sha256, "");
  EXPECT_EQ(reads[0].check, std::nullopt);
}

// A copy kept before there were checksum files, or whose checksum file is a link or a folder,
// lists without a digest or a check; pruning the copy leaves such a link or folder alone, and a
// new copy is kept even where its checksum file cannot be written.
TEST_F(ReadArchiveTest, ChecksumFilesOnlyWhereTheyCanBeTrusted) {
  const fs::path folder = root_ / "reads";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  const fs::path outside = root_ / "outside";
  const std::string old[] = {"20000101-000000_W25Q64_0000.bin", "20000101-000001_W25Q64_0000.bin",
                             "20000101-000002_W25Q64_0000.bin"};
  for (const std::string& name : old) std::ofstream(folder / name) << "old";
  std::ofstream(outside) << chipbench::KeptReadChecksumText(std::string(64, 'a'), old[1], {2, 0});
  fs::create_symlink(outside, folder / (old[1] + ".sha256"));
  fs::create_directory(folder / (old[2] + ".sha256"));
  for (const KeptRead& read : ReadArchive(folder).list()) {
    EXPECT_EQ(read.sha256, "") << read.path;
    EXPECT_EQ(read.check, std::nullopt) << read.path;
  }

  const auto now = std::chrono::system_clock::from_time_t(1'800'000'000);
  const std::vector<std::uint8_t> image = Image(8, 5);
  std::tm local{};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  ASSERT_NE(::localtime_r(&seconds, &local), nullptr);
  const std::string newName =
      chipbench::KeptReadFileName(local, "W25Q64", chipbench::Crc16(image.data(), image.size()));
  fs::create_symlink(outside, folder / (newName + ".sha256"));
  const chipbench::KeepResult kept =
      ReadArchive(folder, [&] { return now; }, {1, 1 << 20}).keep("W25Q64", image, {});
  ASSERT_TRUE(kept.kept) << kept.reason;
  EXPECT_NE(kept.reason.find("not a regular file"), std::string::npos) << kept.reason;
  EXPECT_EQ(Names(folder), (std::vector<std::string>{old[1] + ".sha256", old[2] + ".sha256",
                                                     newName, newName + ".sha256"}));
  EXPECT_TRUE(fs::is_symlink(folder / (newName + ".sha256")));
  EXPECT_TRUE(fs::is_directory(folder / (old[2] + ".sha256")));
  const std::vector<std::uint8_t> untouched = FileBytes(outside);
  EXPECT_EQ(std::string(untouched.begin(), untouched.end()),
            chipbench::KeptReadChecksumText(std::string(64, 'a'), old[1], {2, 0}));
}

TEST_F(ReadArchiveTest, MakesEveryMissingFolderPrivate) {
  // A folder of the user's as they usually are, open to read.
  fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
  const ReadArchive archive(root_ / "state/chipbench/reads", Ticking());
  ASSERT_TRUE(archive.keep("W25Q64", Image(16, 0), {}).kept);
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
      const auto result =
          archive.keep("W25Q64", Image(c.imageSize, static_cast<std::uint8_t>(i)), {});
      ASSERT_TRUE(result.kept) << c.name << ": " << result.reason;
      kept.push_back(result.path);
    }
    const std::vector<KeptRead> reads = archive.list();
    ASSERT_EQ(reads.size(), c.left) << c.name;
    // The newest, newest first, each with its checksum file; the others' went with them.
    for (std::size_t i = 0; i < c.left; ++i) {
      EXPECT_EQ(reads[i].path, kept[kept.size() - 1 - i]);
      EXPECT_EQ(reads[i].sha256.size(), 64U) << c.name;
    }
    EXPECT_EQ(Names(folder).size(), 2 * c.left) << c.name;
  }
}

TEST_F(ReadArchiveTest, LeavesOtherFilesAlone) {
  const fs::path folder = root_ / "reads";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  const char* const others[] = {"notes.txt", "20261215-090502_W25Q64_31c3.bin",
                                "20261215-090502_W25Q64_31C3.bin.orig"};
  for (const char* name : others) std::ofstream(folder / name) << std::string(4000, 'x');
  fs::create_directory(folder / "20000101-000000_W25Q64_0000.bin");
  const ReadArchive archive(folder, Ticking(), {2, 1 << 20});
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(archive.keep("W25Q64", Image(100, 0), {}).kept);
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
    ASSERT_NO_THROW(result = archive.keep("W25Q64", Image(64, 0), {})) << c.name;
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
  ASSERT_TRUE(archive.keep("W25Q64", Image(100, 0), {}).kept);
  const std::vector<std::string> before = Names(folder);

  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const chipbench::KeepResult result = archive.keep("W25Q64", Image(64 * 1024, 1), {});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_FALSE(result.kept);
  EXPECT_NE(result.reason.find("cannot write"), std::string::npos) << result.reason;
  EXPECT_EQ(Names(folder), before);
}

TEST_F(ReadArchiveTest, NoFolderListsNothing) {
  std::string refusal;
  EXPECT_TRUE(ReadArchive(root_ / "none").list(&refusal).empty());
  EXPECT_EQ(refusal, "");
  const chipbench::KeepResult result = ReadArchive("", Ticking()).keep("W25Q64", Image(16, 0), {});
  EXPECT_FALSE(result.kept);
  EXPECT_NE(result.reason.find("no home folder"), std::string::npos) << result.reason;
}

// Copies whose names sort after the new one's (a clock that was once ahead): the copies' file
// times decide which go, and the copy just written is never one of them.
TEST_F(ReadArchiveTest, PrunesByTheCopiesTimesNeverTheNewCopy) {
  const auto at = [](std::int64_t seconds) {
    return std::chrono::system_clock::from_time_t(static_cast<std::time_t>(seconds));
  };
  const struct {
    const char* name;
    std::int64_t earlier;  // the clock of the copies kept before, one second apart
    std::int64_t now;      // the clock of the new copy
  } cases[] = {
      {"the clock was once ahead", 2'000'000'000, 1'800'000'000},
      {"the clock goes on", 1'700'000'000, 1'800'000'000},
  };
  for (const auto& c : cases) {
    const fs::path folder = root_ / c.name;
    std::vector<fs::path> earlier;
    for (int i = 0; i < 3; ++i) {
      const auto result = ReadArchive(folder, [&] { return at(c.earlier + i); }, {3, 1 << 20})
                              .keep("W25Q64", Image(8, static_cast<std::uint8_t>(i)), {});
      ASSERT_TRUE(result.kept) << c.name << ": " << result.reason;
      earlier.push_back(result.path);
    }
    const ReadArchive archive(folder, [&] { return at(c.now); }, {3, 1 << 20});
    const chipbench::KeepResult kept = archive.keep("W25Q64", Image(8, 9), {});
    ASSERT_TRUE(kept.kept) << c.name << ": " << kept.reason;
    EXPECT_TRUE(fs::exists(kept.path)) << c.name;
    EXPECT_EQ(FileBytes(kept.path), Image(8, 9)) << c.name;
    // The one kept longest ago by its file's time went.
    EXPECT_FALSE(fs::exists(earlier[0])) << c.name;
    EXPECT_TRUE(fs::exists(earlier[1]) && fs::exists(earlier[2])) << c.name;
    const std::vector<KeptRead> reads = archive.list();
    ASSERT_EQ(reads.size(), 3U) << c.name;
    // The list goes by the files' times too.
    EXPECT_EQ((c.now > c.earlier ? reads.front() : reads.back()).path, kept.path) << c.name;
  }
}

// Symbolic links named like copies are not copies: never counted, listed, removed or written
// through, whatever they point to.
TEST_F(ReadArchiveTest, SymbolicLinksAreNeitherCopiesNorWrittenThrough) {
  const auto now = std::chrono::system_clock::from_time_t(1'800'000'000);
  const std::vector<std::uint8_t> image = Image(8, 5);
  std::tm local{};
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  ASSERT_NE(::localtime_r(&seconds, &local), nullptr);
  const std::string newName =
      chipbench::KeptReadFileName(local, "W25Q64", chipbench::Crc16(image.data(), image.size()));
  const struct {
    const char* name;
    const char* link;    // the link's name in the folder
    const char* target;  // what it points to, under the scratch folder
    bool targetExists;
    bool kept;
  } cases[] = {
      {"an older copy's name, to a file outside", "20000101-000000_W25Q64_0000.bin", "outside",
       true, true},
      {"the new copy's name, to a file outside", newName.c_str(), "outside", true, false},
      {"the new copy's name, to no file", newName.c_str(), "nowhere", false, false},
      {"the new copy's name, to a folder", newName.c_str(), "elsewhere", true, false},
  };
  for (const auto& c : cases) {
    const fs::path folder = root_ / c.name;
    fs::create_directories(folder);
    fs::permissions(folder, fs::perms::owner_all);
    const fs::path target = root_ / (std::string(c.name) + "-" + c.target);
    if (c.targetExists && std::string(c.target) == "elsewhere") {
      fs::create_directories(target);
    } else if (c.targetExists) {
      std::ofstream(target) << "outside";
    }
    fs::create_symlink(target, folder / c.link);

    const chipbench::KeepResult result =
        ReadArchive(folder, [&] { return now; }, {1, 1 << 20}).keep("W25Q64", image, {});
    EXPECT_EQ(result.kept, c.kept) << c.name << ": " << result.reason;
    if (!c.kept) {
      EXPECT_NE(result.reason.find("not a regular file"), std::string::npos)
          << c.name << ": " << result.reason;
    }
    EXPECT_TRUE(fs::is_symlink(folder / c.link)) << c.name;
    if (std::string(c.target) == "outside") {
      EXPECT_EQ(FileBytes(target).size(), 7U) << c.name;
    }
    if (!c.targetExists) {
      EXPECT_FALSE(fs::exists(target)) << c.name;
    }
    const std::vector<KeptRead> reads = ReadArchive(folder).list();
    ASSERT_EQ(reads.size(), c.kept ? 1U : 0U) << c.name;
    if (c.kept) {
      EXPECT_EQ(reads[0].path, result.path) << c.name;
    }
    // Nothing half-written is left beside them.
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
    EXPECT_EQ(entries, c.kept ? 3U : 1U) << c.name;
  }
}

// Copies are kept, listed and pruned only in a folder of the user's own that no one else may
// write; any other is refused with the reason.
TEST_F(ReadArchiveTest, RefusesAFolderThatIsNotPrivate) {
  const struct {
    const char* name;
    fs::perms mode;
    bool otherOwner;
    const char* inReason;  // "" when the folder is taken
  } cases[] = {
      {"private", fs::perms::owner_all, false, ""},
      {"others may read", fs::perms::owner_all | fs::perms::others_read | fs::perms::others_exec,
       false, ""},
      {"group may write", fs::perms::owner_all | fs::perms::group_all, false,
       "may be written by other users"},
      {"anyone may write", fs::perms::all, false, "may be written by other users"},
      {"sticky and open to all", fs::perms::all | fs::perms::sticky_bit, false,
       "may be written by other users"},
      {"another user's", fs::perms::owner_all, true, "belongs to another user"},
  };
  for (const auto& c : cases) {
    const fs::path folder = root_ / c.name;
    fs::create_directories(folder);
    std::ofstream(folder / "20000101-000000_W25Q64_0000.bin") << "old";
    fs::permissions(folder, c.mode);
    if (c.otherOwner) {
      // Only root can give a folder away.
      if (::geteuid() != 0) continue;
      ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
    }
    const chipbench::KeepResult result =
        ReadArchive(folder, Ticking(), {1, 1 << 20}).keep("W25Q64", Image(8, 1), {});
    std::string refusal;
    const std::vector<KeptRead> reads = ReadArchive(folder).list(&refusal);
    if (*c.inReason == '\0') {
      EXPECT_TRUE(result.kept) << c.name << ": " << result.reason;
      EXPECT_EQ(refusal, "") << c.name;
      EXPECT_EQ(reads.size(), 1U) << c.name;
      continue;
    }
    EXPECT_FALSE(result.kept) << c.name;
    for (const std::string& reason : {result.reason, refusal}) {
      EXPECT_NE(reason.find(c.inReason), std::string::npos) << c.name << ": " << reason;
      EXPECT_NE(reason.find(folder.string()), std::string::npos) << c.name << ": " << reason;
    }
    EXPECT_TRUE(reads.empty()) << c.name;
    // Nothing was written or pruned there.
    EXPECT_EQ(Names(folder), std::vector<std::string>{"20000101-000000_W25Q64_0000.bin"}) << c.name;
  }
}

}  // namespace
