// SPDX-License-Identifier: GPL-3.0-or-later
// window_probe bare|chipbench|chipbench-reads: one fresh process that builds a main window on
// the screen Qt is given, prints one line per step ("<step> <VmRSS KiB> <ms since main>") and
// exits; window_processes_bench spawns it.
//   bare             a plain Qt main window with menu, tool and status bars: the yardstick
//   chipbench        the window as chipbench's main builds it, its programmer search started
//   chipbench-reads  the same, then W25Q128 chosen ("selected"), one Read ("read") and three
//                    more ("reads4"); it needs MORVA_EMULATOR with that chip
// The step "shown" is printed once the window's first events have been handled.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "chipbench/buffer/chip_image.h"
#include "chipbench/catalogue/catalogue.h"
#include "chipbench/settings/usb_settings.h"
#include "chipbench/shell/startup/programmer_search.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/texts/language.h"
#include "chipbench/ui/main_window.h"
#include "emulator/environment.h"

namespace {

QElapsedTimer sinceMain;

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

void Report(const char* step) {
  std::printf("%s %ld %lld\n", step, ResidentKiB(), static_cast<long long>(sinceMain.elapsed()));
  std::fflush(stdout);
}

// Once the events the window's showing queued have been handled: then `next`.
template <typename Next>
void WhenShown(Next next) {
  QTimer::singleShot(0, [next] {
    Report("shown");
    next();
  });
}

int Bare() {
  QMainWindow window;
  const QStyle* style = QApplication::style();
  for (const char* title : {"&File", "&Edit", "&Chip", "&Help"}) {
    QMenu* menu = window.menuBar()->addMenu(QString::fromLatin1(title));
    for (const char* item : {"One", "Two", "Three", "Four"}) menu->addAction(item);
  }
  QToolBar* tools = window.addToolBar(QStringLiteral("Tools"));
  for (const auto icon : {QStyle::SP_DialogOpenButton, QStyle::SP_DialogSaveButton,
                          QStyle::SP_BrowserReload, QStyle::SP_ArrowDown, QStyle::SP_ArrowUp,
                          QStyle::SP_TrashIcon, QStyle::SP_MessageBoxInformation}) {
    tools->addAction(style->standardIcon(icon), QStringLiteral("Action"));
  }
  window.setCentralWidget(new QLabel(QStringLiteral("Ready")));
  window.statusBar()->showMessage(QStringLiteral("Ready"));
  window.show();
  WhenShown([] { QApplication::quit(); });
  return QApplication::exec();
}

// Answers every message box (the result of a Read, a search's message) as it opens.
void AnswerMessageBoxes() {
  auto* timer = new QTimer(QApplication::instance());
  QObject::connect(timer, &QTimer::timeout, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
  timer->start(5);
}

void SelectW25Q128(chipbench::ui::MainWindow& window) {
  const int family = chipbench::kFamilyCount - 1;  // the W25 flash
  const auto chips = chipbench::familyChips(family);
  for (std::size_t i = 0; i < chips.size(); ++i) {
    if (chips[i].name != "W25Q128") continue;
    window.combo(chipbench::ControlId::FamilyCombo)->setCurrentIndex(family);
    window.combo(chipbench::ControlId::ChipCombo)->setCurrentIndex(static_cast<int>(i));
  }
}

void Reads(chipbench::AppState& state, chipbench::ui::MainWindow& window) {
  AnswerMessageBoxes();
  while (state.searching) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  SelectW25Q128(window);
  QApplication::processEvents();
  Report("selected");
  for (int read = 1; read <= 4; ++read) {
    window.action(chipbench::CommandId::Read)->trigger();
    QApplication::processEvents();
    if (read == 1) Report("read");
  }
  Report("reads4");
}

// As chipbench's main, but the update check asks a port where nothing listens.
int Chipbench(bool emulated, bool reads) {
  chipbench::KeepImagesOffTheHeap();
  QApplication::setApplicationName(QStringLiteral("chipbench"));
  QApplication::setDesktopFileName(QStringLiteral("chipbench"));
  const std::string locale = chipbench::LocaleNameFromEnvironment(&std::getenv);
  const std::uint16_t language = chipbench::LanguageIdentifierFromLocale(locale);
  chipbench::AppState state;
  state.emulated = emulated;
  chipbench::ui::MainWindow window(state);
  chipbench::StartUp(state, window, language);
  // A probe writes nothing into the home folder.
  state.edit.keepReads = false;
  window.fitToContents();
  window.show();
  chipbench::StartProgrammerSearch(state, window, "http://127.0.0.1:9/update.dat");
  WhenShown([&] {
    if (reads) Reads(state, window);
    QApplication::quit();
  });
  return QApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
  sinceMain.start();
  const std::string mode = argc == 2 ? argv[1] : "";
  if (mode != "bare" && mode != "chipbench" && mode != "chipbench-reads") {
    std::fputs("usage: window_probe bare|chipbench|chipbench-reads\n", stderr);
    return 2;
  }
  if (mode == "bare") {
    QApplication application(argc, argv);
    return Bare();
  }
  d2xx::setUsbSettings(chipbench::UsbSettingsInForce());
  const bool emulated = emu::installBackendFromEnvironment();
  QApplication application(argc, argv);
  return Chipbench(emulated, mode == "chipbench-reads");
}
