// SPDX-License-Identifier: GPL-3.0-or-later
// The UI port as the main window's widgets carry it out.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTranslator>

#include <tuple>

#include "chipbench/ui/about_dialog_widget.h"
#include "chipbench/ui/add_chip_dialog_widget.h"
#include "chipbench/ui/checksums_dialog_widget.h"
#include "chipbench/ui/fill_dialog_widget.h"
#include "chipbench/ui/find_dialog_widget.h"
#include "chipbench/ui/goto_dialog_widget.h"
#include "chipbench/ui/hex_view_widget.h"
#include "chipbench/ui/keep_dialog_widget.h"
#include "chipbench/ui/layout_dialog_widget.h"
#include "chipbench/ui/main_window.h"
#include "chipbench/ui/message_box_widget.h"
#include "chipbench/ui/progress_dialog_widget.h"
#include "chipbench/ui/recent_reads_dialog_widget.h"
#include "chipbench/ui/status_label.h"

namespace chipbench::ui {

namespace {

// Carries out the shell's requests on the widgets. Texts arrive as UTF-8 and are converted on the
// way, setters pick their widget by id, and dialog calls block in exec until the user is done.
// Where a change to a combo box, radio button or the scroll bar could look like the user's own,
// signals are blocked so that it does not travel back to the shell. Progress calls act on
// progress_, which is set only while runProgressDialog runs, and other threads enter through the
// gate behind runOnUiThread.
QString Text(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Gives the suffix of Qt's own translation files, so Polish leads to qtbase_pl. English and any
// value not listed share the default.
const char* ToolkitLanguage(Language language) {
  switch (language) {
    case Language::Polish:
      return "pl";
    case Language::German:
      return "de";
    case Language::Croatian:
      return "hr";
    default:
      return "en";
  }
}

// The caption of a value label goes into its accessible name, so a screen reader says
// "Capacity: 16 B" rather than a bare number.
ControlId CaptionOf(ControlId value) {
  // Only the three value labels may be passed: the default answers for CrcValue, but would answer
  // the same for any other id.
  switch (value) {
    case ControlId::CapacityValue:
      return ControlId::CapacityLabel;
    case ControlId::FilePath:
      return ControlId::FileLabel;
    default:
      return ControlId::CrcLabel;
  }
}

// "Intel HEX (*.hex *.ihex)" gives "hex"; a filter without one ("All Files (*)") the fallback.
QString SuffixOfFilter(const QString& filter, const QString& fallback) {
  // In "Intel HEX (*.hex *.ihex)" the star stands at 11, so the suffix starts at 13 and ends
  // before the space at 16. Only the first pattern counts; "ihex" is not looked at.
  const qsizetype star = filter.indexOf(QStringLiteral("*."));
  if (star < 0) return fallback;
  const qsizetype from = star + 2;
  qsizetype to = from;
  while (to < filter.size() && filter[to] != u' ' && filter[to] != u')') ++to;
  return filter.mid(from, to - from);
}

bool IsValueLabel(ControlId id) {
  return id == ControlId::CapacityValue || id == ControlId::FilePath || id == ControlId::CrcValue;
}

}  // namespace

void MainWindow::setLanguage(Language language) {
  // Standard buttons and the file dialogs speak the program's language too.
  if (toolkitTexts_) QApplication::removeTranslator(toolkitTexts_.get());
  toolkitTexts_ = std::make_unique<QTranslator>();
  // If no file loads, nothing is installed and the standard buttons keep the English texts built
  // into Qt.
  if (toolkitTexts_->load(QStringLiteral("qtbase_") + QLatin1String(ToolkitLanguage(language)),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QApplication::installTranslator(toolkitTexts_.get());
  }
}

void MainWindow::setTitle(std::string_view title) {
  setWindowTitle(Text(title));
}

void MainWindow::setText(ControlId id, std::string_view text) {
  const auto found = labels_.find(id);
  // An id without a label is ignored rather than treated as an error.
  if (found == labels_.end()) return;
  found->second->setText(Text(text));
  if (IsValueLabel(id)) {
    updateValueAccessibleName(id);
  } else {
    // A value's accessible name contains its caption, so a new caption must refresh it. Setting
    // CapacityLabel on a language switch, for instance, rebuilds the name of CapacityValue.
    for (ControlId value : {ControlId::CapacityValue, ControlId::FilePath, ControlId::CrcValue}) {
      if (CaptionOf(value) == id) updateValueAccessibleName(value);
    }
  }
}

void MainWindow::updateValueAccessibleName(ControlId value) {
  QLabel* shown = labels_.at(value);
  const QLabel* caption = labels_.at(CaptionOf(value));
  shown->setAccessibleName(caption->text() + QLatin1Char(' ') + shown->text());
  // The path label has a fixed width and may cut the name; the tooltip shows it whole.
  if (value == ControlId::FilePath) shown->setToolTip(shown->text());
}

void MainWindow::setChecked(ControlId radio, bool checked) {
  QRadioButton* button = radio == ControlId::SocketA ? socketA_ : socketB_;
  // Otherwise toggled would report the shell's own setting back to it. Only this button is
  // silenced: the other one, unchecked in turn, reports false, which its handler ignores.
  const QSignalBlocker quiet(button);
  button->setChecked(checked);
}

void MainWindow::enableControl(ControlId control, bool enabled) {
  switch (control) {
    case ControlId::ChipCombo:
      return chipCombo_->setEnabled(enabled);
    case ControlId::ScrollBar:
      return scrollBar_->setEnabled(enabled);
    // Controls other than these two have no enabled state to set here, and the call does nothing.
    default:
      return;
  }
}

void MainWindow::setMenuPopupText(std::size_t position, std::string_view text) {
  if (position < popups_.size()) popups_[position]->setTitle(Text(text));
}

void MainWindow::setCommandText(CommandId command, std::string_view text) {
  actions_.at(command)->setText(Text(text));
}

void MainWindow::setToolbarText(CommandId command, std::string_view text) {
  // A tool button shows the icon text, so the same action can carry one wording for the toolbar
  // and another for the menu.
  actions_.at(command)->setIconText(Text(text));
}

void MainWindow::enableCommand(CommandId command, bool enabled) {
  actions_.at(command)->setEnabled(enabled);
}

void MainWindow::checkCommand(CommandId command, bool checked) {
  // Needs no signal blocker: setChecked does not emit triggered, the signal that runs the command.
  actions_.at(command)->setChecked(checked);
}

void MainWindow::setComboItems(ControlId id, std::span<const std::string> items) {
  QComboBox* box = combo(id);
  // Emptying and refilling the box changes its current index, since the first item added becomes
  // current. Unblocked, that would reach the shell as a family or chip chosen by the user.
  const QSignalBlocker quiet(box);
  box->clear();
  for (const std::string& item : items) box->addItem(Text(item));
  // A chip added while the window is fixed at its size: the list, at least, shows it whole.
  box->view()->setMinimumWidth(box->view()->sizeHintForColumn(0));
}

void MainWindow::setComboItemText(ControlId id, int index, std::string_view text) {
  QComboBox* box = combo(id);
  const QSignalBlocker quiet(box);
  box->setItemText(index, Text(text));
}

void MainWindow::setComboItemToolTip(ControlId id, int index, std::string_view text) {
  combo(id)->setItemData(index, Text(text), Qt::ToolTipRole);
}

void MainWindow::selectComboItem(ControlId id, int index) {
  QComboBox* box = combo(id);
  const QSignalBlocker quiet(box);
  box->setCurrentIndex(index);
}

void MainWindow::showHexRows(std::span<const HexRow> rows) {
  hexView_->showRows(rows);
}

void MainWindow::setHexCell(int row, int column, std::string_view text) {
  hexView_->setCell(row, column, text);
}

void MainWindow::setScrollBar(const ScrollBarState& state) {
  // The toolkit's maximum is the highest top row; the list's is the last row.
  const auto lastTop = state.maximum + 1 > state.page ? state.maximum + 1 - state.page : 0U;
  const QSignalBlocker quiet(scrollBar_);
  // With maximum 1023 and a page of 16, the highest top row is 1024 - 16 = 1008, which shows rows
  // 1008 to 1023. When the rows fit on one page, as with maximum 9, the range is 0 to 0.
  scrollBar_->setRange(0, static_cast<int>(lastTop));
  scrollBar_->setPageStep(static_cast<int>(state.page));
  scrollBar_->setValue(static_cast<int>(state.position));
  scrollBar_->setSliderPosition(static_cast<int>(state.position));
}

void MainWindow::focusHexView() {
  hexView_->setFocus(Qt::OtherFocusReason);
}

QWidget* MainWindow::dialogOwner() {
  // A message raised while a dialog is open belongs to that dialog, so that it stays in front of
  // it.
  QWidget* modal = QApplication::activeModalWidget();
  return modal != nullptr ? modal : this;
}

Answer MainWindow::showMessage(const Message& message) {
  const int answer = MessageBoxFor(message, dialogOwner())->exec();
  switch (answer) {
    case QMessageBox::Yes:
    case QMessageBox::Save:
      return Answer::Yes;
    case QMessageBox::No:
    case QMessageBox::Discard:
      return Answer::No;
    case QMessageBox::Cancel:
      return Answer::Cancel;
    default:
      // An Ok button ends up here, as does a box closed without a listed button. A question then
      // counts as cancelled and a plain notice as acknowledged.
      return IsQuestion(message.box) ? Answer::Cancel : Answer::Ok;
  }
}

std::optional<std::string> MainWindow::askFileName(const FileDialogRequest& request) {
  QFileDialog dialog(dialogOwner());
  const bool open = request.kind == FileDialogKind::Open;
  dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // A name that does not exist reaches the load step, which says the file is invalid.
  dialog.setFileMode(QFileDialog::AnyFile);
  QStringList filters;
  for (const std::string& filter : request.filters) filters << Text(filter);
  dialog.setNameFilters(filters);
  dialog.setDefaultSuffix(Text(request.defaultSuffix));
  // A name typed without an extension gets the one of the file type chosen, so "dump" saved
  // as Intel HEX becomes "dump.hex" and is written as such.
  if (!request.defaultSuffix.empty()) {
    connect(&dialog, &QFileDialog::filterSelected, &dialog,
            [&dialog, &request](const QString& filter) {
              // Choosing "All Files (*)" brings back the suffix of the request. Capturing by
              // reference is fine, since dialog and request both last until exec has returned.
              dialog.setDefaultSuffix(SuffixOfFilter(filter, Text(request.defaultSuffix)));
            });
  }
  if (!request.folder.empty()) dialog.setDirectory(Text(request.folder));
  // Cancelling, or accepting without a file, gives no name.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

// The widget lives on the stack for the length of exec, so it is gone before the caller goes on to
// use what FillDialog holds.
void MainWindow::runFillDialog(FillDialog& dialog) {
  FillDialogWidget widget(dialog, this);
  widget.exec();
}

void MainWindow::runAboutDialog(const AboutTexts& texts) {
  AboutDialogWidget widget(texts, this);
  widget.exec();
}

void MainWindow::runLayoutDialog(const LayoutTexts& texts) {
  LayoutDialogWidget widget(texts, this);
  widget.exec();
}

bool MainWindow::runKeepDialog(KeepDialog& dialog) {
  KeepDialogWidget widget(dialog, this);
  // True only for acceptance; closing the dialog any other way counts as a refusal.
  return widget.exec() == QDialog::Accepted;
}

// The progress dialog's first painting loads its fonts, glyphs and style, longer than a frame:
// done once, out of sight, as soon as the window idles, so that the first Read does not pay it.
void MainWindow::prepareProgressDialog() {
  // This pair is never run and progress_ stays null, so port calls cannot reach the rehearsal
  // dialog by mistake.
  ProgressDialog logic(state_, *this);
  ProgressDialogWidget widget(logic, this);
  widget.setLabel(Text(CatalogText(TextKey::PROGRESS_READ)));
  widget.setRange(100);
  widget.setPosition(50);
  // The sample contains all ten digits, so their glyphs are ready whatever figures come later.
  widget.setFigures(QStringLiteral("50% \u00B7 8 MiB of 16 MiB 0123456789"));
  // grab paints the widget into a pixmap without showing it. The painting is what matters, not the
  // picture.
  std::ignore = widget.grab();
}

void MainWindow::runProgressDialog(ProgressDialog& dialog) {
  ProgressDialogWidget widget(dialog, this);
  // Set before exec, because the setters below are called from inside its event loop, and cleared
  // after it, before the widget goes out of scope.
  progress_ = &widget;
  widget.exec();
  progress_ = nullptr;
}

void MainWindow::setProgressLabel(std::string_view text) {
  // Here and in the next functions, an update that comes when no progress dialog is open is
  // dropped.
  if (progress_ != nullptr) progress_->setLabel(Text(text));
}

void MainWindow::setProgressRange(std::uint32_t maximum) {
  // The widget counts in int, so maximum and position must not exceed 2,147,483,647.
  if (progress_ != nullptr) progress_->setRange(static_cast<int>(maximum));
}

void MainWindow::setProgressPosition(std::uint32_t position) {
  if (progress_ != nullptr) progress_->setPosition(static_cast<int>(position));
}

void MainWindow::setProgressFigures(std::string_view text) {
  if (progress_ != nullptr) progress_->setFigures(Text(text));
}

void MainWindow::closeProgressDialog() {
  if (progress_ != nullptr) progress_->finish();
}

bool MainWindow::runOnUiThread(const std::function<void()>& task) {
  // The gate posts the task through the queued call set up in the constructor; its result goes to
  // the caller unchanged.
  return gate_->run(task);
}

void MainWindow::stopUiCalls() {
  gate_->close();
}

void MainWindow::closeWindow() {
  // close() goes through closeEvent, so an exit started by the shell meets the same question and
  // shut-down as the window's close button.
  close();
}

void MainWindow::showHexMarks(std::span<const HexRowMarks> rows) {
  hexView_->showMarks(rows);
}

void MainWindow::setStatus(StatusPart part, std::string_view text) {
  statusLabel(part)->setFullText(Text(text));
}

void MainWindow::copyToClipboard(std::string_view text) {
  QGuiApplication::clipboard()->setText(Text(text));
}

void MainWindow::runGoToDialog(GoToDialog& dialog) {
  GoToDialogWidget widget(dialog, this);
  widget.exec();
}

void MainWindow::runFindDialog(FindDialog& dialog) {
  FindDialogWidget widget(dialog, this);
  widget.exec();
}

void MainWindow::runRecentReadsDialog(RecentReadsDialog& dialog) {
  RecentReadsDialogWidget widget(dialog, this);
  widget.exec();
}

void MainWindow::runChecksumsDialog(ChecksumsDialog& dialog) {
  ChecksumsDialogWidget widget(dialog, this);
  widget.exec();
}

void MainWindow::runAddChipDialog(AddChipDialog& dialog) {
  // This and the other run functions name the main window as parent; only messages and the file
  // dialog, which may come up over another dialog, ask dialogOwner.
  AddChipDialogWidget widget(dialog, this);
  widget.exec();
}

}  // namespace chipbench::ui
