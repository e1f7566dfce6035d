// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "chipbench/buffer/binary_file.h"
#include "chipbench/buffer/image_formats.h"
#include "chipbench/settings/config_file.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/commands/file_commands.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

namespace fs = std::filesystem;
using testsupport::Shell;

// Runs Open, Save as, opening by drop or by command line argument, and the question asked on
// closing, against real files in a temporary folder. A test usually puts the name to be "typed"
// into shell.ui.fileNames, issues the command, then reads back the buffer, the hex rows, the path
// label and the messages. The order matters: the name or answer has to be queued before the
// command that asks for it. An empty optional in that queue stands for a cancelled dialog. The
// folder is made before each test and removed with all its contents afterwards.
class FileCommands : public testing::Test {
 protected:
  // The process id and the test name together keep tests apart, whether they run in parallel
  // processes or one after another in the same one.
  void SetUp() override {
    folder_ =
        fs::temp_directory_path() / ("chipbench-files-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Byte i is 0xCC ^ (i & 0x3F), so the content repeats every 64 bytes and byte 0 is 0xCC. Byte 99
  // is 0xCC ^ 0x23 = 0xEF. Byte 51 of each block comes out as 0xFF, the same as an erased byte, so
  // pick another offset to tell file data from erased space.
  std::string write(const std::string& name, std::size_t size) {
    const fs::path path = folder_ / name;
    std::ofstream out(path, std::ios::binary);
    for (std::size_t i = 0; i < size; ++i) out.put(static_cast<char>(0xCC ^ (i & 0x3F)));
    return path.string();
  }
  // The default-made second iterator marks the end of the stream. A file that can't be opened
  // gives an empty vector, so check the size before indexing. The elements are plain char, which
  // may be signed; cast them to std::uint8_t before comparing with values such as 0xCC.
  std::vector<char> read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path folder_;
};

TEST_F(FileCommands, OpenInEveryOutcomeReturnsTheViewToItsFirstRow) {
  const struct {
    const char* name;
    std::optional<std::string> file;  // the name typed; none for a cancelled dialog
    std::size_t size;                 // written beforehand, when not 0
    std::vector<std::string> messages;
    bool loaded;
  } cases[] = {
      {"confirmed", "dump.bin", 100, {}, true},
      {"empty file", "empty.bin", 0, {}, true},
      {"cancelled", std::nullopt, 0, {}, false},
      {"missing", "missing.bin", 0, {"The file is invalid."}, false},
      {"a folder", ".", 0, {"The file is invalid."}, false},
  };
  // Each case starts from a patterned buffer scrolled one page down, so both a moved view and a
  // changed buffer can be noticed, including after a cancelled dialog.
  for (const auto& c : cases) {
    Shell shell;
    shell.choose("24C512");
    shell.pattern();
    ScrollHexView(shell.state, shell.ui, ScrollRequest::PageDown);
    std::optional<std::string> path;
    // A size of 0 only builds the name and writes nothing. The next line then creates an empty
    // file just for the case that has to load, so missing.bin stays missing and "." names the
    // folder itself.
    if (c.file) path = c.size != 0 ? write(*c.file, c.size) : (folder_ / *c.file).string();
    if (c.loaded && c.size == 0) std::ofstream(*path).close();
    shell.ui.fileNames.push_back(path);

    OnCommand(shell.state, shell.ui, CommandId::Open);
    EXPECT_EQ(shell.ui.messageTexts(), c.messages) << c.name;
    EXPECT_EQ(shell.ui.scrollBar.position, 0U) << c.name;
    EXPECT_EQ(shell.ui.rows.front()[0], "00000000") << c.name;
    if (c.loaded) {
      EXPECT_EQ(shell.ui.text(ControlId::FilePath).substr(0, 4), "/...") << c.name;
      // The byte at c.size is the first one past the file. For the 100-byte file that is byte 100,
      // which must be erased and no longer hold the pattern; for the empty file it is byte 0, so
      // the whole buffer counts as past the end.
      EXPECT_EQ(shell.image()[0], c.size != 0 ? 0xCC : 0xFF) << c.name;
      EXPECT_EQ(shell.image()[c.size], 0xFF) << c.name;
    } else {
      // 0x31 is the first byte that pattern() leaves, so a file that did not load has changed
      // neither the label nor that byte.
      EXPECT_EQ(shell.ui.text(ControlId::FilePath), "****") << c.name;
      EXPECT_EQ(shell.image()[0], 0x31) << c.name;
    }
  }
}

TEST_F(FileCommands, ShortFileShowsErasedBytesAfterItAndSavingWritesTheChipSize) {
  Shell shell;
  shell.choose("24C01");
  shell.ui.fileNames.push_back(write("short.bin", 100));
  OnCommand(shell.state, shell.ui, CommandId::Open);
  // Cell 0 of a row is the address, so byte n stands in row n / 16, cell n % 16 + 1. Byte 99 is 6
  // * 16 + 3, hence row 6, cell 4.
  EXPECT_EQ(shell.ui.rows[6][4], "EF");   // byte 99
  EXPECT_EQ(shell.ui.rows[6][5], "FF");   // byte 100
  EXPECT_EQ(shell.ui.rows[7][16], "FF");  // byte 127

  const std::string saved = (folder_ / "saved.bin").string();
  shell.ui.fileNames.push_back(saved);
  OnCommand(shell.state, shell.ui, CommandId::SaveAs);
  EXPECT_TRUE(shell.ui.messages.empty());
  const std::vector<char> bytes = read(saved);
  // The saved file is longer than the one opened: 100 bytes were loaded, and the other 28 of the
  // 128 are written as 0xFF.
  ASSERT_EQ(bytes.size(), 128U);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0xCC);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[127]), 0xFF);
  EXPECT_EQ(shell.ui.text(ControlId::FilePath), PathLabelText(saved));
}

TEST_F(FileCommands, OpeningWithNoChipLoadsButShowsNothing) {
  Shell shell;
  shell.ui.fileNames.push_back(write("image.bin", 1024));
  OnCommand(shell.state, shell.ui, CommandId::Open);
  EXPECT_TRUE(shell.ui.rows.empty());
  EXPECT_EQ(shell.ui.text(ControlId::CrcValue), "****");
  EXPECT_NE(shell.ui.text(ControlId::FilePath), "****");
  // Choosing the chip must keep the bytes loaded before it; clearing the buffer at this point
  // would lose the file the label already names.
  shell.choose("24C08");
  EXPECT_EQ(shell.ui.rows[0][1], "CC");
}

TEST_F(FileCommands, PathLabelShortensLongNamesFromTheLeft) {
  Shell shell;
  shell.choose("24C01");
  const std::string path = write(std::string(200, 'n') + ".bin", 16);
  shell.ui.fileNames.push_back(path);
  OnCommand(shell.state, shell.ui, CommandId::Open);
  // The label keeps the last 28 characters after "/...", 32 in all. Here the tail is 24 letters n
  // and ".bin", so nothing of the folder is left to see.
  EXPECT_EQ(shell.ui.text(ControlId::FilePath), "/..." + path.substr(path.size() - 28));
}

TEST_F(FileCommands, SaveAsCancelledOrFailing) {
  const struct {
    const char* name;
    std::optional<std::string> file;
    std::vector<std::string> messages;
  } cases[] = {
      {"cancelled", std::nullopt, {}},
      {"no such folder", "no/such/folder/x.bin", {"The file can not be saved."}},
      {"a folder", ".", {"The file can not be saved."}},
  };
  // A save that fails or is cancelled must leave the label and the buffer as they were; the label
  // may name a file only once it has been written.
  for (const auto& c : cases) {
    Shell shell;
    shell.choose("24C02");
    shell.pattern();
    std::optional<std::string> path;
    if (c.file) path = (folder_ / *c.file).string();
    shell.ui.fileNames.push_back(path);
    OnCommand(shell.state, shell.ui, CommandId::SaveAs);
    EXPECT_EQ(shell.ui.messageTexts(), c.messages) << c.name;
    EXPECT_EQ(shell.ui.text(ControlId::FilePath), "****") << c.name;
    EXPECT_EQ(shell.image()[0], 0x31) << c.name;
    // One request per case: a failed save reports its error and does not open the dialog a second
    // time.
    ASSERT_EQ(shell.ui.fileDialogs.size(), 1U);
  }
}

TEST_F(FileCommands, DialogsOfferEveryFormatAndSaveAddsTheBinSuffix) {
  Shell shell;
  shell.choose("24C02");
  // No names are queued, because only the requests recorded in fileDialogs are examined. They are
  // recorded in the order of the commands, which the indexes 0 to 2 below rely on.
  OnCommand(shell.state, shell.ui, CommandId::Open);
  OnCommand(shell.state, shell.ui, CommandId::SaveAs);
  OnCommand(shell.state, shell.ui, CommandId::CompareWithFile);
  ASSERT_EQ(shell.ui.fileDialogs.size(), 3U);
  const FileDialogRequest& open = shell.ui.fileDialogs[0];
  const FileDialogRequest& save = shell.ui.fileDialogs[1];
  const FileDialogRequest& compare = shell.ui.fileDialogs[2];
  const std::vector<std::string> text{"Intel HEX (*.hex *.ihex)", "S-records (*.srec *.s19)"};
  EXPECT_EQ(open.kind, FileDialogKind::Open);
  EXPECT_EQ(open.filters,
            (std::vector<std::string>{"All Files (*)", "Binary Files (*.bin)", text[0], text[1]}));
  EXPECT_EQ(compare.kind, FileDialogKind::Open);
  EXPECT_EQ(compare.filters, open.filters);
  EXPECT_EQ(save.kind, FileDialogKind::SaveAs);
  // Save as has no "All Files" entry, since each of its filters stands for a format to write.
  EXPECT_EQ(save.filters, (std::vector<std::string>{"Binary Files (*.bin)", text[0], text[1]}));
  // Open takes a typed name as it stands; the .bin rule is its own (see below).
  EXPECT_EQ(open.defaultSuffix, "");
  EXPECT_EQ(save.defaultSuffix, "bin");
}

TEST_F(FileCommands, ADroppedFileOpensAsOpenWould) {
  Shell shell;
  shell.choose("24C02");
  ScrollHexView(shell.state, shell.ui, ScrollRequest::Bottom);
  const std::string path = write("dropped.bin", 256);
  OpenNamedFile(shell.state, shell.ui, path);
  EXPECT_EQ(shell.ui.rows[0][1], "CC");
  EXPECT_EQ(shell.ui.text(ControlId::FilePath), PathLabelText(path));
  // The second name does not exist. The single message expected below also proves that the first
  // file loaded without one.
  OpenNamedFile(shell.state, shell.ui, (folder_ / "gone.bin").string());
  EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"The file is invalid."});
  EXPECT_TRUE(shell.ui.fileDialogs.empty());
}

// `chipbench FILE`: a name relative to the folder the program started in, loaded and remembered
// as Open loads and remembers the same name chosen in its dialog.
TEST_F(FileCommands, AFileNamedOnTheCommandLineOpensAsOpenWould) {
  // The same three bytes go into every format. None of them is zero, because streaming a string
  // literal into dump.bin stops at the first zero byte.
  const std::vector<std::uint8_t> bytes{0x12, 0x34, 0x56};
  std::ofstream(folder_ / "image.hex") << FormatIntelHex(bytes);
  std::ofstream(folder_ / "image.s19") << FormatSRecords(bytes);
  std::ofstream(folder_ / "dump.bin") << "\x12\x34\x56";
  // The current folder belongs to the whole process, so it has to be put back before TearDown
  // removes folder_. The loop uses EXPECT checks only: a failing ASSERT would return from the test
  // and skip that step.
  const fs::path started = fs::current_path();
  fs::current_path(folder_);
  // "dump" exists only as dump.bin, so it takes the path that adds the suffix; missing.bin
  // compares how the two ways refuse a file.
  for (const char* argument : {"image.hex", "image.s19", "dump.bin", "dump", "missing.bin"}) {
    SCOPED_TRACE(argument);
    // This window opens the full path through the dialog and serves as the reference; the one
    // below gets the bare name and must end with the same messages, bytes, label and rows.
    Shell fromDialog;
    fromDialog.choose("24C02");
    fromDialog.ui.fileNames.push_back((folder_ / argument).string());
    OnCommand(fromDialog.state, fromDialog.ui, CommandId::Open);

    Shell shell;
    shell.choose("24C02");
    ScrollHexView(shell.state, shell.ui, ScrollRequest::Bottom);
    OpenFileArgument(shell.state, shell.ui, argument);
    EXPECT_TRUE(shell.ui.fileDialogs.empty());
    EXPECT_EQ(shell.ui.messageTexts(), fromDialog.ui.messageTexts());
    EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256),
              std::vector<std::uint8_t>(fromDialog.image(), fromDialog.image() + 256));
    EXPECT_EQ(shell.ui.text(ControlId::FilePath), fromDialog.ui.text(ControlId::FilePath));
    EXPECT_EQ(shell.ui.rows, fromDialog.ui.rows);
    // The remembered folder is the full path, although the argument was a bare name that means
    // something only in the current folder.
    EXPECT_EQ(shell.state.edit.lastFolder, folder_.string());
  }
  fs::current_path(started);
  EXPECT_EQ(LastFolderInForce(), folder_.string());
}

TEST_F(FileCommands, TextImagesSaveAndOpenInTheirFormatAsOneUndoableStep) {
  for (const char* name : {"image.hex", "image.IHEX", "image.srec", "image.s19"}) {
    SCOPED_TRACE(name);
    Shell shell;
    shell.choose("24C02");
    shell.pattern();
    const std::vector<std::uint8_t> saved(shell.image(), shell.image() + 256);
    const std::string path = (folder_ / name).string();
    shell.ui.fileNames.push_back(path);
    OnCommand(shell.state, shell.ui, CommandId::SaveAs);
    EXPECT_TRUE(shell.ui.messages.empty());
    const std::vector<char> text = read(path);
    ASSERT_FALSE(text.empty());
    // An Intel HEX record starts with a colon and an S-record with the letter S, so the first
    // character shows which format was written.
    EXPECT_EQ(text[0], FormatForPath(path) == ImageFormat::IntelHex ? ':' : 'S');

    // Erasing the buffer directly means only the file can bring the bytes back. It also sets the
    // state to which a single Undo must return after Open: 0xFF in byte 0.
    shell.state.session.buffers.buffer.erase(shell.state.session.chip.chipSize);
    shell.ui.fileNames.push_back(path);
    OnCommand(shell.state, shell.ui, CommandId::Open);
    EXPECT_TRUE(shell.ui.messages.empty());
    EXPECT_EQ(std::vector<std::uint8_t>(shell.image(), shell.image() + 256), saved);
    EXPECT_EQ(shell.ui.text(ControlId::FilePath), PathLabelText(path));
    OnCommand(shell.state, shell.ui, CommandId::Undo);
    EXPECT_EQ(shell.image()[0], 0xFF);
  }
}

TEST_F(FileCommands, AShortTextImageFillsTheRestWithErasedBytes) {
  Shell shell;
  shell.choose("24C02");
  shell.pattern();
  const std::vector<std::uint8_t> bytes(16, 0x5A);
  const std::string path = (folder_ / "short.hex").string();
  std::ofstream(path) << FormatIntelHex(bytes);
  shell.ui.fileNames.push_back(path);
  OnCommand(shell.state, shell.ui, CommandId::Open);
  EXPECT_TRUE(shell.ui.messages.empty());
  // The 16 bytes fill exactly row 0, whose cell 16 is byte 15; row 1 starts with byte 16, the
  // first one the file does not give.
  EXPECT_EQ(shell.ui.rows[0][16], "5A");
  EXPECT_EQ(shell.ui.rows[1][1], "FF");
  EXPECT_EQ(shell.image()[255], 0xFF);
}

TEST_F(FileCommands, ATextImageLargerThanTheChipIsRefusedNamingItsLine) {
  for (const char* name : {"long.hex", "long.srec"}) {
    SCOPED_TRACE(name);
    Shell shell;
    shell.choose("24C02");
    shell.pattern();
    // 300 bytes exceed the 256 of the chip. They are all zero, so a load that began before the
    // refusal would show in byte 0, which must still be 0x31.
    const std::vector<std::uint8_t> bytes(300, 0x00);
    const bool hex = FormatForPath(name) == ImageFormat::IntelHex;
    const std::string text = hex ? FormatIntelHex(bytes) : FormatSRecords(bytes);
    const std::string path = (folder_ / name).string();
    std::ofstream(path) << text;
    // Parsing the same text directly, with the chip size as the limit, yields the line and the
    // reason the message must quote, so neither is written out here.
    const ParsedImage parsed = hex ? ParseIntelHex(std::string_view(text), 256)
                                   : ParseSRecords(std::string_view(text), 256);
    ASSERT_FALSE(parsed.ok);
    shell.ui.fileNames.push_back(path);
    OnCommand(shell.state, shell.ui, CommandId::Open);
    ASSERT_EQ(shell.ui.messages.size(), 1U);
    EXPECT_EQ(shell.ui.messages[0].text,
              "The file cannot be used, line " + std::to_string(parsed.line) + ": " + parsed.error);
    EXPECT_EQ(shell.ui.messages[0].box, BoxKind::Error);
    EXPECT_EQ(shell.image()[0], 0x31);  // unchanged
    EXPECT_EQ(shell.ui.text(ControlId::FilePath), "****");
    // A refused file must not leave an undo step behind, as nothing was changed.
    EXPECT_FALSE(shell.ui.enabled(CommandId::Undo));
  }
}

TEST_F(FileCommands, ATypedNameOpensAsTypedAndGetsBinOnlyWhenOnlyThatExists) {
  const struct {
    const char* name;
    bool plain;          // "dump" exists
    bool withBin;        // "dump.bin" exists
    const char* opened;  // the file loaded; none when the name is refused
  } cases[] = {
      {"only the plain name", true, false, "dump"},
      {"only with .bin", false, true, "dump.bin"},
      {"both", true, true, "dump"},
      {"neither", false, false, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder is emptied for each case, since a "dump" left by the first would be opened in the
    // second, where only dump.bin may exist.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // The two files differ in their one byte, so byte 0 of the buffer tells which of them was
    // loaded.
    if (c.plain) std::ofstream(folder_ / "dump") << "\x01";
    if (c.withBin) std::ofstream(folder_ / "dump.bin") << "\x02";
    Shell shell;
    shell.choose("24C02");
    shell.ui.fileNames.push_back((folder_ / "dump").string());
    OnCommand(shell.state, shell.ui, CommandId::Open);
    if (c.opened == nullptr) {
      EXPECT_EQ(shell.ui.messageTexts(), std::vector<std::string>{"The file is invalid."});
      continue;
    }
    EXPECT_TRUE(shell.ui.messages.empty());
    EXPECT_EQ(shell.image()[0], std::string_view(c.opened) == "dump" ? 0x01 : 0x02);
    EXPECT_EQ(shell.ui.text(ControlId::FilePath), PathLabelText((folder_ / c.opened).string()));
  }
}

TEST_F(FileCommands, TheLastFolderIsOfferedAndRemembered) {
  // Blanks at the ends, '=', a comment character and letters beyond ASCII must come back whole.
  const fs::path folder = folder_ / " Zdjęcia = ; #kopie ";
  fs::create_directories(folder);
  std::ofstream(folder / "dump.bin") << "\x07";
  {
    Shell shell;
    shell.choose("24C02");
    shell.ui.fileNames.push_back((folder / "dump.bin").string());
    OnCommand(shell.state, shell.ui, CommandId::Open);
    // No name is queued for this one; it is run only to see which folder the dialog offers after
    // the Open.
    OnCommand(shell.state, shell.ui, CommandId::SaveAs);
    EXPECT_EQ(shell.ui.fileDialogs.back().folder, folder.string());
  }
  EXPECT_EQ(LastFolderInForce(), folder.string());
  // The first window is gone by now, so this one can know the folder only from what was stored.
  Shell restarted;
  restarted.choose("24C02");
  OnCommand(restarted.state, restarted.ui, CommandId::Open);
  OnCommand(restarted.state, restarted.ui, CommandId::CompareWithFile);
  for (const FileDialogRequest& request : restarted.ui.fileDialogs) {
    EXPECT_EQ(request.folder, folder.string());
  }
}

// Exit and the close box ask before unsaved changes go; Open, Save as and Read count as saved.
TEST_F(FileCommands, ClosingWithUnsavedChangesAsksFirst) {
  const std::string opened = write("opened.bin", 256);
  const std::string saved = (folder_ / "saved.bin").string();
  // Types 5A over byte 0, as column 1 is the first byte of the row. A failing ASSERT here leaves
  // only the lambda, not the test, and it needs the lambda to return void.
  const auto edit = [](Shell& shell) {
    ASSERT_TRUE(BeginCellEdit(shell.state, 0, 1));
    CommitCellEdit(shell.state, shell.ui, "5A");
  };
  const struct {
    const char* name;
    std::function<void(Shell&)> act;
    std::optional<Answer> answer;         // to "Save changes?"; none: not asked
    std::optional<std::string> saveFile;  // typed into Save as after Save
    bool mayClose;
  } cases[] = {
      {"nothing changed", [](Shell&) {}, std::nullopt, std::nullopt, true},
      {"edited, save", edit, Answer::Yes, saved, true},
      {"edited, save cancelled", edit, Answer::Yes, std::nullopt, false},
      {"edited, discard", edit, Answer::No, std::nullopt, true},
      {"edited, cancel", edit, Answer::Cancel, std::nullopt, false},
      {"edited, undone",
       [&](Shell& shell) {
         // Undo takes the edit back, yet the question is still expected: a change followed by its
         // undo does not count as saved.
         edit(shell);
         shell.command(CommandId::Undo);
       },
       Answer::Cancel, std::nullopt, false},
      {"edited, then saved",
       [&](Shell& shell) {
         edit(shell);
         shell.ui.fileNames.push_back(saved);
         shell.command(CommandId::SaveAs);
       },
       std::nullopt, std::nullopt, true},
      {"edited, then opened",
       [&](Shell& shell) {
         edit(shell);
         shell.ui.fileNames.push_back(opened);
         shell.command(CommandId::Open);
       },
       std::nullopt, std::nullopt, true},
      {"edited, then read",
       [&](Shell& shell) {
         edit(shell);
         shell.command(CommandId::Read);
       },
       std::nullopt, std::nullopt, true},
      {"read, then edited",
       [&](Shell& shell) {
         // The same two steps in the other order: the read counts as saved, but the edit after it
         // makes the buffer unsaved again.
         shell.command(CommandId::Read);
         edit(shell);
       },
       Answer::Cancel, std::nullopt, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Several cases use this name, so a file left by an earlier one could pass for the result of
    // this one. Removing a file that does not exist is no error.
    fs::remove(saved);
    Shell shell("devices=programmer,supply=5,chip=24C02");
    shell.choose("24C02");
    c.act(shell);
    // Messages from the steps above are dropped, so that the count below covers only what closing
    // asks.
    shell.ui.messages.clear();
    if (c.answer) shell.ui.answers.push_back(*c.answer);
    // Queued in every case but needed only after the answer Yes. An empty optional then cancels
    // Save as, and the window must stay open because the changes are still unsaved.
    shell.ui.fileNames.push_back(c.saveFile);
    EXPECT_EQ(MayCloseWindow(shell.state, shell.ui), c.mayClose);
    ASSERT_EQ(shell.ui.messages.size(), c.answer ? 1U : 0U);
    if (c.answer) {
      EXPECT_EQ(shell.ui.messages[0].key, TextKey::MSG_SAVE_CHANGES);
      EXPECT_EQ(shell.ui.messages[0].box, BoxKind::SaveDiscardCancel);
    }
    // It is not enough that the window may close: the file must hold the full chip size and the
    // edited byte.
    if (c.saveFile) {
      const std::vector<char> bytes = read(*c.saveFile);
      ASSERT_EQ(bytes.size(), 256U);
      EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0x5A);
    }
  }
}

}  // namespace
}  // namespace chipbench
