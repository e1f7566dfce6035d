// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the shell reaches the screen. The Qt layer implements it with widgets; tests
// implement it with a recording fake that answers dialogs from a script.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chipbench/buffer/hex_rows.h"
#include "chipbench/shell/port/control_ids.h"
#include "chipbench/texts/language.h"
#include "chipbench/texts/message.h"
#include "chipbench/texts/message_box.h"
#include "chipbench/texts/text_catalogue.h"

namespace chipbench {

class AddChipDialog;
class ChecksumsDialog;
class FillDialog;
class FindDialog;
class GoToDialog;
class KeepDialog;
class ProgressDialog;
class RecentReadsDialog;

// The vertical scroll bar in the list's terms: rows 0 to maximum, `page` rows in view.
struct ScrollBarState {
  std::uint32_t maximum = 0;
  std::uint32_t page = 0;
  std::uint32_t position = 0;
};

enum class FileDialogKind : std::uint8_t { Open, SaveAs };

// A standard file dialog: its filters ("Name (pattern)"), the first preselected, the suffix
// added to a typed name without one (none when empty), and the folder it opens in (the
// toolkit's choice when empty).
struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::vector<std::string> filters;
  std::string defaultSuffix;
  std::string folder;
};

// How the hex view marks one shown row's bytes: bit i stands for the row's byte i.
struct HexRowMarks {
  std::uint16_t selected = 0;
  std::uint16_t differing = 0;
  // For each differing byte, what a screen reader says of it ("differs: chip FF").
  std::array<std::string, kBytesPerRow> descriptions;
};

// The status bar's two parts: the selection on the left, the last find, compare or kept-copy
// message after it.
enum class StatusPart : std::uint8_t { Selection, Message };

struct AboutTexts {
  std::string caption;
  std::string text;
  std::string notice;
  std::string button;
};

// The Layout dialog: the buffer's flash descriptor as a table, and what it tells besides.
struct LayoutTexts {
  std::string caption;
  std::array<std::string, 4> header;  // region, from, to, size
  std::vector<std::array<std::string, 4>> rows;
  std::vector<std::string> notes;  // no descriptor; or the flash size, the MAC, the warnings
  std::string close;
};

class UiPort {
 public:
  virtual ~UiPort() = default;

  // The language texts are now chosen in, for what the toolkit itself shows (standard
  // buttons, file dialogs).
  virtual void setLanguage(Language language) = 0;

  virtual void setTitle(std::string_view title) = 0;
  // A label's text (1003, 1004, 1008 to 1013).
  virtual void setText(ControlId label, std::string_view text) = 0;
  // A radio button's check mark (1014, 1015).
  virtual void setChecked(ControlId radio, bool checked) = 0;
  // The chip combo box and the scroll bar.
  virtual void enableControl(ControlId control, bool enabled) = 0;

  // Menu popups by position; items and toolbar buttons share one command each.
  virtual void setMenuPopupText(std::size_t position, std::string_view text) = 0;
  virtual void setCommandText(CommandId command, std::string_view text) = 0;
  virtual void setToolbarText(CommandId command, std::string_view text) = 0;
  virtual void enableCommand(CommandId command, bool enabled) = 0;
  virtual void checkCommand(CommandId command, bool checked) = 0;

  // Combo boxes: the entries, one entry's text and tooltip, the selection (-1 for none). New
  // entries have no tooltip.
  virtual void setComboItems(ControlId combo, std::span<const std::string> items) = 0;
  virtual void setComboItemText(ControlId combo, int index, std::string_view text) = 0;
  virtual void setComboItemToolTip(ControlId combo, int index, std::string_view text) = 0;
  virtual void selectComboItem(ControlId combo, int index) = 0;

  // The hex view: the visible rows replace the shown ones; one cell's text (row relative to
  // the top row, column 0 to 17); the scroll bar; the keyboard focus.
  virtual void showHexRows(std::span<const HexRow> rows) = 0;
  virtual void setHexCell(int row, int column, std::string_view text) = 0;
  virtual void setScrollBar(const ScrollBarState& scrollBar) = 0;
  virtual void focusHexView() = 0;
  // The marks of the shown rows, one entry per row from the top row; called after showHexRows
  // and whenever the selection or the differences change.
  virtual void showHexMarks(std::span<const HexRowMarks> rows) = 0;

  virtual void setStatus(StatusPart part, std::string_view text) = 0;
  virtual void copyToClipboard(std::string_view text) = 0;

  // Modal dialogs, owned by the window that is active.
  virtual Answer showMessage(const Message& message) = 0;
  virtual std::optional<std::string> askFileName(const FileDialogRequest& request) = 0;
  virtual void runFillDialog(FillDialog& dialog) = 0;
  virtual void runAboutDialog(const AboutTexts& texts) = 0;
  virtual void runLayoutDialog(const LayoutTexts& texts) = 0;
  // True when the dialog closed with OK (KeepDialog::accept took its fields).
  virtual bool runKeepDialog(KeepDialog& dialog) = 0;
  virtual void runGoToDialog(GoToDialog& dialog) = 0;
  virtual void runFindDialog(FindDialog& dialog) = 0;
  virtual void runRecentReadsDialog(RecentReadsDialog& dialog) = 0;
  // Starts the dialog's worker (ChecksumsDialog::start) and shows its values when it has ended.
  virtual void runChecksumsDialog(ChecksumsDialog& dialog) = 0;
  virtual void runAddChipDialog(AddChipDialog& dialog) = 0;

  // The progress dialog: modal, with a label and a progress bar; it closes only when its
  // logic says so (closeProgressDialog), never by the user.
  virtual void runProgressDialog(ProgressDialog& dialog) = 0;
  virtual void setProgressLabel(std::string_view text) = 0;
  virtual void setProgressRange(std::uint32_t maximum) = 0;
  virtual void setProgressPosition(std::uint32_t position) = 0;
  // Under the bar: the percent, the bytes done of all and the time left, as words.
  virtual void setProgressFigures(std::string_view text) = 0;
  virtual void closeProgressDialog() = 0;

  // From a worker thread: runs `task` on the user-interface thread and returns when it has
  // run. Once shut-down has begun (stopUiCalls), returns false at once without running it.
  virtual bool runOnUiThread(const std::function<void()>& task) = 0;
  // On the user-interface thread, at shut-down: every waiting worker is released.
  virtual void stopUiCalls() = 0;

  // Ends the main window; its shut-down follows.
  virtual void closeWindow() = 0;
};

}  // namespace chipbench
