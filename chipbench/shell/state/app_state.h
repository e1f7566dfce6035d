// SPDX-License-Identifier: GPL-3.0-or-later
// The single state record of the desktop program.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "chipbench/buffer/byte_search.h"
#include "chipbench/buffer/chip_buffers.h"
#include "chipbench/buffer/differences.h"
#include "chipbench/buffer/edit_history.h"
#include "chipbench/buffer/hex_rows.h"
#include "chipbench/buffer/image_comparison.h"
#include "chipbench/buffer/read_archive.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/session/session.h"
#include "chipbench/shell/state/workers.h"
#include "chipbench/texts/message.h"
#include "chipbench/texts/text_catalogue.h"
#include "common/d2xx/user_folders.h"

namespace chipbench {

enum class OperationKind : std::uint8_t {
  OpNone = 0,
  OpRead = 1,
  OpProgram = 2,
  OpVerify = 3,
  OpVerifyAfterProgram = 4,
  OpBlankCheck = 5,
  OpErase = 6,
  OpDetectJedec = 7,
  OpDetectId = 8,
  // Finding the programmer's line again after an exchange that ended early.
  OpResync = 9,
};

// The hex view's bookkeeping: the top row stands for the scroll bar's position.
struct HexViewState {
  bool editing = false;
  int editRow = 0;     // relative to the top row
  int editColumn = 0;  // 1 to 16
  std::uint32_t rowCount = 0;
  std::uint32_t topRow = 0;
  HexRows rows{};  // what the list shows
  std::size_t shownRows = 0;
  std::optional<std::uint16_t> shownCrc;  // the CRC label's value while it is current
};

// The selected bytes, from the anchor (where the selection began) to the caret (where it ends
// now), either way round; both within the chip.
struct Selection {
  std::uint32_t anchor = 0;
  std::uint32_t caret = 0;
  [[nodiscard]] std::uint32_t first() const { return std::min(anchor, caret); }
  [[nodiscard]] std::uint32_t last() const { return std::max(anchor, caret); }
  [[nodiscard]] std::uint32_t length() const { return last() - first() + 1; }
};

// What the buffer was compared with, for the marks' and the status bar's words.
enum class ComparedWith : std::uint8_t {
  Chip,    // Verify, the verify after Program: the chip's image is the verify buffer
  Erased,  // Blank check: the chip's image is the verify buffer, the buffer is not involved
  File,    // Compare with file...: the file's image is kept here
  Passes,  // a Read's second pass, in the verify buffer: the marks are the unstable bytes
};

// The differing bytes of the last comparison, marked until the buffer changes or another
// comparison runs.
struct DifferenceMarks {
  ComparedWith with = ComparedWith::Chip;
  std::vector<std::uint8_t> image;  // the file's bytes, or the erased image a blank check uses
  std::optional<Differences> differences;
};

// The Find dialog's fields of the last search, offered when it opens again.
struct LastFindFields {
  std::string pattern;
  bool text = false;  // text rather than hex bytes
  bool matchCase = false;
};

// Editing the buffer: undo, the selection, the marks and the last search.
struct EditState {
  EditHistory history;
  std::optional<Selection> selection;  // none until a byte is picked, and after a chip change
  std::optional<DifferenceMarks> marks;
  std::optional<SearchPattern> lastPattern;
  std::optional<LastFindFields> lastFind;
  bool unsavedChanges = false;         // the buffer changed since the last Open, Save as or Read
  bool keepReads = true;               // a copy of every successful Read goes to the kept reads
  std::optional<KeepResult> keptRead;  // what the last Read's worker kept, until it is told
  std::string lastFolder;              // of Open and Save as, remembered across runs
  // How many bytes the file last opened held: past them the buffer is padding. None once a
  // Read or a Detect has replaced the image.
  std::optional<std::uint32_t> fileLength;
  // The GbE region of the board's own data: from this run's last Read of a chip, or from a
  // buffer an Open replaced. A Load that would change it asks first.
  std::optional<BoardGbe> boardGbe;
};

// The status bar's message: what it says and the words for it in the current language.
struct StatusMessage {
  TextKey key;
  std::function<std::string()> words;
};

// One instance for the run. The user-interface language lives in CurrentLanguage(), which the
// update check reads from its own thread.
struct AppState {
  Session session;  // the programmer, the chip, the images: what chipbench-cli has too
  HexViewState view;
  EditState edit;
  OperationKind opKind = OperationKind::OpNone;
  std::optional<StatusMessage> statusMessage;
  bool detecting = false;  // a Detect step runs: no other device command may start
  bool searching = false;  // the programmer is looked for: no device command may start
  bool shutDown = false;
  std::string updateUrl;            // where the window's update check asks; kept for a new search
  bool updateCheckStarted = false;  // once a run, whichever search found the programmer
  // MORVA_EMULATOR's devices stand in for USB ones; the user is told.
  bool emulated = false;
  // Where the user's folders, the chips files and CHIPBENCH_KEEP_READS are looked up: the
  // process's environment, or what a test hands the window instead.
  d2xx::Environment environment = &std::getenv;
  // What start-up found to tell, said once the window is on the screen (the chips files'
  // refused entries).
  std::vector<Message> startUpMessages;
  Workers workers;      // chip operations and Detect steps
  Workers updateCheck;  // apart, since nothing but shut-down waits for it
  Workers search;       // the programmer search at start-up; only shut-down waits for it
  std::atomic<bool> updateCancelled{false};
};

}  // namespace chipbench
