// SPDX-License-Identifier: GPL-3.0-or-later
// chipbench: the desktop program.
#include <QApplication>
#include <QFile>
#include <QStringList>

#include <cstdint>
#include <cstdlib>
#include <iostream>

#include "chipbench/buffer/chip_image.h"
#include "chipbench/build_settings.h"
#include "chipbench/settings/usb_settings.h"
#include "chipbench/shell/commands/file_commands.h"
#include "chipbench/shell/startup/programmer_search.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/texts/language.h"
#include "chipbench/texts/text_catalogue.h"
#include "chipbench/ui/main_window.h"
#include "emulator/environment.h"

int main(int argc, char* argv[]) {
  chipbench::KeepImagesOffTheHeap();
  d2xx::setUsbSettings(chipbench::UsbSettingsInForce());
  const bool emulated = emu::installBackendFromEnvironment();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("chipbench"));
  QApplication::setDesktopFileName(QStringLiteral("chipbench"));

  const std::string locale = chipbench::LocaleNameFromEnvironment(&std::getenv);
  const std::uint16_t language = chipbench::LanguageIdentifierFromLocale(locale);
  // Qt has taken its own options out; what is left is the program's name and the file to open.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 2) {
    std::cerr << chipbench::CatalogText(chipbench::TextKey::MSG_COMMAND_LINE_USAGE,
                                        chipbench::LanguageFromIdentifier(language))
              << '\n';
    return 2;
  }

  chipbench::AppState state;
  state.emulated = emulated;
  chipbench::ui::MainWindow window(state);
  chipbench::StartUp(state, window, language);
  window.fitToContents();
  window.show();
  chipbench::ShowStartUpMessages(state, window);
  if (arguments.size() == 2) {
    chipbench::OpenFileArgument(state, window, QFile::encodeName(arguments[1]).toStdString());
  }
  // Its messages reach the window through the event loop, once the window is on the screen.
  chipbench::StartProgrammerSearch(state, window, std::string(chipbench::kUpdateUrl));
  return QApplication::exec();
}
