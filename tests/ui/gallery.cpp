// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the main window and each dialog in every language into PNG files, for a person to look
// at (scripts/screenshots). Not a test: it checks nothing.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "chipbench/buffer/read_archive.h"
#include "chipbench/link/line_state.h"
#include "chipbench/session/image_warnings.h"
#include "chipbench/session/keeping_write.h"
#include "chipbench/session/socket_check.h"
#include "chipbench/shell/commands/add_chip_dialog.h"
#include "chipbench/shell/commands/checksums_dialog.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/commands/compare_commands.h"
#include "chipbench/shell/commands/detect.h"
#include "chipbench/shell/commands/fill_dialog.h"
#include "chipbench/shell/commands/find_dialog.h"
#include "chipbench/shell/commands/goto_dialog.h"
#include "chipbench/shell/commands/keeping_write_command.h"
#include "chipbench/shell/commands/layout_dialog.h"
#include "chipbench/shell/commands/recent_reads_dialog.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/hexview/hex_selection.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/shell/window/window_texts.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/texts/message.h"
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
#include "chipbench/user_chips/user_chips.h"
#include "emulator/environment.h"
#include "tests/support/descriptor_image.h"

namespace {

using namespace chipbench;

void Save(QWidget& widget, const QString& path) {
  widget.show();
  QApplication::processEvents();
  if (!widget.grab().save(path)) std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
}

void SaveMessage(QWidget* owner, TextKey key, const QString& path) {
  Save(*ui::MessageBoxFor(CatalogMessage(key), owner), path);
}

// The window with a dialog drawn over it where the dialog stands on the screen.
QPixmap WithDialogOver(QWidget& window, QWidget& dialog) {
  QPixmap picture = window.grab();
  QPainter painter(&picture);
  painter.drawPixmap(dialog.mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                     dialog.grab());
  return picture;
}

// A Read on a slow modelled link: the window with the progress dialog half-way, with the
// result message, and with the chip's contents.
void SaveRead(ui::MainWindow& window, const QString& folder, const QString& suffix) {
  QTimer poll;
  bool progressSaved = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      WithDialogOver(window, *box).save(folder + "/read-done" + suffix);
      box->accept();
      return;
    }
    ui::ProgressDialogWidget* progress = window.progressDialog();
    // Until the worker sets the range the bar's maximum is 1, and half of it nothing.
    if (progressSaved || progress == nullptr || progress->bar()->maximum() <= 1 ||
        progress->bar()->value() < progress->bar()->maximum() / 2) {
      return;
    }
    WithDialogOver(window, *progress).save(folder + "/read-progress" + suffix);
    progressSaved = true;
  });
  poll.start(20);
  window.action(CommandId::Read)->trigger();
  Save(window, folder + "/read-after" + suffix);
}

// A command after an exchange that ended early: the progress dialog while the programmer is
// found again (a busy bar), before the Verify it came for.
void SaveWaiting(AppState& state, ui::MainWindow& window, const QString& path) {
  noteUnsettled(state.session.programmer.deviceHandle);
  QTimer poll;
  bool saved = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->accept();
      return;
    }
    ui::ProgressDialogWidget* progress = window.progressDialog();
    if (saved || progress == nullptr || progress->bar()->maximum() != 0) return;
    WithDialogOver(window, *progress).save(path);
    saved = true;
  });
  poll.start(5);
  window.action(CommandId::Verify)->trigger();
}

// Enter after the arrows moved the selection: the editor opens over the byte the status bar
// names.
void SaveCaretEdit(AppState& state, ui::MainWindow& window, const QString& path) {
  PressHexCell(state, window, 2, 1, false);
  for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Return}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(window.hexView(), &press);
  }
  Save(window, path);
  if (QLineEdit* editor = window.hexView()->editor()) {
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(editor, &escape);
  }
}

// A few kept reads in a folder of the gallery's own, so the Recent reads list has lines.
void KeepSomeReads(const std::filesystem::path& stateHome) {
  const std::filesystem::path folder = KeptReadsFolder(stateHome);
  const struct {
    const char* chip;
    std::uint32_t size;
    std::uint8_t fill;
    long seconds;
    ReadCheck check;
  } reads[] = {{"24C512", 65536, 0x5A, 1'765'000'000, {1, 0}},
               {"W25Q64", 8 << 20, 0xFF, 1'765'090'000, {2, 0}},
               {"24C02 (5V)", 256, 0x00, 1'765'190'000, {2, 41}}};
  for (const auto& read : reads) {
    const std::vector<std::uint8_t> image(read.size, read.fill);
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(read.seconds));
    if (!ReadArchive(folder, [at] { return at; }).keep(read.chip, image, read.check).kept) {
      std::fprintf(stderr, "cannot keep a read in %s\n", folder.c_str());
    }
  }
}

// The window after a Verify that found differences: every one marked, the second walked to,
// and a range selected over a marked byte, with the status bar saying so.
void ShowDifferences(AppState& state, ui::MainWindow& window) {
  std::memcpy(state.session.buffers.verifyBuffer.data(), state.session.buffers.buffer.data(),
              state.session.chip.chipSize);
  for (std::uint32_t address : {0x3C5U, 0x3D0U, 0x3D1U, 0x3D2U, 0x3D3U, 0x3E9U, 0x402U, 0x45FU}) {
    state.session.buffers.verifyBuffer[address] =
        static_cast<std::uint8_t>(~state.session.buffers.buffer[address]);
  }
  MarkReadBackDifferences(state, window, OperationKind::OpVerify);
  DifferenceCommand(state, window, DifferenceStep::Next);
  const std::uint32_t row = 0x3E0 / kBytesPerRow - state.view.topRow;
  PressHexCell(state, window, static_cast<int>(row), 12, true);
}

// The Checksums dialog as it opens, with its placeholders, and once its worker has handed the
// values over.
void SaveChecksums(AppState& state, ui::MainWindow& window, const QString& folder,
                   const QString& suffix) {
  ChecksumsDialog dialog(state, window);
  ui::ChecksumsDialogWidget widget(dialog, &window);
  widget.show();
  if (!widget.grab().save(folder + "/checksums-computing" + suffix)) {
    std::fprintf(stderr, "cannot write the checksums picture\n");
  }
  while (!dialog.computed()) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  Save(widget, folder + "/checksums" + suffix);
}

// The window after a Read of two passes that disagreed on a few bits: the unstable bytes marked,
// the first selected, the status bar giving what each pass read.
void ShowUnstableBytes(AppState& state, ui::MainWindow& window) {
  ChipBuffers& images = state.session.buffers;
  std::memcpy(images.verifyBuffer.data(), images.buffer.data(), state.session.chip.chipSize);
  ReadReport& report = state.session.lastRead;
  report = {};
  report.passes = 2;
  for (std::uint32_t address : {0x3C7U, 0x3F1U, 0x404U, 0x452U}) {
    images.verifyBuffer[address] ^= 0x10;
    ++report.compared.unstableCount;
  }
  ReportReadFindings(state, window);
}

// The questions and messages of the chip in the socket and of the read passes, filled in as a
// user meets them.
void SaveSocketMessages(QWidget* owner, const QString& folder, const QString& suffix) {
  Message other = CatalogMessage(TextKey::MSG_OTHER_CHIP_ANSWERS);
  other.text = FillIn(other.text, {"EF4016", "W25Q32", "W25Q64", "EF4017"});
  Save(*ui::MessageBoxFor(other, owner), folder + "/other-chip" + suffix);
  Message lowVoltage = *LowVoltageQuestion(0xEF6017);
  Save(*ui::MessageBoxFor(lowVoltage, owner), folder + "/chip-1v8" + suffix);
  Message none = CatalogMessage(TextKey::MSG_NO_CHIP_ANSWERS);
  none.text = FillIn(none.text, {"A"});
  Save(*ui::MessageBoxFor(none, owner), folder + "/no-chip" + suffix);
  Message differ = CatalogMessage(TextKey::MSG_READ_PASSES_DIFFER);
  differ.text = FillIn(differ.text, {"41", "8388608", "0x0001F400",
                                     std::string(CatalogText(TextKey::DIAGNOSIS_BAD_CONTACT))});
  Save(*ui::MessageBoxFor(differ, owner), folder + "/passes-differ" + suffix);
}

// A whole-flash image in the buffer whose descriptor claims a bigger flash than the chip: the
// Layout dialog, the Program, keeping... dialog, the list of changes it asks about, and the
// questions Load asks first. The buffer is given back afterwards.
void SaveLayoutAndKeeping(AppState& state, ui::MainWindow& window, const QString& folder,
                          const QString& suffix) {
  const std::uint32_t size = state.session.chip.chipSize;
  std::vector<std::uint8_t> shown(state.session.buffers.buffer.data(),
                                  state.session.buffers.buffer.data() + size);
  testing::DescriptorImage d;
  d.size = size;
  d.densities = {4};  // 8 MiB
  d.regions = {{0, 0x0, 0xFFF}, {3, 0x1000, 0x2FFF}, {2, 0x3000, 0xFFFF}, {1, 0x10000, size - 1}};
  std::vector<std::uint8_t> board = testing::BuildDescriptorImage(d);
  testing::PutGbeBank(board, 0x1000, {0x00, 0x1E, 0x06, 0x45, 0x3A, 0xB2}, true);
  std::copy(board.begin(), board.end(), state.session.buffers.buffer.data());
  ResetHexView(state, window);

  ui::LayoutDialogWidget layout(BufferLayoutTexts(state), &window);
  Save(layout, folder + "/layout" + suffix);
  state.edit.fileLength = size / 2;
  KeepDialog keep(state, window);
  ui::KeepDialogWidget keepWidget(keep, &window);
  keepWidget.ranges()->setText(QStringLiteral("gbe, 0x1F000+4K"));
  Save(keepWidget, folder + "/keep" + suffix);
  state.edit.fileLength.reset();

  KeepingPlan plan;
  plan.kept = {{{0x1000, 0x2FFF}, "gbe"}, {{0x1F000, 0x1FFFF}, "0x1F000+4K"}};
  plan.merge.changes = {{0x3000, 0xFFFF, 52'224, "me"}, {0x10000, 0x1EFFF, 61'440, "bios"}};
  plan.merged = board;
  Save(*ui::MessageBoxFor(KeepChangesQuestion(plan, board), &window),
       folder + "/keep-changes" + suffix);
  if (const auto checks = ImageChecksQuestion(board, size)) {
    Save(*ui::MessageBoxFor(*checks, &window), folder + "/image-checks" + suffix);
  }
  std::vector<std::uint8_t> vendor = board;
  testing::PutGbeBank(vendor, 0x1000, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, true);
  if (const auto gbe = GbeChangeQuestion(*GbeOf(board), vendor)) {
    Save(*ui::MessageBoxFor(*gbe, &window), folder + "/gbe-question" + suffix);
  }
  SaveMessage(&window, TextKey::MSG_ALREADY_ON_CHIP, folder + "/already-on-chip" + suffix);

  std::copy(shown.begin(), shown.end(), state.session.buffers.buffer.data());
  ResetHexView(state, window);
}

// Chips files of the gallery's own: the user's with two good chips and a bad one, the machine's
// with a chip of the same ID as the user's first and a bad one.
void WriteChipsFiles(const std::filesystem::path& configHome, const std::filesystem::path& etc) {
  std::filesystem::create_directories(configHome / "chipbench");
  std::filesystem::create_directories(etc);
  std::ofstream(configHome / "chipbench/chips.conf")
      << "; the chips of my bench\n[MYQ64]\nlike = W25Q64\njedec = EF4017\nsize = 8M\n\n"
         "[W25Q64JW]\nlike = W25Q64\njedec = EF6017\nsize = 8M\nvoltage = 1.8\n\n"
         "[BAD1]\nlike = NOPE\nsize = 8M\n";
  std::ofstream(etc / "chips.conf")
      << "[SYSQ64]\nlike = W25Q64\njedec = EF4017\nsize = 8M\n\n[SYSBAD]\nlike = W25Q64\n"
         "size = 100\n";
}

// The visible tooltip, if one is shown.
QWidget* ShownToolTip() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->inherits("QTipLabel") && widget->isVisible()) return widget;
  }
  return nullptr;
}

// The chips files in the window: start-up's message for the refused entries, Detect's end on
// an ID that the user's chip, the machine's and a built-in one answer, the chip list open with
// the marked chips and the chosen one's tooltip, and the Add this chip dialog with its question.
void SaveUserChips(AppState& state, ui::MainWindow& window, const QString& folder,
                   const QString& suffix) {
  Save(
      *ui::MessageBoxFor(RefusedChipsMessage(ReadUserChips(ChipsFilesInForce()).problems), &window),
      folder + "/chips-refused" + suffix);

  state.session.detectedJedec = {0xEF, 0x40, 0x17};
  state.detecting = true;
  state.opKind = OperationKind::OpDetectJedec;
  OnDetectDone(state, window, Done::DoneOk);
  Save(window, folder + "/also-matches" + suffix);

  QComboBox* chips = window.combo(ControlId::ChipCombo);
  chips->showPopup();
  QApplication::processEvents();
  QAbstractItemView* list = chips->view();
  const QRect entry = list->visualRect(list->currentIndex());
  QToolTip::showText(list->viewport()->mapToGlobal(entry.topRight() + QPoint(8, 0)),
                     chips->itemData(chips->currentIndex(), Qt::ToolTipRole).toString(), list);
  QApplication::processEvents();
  QPixmap picture = WithDialogOver(window, *list->window());
  if (QWidget* tip = ShownToolTip()) {
    QPainter painter(&picture);
    painter.drawPixmap(tip->mapToGlobal(QPoint(0, 0)) - window.mapToGlobal(QPoint(0, 0)),
                       tip->grab());
  }
  picture.save(folder + "/chip-list" + suffix);
  QToolTip::hideText();
  chips->hidePopup();

  Message offer = CatalogMessage(TextKey::MSG_ADD_CHIP_OFFER);
  offer.text = FillIn(offer.text, {"1F8917"});
  Save(*ui::MessageBoxFor(offer, &window), folder + "/add-chip-offer" + suffix);
  AddChipDialog add(state, window, 0x1F8917);
  ui::AddChipDialogWidget addWidget(add, &window);
  addWidget.nameField()->setText(QStringLiteral("AT25SF641"));
  Save(addWidget, folder + "/add-chip" + suffix);
  Message refused = CatalogMessage(TextKey::MSG_CHIP_REFUSED);
  refused.text += "\n\nW25Q64: " + FillIn(CatalogText(TextKey::CHIPS_ERR_NAME_TAKEN), {"W25Q64"});
  Save(*ui::MessageBoxFor(refused, &window), folder + "/add-chip-refused" + suffix);
}

void ForgetDifferences(AppState& state, ui::MainWindow& window) {
  state.edit.marks.reset();
  state.edit.selection.reset();
  ShowHexMarks(state, window);
  window.setStatus(StatusPart::Selection, {});
  window.setStatus(StatusPart::Message, {});
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: chipbench_gallery OUTPUT_FOLDER\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  std::string error;
  // Slow enough that a Read can be drawn half-way.
  d2xx::setBackend(emu::backendFromSetting(
      "devices=programmer,chip=24C512,supply=5,fill=pattern,rate=40000", error));

  QTemporaryDir stateHome;
  ::setenv("XDG_STATE_HOME", qPrintable(stateHome.path()), 1);
  KeepSomeReads(stateHome.path().toStdString());
  QTemporaryDir configHome;
  const std::filesystem::path config = configHome.path().toStdString();
  ::setenv("XDG_CONFIG_HOME", (config / "config").c_str(), 1);
  ::setenv(kSystemConfigVariable, (config / "etc").c_str(), 1);
  WriteChipsFiles(config / "config", config / "etc");

  AppState state;
  ui::MainWindow window(state);
  StartUp(state, window, 0x0409);
  ConnectProgrammer(state, window, "http://127.0.0.1:9/update.dat");
  window.fitToContents();
  window.combo(ControlId::FamilyCombo)->setCurrentIndex(16);
  const std::string_view text = "chipbench gallery: the quick brown fox jumps over the lazy dog. ";
  for (std::uint32_t a = 0; a < 4096; ++a) {
    state.session.buffers.buffer[a] = a < 1024 ? static_cast<std::uint8_t>(text[a % text.size()])
                                               : static_cast<std::uint8_t>(a * 37);
  }
  ResetHexView(state, window);
  ScrollHexView(state, window, ScrollRequest::ThumbPosition, 60);

  const struct {
    Language language;
    const char* name;
  } languages[] = {{Language::Polish, "pl"},
                   {Language::German, "de"},
                   {Language::English, "en"},
                   {Language::Croatian, "hr"}};
  for (const auto& [language, name] : languages) {
    SwitchLanguage(state, window, language);
    const QString suffix = QStringLiteral("-%1.png").arg(QLatin1String(name));
    ForgetDifferences(state, window);
    Save(window, folder + "/main" + suffix);
    ShowDifferences(state, window);
    Save(window, folder + "/differences" + suffix);
    ShowUnstableBytes(state, window);
    Save(window, folder + "/unstable" + suffix);
    ForgetDifferences(state, window);
    SaveSocketMessages(&window, folder, suffix);
    for (int popup : {0, 1, 2}) {
      QMenu* menu = window.menuBar()->actions().at(popup)->menu();
      menu->popup(window.mapToGlobal(QPoint(0, 0)));
      Save(*menu, folder + QStringLiteral("/menu%1").arg(popup) + suffix);
      menu->hide();
    }
    GoToDialog goTo(state, window);
    ui::GoToDialogWidget goToWidget(goTo, &window);
    Save(goToWidget, folder + "/goto" + suffix);
    FindDialog find(state, window);
    ui::FindDialogWidget findWidget(find, &window);
    Save(findWidget, folder + "/find" + suffix);
    RecentReadsDialog recent(state, window);
    ui::RecentReadsDialogWidget recentWidget(recent, &window);
    Save(recentWidget, folder + "/recent-reads" + suffix);
    SaveChecksums(state, window, folder, suffix);
    SaveLayoutAndKeeping(state, window, folder, suffix);
    ForgetDifferences(state, window);
    FillDialog fill(state, window);
    ui::FillDialogWidget fillWidget(fill, &window);
    Save(fillWidget, folder + "/fill" + suffix);
    ui::AboutDialogWidget about(AboutDialogTexts(), &window);
    Save(about, folder + "/about" + suffix);
    SaveMessage(&window, TextKey::MSG_VOLTAGE_CHIP_5V, folder + "/question" + suffix);
    SaveMessage(&window, TextKey::MSG_FILE_INVALID, folder + "/error" + suffix);
    SaveMessage(&window, TextKey::MSG_SAVE_CHANGES, folder + "/save-changes" + suffix);
    SaveCaretEdit(state, window, folder + "/edit-caret" + suffix);
    ForgetDifferences(state, window);
  }

  for (const auto& [language, name] : languages) {
    SwitchLanguage(state, window, language);
    SaveUserChips(state, window, folder, QStringLiteral("-%1.png").arg(QLatin1String(name)));
  }

  window.combo(ControlId::FamilyCombo)->setCurrentIndex(1);
  window.combo(ControlId::ChipCombo)->setCurrentIndex(10);  // 24C512, the emulated chip
  for (const auto& [language, name] : {languages[0], languages[2]}) {
    SwitchLanguage(state, window, language);
    SaveRead(window, folder, QStringLiteral("-%1.png").arg(QLatin1String(name)));
    SaveWaiting(state, window, folder + QStringLiteral("/waiting-%1.png").arg(QLatin1String(name)));
  }
  ShutDown(state, window);
  return 0;
}
