// SPDX-License-Identifier: GPL-3.0-or-later
// A chip kept in an image file outlives its programmer: what one programs or erases, the next
// one, as in another process, reads. The file is replaced whole, never rewritten in place, and
// a file that cannot be the chip's stops the emulator at its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "chipbench/catalogue/chip_record.h"
#include "chipbench/link/chip_operations.h"
#include "chipbench/link/progress_sink.h"
#include "chipbench/link/result_codes.h"
#include "emulator/environment.h"
#include "tests/emulator/programmer_exchange.h"
#include "tests/support/emulated_devices.h"
#include "tests/support/scratch_folder.h"

namespace emu {
namespace {

namespace fs = std::filesystem;
using testsupport::requestBytes;

constexpr std::uint32_t kW25X10 = 128 * 1024;

Bytes FileBytes(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(file), {});
}

void WriteFile(const fs::path& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

Bytes Numbered(std::size_t count) {
  Bytes bytes(count);
  for (std::size_t a = 0; a < count; ++a) bytes[a] = static_cast<std::uint8_t>(a * 3 + 1);
  return bytes;
}

void Program(Programmer& programmer, const Bytes& bytes) {
  programmer.receive(
      requestBytes(chipbench::kCmdFlashProgram,
                   SizeTrailer(programmer.chip().type, static_cast<std::uint32_t>(bytes.size()))));
  programmer.receive(bytes);
  ASSERT_EQ(Drained(programmer).back(), 'K');  // "OK" after the block replies
}

void Erase(Programmer& programmer) {
  programmer.receive(requestBytes(chipbench::kCmdFlashErase, {1, 0}));
  ASSERT_EQ(Drained(programmer).back(), 'K');
}

std::vector<std::string> FolderNames(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  return names;
}

TEST(ChipImage, ProgramAndEraseOutliveTheProgrammer) {
  const testsupport::ScratchFolder folder;
  const fs::path image = folder.path() / "chip.bin";
  const std::string setting = "chip=W25X10,fill=pattern,image=" + image.string();
  const Bytes data = Numbered(1024);
  Bytes programmed(kW25X10, 0xFF);
  std::copy(data.begin(), data.end(), programmed.begin());

  {
    // No file yet: an erased chip, whatever the fill, and nothing written until it changes.
    const auto first = MakeProgrammer(setting);
    EXPECT_EQ(ReadOnce(*first, kW25X10), Bytes(kW25X10, 0xFF));
    EXPECT_FALSE(fs::exists(image));
    Program(*first, data);
    EXPECT_EQ(FileBytes(image), programmed);
  }
  {
    const auto second = MakeProgrammer(setting);
    EXPECT_EQ(ReadOnce(*second, kW25X10), programmed);
    Erase(*second);
    EXPECT_EQ(FileBytes(image), Bytes(kW25X10, 0xFF));
  }
  EXPECT_EQ(ReadOnce(*MakeProgrammer(setting), kW25X10), Bytes(kW25X10, 0xFF));
  EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"chip.bin"});
}

// A reader that opened the file before a program still reads the old bytes in full: the new
// ones came in a new file put in its place.
TEST(ChipImage, AProgramReplacesTheFileWhole) {
  const testsupport::ScratchFolder folder;
  const fs::path image = folder.path() / "chip.bin";
  const Bytes before = Numbered(kW25X10);
  WriteFile(image, before);
  fs::permissions(image, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  std::ifstream earlier(image, std::ios::binary);

  const auto programmer = MakeProgrammer("chip=W25X10,image=" + image.string());
  Program(*programmer, Bytes(512, 0x00));

  EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(earlier), {}), before);
  Bytes after = before;
  std::fill_n(after.begin(), 512, std::uint8_t{0x00});
  EXPECT_EQ(FileBytes(image), after);
  EXPECT_EQ(FolderNames(folder.path()), std::vector<std::string>{"chip.bin"});
  // The file keeps its permissions.
  EXPECT_EQ(fs::status(image).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST(ChipImage, AShortFileLeavesTheRestErased) {
  const testsupport::ScratchFolder folder;
  const fs::path image = folder.path() / "short.bin";
  WriteFile(image, Numbered(100));
  const auto programmer = MakeProgrammer("chip=24C02,image=" + image.string());
  Bytes expected(256, 0xFF);
  const Bytes start = Numbered(100);
  std::copy(start.begin(), start.end(), expected.begin());
  EXPECT_EQ(ReadOnce(*programmer, 256), expected);
}

TEST(ChipImage, AFileThatCannotBeTheChipsIsRefused) {
  const testsupport::ScratchFolder folder;
  const fs::path longer = folder.path() / "long.bin";
  WriteFile(longer, Bytes(257, 0xAA));
  const fs::path exact = folder.path() / "exact.bin";
  WriteFile(exact, Bytes(256, 0xAA));
  struct Case {
    std::string setting;
    const char* mentions;  // "" when it is accepted
  };
  for (const Case& c : {
           Case{"chip=24C02,image=" + longer.string(), "larger than the chip"},
           Case{"chip=24C04,image=" + longer.string(), ""},
           Case{"chip=24C02,image=" + exact.string(), ""},
           Case{"chip=24C02,image=" + folder.path().string(), "not a file"},
           Case{"chip=24C02,image=" + (folder.path() / "gone" / "chip.bin").string(), "no folder"},
           Case{"chip=none,image=" + exact.string(), "needs a chip"},
       }) {
    std::string error;
    const bool built = backendFromSetting(c.setting, error) != nullptr;
    EXPECT_EQ(built, *c.mentions == '\0') << c.setting;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.setting << ": " << error;
  }
}

// A file that can no longer be written leaves the command's answer alone and says so.
TEST(ChipImage, AFailedSaveIsReported) {
  const testsupport::ScratchFolder folder;
  const fs::path gone = folder.path() / "gone";
  fs::create_directory(gone);
  const auto programmer = MakeProgrammer("chip=W25X10,image=" + (gone / "chip.bin").string());
  fs::remove(gone);
  testing::internal::CaptureStderr();
  Erase(*programmer);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("MORVA_EMULATOR"), std::string::npos) << said;
  EXPECT_NE(said.find("chip.bin"), std::string::npos) << said;
  const std::vector<std::string> notes = programmer->takeNotes();
  ASSERT_EQ(notes.size(), 1U);
  EXPECT_TRUE(notes[0].starts_with("image not saved: ")) << notes[0];
}

// The whole-chip operations of the link, each through its own emulated backend, as one
// program's write and a later program's read.
TEST(ChipImage, OneBackendsWriteIsTheNextOnesRead) {
  const testsupport::ScratchFolder folder;
  const std::string setting = "chip=W25X10,image=" + (folder.path() / "chip.bin").string();
  const Bytes data = Numbered(kW25X10);
  chipbench::NoProgress progress;
  const auto target = [](EmulatedBackend& emulator) {
    const ChipModel& chip = emulator.programmer(0)->chip();
    return chipbench::ChipTarget{'A', chip.type, chip.size,
                                 chipbench::eraseTicksFor(chip.type, chip.size)};
  };
  {
    auto& writer = testsupport::installEmulator(setting);
    ASSERT_EQ(
        chipbench::programChip(testsupport::openFirst(), target(writer), data.data(), progress),
        chipbench::kResultOk);
  }
  auto& reader = testsupport::installEmulator(setting);
  Bytes read(kW25X10);
  ASSERT_EQ(chipbench::readChip(testsupport::openFirst(), target(reader), read.data(), progress),
            chipbench::kResultOk);
  EXPECT_EQ(read, data);
}

}  // namespace
}  // namespace emu
