// SPDX-License-Identifier: GPL-3.0-or-later
// A UI port that keeps what the shell shows and answers dialogs from a script.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "chipbench/shell/commands/add_chip_dialog.h"
#include "chipbench/shell/commands/checksums_dialog.h"
#include "chipbench/shell/commands/fill_dialog.h"
#include "chipbench/shell/commands/find_dialog.h"
#include "chipbench/shell/commands/goto_dialog.h"
#include "chipbench/shell/commands/keeping_write_command.h"
#include "chipbench/shell/commands/recent_reads_dialog.h"
#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/operations/ui_gate.h"
#include "chipbench/shell/operations/ui_task_queue.h"
#include "chipbench/shell/port/ui_port.h"

namespace testsupport {

using namespace chipbench;

class RecordingPort : public UiPort {
 public:
  // What the screen shows now.
  Language language = Language::English;
  std::string title;
  std::map<ControlId, std::string> texts;
  std::map<ControlId, bool> checked;
  std::map<ControlId, bool> controlEnabled;
  std::map<std::size_t, std::string> popupTexts;
  std::map<CommandId, std::string> commandTexts;
  std::map<CommandId, std::string> toolbarTexts;
  std::map<CommandId, bool> commandEnabled;
  std::map<CommandId, bool> commandChecked;
  std::map<ControlId, std::vector<std::string>> comboItems;
  std::map<ControlId, int> comboSelection;
  std::map<ControlId, std::map<int, std::string>> comboToolTips;  // by entry
  std::vector<std::vector<std::string>> rows;                     // 18 cell texts per row
  std::vector<HexRowMarks> marks;                                 // one per shown row
  std::map<StatusPart, std::string> status;
  std::string clipboard;
  ScrollBarState scrollBar;
  int hexViewFocused = 0;
  int rowBuilds = 0;
  bool closed = false;
  // The progress dialog: every label it showed, its bar, and how often it was run.
  std::vector<std::string> progressLabels;
  std::uint32_t progressMaximum = 0;
  std::vector<std::uint32_t> progressPositions;
  std::vector<std::string> progressFigures;
  int progressDialogs = 0;
  bool progressOpen = false;

  // What was asked of the user, in order.
  std::vector<Message> messages;
  std::vector<FileDialogRequest> fileDialogs;
  std::vector<AboutTexts> aboutBoxes;
  std::vector<LayoutTexts> layoutDialogs;
  std::vector<KeepDialogTexts> keepDialogs;
  std::vector<bool> keepRestOffered;
  std::vector<FillDialogTexts> fillDialogs;
  std::vector<FillFields> fillInitialFields;
  std::vector<GoToDialogTexts> goToDialogs;
  std::vector<std::string> goToInitialAddresses;
  std::vector<FindDialogTexts> findDialogs;
  std::vector<FindFields> findInitialFields;
  std::vector<RecentReadsTexts> recentReadsDialogs;
  std::vector<std::vector<RecentReadRow>> recentReadsRows;
  std::vector<ChecksumsDialogTexts> checksumsDialogs;
  std::vector<std::array<std::string, kChecksumRows>> checksumsPlaceholders;  // before the end
  std::vector<std::array<std::string, kChecksumRows>> checksumsValues;
  std::vector<AddChipDialogTexts> addChipDialogs;
  std::vector<std::vector<std::string>> addChipLikes;
  std::vector<AddChipFields> addChipInitialFields;

  // The script: answers to questions (Yes when it runs out), file names (cancel when it runs
  // out), and the fields typed into the Fill dialog before each OK (cancel when it runs out).
  std::deque<Answer> answers;
  std::deque<std::optional<std::string>> fileNames;
  std::deque<FillFields> fillEntries;
  // The same for Go to (the address typed), Find (the fields) and Recent reads (the row opened).
  std::deque<std::string> goToEntries;
  std::deque<FindFields> findEntries;
  std::deque<std::size_t> recentReadsChoices;
  // The Program, keeping... dialog's fields before each OK (cancel when it runs out).
  std::deque<std::pair<std::string, bool>> keepEntries;
  // The rows whose Copy is clicked once the Checksums dialog's values are in.
  std::deque<std::size_t> checksumsCopies;
  // What the user changes in the Add this chip dialog's fields before each OK, starting from
  // the fields as they stand (cancel when it runs out).
  std::deque<std::function<void(AddChipFields&)>> addChipEntries;

  [[nodiscard]] bool enabled(CommandId command) const {
    const auto found = commandEnabled.find(command);
    return found == commandEnabled.end() || found->second;  // widgets start enabled
  }
  [[nodiscard]] bool enabled(ControlId control) const {
    const auto found = controlEnabled.find(control);
    return found == controlEnabled.end() || found->second;
  }
  [[nodiscard]] std::string text(ControlId label) const {
    const auto found = texts.find(label);
    return found == texts.end() ? std::string() : found->second;
  }
  [[nodiscard]] std::vector<std::string> messageTexts() const {
    std::vector<std::string> shown;
    for (const Message& message : messages) shown.push_back(message.text);
    return shown;
  }

  void setLanguage(Language next) override { language = next; }
  void setTitle(std::string_view next) override { title = next; }
  void setText(ControlId label, std::string_view text) override { texts[label] = text; }
  void setChecked(ControlId radio, bool on) override { checked[radio] = on; }
  void enableControl(ControlId control, bool on) override { controlEnabled[control] = on; }
  void setMenuPopupText(std::size_t position, std::string_view text) override {
    popupTexts[position] = text;
  }
  void setCommandText(CommandId command, std::string_view text) override {
    commandTexts[command] = text;
  }
  void setToolbarText(CommandId command, std::string_view text) override {
    toolbarTexts[command] = text;
  }
  void enableCommand(CommandId command, bool on) override { commandEnabled[command] = on; }
  void checkCommand(CommandId command, bool on) override { commandChecked[command] = on; }
  void setComboItems(ControlId combo, std::span<const std::string> items) override {
    comboItems[combo].assign(items.begin(), items.end());
    comboSelection[combo] = -1;
    comboToolTips[combo].clear();
  }
  void setComboItemText(ControlId combo, int index, std::string_view text) override {
    comboItems.at(combo).at(static_cast<std::size_t>(index)) = text;
  }
  void setComboItemToolTip(ControlId combo, int index, std::string_view text) override {
    std::ignore = comboItems.at(combo).at(static_cast<std::size_t>(index));  // the entry is there
    comboToolTips[combo][index] = text;
  }
  void selectComboItem(ControlId combo, int index) override { comboSelection[combo] = index; }
  void showHexRows(std::span<const HexRow> shown) override {
    ++rowBuilds;
    rows.clear();
    for (const HexRow& row : shown) {
      std::vector<std::string> cells;
      for (int column = 0; column < kHexColumns; ++column) cells.emplace_back(row.cell(column));
      rows.push_back(std::move(cells));
    }
  }
  void setHexCell(int row, int column, std::string_view text) override {
    rows.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column)) = text;
  }
  void setScrollBar(const ScrollBarState& state) override { scrollBar = state; }
  void focusHexView() override { ++hexViewFocused; }
  void showHexMarks(std::span<const HexRowMarks> shown) override {
    marks.assign(shown.begin(), shown.end());
  }
  void setStatus(StatusPart part, std::string_view text) override { status[part] = text; }
  void copyToClipboard(std::string_view text) override { clipboard = text; }

  Answer showMessage(const Message& message) override {
    messages.push_back(message);
    if (!IsQuestion(message.box)) return Answer::Ok;
    if (answers.empty()) return Answer::Yes;
    const Answer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::optional<std::string> askFileName(const FileDialogRequest& request) override {
    fileDialogs.push_back(request);
    if (fileNames.empty()) return std::nullopt;
    auto name = fileNames.front();
    fileNames.pop_front();
    return name;
  }
  void runFillDialog(FillDialog& dialog) override {
    fillDialogs.push_back(dialog.texts());
    fillInitialFields.push_back(dialog.initialFields());
    while (!fillEntries.empty()) {
      const FillFields fields = fillEntries.front();
      fillEntries.pop_front();
      if (dialog.accept(fields)) return;
    }
  }
  void runAboutDialog(const AboutTexts& about) override { aboutBoxes.push_back(about); }
  void runLayoutDialog(const LayoutTexts& layout) override { layoutDialogs.push_back(layout); }
  bool runKeepDialog(KeepDialog& dialog) override {
    keepDialogs.push_back(dialog.texts());
    keepRestOffered.push_back(dialog.restOffered());
    while (!keepEntries.empty()) {
      const auto [ranges, rest] = keepEntries.front();
      keepEntries.pop_front();
      if (dialog.accept(ranges, rest)) return true;
    }
    return false;
  }
  void runGoToDialog(GoToDialog& dialog) override {
    goToDialogs.push_back(dialog.texts());
    goToInitialAddresses.push_back(dialog.initialAddress());
    while (!goToEntries.empty()) {
      const std::string address = goToEntries.front();
      goToEntries.pop_front();
      if (dialog.accept(address)) return;
    }
  }
  void runFindDialog(FindDialog& dialog) override {
    findDialogs.push_back(dialog.texts());
    findInitialFields.push_back(dialog.initialFields());
    while (!findEntries.empty()) {
      const FindFields fields = findEntries.front();
      findEntries.pop_front();
      if (dialog.accept(fields)) return;
    }
  }
  void runRecentReadsDialog(RecentReadsDialog& dialog) override {
    recentReadsDialogs.push_back(dialog.texts());
    recentReadsRows.push_back(dialog.rows());
    while (!recentReadsChoices.empty()) {
      const std::size_t row = recentReadsChoices.front();
      recentReadsChoices.pop_front();
      if (dialog.open(row)) return;
    }
  }
  // Runs the workers' tasks until the worker has ended, as the dialog's event loop would.
  void runChecksumsDialog(ChecksumsDialog& dialog) override {
    checksumsDialogs.push_back(dialog.texts());
    checksumsPlaceholders.push_back(dialog.values());
    bool ended = false;
    dialog.start([&ended] { ended = true; });
    pumpUntil([&ended] { return ended; });
    checksumsValues.push_back(dialog.values());
    for (; !checksumsCopies.empty(); checksumsCopies.pop_front()) {
      dialog.copy(checksumsCopies.front());
    }
  }
  void runAddChipDialog(AddChipDialog& dialog) override {
    addChipDialogs.push_back(dialog.texts());
    addChipLikes.push_back(dialog.likeChoices());
    AddChipFields fields = dialog.initialFields();
    addChipInitialFields.push_back(fields);
    while (!addChipEntries.empty()) {
      addChipEntries.front()(fields);
      addChipEntries.pop_front();
      if (dialog.accept(fields)) return;
    }
  }
  void closeWindow() override { closed = true; }

  // The test thread stands for the user-interface thread: it runs the workers' tasks while a
  // dialog is open or while the test pumps.
  void runProgressDialog(ProgressDialog& dialog) override {
    ++progressDialogs;
    progressOpen = true;
    dialog.opened();
    pumpUntil([&] { return !progressOpen; });
  }
  void setProgressLabel(std::string_view text) override { progressLabels.emplace_back(text); }
  void setProgressRange(std::uint32_t maximum) override {
    progressMaximum = maximum;
    progressPositions.clear();
    progressFigures.clear();
  }
  void setProgressPosition(std::uint32_t position) override {
    progressPositions.push_back(position);
  }
  void setProgressFigures(std::string_view text) override { progressFigures.emplace_back(text); }
  void closeProgressDialog() override { progressOpen = false; }
  bool runOnUiThread(const std::function<void()>& task) override { return gate_.run(task); }
  void stopUiCalls() override { gate_.close(); }

  // Runs the workers' tasks until `done` holds; false if no task came for `patience`.
  bool pumpUntil(const std::function<bool()>& done,
                 std::chrono::seconds patience = std::chrono::seconds(60)) {
    return tasks_.runUntil(done, patience);
  }

 private:
  UiTaskQueue tasks_;
  UiGate gate_{[this](std::function<void()> task) { tasks_.post(std::move(task)); }};
};

}  // namespace testsupport
