// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the offscreen screen: start-up until it is shown (no device attached, so
// discovery's message is part of it) with the resident memory after it, and one scroll step of
// the real widgets on the smallest chip (one row), a chip of 32 rows and the largest chip.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>

#include <fstream>
#include <memory>
#include <string>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/ui/main_window.h"
#include "emulator/environment.h"

namespace chipbench {
namespace {

const std::string kNoUpdateServer = "http://127.0.0.1:9/update.dat";

void Emulate(const char* setting) {
  std::string error;
  d2xx::setBackend(emu::backendFromSetting(setting, error));
}

// VmRSS of this process in KiB.
double ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6));
  }
  return 0;
}

// Answers discovery's message box as soon as it is open.
void AnswerTheNextMessageBox() {
  QTimer::singleShot(0, [] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
  });
}

void StartUpUntilShown(benchmark::State& bench) {
  Emulate("devices=none");
  double resident = 0;
  for (auto _ : bench) {
    AppState state;
    ui::MainWindow window(state);
    StartUp(state, window, 0x0409);
    window.fitToContents();
    window.show();
    AnswerTheNextMessageBox();
    ConnectProgrammer(state, window, kNoUpdateServer);
    QApplication::processEvents();
    bench.PauseTiming();
    resident = ResidentKiB();
    bench.ResumeTiming();
  }
  bench.counters["resident MiB after start-up"] = resident / 1024;
}
BENCHMARK(StartUpUntilShown)->Unit(benchmark::kMillisecond);

void WidgetScrollStep(benchmark::State& bench) {
  Emulate("devices=programmer");
  AppState state;
  ui::MainWindow window(state);
  StartUp(state, window, 0x0409);
  ConnectProgrammer(state, window, kNoUpdateServer);
  window.fitToContents();
  window.show();
  const auto size = static_cast<std::uint32_t>(bench.range(0));
  for (int family = 1; family < kFamilyCount && state.session.chip.chipSize != size; ++family) {
    const auto chips = familyChips(family);
    for (std::size_t i = 0; i < chips.size(); ++i) {
      if (chips[i].size != size) continue;
      window.combo(ControlId::FamilyCombo)->setCurrentIndex(family);
      window.combo(ControlId::ChipCombo)->setCurrentIndex(static_cast<int>(i));
      break;
    }
  }
  bool top = true;
  for (auto _ : bench) {
    // Between the two ends, so that every step shows other bytes on every chip with two views.
    top = !top;
    ScrollHexView(state, window, top ? ScrollRequest::Top : ScrollRequest::Bottom);
    QApplication::processEvents();  // the repaint belongs to the step
  }
  ShutDown(state, window);
}
BENCHMARK(WidgetScrollStep)
    ->Arg(16)
    ->Arg(512)
    ->Arg(16 * 1024 * 1024)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace chipbench
