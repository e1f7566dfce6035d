// chipbench: the desktop program.
#include <QApplication>

#include <cstdlib>

#include "chipbench/build_settings.h"
#include "chipbench/shell/startup/programmer_search.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/texts/language.h"
#include "chipbench/ui/main_window.h"
#include "emulator/environment.h"

int main(int argc, char* argv[]) {
  const bool emulated = emu::installBackendFromEnvironment();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("chipbench"));
  QApplication::setDesktopFileName(QStringLiteral("chipbench"));

  chipbench::AppState state;
  state.emulated = emulated;
  chipbench::ui::MainWindow window(state);
  const std::string locale = chipbench::LocaleNameFromEnvironment(&std::getenv);
  if (!chipbench::StartUp(state, window, chipbench::LanguageIdentifierFromLocale(locale))) {
    return 1;
  }
  window.fitToContents();
  window.show();
  // Its messages reach the window through the event loop, once the window is on the screen.
  chipbench::StartProgrammerSearch(state, window, std::string(chipbench::kUpdateUrl));
  return QApplication::exec();
}
