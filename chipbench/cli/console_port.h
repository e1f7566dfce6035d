// SPDX-License-Identifier: GPL-3.0-or-later
// The UI port of chipbench-cli: messages become lines, questions are answered by --yes or on
// a terminal, the progress dialog is a line on stderr, and the calling thread is the
// user-interface thread that runs the workers' hand-overs.
#pragma once

#include <chrono>
#include <functional>
#include <iosfwd>
#include <optional>

#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/shell/operations/ui_gate.h"
#include "chipbench/shell/operations/ui_task_queue.h"
#include "chipbench/shell/port/ui_port.h"

namespace chipbench::cli {

struct ConsoleSettings {
  bool assumeYes = false;         // --yes: every question is answered Yes
  bool canAsk = false;            // stdin and stderr are terminals
  bool showProgress = false;      // stderr is a terminal
  bool messagesToStderr = false;  // --json: stdout holds the result object only
};

class ConsolePort final : public UiPort {
 public:
  ConsolePort(std::ostream& out, std::ostream& err, std::istream& in, ConsoleSettings settings);

  // The bytes the progress bar stands for: the selected chip's size.
  void setProgressBytes(std::uint32_t bytes) { progressBytes_ = bytes; }

  // Runs the workers' hand-overs on the calling thread until `done` holds.
  void pumpUntil(const std::function<bool()>& done) { tasks_.runUntil(done); }

  // The last message or question shown, and whether a question was refused.
  [[nodiscard]] const std::optional<Message>& lastMessage() const { return last_; }
  [[nodiscard]] bool refused() const { return refused_; }

  Answer showMessage(const Message& message) override;
  void runProgressDialog(ProgressDialog& dialog) override;
  void setProgressLabel(std::string_view text) override;
  void setProgressRange(std::uint32_t maximum) override;
  void setProgressPosition(std::uint32_t position) override;
  // The console's bar says its bytes itself.
  void setProgressFigures(std::string_view /*text*/) override {}
  void closeProgressDialog() override;
  bool runOnUiThread(const std::function<void()>& task) override { return gate_.run(task); }
  void stopUiCalls() override { gate_.close(); }

  // The window's controls have no console counterpart.
  void setLanguage(Language /*language*/) override {}
  void setTitle(std::string_view /*title*/) override {}
  void setText(ControlId /*label*/, std::string_view /*text*/) override {}
  void setChecked(ControlId /*radio*/, bool /*checked*/) override {}
  void enableControl(ControlId /*control*/, bool /*enabled*/) override {}
  void setMenuPopupText(std::size_t /*position*/, std::string_view /*text*/) override {}
  void setCommandText(CommandId /*command*/, std::string_view /*text*/) override {}
  void setToolbarText(CommandId /*command*/, std::string_view /*text*/) override {}
  void enableCommand(CommandId /*command*/, bool /*enabled*/) override {}
  void checkCommand(CommandId /*command*/, bool /*checked*/) override {}
  void setComboItems(ControlId /*combo*/, std::span<const std::string> /*items*/) override {}
  void setComboItemText(ControlId /*combo*/, int /*index*/, std::string_view /*text*/) override {}
  void selectComboItem(ControlId /*combo*/, int /*index*/) override {}
  void showHexRows(std::span<const HexRow> /*rows*/) override {}
  void setHexCell(int /*row*/, int /*column*/, std::string_view /*text*/) override {}
  void setScrollBar(const ScrollBarState& /*scrollBar*/) override {}
  void focusHexView() override {}
  void showHexMarks(std::span<const HexRowMarks> /*rows*/) override {}
  void setStatus(StatusPart /*part*/, std::string_view /*text*/) override {}
  void copyToClipboard(std::string_view /*text*/) override {}
  std::optional<std::string> askFileName(const FileDialogRequest& /*request*/) override {
    return std::nullopt;
  }
  void runFillDialog(FillDialog& /*dialog*/) override {}
  void runAboutDialog(const AboutTexts& /*texts*/) override {}
  void runGoToDialog(GoToDialog& /*dialog*/) override {}
  void runFindDialog(FindDialog& /*dialog*/) override {}
  void runRecentReadsDialog(RecentReadsDialog& /*dialog*/) override {}
  void closeWindow() override {}

 private:
  Answer ask(const Message& question);
  void drawProgress();
  void endProgressLine();

  std::ostream& out_;
  std::ostream& err_;
  std::istream& in_;
  ConsoleSettings settings_;
  std::optional<Message> last_;
  bool refused_ = false;

  bool dialogOpen_ = false;
  std::string progressLabel_;
  std::uint32_t progressMaximum_ = 0;
  std::uint32_t progressBytes_ = 0;
  bool lineDrawn_ = false;
  std::chrono::steady_clock::time_point progressStart_;

  UiTaskQueue tasks_;
  UiGate gate_{[this](std::function<void()> task) { tasks_.post(std::move(task)); }};
};

}  // namespace chipbench::cli
