// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "chipbench/buffer/checksums.h"
#include "chipbench/buffer/read_archive.h"
#include "chipbench/ui/about_dialog_widget.h"
#include "chipbench/ui/add_chip_dialog_widget.h"
#include "chipbench/ui/checksums_dialog_widget.h"
#include "chipbench/ui/fill_dialog_widget.h"
#include "chipbench/ui/find_dialog_widget.h"
#include "chipbench/ui/goto_dialog_widget.h"
#include "chipbench/ui/recent_reads_dialog_widget.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/environment_map.h"
#include "tests/support/scratch_folder.h"

namespace chipbench {
namespace {

// Drives the dialog widgets with simulated keys and clicks and checks what reaches the shell
// behind them: the chip image, the selection, messages, the clipboard and files. Most tests follow
// one pattern: build a shell, choose a chip, construct the dialog's logic on the shell's state and
// user interface, then the widget on that logic, and show it. The order of declaration matters,
// since locals are destroyed in reverse and each object refers to the one before it. Tests that
// touch files put the user's folders under a scratch folder.
TEST(FillDialogWidget, FieldsTakeHexDigitsOnlyAndEscapeDoesNothing) {
  testsupport::Shell shell;
  shell.choose("24C02");
  FillDialog dialog(shell.state, shell.ui);
  ui::FillDialogWidget widget(dialog, nullptr);
  widget.show();
  EXPECT_FALSE(widget.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  EXPECT_EQ(widget.endField()->text(), "000000FF");

  widget.startField()->clear();
  QTest::keyClicks(widget.startField(), "g 1a.X");
  EXPECT_EQ(widget.startField()->text(), "1A.");
  widget.valueField()->clear();
  QTest::keyClicks(widget.valueField(), "5c7");
  EXPECT_EQ(widget.valueField()->text(), "5C");

  QTest::keyClick(&widget, Qt::Key_Escape);
  EXPECT_TRUE(widget.isVisible());

  widget.startField()->setText("10");
  widget.endField()->setText("11");
  QTest::mouseClick(widget.okButton(), Qt::LeftButton);
  EXPECT_FALSE(widget.isVisible());
  EXPECT_EQ(shell.image()[0x10], 0x5C);
  EXPECT_EQ(shell.image()[0x11], 0x5C);
  EXPECT_EQ(shell.image()[0x12], 0xFF);
}

// Both other ways out are covered: Escape is ignored and the window has no close button.
TEST(AboutDialogWidget, OnlyItsButtonClosesIt) {
  ui::AboutDialogWidget widget({"About", "text", "notice", "OK"}, nullptr);
  widget.show();
  QTest::keyClick(&widget, Qt::Key_Escape);
  EXPECT_TRUE(widget.isVisible());
  EXPECT_FALSE(widget.windowFlags().testFlag(Qt::WindowCloseButtonHint));
  QPushButton* ok = widget.findChild<QPushButton*>();
  ASSERT_NE(ok, nullptr);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_FALSE(widget.isVisible());
}

TEST(GoToDialogWidget, StaysOpenOnAnAddressPastTheChipAndClosesOnOne) {
  testsupport::Shell shell;
  shell.choose("24C02");
  // The logic object decides whether an address is accepted; the widget supplies the field and
  // closes on success.
  GoToDialog dialog(shell.state, shell.ui);
  ui::GoToDialogWidget widget(dialog, nullptr);
  widget.show();
  widget.addressField()->clear();
  QTest::keyClicks(widget.addressField(), "g1x00");
  // The filter drops g and x, leaving 100. That is 256, one past the chip's last address FF, so OK
  // must refuse it.
  EXPECT_EQ(widget.addressField()->text(), "100");
  QTest::mouseClick(widget.okButton(), Qt::LeftButton);
  EXPECT_TRUE(widget.isVisible());
  EXPECT_EQ(shell.ui.messages.size(), 1U);

  // The last valid address, the other side of the same limit.
  widget.addressField()->setText("FF");
  QTest::mouseClick(widget.okButton(), Qt::LeftButton);
  EXPECT_FALSE(widget.isVisible());
  // ASSERT, because the next line dereferences the selection.
  ASSERT_TRUE(shell.state.edit.selection);
  EXPECT_EQ(shell.state.edit.selection->caret, 0xFFU);
}

TEST(FindDialogWidget, MatchCaseOnlyForTextAndOpenUntilFound) {
  testsupport::Shell shell;
  shell.choose("24C02");
  // Five bytes, without the terminating zero. With xx at 0x30 and 0x31, the match ABC lies at 0x32
  // to 0x34, so a search that reported the start of the whole string would fail.
  std::memcpy(shell.image() + 0x30, "xxABC", 5);
  FindDialog dialog(shell.state, shell.ui);
  ui::FindDialogWidget widget(dialog, nullptr);
  widget.show();
  // Hex bytes have no case, so the box is disabled in this mode.
  widget.hexOption()->setChecked(true);
  EXPECT_FALSE(widget.matchCaseBox()->isEnabled());
  widget.textOption()->setChecked(true);
  EXPECT_TRUE(widget.matchCaseBox()->isEnabled());

  // The image holds the word in capitals only, so this search fails with case matched and succeeds
  // without it.
  widget.patternField()->setText("abc");
  widget.matchCaseBox()->setChecked(true);
  QTest::mouseClick(widget.findButton(), Qt::LeftButton);
  EXPECT_TRUE(widget.isVisible()) << "not found in case";
  EXPECT_EQ(shell.ui.messages.size(), 1U);

  widget.matchCaseBox()->setChecked(false);
  QTest::mouseClick(widget.findButton(), Qt::LeftButton);
  EXPECT_FALSE(widget.isVisible());
  ASSERT_TRUE(shell.state.edit.selection);
  EXPECT_EQ(shell.state.edit.selection->first(), 0x32U);
  EXPECT_EQ(shell.state.edit.selection->last(), 0x34U);
}

// The dialogs of the Edit menu and Recent reads close on Escape, as Cancel; Fill and About do not.
TEST(NewDialogs, EscapeClosesThemAsCancel) {
  testsupport::Shell shell;
  shell.choose("24C02");
  GoToDialog goTo(shell.state, shell.ui);
  ui::GoToDialogWidget goToWidget(goTo, nullptr);
  FindDialog find(shell.state, shell.ui);
  ui::FindDialogWidget findWidget(find, nullptr);
  RecentReadsDialog recent(shell.state, shell.ui);
  ui::RecentReadsDialogWidget recentWidget(recent, nullptr);
  // Each dialog with a widget inside it that receives the key. Sending Escape to the field shows
  // that the field lets it through to the dialog.
  const std::pair<QDialog*, QWidget*> cases[] = {{&goToWidget, goToWidget.addressField()},
                                                 {&findWidget, findWidget.patternField()},
                                                 {&recentWidget, recentWidget.table()}};
  for (const auto& [dialog, field] : cases) {
    // Names the dialog in a failure, as the loop runs the same checks for three.
    SCOPED_TRACE(dialog->metaObject()->className());
    dialog->show();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
  }
  // None of the three dialogs may have left a selection behind.
  EXPECT_FALSE(shell.state.edit.selection) << "Escape acted";
}

// The fields go to the shell as shown: the chip chosen to be like, the size typed, the 1.8 V
// button; a refused chip keeps the dialog open.
TEST(AddChipDialogWidget, HandsItsFieldsToTheShell) {
  // Declared before the shell, so the folder is removed only after the shell is gone.
  testsupport::ScratchFolder home;
  testsupport::Shell shell("devices=none",
                           testsupport::EnvironmentOf(testsupport::FoldersUnder(home.path())));
  // From this ID the widget fills in the chip to be like and the voltage before anything is typed;
  // the ID itself ends up in the file as the jedec line.
  AddChipDialog dialog(shell.state, shell.ui, 0xEF6018);
  ui::AddChipDialogWidget widget(dialog, nullptr);
  widget.show();
  EXPECT_EQ(widget.likeField()->currentText(), "W25Q128");
  EXPECT_TRUE(widget.lowVoltageButton()->isChecked());  // a W25Q..JW ID

  QTest::mouseClick(widget.okButton(), Qt::LeftButton);  // no name
  EXPECT_TRUE(widget.isVisible());
  ASSERT_EQ(shell.ui.messages.size(), 1U);
  EXPECT_EQ(shell.ui.messages[0].key, TextKey::MSG_CHIP_REFUSED);

  QTest::keyClicks(widget.nameField(), "W25Q128JW");
  // Differs from the suggested W25Q128, so the file shows that the user's choice is used and not
  // the suggestion.
  widget.likeField()->setCurrentIndex(widget.likeField()->findText("W25Q64"));
  widget.sizeField()->setText("16M");
  QTest::mouseClick(widget.okButton(), Qt::LeftButton);
  EXPECT_FALSE(widget.isVisible());
  // FoldersUnder sets XDG_CONFIG_HOME to the config folder under home, which is why the file is
  // expected there.
  std::ifstream written(home.path() / "config/chipbench/chips.conf");
  // Reads the whole file. One that was never written reads as an empty string and fails the
  // comparison. Voltage and ID were not typed: they come from what the ID filled in.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}),
            "[W25Q128JW]\nlike = W25Q64\njedec = EF6018\nsize = 16M\nvoltage = 1.8\n");
}

// Kept copies in a folder of the test's own, newest first; the one double-clicked opens.
TEST(RecentReadsDialogWidget, ListsTheCopiesNewestFirstAndOpensTheOneChosen) {
  testsupport::ScratchFolder home;
  testsupport::Shell shell("devices=none",
                           testsupport::EnvironmentOf(testsupport::FoldersUnder(home.path())));
  shell.choose("24C02");
  {
    // First the empty state, in a block of its own so that this dialog is gone before any copy is
    // kept.
    RecentReadsDialog dialog(shell.state, shell.ui);
    ui::RecentReadsDialogWidget widget(dialog, nullptr);
    widget.show();
    EXPECT_TRUE(widget.emptyLabel()->isVisible());
    EXPECT_FALSE(widget.table()->isVisible());
    EXPECT_FALSE(widget.openButton()->isEnabled());
  }

  // Makes a clock that stands still at the given second, so the order of the copies does not
  // depend on how fast the test runs.
  const auto at = [](int seconds) {
    return
        [seconds] { return std::chrono::system_clock::time_point(std::chrono::seconds(seconds)); };
  };
  // 256 bytes fill a 24C02. Each copy repeats its own value, so one byte of the image later tells
  // which copy was opened.
  const std::vector<std::uint8_t> older(256, 0x11);
  const std::vector<std::uint8_t> newer(256, 0x22);
  // Must match the state folder handed to the shell above; otherwise the dialog would look
  // elsewhere and list nothing.
  const std::filesystem::path folder = KeptReadsFolder(home.path() / "state");
  // The older copy is kept first, so a list in order of keeping would show the rows the wrong way
  // round.
  ASSERT_TRUE(ReadArchive(folder, at(1'700'000'000)).keep("24C02 (5V)", older, {}).kept);
  // The last argument shows up in the column on checking: {2, 0} reads as two identical reads, the
  // empty one above as read once.
  ASSERT_TRUE(ReadArchive(folder, at(1'700'000'100)).keep("24C02", newer, {2, 0}).kept);

  RecentReadsDialog dialog(shell.state, shell.ui);
  ui::RecentReadsDialogWidget widget(dialog, nullptr);
  widget.show();
  EXPECT_FALSE(widget.emptyLabel()->isVisible());
  // ASSERT, because the lines below use the items of both rows.
  ASSERT_EQ(widget.table()->rowCount(), 2);
  // Compared as text, so this relies on the time being written in a form that sorts in time order.
  EXPECT_GT(widget.table()->item(0, 0)->text(), widget.table()->item(1, 0)->text());
  EXPECT_EQ(widget.table()->item(0, 2)->text(), "256 B");
  EXPECT_EQ(widget.table()->item(1, 1)->text(), "24C02 (5V)");
  // The digest's first digits, all of them in the tooltip, and how the read was checked.
  const QString digest = QString::fromStdString(*Sha256Hex(newer));
  EXPECT_EQ(widget.table()->item(0, 4)->toolTip(), digest);
  // The cell holds 16 of the digest's 64 digits and an ellipsis.
  EXPECT_EQ(widget.table()->item(0, 4)->text(), digest.left(16) + QChar(0x2026));
  EXPECT_EQ(widget.table()->item(0, 5)->text(), "Yes (2 reads, identical)");
  EXPECT_EQ(widget.table()->item(1, 5)->text(), "No (read once)");
  // Enabled before any row has been clicked.
  EXPECT_TRUE(widget.openButton()->isEnabled());

  // Cells are not widgets: mouse events go to the table's viewport, in whose coordinates
  // visualItemRect answers. Row 1 is the older copy, so opening the first row by default would not
  // pass.
  const QPoint second = widget.table()->visualItemRect(widget.table()->item(1, 1)).center();
  QTest::mouseClick(widget.table()->viewport(), Qt::LeftButton, {}, second);
  QTest::mouseDClick(widget.table()->viewport(), Qt::LeftButton, {}, second);
  EXPECT_FALSE(widget.isVisible());
  // The older copy's value: the row clicked is the one that was loaded.
  EXPECT_EQ(shell.image()[0], 0x11);
}

// The rows show a placeholder until the worker's end is handed over, then the values, each
// copied by its own button.
TEST(ChecksumsDialogWidget, ShowsAPlaceholderThenTheValuesAndCopiesThem) {
  testsupport::Shell shell;
  shell.choose("24C02");
  // The values expected below hold for exactly these 256 bytes.
  std::fill_n(shell.image(), 256, 0xFF);
  ChecksumsDialog dialog(shell.state, shell.ui);
  ui::ChecksumsDialogWidget widget(dialog, nullptr);
  widget.show();
  // Not a race with a quick worker: its end reaches the dialog only while pumpUntil runs, so the
  // placeholder is still there.
  EXPECT_EQ(widget.value(4)->text(), QString("computing") + QChar(0x2026));
  EXPECT_FALSE(widget.copyButton(4)->isEnabled());
  ASSERT_TRUE(shell.ui.pumpUntil([&dialog] { return dialog.computed(); }));
  EXPECT_EQ(widget.value(0)->text(), "0x1AC7");
  EXPECT_EQ(widget.value(4)->text(),
            "3d6876a0146de8576eb2395a858de1213d1b92c65b779df3a331cfd5a4584546");
  // Two rows are copied in turn, so a button wired to the wrong row, or a clipboard left as it
  // was, would show.
  QTest::mouseClick(widget.copyButton(1), Qt::LeftButton);
  EXPECT_EQ(shell.ui.clipboard, "fea8a821");
  QTest::mouseClick(widget.copyButton(4), Qt::LeftButton);
  EXPECT_EQ(shell.ui.clipboard, widget.value(4)->text().toStdString());
  QTest::mouseClick(widget.closeButton(), Qt::LeftButton);
  EXPECT_FALSE(widget.isVisible());
}

// Escape while the worker runs closes the dialog once the worker has stopped and said so.
TEST(ChecksumsDialogWidget, ACloseWaitsForTheWorkerToStop) {
  testsupport::Shell shell;
  // A far larger chip than the 24C02, which gives the worker something to be stopped in.
  shell.choose("W25Q128");
  ChecksumsDialog dialog(shell.state, shell.ui);
  ui::ChecksumsDialogWidget widget(dialog, nullptr);
  widget.show();
  QTest::keyClick(&widget, Qt::Key_Escape);
  // Escape has only asked the worker to stop; the widget closes when pumping hands over the
  // worker's end.
  EXPECT_TRUE(widget.isVisible());
  ASSERT_TRUE(shell.ui.pumpUntil([&widget] { return !widget.isVisible(); }));
  // The delayed close still counts as Cancel.
  EXPECT_EQ(widget.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace chipbench
