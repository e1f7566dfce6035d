// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include "chipbench/shell/operations/operation_runner.h"
#include "chipbench/ui/progress_dialog_widget.h"
#include "emulator/config.h"
#include "tests/ui/window_fixture.h"

namespace chipbench {
namespace {

// Runs `poke` on every turn of the event loop while a modal window is up, from a timer, so
// that it sees what the user would see during a command that blocks the test.
class Watcher {
 public:
  explicit Watcher(std::function<void()> poke) : poke_(std::move(poke)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { poke_(); });
    timer_.start(5);
  }

 private:
  std::function<void()> poke_;
  QTimer timer_;
};

TEST(ProgressDialogWidget, NeitherEscapeNorACloseRequestEndsItWhileItsWorkerRuns) {
  // A modelled link slow enough that the read is still running when the dialog is poked.
  testsupport::Window w(testsupport::kEnglishIdentifier,
                        "devices=programmer,chip=24C02,supply=5,fill=pattern,rate=2000");
  w.choose("24C02");
  int pokedWhileRunning = 0;
  bool closedEarly = false;
  int barMaximum = 0;
  Watcher watcher([&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box->accept();  // the result message: the read has ended
      return;
    }
    ui::ProgressDialogWidget* dialog = w.window->progressDialog();
    if (dialog == nullptr || !dialog->isVisible()) return;
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    ++pokedWhileRunning;
    if (!dialog->isVisible()) closedEarly = true;
    barMaximum = dialog->bar()->maximum();
  });
  w.window->action(CommandId::Read)->trigger();
  EXPECT_GT(pokedWhileRunning, 0);
  EXPECT_FALSE(closedEarly);
  EXPECT_GT(barMaximum, 1);
  EXPECT_EQ(w.state.opKind, OperationKind::OpNone);
  EXPECT_EQ(w.window->progressDialog(), nullptr);
  EXPECT_EQ(w.state.session.buffers.buffer[0], emu::fillByte(emu::Fill::Pattern, 0));
}

}  // namespace
}  // namespace chipbench
