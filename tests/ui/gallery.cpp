// Draws the main window and each dialog in every language into PNG files, for a person to look
// at (scripts/screenshots). Not a test: it checks nothing.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QScrollBar>
#include <QTimer>

#include <cstdio>
#include <string>

#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/commands/fill_dialog.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/port/catalog_message.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/shell/window/window_texts.h"
#include "chipbench/texts/current_language.h"
#include "chipbench/ui/about_dialog_widget.h"
#include "chipbench/ui/fill_dialog_widget.h"
#include "chipbench/ui/main_window.h"
#include "chipbench/ui/message_box_widget.h"
#include "chipbench/ui/progress_dialog_widget.h"
#include "emulator/environment.h"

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
void SaveRead(ui::MainWindow& window, const QString& folder) {
  QTimer poll;
  bool progressSaved = false;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      WithDialogOver(window, *box).save(folder + "/read-done.png");
      box->accept();
      return;
    }
    ui::ProgressDialogWidget* progress = window.progressDialog();
    if (progressSaved || progress == nullptr ||
        progress->bar()->value() < progress->bar()->maximum() / 2) {
      return;
    }
    WithDialogOver(window, *progress).save(folder + "/read-progress.png");
    progressSaved = true;
  });
  poll.start(20);
  window.action(CommandId::Read)->trigger();
  Save(window, folder + "/read-after.png");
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

  AppState state;
  ui::MainWindow window(state);
  if (!StartUp(state, window, 0x0409)) return 1;
  ConnectProgrammer(state, window, "http://127.0.0.1:9/update.dat");
  window.fitToContents();
  window.combo(ControlId::FamilyCombo)->setCurrentIndex(16);
  const std::string_view text = "chipbench gallery: the quick brown fox jumps over the lazy dog. ";
  for (std::uint32_t a = 0; a < 4096; ++a) {
    state.buffers.buffer[a] = a < 1024 ? static_cast<std::uint8_t>(text[a % text.size()])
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
    SwitchLanguage(window, language);
    const QString suffix = QStringLiteral("-%1.png").arg(QLatin1String(name));
    Save(window, folder + "/main" + suffix);
    FillDialog fill(state, window);
    ui::FillDialogWidget fillWidget(fill, &window);
    Save(fillWidget, folder + "/fill" + suffix);
    ui::AboutDialogWidget about(AboutDialogTexts(), &window);
    Save(about, folder + "/about" + suffix);
    SaveMessage(&window, TextKey::MSG_VOLTAGE_CHIP_5V, folder + "/question" + suffix);
    SaveMessage(&window, TextKey::MSG_FILE_INVALID, folder + "/error" + suffix);
  }

  SwitchLanguage(window, Language::English);
  window.combo(ControlId::FamilyCombo)->setCurrentIndex(1);
  window.combo(ControlId::ChipCombo)->setCurrentIndex(10);  // 24C512, the emulated chip
  SaveRead(window, folder);
  ShutDown(state, window);
  return 0;
}
