// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <functional>

#include "chipbench/shell/window/window_texts.h"
#include "chipbench/ui/hex_view_widget.h"
#include "tests/ui/window_fixture.h"

namespace chipbench {
namespace {

using testsupport::Window;

// Drives a started main window with simulated clicks, keys, menu actions and combo box changes,
// then checks the widgets and the application state behind them. Each test builds its own Window,
// and those that work on chip data call choose() first, since buffers, grid rows and scroll range
// follow the chosen chip. CellCentre turns a model row and column into viewport coordinates, which
// is why the clicks go to the viewport and not to the view itself.
QPoint CellCentre(ui::HexViewWidget* view, int row, int column) {
  return view->visualRect(view->model()->index(row, column)).center();
}

// A double click as the mouse makes it: press and release, then the second press.
void DoubleClick(ui::HexViewWidget* view, int row, int column) {
  // The cell must be scrolled into view, because a point outside the viewport would not hit it.
  const QPoint at = CellCentre(view, row, column);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
}

TEST(MainWindow, AToolbarClickIsItsMenuCommand) {
  Window w;
  w.choose("24C02");
  w.state.session.buffers.buffer[0] = 0x12;
  w.state.session.buffers.buffer[1] = 0x34;
  // Qt returns null here when the action is not on the toolbar, so the assertion below also proves
  // the button exists.
  QWidget* swapButton = w.window->toolBar()->widgetForAction(w.window->action(CommandId::Swap));
  ASSERT_NE(swapButton, nullptr);
  QTest::mouseClick(swapButton, Qt::LeftButton);
  EXPECT_EQ(w.state.session.buffers.buffer[0], 0x34);
  // A second swap undoes the first: 0x12 0x34 became 0x34 0x12, and now 0x12 is back at offset 0.
  w.window->action(CommandId::Swap)->trigger();  // the menu item
  EXPECT_EQ(w.state.session.buffers.buffer[0], 0x12);

  // Without a chip the button is disabled and sends nothing.
  w.window->combo(ControlId::FamilyCombo)->setCurrentIndex(0);
  QTest::mouseClick(swapButton, Qt::LeftButton);
  EXPECT_EQ(w.state.session.buffers.buffer[0], 0x12);
}

TEST(MainWindow, CellEditorOpensOnAByteCellAndCommitsOnEnterAndFocusLoss) {
  Window w;
  w.choose("24C02");
  ui::HexViewWidget* view = w.window->hexView();
  // Column 0 holds the row address and columns 1 to 16 the bytes, so 0 and 17 lie just outside the
  // editable range.
  for (int column : {0, 17}) {
    DoubleClick(view, 1, column);
    EXPECT_EQ(view->editor(), nullptr) << column;
  }

  DoubleClick(view, 1, 3);
  ASSERT_NE(view->editor(), nullptr);
  EXPECT_EQ(view->editor()->text(), "FF");
  QTest::keyClicks(view->editor(), "g7");  // the filter drops the g
  QTest::keyClick(view->editor(), Qt::Key_Return);
  EXPECT_EQ(view->editor(), nullptr);
  // The offset is row * 16 + column - 1, here 16 + 2 = 0x12. The lone digit 7 replaced the FF the
  // editor opened with and is stored as 0x07.
  EXPECT_EQ(w.state.session.buffers.buffer[0x12], 0x07);
  EXPECT_EQ(view->item(1, 3)->text(), "07");

  DoubleClick(view, 2, 16);
  ASSERT_NE(view->editor(), nullptr);
  QTest::keyClicks(view->editor(), "a");
  // Moving the focus away commits like Enter does; the cell is the last of its row, at 2 * 16 + 15
  // = 0x2F.
  w.window->combo(ControlId::FamilyCombo)->setFocus();
  EXPECT_EQ(view->editor(), nullptr);
  EXPECT_EQ(w.state.session.buffers.buffer[0x2F], 0x0A);

  DoubleClick(view, 0, 1);
  ASSERT_NE(view->editor(), nullptr);
  QTest::keyClicks(view->editor(), "5");
  QTest::keyClick(view->editor(), Qt::Key_Escape);
  EXPECT_EQ(view->editor(), nullptr);
  // Escape throws the typed 5 away, so the byte keeps its FF and the state no longer counts as
  // editing.
  EXPECT_EQ(w.state.session.buffers.buffer[0], 0xFF);
  EXPECT_FALSE(w.state.view.editing);
}

TEST(MainWindow, EscapeDoesNotCloseIt) {
  Window w;
  // Qt passes a key that a child does not accept on to its parent, so Escape is tried both on the
  // window and from inside the grid.
  QTest::keyClick(w.window.get(), Qt::Key_Escape);
  QTest::keyClick(w.window->hexView(), Qt::Key_Escape);
  EXPECT_TRUE(w.window->isVisible());
}

// Exit and the close box ask "Save changes?" while an edit is unsaved; Cancel keeps the window.
TEST(MainWindow, ExitAndTheCloseBoxAskBeforeUnsavedChangesGo) {
  Window w;
  w.choose("24C02");
  ui::HexViewWidget* view = w.window->hexView();
  DoubleClick(view, 0, 1);
  ASSERT_NE(view->editor(), nullptr);
  QTest::keyClicks(view->editor(), "5A");
  QTest::keyClick(view->editor(), Qt::Key_Return);

  // The order matters: Cancel leaves the window open with its edit still unsaved, which the second
  // case needs, while Discard shuts the program down.
  const struct {
    const char* name;
    std::function<void()> close;
    QMessageBox::StandardButton answer;
    bool closed;
  } cases[] = {
      {"exit, cancel", [&] { w.window->action(CommandId::Exit)->trigger(); }, QMessageBox::Cancel,
       false},
      {"close box, discard", [&] { w.window->close(); }, QMessageBox::Discard, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString asked;
    // The question box blocks close() in its own event loop, so the answer is queued beforehand
    // and runs inside that loop. Queued after close(), it would never get to click.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      // This leaves the lambda only; without a box, asked stays empty and the check after close()
      // fails as well.
      ASSERT_NE(box, nullptr);
      asked = box->text();
      EXPECT_EQ(box->button(QMessageBox::Discard)->text(), "Discard");
      box->button(c.answer)->click();
    });
    c.close();
    EXPECT_TRUE(asked.endsWith("Save changes?")) << asked.toStdString();
    EXPECT_EQ(w.window->isVisible(), !c.closed);
    EXPECT_EQ(w.state.shutDown, c.closed);
  }
}

TEST(MainWindow, ScrollBarAndKeysMoveTheViewThroughTheShell) {
  Window w;
  w.choose("24C512");
  QScrollBar* bar = w.window->scrollBar();
  // 65536 bytes make 4096 rows of 16; with 19 rows on screen the last top row is 4096 - 19 = 4077.
  EXPECT_EQ(bar->maximum(), 4077);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(w.state.view.topRow, 19U);
  // One page is 19 rows, and 19 * 16 = 304 = 0x130.
  EXPECT_EQ(w.window->hexView()->item(0, 0)->text(), "00000130");
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  // The last top row starts at 4077 * 16 = 65232 = 0xFED0.
  EXPECT_EQ(w.window->hexView()->item(0, 0)->text(), "0000FED0");
  QTest::keyClick(w.window->hexView(), Qt::Key_Home, Qt::ControlModifier);
  EXPECT_EQ(bar->value(), 0);
  EXPECT_EQ(w.window->hexView()->item(0, 0)->text(), "00000000");
}

TEST(MainWindow, ShowsNineteenRowsAndEveryTextWholeInEveryLanguage) {
  Window w;
  w.choose("24C512");
  ui::HexViewWidget* view = w.window->hexView();
  ASSERT_EQ(view->rowCount(), 19);
  const QRect last = view->visualRect(view->model()->index(18, 17));
  EXPECT_TRUE(view->viewport()->rect().contains(last)) << "last row cut off";
  const QSize fixed = w.window->size();
  for (Language language :
       {Language::Polish, Language::German, Language::English, Language::Croatian}) {
    SwitchLanguage(*w.window, language);
    // Changed texts post their layout requests, so these must run before any width is measured.
    QCoreApplication::processEvents();
    EXPECT_EQ(w.window->size(), fixed);
    for (QLabel* label : w.window->findChildren<QLabel*>()) {
      // Picture labels have no text to cut off, and hidden ones need not have been laid out.
      if (label->pixmap().isNull() && label->isVisible()) {
        EXPECT_GE(label->width(), label->minimumSizeHint().width()) << label->text().toStdString();
      }
    }
    for (QToolButton* button : w.window->toolBar()->findChildren<QToolButton*>()) {
      if (button->isVisible()) {
        EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
      }
    }
  }
}

TEST(MainWindow, ValueLabelsReadOutWithTheirCaption) {
  Window w;
  w.choose("24C02");
  // Screen readers announce the accessible name, so it has to carry caption and value together.
  EXPECT_EQ(w.window->label(ControlId::CapacityValue)->accessibleName(), "Capacity: 256 B");
  EXPECT_EQ(w.window->label(ControlId::CrcValue)->accessibleName(), "Crc16: 0x1AC7");
  EXPECT_EQ(w.window->label(ControlId::FilePath)->accessibleName(), "File loaded: ****");
}

TEST(MainWindow, IconsAreDrawn) {
  Window w;
  EXPECT_FALSE(w.window->windowIcon().isNull());
  for (CommandId command : {CommandId::Open, CommandId::Read, CommandId::Erase}) {
    // An icon object can be non-null and still draw nothing, so a pixmap is requested from it.
    EXPECT_FALSE(w.window->action(command)->icon().pixmap(32, 32).isNull())
        << static_cast<int>(command);
  }
}

}  // namespace
}  // namespace chipbench
