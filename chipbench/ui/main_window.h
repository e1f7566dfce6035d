// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: menu, toolbar, chip selection, socket position, labels and the hex view.
// It turns widget events into shell calls and implements the UI port with its widgets.
#pragma once

#include <QMainWindow>

#include <array>
#include <map>
#include <memory>

#include "chipbench/shell/operations/ui_gate.h"
#include "chipbench/shell/port/ui_port.h"
#include "chipbench/shell/state/app_state.h"

// A Qt main window that is at the same time the shell's UiPort. User events leave through shell
// functions that take the shared AppState and usually this object, and results come back through
// the overrides, which find their widgets by ControlId or CommandId. The private build functions,
// run by the constructor, fill those maps, so they must finish before the port is used. Other
// threads come in through runOnUiThread, which goes through the gate until stopUiCalls closes it.
class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QRadioButton;
class QScrollBar;
class QToolBar;
class QTranslator;

namespace chipbench::ui {

class HexViewWidget;
class ProgressDialogWidget;
class StatusLabel;

// The widgets held by raw pointer belong to their Qt parents; only the translator and the gate are
// owned here.
class MainWindow final : public QMainWindow, public UiPort {
  Q_OBJECT

 public:
  explicit MainWindow(AppState& state, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Fixes the window at the size its contents need; they fit every language.
  void fitToContents();

  // Throws std::out_of_range for a command that has no menu entry.
  [[nodiscard]] QAction* action(CommandId command) const { return actions_.at(command); }
  [[nodiscard]] QToolBar* toolBar() const { return toolBar_; }
  [[nodiscard]] HexViewWidget* hexView() const { return hexView_; }
  [[nodiscard]] QScrollBar* scrollBar() const { return scrollBar_; }
  [[nodiscard]] QComboBox* combo(ControlId id) const;
  // Holds captions and values alike; at() throws for an id that has no label.
  [[nodiscard]] QLabel* label(ControlId id) const { return labels_.at(id); }
  [[nodiscard]] StatusLabel* statusLabel(StatusPart part) const {
    return part == StatusPart::Selection ? selectionStatus_ : messageStatus_;
  }

  // UiPort
  void setLanguage(Language language) override;
  void setTitle(std::string_view title) override;
  void setText(ControlId label, std::string_view text) override;
  void setChecked(ControlId radio, bool checked) override;
  void enableControl(ControlId control, bool enabled) override;
  void setMenuPopupText(std::size_t position, std::string_view text) override;
  void setCommandText(CommandId command, std::string_view text) override;
  void setToolbarText(CommandId command, std::string_view text) override;
  void enableCommand(CommandId command, bool enabled) override;
  void checkCommand(CommandId command, bool checked) override;
  void setComboItems(ControlId combo, std::span<const std::string> items) override;
  void setComboItemText(ControlId combo, int index, std::string_view text) override;
  void setComboItemToolTip(ControlId combo, int index, std::string_view text) override;
  void selectComboItem(ControlId combo, int index) override;
  void showHexRows(std::span<const HexRow> rows) override;
  void setHexCell(int row, int column, std::string_view text) override;
  void setScrollBar(const ScrollBarState& scrollBar) override;
  void focusHexView() override;
  void showHexMarks(std::span<const HexRowMarks> rows) override;
  void setStatus(StatusPart part, std::string_view text) override;
  void copyToClipboard(std::string_view text) override;
  Answer showMessage(const Message& message) override;
  std::optional<std::string> askFileName(const FileDialogRequest& request) override;
  // The run functions return only when their dialog has closed. Meanwhile the dialog's own event
  // loop keeps delivering events, queued tasks among them.
  void runFillDialog(FillDialog& dialog) override;
  void runAboutDialog(const AboutTexts& texts) override;
  void runLayoutDialog(const LayoutTexts& texts) override;
  bool runKeepDialog(KeepDialog& dialog) override;
  void runGoToDialog(GoToDialog& dialog) override;
  void runFindDialog(FindDialog& dialog) override;
  void runRecentReadsDialog(RecentReadsDialog& dialog) override;
  void runChecksumsDialog(ChecksumsDialog& dialog) override;
  void runAddChipDialog(AddChipDialog& dialog) override;
  // Blocks like the others, so the progress setters below take effect from calls made while it is
  // running.
  void runProgressDialog(ProgressDialog& dialog) override;
  void setProgressLabel(std::string_view text) override;
  void setProgressRange(std::uint32_t maximum) override;
  void setProgressPosition(std::uint32_t position) override;
  void setProgressFigures(std::string_view text) override;
  void closeProgressDialog() override;
  bool runOnUiThread(const std::function<void()>& task) override;
  void stopUiCalls() override;
  void closeWindow() override;

  // Null except while runProgressDialog is showing its dialog.
  [[nodiscard]] ProgressDialogWidget* progressDialog() const { return progress_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenuAndToolbar();
  QWidget* buildChipSelection();
  QWidget* buildSocketGroup();
  QWidget* buildFileRow();
  void buildStatusBar();
  void connectHexView();
  void reserveRoomForEveryLanguage();
  void reserveRoomForChipNames();
  void prepareProgressDialog();
  void runCommand(CommandId command);
  void onScrollAction(int action);
  void updateValueAccessibleName(ControlId value);
  [[nodiscard]] QWidget* dialogOwner();

  // Must outlive the window, because the destructor still hands it to ShutDown.
  AppState& state_;
  // Menu and toolbar share these actions, one for each command in kMenu.
  std::map<CommandId, QAction*> actions_;
  // Indexed by the popup's position in kMenu. The size must keep up with that table, since
  // buildMenuAndToolbar writes without a bounds check.
  std::array<QMenu*, 5> popups_{};
  QToolBar* toolBar_ = nullptr;
  // Combo boxes, radio buttons and the scroll bar are not in here, so setText ignores their ids.
  std::map<ControlId, QLabel*> labels_;
  QComboBox* familyCombo_ = nullptr;
  QComboBox* chipCombo_ = nullptr;
  QRadioButton* socketA_ = nullptr;
  QRadioButton* socketB_ = nullptr;
  HexViewWidget* hexView_ = nullptr;
  QScrollBar* scrollBar_ = nullptr;
  StatusLabel* selectionStatus_ = nullptr;
  StatusLabel* messageStatus_ = nullptr;
  // The application keeps only a pointer to an installed translator, so the object has to stay
  // alive here; setLanguage removes the old one before replacing it.
  std::unique_ptr<QTranslator> toolkitTexts_;
  ProgressDialogWidget* progress_ = nullptr;  // while one is open
  // Declared last, so it is destroyed before the other members.
  std::unique_ptr<UiGate> gate_;
};

}  // namespace chipbench::ui
