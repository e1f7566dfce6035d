// SPDX-License-Identifier: GPL-3.0-or-later
// A UI port that shows nothing, so a benchmark measures the shell alone.
#pragma once

#include "chipbench/shell/port/ui_port.h"

namespace chipbench {

// Takes the shell's calls to its user interface and drops them, so that what remains to be timed
// is the shell's own work. Questions get a fixed answer at once and dialogs return without
// touching the object they were given, so nothing waits for a user. The one thing it keeps is a
// running count of the hex rows it was handed.
class NullPort final : public UiPort {
 public:
  void setLanguage(Language) override {}
  void setTitle(std::string_view) override {}
  void setText(ControlId, std::string_view) override {}
  void setChecked(ControlId, bool) override {}
  void enableControl(ControlId, bool) override {}
  void setMenuPopupText(std::size_t, std::string_view) override {}
  void setCommandText(CommandId, std::string_view) override {}
  void setToolbarText(CommandId, std::string_view) override {}
  void enableCommand(CommandId, bool) override {}
  void checkCommand(CommandId, bool) override {}
  void setComboItems(ControlId, std::span<const std::string>) override {}
  void setComboItemText(ControlId, int, std::string_view) override {}
  void setComboItemToolTip(ControlId, int, std::string_view) override {}
  void selectComboItem(ControlId, int) override {}
  // Adds up over calls and is not reset here: three calls with 19 rows each leave 57, so a reader
  // divides by the number of steps.
  void showHexRows(std::span<const HexRow> rows) override { shownRows += rows.size(); }
  void setHexCell(int, int, std::string_view) override {}
  void setScrollBar(const ScrollBarState&) override {}
  void focusHexView() override {}
  void showHexMarks(std::span<const HexRowMarks>) override {}
  void setStatus(StatusPart, std::string_view) override {}
  void copyToClipboard(std::string_view) override {}
  Answer showMessage(const Message&) override { return Answer::Ok; }
  // An empty optional: no file name was chosen.
  std::optional<std::string> askFileName(const FileDialogRequest&) override { return {}; }
  void runFillDialog(FillDialog&) override {}
  void runAboutDialog(const AboutTexts&) override {}
  void runLayoutDialog(const LayoutTexts&) override {}
  bool runKeepDialog(KeepDialog&) override { return false; }
  void runGoToDialog(GoToDialog&) override {}
  void runFindDialog(FindDialog&) override {}
  void runRecentReadsDialog(RecentReadsDialog&) override {}
  void runChecksumsDialog(ChecksumsDialog&) override {}
  void runAddChipDialog(AddChipDialog&) override {}
  void runProgressDialog(ProgressDialog&) override {}
  void setProgressLabel(std::string_view) override {}
  void setProgressRange(std::uint32_t) override {}
  void setProgressPosition(std::uint32_t) override {}
  void setProgressFigures(std::string_view) override {}
  void closeProgressDialog() override {}
  // Runs the task on the calling thread and returns after it has finished; there is no queue or
  // switch of thread, so the caller must not hold a lock the task needs.
  bool runOnUiThread(const std::function<void()>& task) override {
    task();
    return true;
  }
  void stopUiCalls() override {}
  void closeWindow() override {}

  std::size_t shownRows = 0;
};

}  // namespace chipbench
