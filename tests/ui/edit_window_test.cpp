// SPDX-License-Identifier: GPL-3.0-or-later
// The Edit menu's window side: shortcuts, the status bar, the marks and the selection by mouse
// and keys reach the shell and show what it decides.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>

#include <cstring>
#include <functional>

#include "chipbench/shell/commands/compare_commands.h"
#include "chipbench/shell/hexview/hex_marks.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/ui/find_dialog_widget.h"
#include "chipbench/ui/goto_dialog_widget.h"
#include "chipbench/ui/hex_view_widget.h"
#include "chipbench/ui/status_label.h"
#include "tests/ui/window_fixture.h"

namespace chipbench {
namespace {

using testsupport::Window;

// Column 0 is not a byte: byte n of a row sits in column n + 1, so row 1, column 3 of an
// unscrolled view is 0x12. visualRect gives viewport coordinates, which is why the mouse events go
// to view->viewport() and not to the view itself.
QPoint CellCentre(ui::HexViewWidget* view, int row, int column) {
  return view->visualRect(view->model()->index(row, column)).center();
}

// A window with a 24C02 whose chip image differs from the buffer at `addresses`, marked as a
// Verify marks them.
void MarkDifferences(Window& w, std::initializer_list<std::uint32_t> addresses) {
  // Start from an exact copy over the whole chip size, so that only the addresses set below can
  // differ, whatever an earlier call left in verifyBuffer.
  std::memcpy(w.state.session.buffers.verifyBuffer.data(), w.state.session.buffers.buffer.data(),
              w.state.session.chip.chipSize);
  // The buffer must hold something other than 0x00 at these addresses, or no difference arises
  // there.
  for (std::uint32_t address : addresses) w.state.session.buffers.verifyBuffer[address] = 0x00;
  // Besides marking, this selects the first difference, so callers find the caret on the lowest
  // address they passed.
  MarkReadBackDifferences(w.state, *w.window, OperationKind::OpVerify);
}

// Key clicks and shortcuts need an active window with the focus in the hex view. The ASSERT leaves
// only this helper, not the calling test.
void Activate(Window& w) {
  w.window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
  w.window->hexView()->setFocus();
}

// Runs `answer` on the modal dialog the key opens, once it is open.
template <typename Dialog>
void AnswerDialog(QWidget* target, QKeyCombination key,
                  const std::function<void(Dialog&)>& answer) {
  bool answered = false;
  // Queued before the key is sent, because the key click does not return while the modal dialog
  // runs. The dialog's own event loop fires the timer, and the locals captured by reference are
  // still alive then.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
    // This returns from the lambda only. `answered` then stays false, so a missing dialog or one
    // of another type also fails the check after the key click.
    ASSERT_NE(dialog, nullptr);
    answered = true;
    answer(*dialog);
  });
  QTest::keyClick(target, key.key(), key.keyboardModifiers());
  EXPECT_TRUE(answered);
}

// With no selection this gives 0xFFFFFFFF, an address beyond the chips used here, so a lost
// selection fails the comparison instead of dereferencing an empty optional.
std::uint32_t Caret(const Window& w) {
  return w.state.edit.selection ? w.state.edit.selection->caret : 0xFFFFFFFF;
}

TEST(EditWindow, ShortcutsReachTheirCommands) {
  Window w;
  w.choose("24C02");
  Activate(w);
  MarkDifferences(w, {0x05, 0x40, 0x41});
  ui::HexViewWidget* view = w.window->hexView();
  EXPECT_EQ(Caret(w), 0x05U);

  // Each step starts from the caret the last one left: from 0x05, F8 goes on to 0x40 and 0x41, and
  // Shift+F8 goes back to 0x40.
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    std::uint32_t caret;
  } steps[] = {{Qt::Key_F8, Qt::NoModifier, 0x40},
               {Qt::Key_F8, Qt::NoModifier, 0x41},
               {Qt::Key_F8, Qt::ShiftModifier, 0x40}};
  for (const auto& step : steps) {
    QTest::keyClick(view, step.key, step.modifiers);
    EXPECT_EQ(Caret(w), step.caret);
  }

  QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
  // The caret is on 0x40, where verifyBuffer holds 00, so "FF" also shows that the copy takes the
  // chip buffer's byte and not the one read back.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "FF");

  AnswerDialog<ui::GoToDialogWidget>(view, Qt::ControlModifier | Qt::Key_G, [](auto& dialog) {
    // The field is read as hexadecimal: "80" leads to 0x80, not to 80 decimal.
    dialog.addressField()->setText("80");
    QTest::mouseClick(dialog.okButton(), Qt::LeftButton);
  });
  EXPECT_EQ(Caret(w), 0x80U);

  Activate(w);  // the closed dialog took the activation with it
  w.state.session.buffers.buffer[0x90] = 0xDE;
  w.state.session.buffers.buffer[0x91] = 0xAD;
  AnswerDialog<ui::FindDialogWidget>(view, Qt::ControlModifier | Qt::Key_F, [](auto& dialog) {
    dialog.hexOption()->setChecked(true);
    dialog.patternField()->setText("DE AD");
    QTest::mouseClick(dialog.findButton(), Qt::LeftButton);
  });
  ASSERT_TRUE(w.state.edit.selection);
  // A match is selected whole, so the two-byte pattern must cover 0x90 to 0x91 and not just put
  // the caret on its start.
  EXPECT_EQ(w.state.edit.selection->first(), 0x90U);
  EXPECT_EQ(w.state.edit.selection->last(), 0x91U);
}

// Enter and F2 edit the byte the status bar names, however it was selected, never the cell the
// pointer pressed last.
TEST(EditWindow, EnterAndF2EditTheSelectedByte) {
  Window w;
  // 8 KiB, so that the far targets 0x1A05 and 0x1F00 exist; a 24C02 ends at 0xFF.
  w.choose("24C64");
  Activate(w);
  ui::HexViewWidget* view = w.window->hexView();
  const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(view, pressed, modifiers);
  };
  const struct {
    const char* name;
    std::function<void()> select;
    Qt::Key edit;
    std::uint32_t address;
  } cases[] = {
      {"arrows",
       [&] {
         // From the pressed byte 0x200, two steps right give 0x202 and one row down adds 16:
         // 0x212.
         key(Qt::Key_Right);
         key(Qt::Key_Right);
         key(Qt::Key_Down);
       },
       Qt::Key_Return, 0x212},
      {"shift-arrows edit the caret", [&] { key(Qt::Key_Left, Qt::ShiftModifier); }, Qt::Key_F2,
       0x1FF},
      {"go to",
       [&] {
         AnswerDialog<ui::GoToDialogWidget>(view, Qt::ControlModifier | Qt::Key_G, [](auto& d) {
           d.addressField()->setText("1A05");
           QTest::mouseClick(d.okButton(), Qt::LeftButton);
         });
         // The closed dialog took the activation, and the edit key that follows must reach the hex
         // view.
         Activate(w);
       },
       Qt::Key_F2, 0x1A05},
      {"find",
       [&] {
         w.state.session.buffers.buffer[0x0333] = 0xC3;
         AnswerDialog<ui::FindDialogWidget>(view, Qt::ControlModifier | Qt::Key_F, [](auto& d) {
           d.hexOption()->setChecked(true);
           d.patternField()->setText("C3");
           QTest::mouseClick(d.findButton(), Qt::LeftButton);
         });
         Activate(w);
       },
       Qt::Key_Enter, 0x0333},
      {"F8",
       [&] {
         // The fresh copy inside drops the edits of the earlier cases from the comparison, leaving
         // 0x1F00 as the one difference for F8 to land on.
         MarkDifferences(w, {0x1F00});
         key(Qt::Key_F8);
       },
       Qt::Key_Return, 0x1F00},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The pointer presses a byte first: Qt's current cell stays there.
    ScrollHexView(w.state, *w.window, ScrollRequest::ThumbPosition, 0x20);
    // Top row 0x20 times 16 bytes a row; column 1 is the first byte of that row.
    const std::uint32_t pressed = 0x200;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 1));
    ASSERT_EQ(Caret(w), pressed);
    // Taken before the selection moves, to prove later that the edit did not land on the byte
    // under Qt's current cell.
    const std::uint8_t pressedByte = w.state.session.buffers.buffer[pressed];
    c.select();
    // Stop here if the selection missed, since the typing below would change some other byte.
    ASSERT_EQ(Caret(w), c.address);
    key(c.edit);
    ASSERT_NE(view->editor(), nullptr);
    QTest::keyClicks(view->editor(), "5A");
    // Return commits the typed value to the buffer and closes the editor, which the last check of
    // the loop relies on.
    QTest::keyClick(view->editor(), Qt::Key_Return);
    EXPECT_EQ(w.state.session.buffers.buffer[c.address], 0x5A);
    if (c.address != pressed) {
      EXPECT_EQ(w.state.session.buffers.buffer[pressed], pressedByte);
    }
    EXPECT_EQ(view->editor(), nullptr);
  }
}

TEST(EditWindow, StatusBarReadsOutItsTextAndALongOneKeepsTheWindowSize) {
  Window w;
  w.choose("24C02");
  ui::HexViewWidget* view = w.window->hexView();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 3));
  ui::StatusLabel* selection = w.window->statusLabel(StatusPart::Selection);
  EXPECT_TRUE(selection->isVisible());
  EXPECT_TRUE(selection->text().contains(QString::fromStdString(StatusAddress(0x12))))
      << selection->text().toStdString();
  EXPECT_EQ(selection->accessibleName(), selection->text());
  ui::StatusLabel* message = w.window->statusLabel(StatusPart::Message);
  EXPECT_GT(message->x(), selection->geometry().right()) << "the parts overlap";

  const QSize fixed = w.window->size();
  const QString longText(400, 'W');
  w.window->setStatus(StatusPart::Message, longText.toStdString());
  // Lets any pending layout run first; otherwise a window that grows with its text would still
  // report the old size.
  QCoreApplication::processEvents();
  EXPECT_EQ(w.window->size(), fixed);
  // The label shows a shortened text, while the accessible name and the tooltip keep all 400
  // characters.
  EXPECT_LT(message->text().size(), longText.size());
  EXPECT_EQ(message->accessibleName(), longText);
  EXPECT_EQ(message->toolTip(), longText);
  EXPECT_TRUE(
      w.window->rect().contains(message->mapTo(w.window.get(), message->rect().bottomRight())));
}

TEST(EditWindow, MarksFollowTheRowsTheyBelongTo) {
  Window w;
  w.choose("24C512");
  MarkDifferences(w, {0x40, 0x47});
  ui::HexViewWidget* view = w.window->hexView();
  // 0x40 is differing and selected (the first difference), 0x47 differing only.
  const int row = 4 - static_cast<int>(w.state.view.topRow);
  // A negative row would mean that 0x40 is scrolled out above the view, and item() would have no
  // cell to give.
  ASSERT_GE(row, 0);
  QTableWidgetItem* both = view->item(row, 1);
  // 0x47 is byte 7 of its row, hence column 8.
  QTableWidgetItem* differing = view->item(row, 8);
  QTableWidgetItem* plain = view->item(row, 2);
  EXPECT_TRUE(differing->font().bold());
  // "00" is the value MarkDifferences put into verifyBuffer, so the description tells what was
  // read back.
  EXPECT_TRUE(differing->data(Qt::AccessibleDescriptionRole).toString().contains("00"))
      << differing->data(Qt::AccessibleDescriptionRole).toString().toStdString();
  EXPECT_EQ(differing->toolTip(), differing->data(Qt::AccessibleDescriptionRole).toString());
  EXPECT_NE(differing->background().style(), Qt::NoBrush);
  // A byte both differing and selected has a colour of its own, neither the difference mark's nor
  // the plain highlight, so neither state hides the other.
  EXPECT_NE(both->background().color(), differing->background().color());
  EXPECT_NE(both->background().color(), view->palette().color(QPalette::Highlight));
  EXPECT_FALSE(plain->font().bold());
  EXPECT_EQ(plain->background().style(), Qt::NoBrush);
  EXPECT_TRUE(plain->data(Qt::AccessibleDescriptionRole).toString().isEmpty());

  // One row up the marks move down a row, and the row they left is plain again.
  ScrollHexView(w.state, *w.window, ScrollRequest::LineUp);
  // With topRow one smaller, 0x47 is drawn one row lower. This needs topRow above 0 beforehand, as
  // a view at the top cannot scroll up.
  EXPECT_TRUE(view->item(row + 1, 8)->font().bold());
  EXPECT_FALSE(view->item(row, 8)->font().bold());
  EXPECT_TRUE(view->item(row, 8)->data(Qt::AccessibleDescriptionRole).toString().isEmpty());
}

TEST(EditWindow, MouseAndKeysSelectThroughTheShell) {
  Window w;
  w.choose("24C02");
  ui::HexViewWidget* view = w.window->hexView();
  const auto press = [&](int row, int column, Qt::KeyboardModifiers modifiers) {
    QTest::mousePress(view->viewport(), Qt::LeftButton, modifiers, CellCentre(view, row, column));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, modifiers, CellCentre(view, row, column));
  };
  const auto drag = [&](int fromRow, int fromColumn, int toRow, int toColumn) {
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, CellCentre(view, fromRow, fromColumn));
    const QPoint to = CellCentre(view, toRow, toColumn);
    // A move has no button that caused it, hence NoButton, but reports the left one as held, which
    // is what makes it a drag.
    QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
  };
  const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(view, pressed, modifiers);
  };
  // The steps form one chain, so their order matters. Shift keeps the anchor and moves the caret:
  // a shift-press on row 2, column 5 keeps 0x12 and reaches 0x24. A plain arrow collapses the
  // range and moves on from the caret: 0x00 to 0x12 becomes 0x13 alone. Shift-End runs to the end
  // of the caret's row, from 0x23 to 0x2F.
  const struct {
    const char* name;
    std::function<void()> act;
    std::uint32_t anchor;
    std::uint32_t caret;
  } steps[] = {
      {"press", [&] { press(1, 3, {}); }, 0x12, 0x12},
      {"shift-press", [&] { press(2, 5, Qt::ShiftModifier); }, 0x12, 0x24},
      {"drag", [&] { drag(0, 1, 1, 2); }, 0x00, 0x11},
      {"shift-right", [&] { key(Qt::Key_Right, Qt::ShiftModifier); }, 0x00, 0x12},
      {"right", [&] { key(Qt::Key_Right, {}); }, 0x13, 0x13},
      {"shift-down", [&] { key(Qt::Key_Down, Qt::ShiftModifier); }, 0x13, 0x23},
      {"shift-end", [&] { key(Qt::Key_End, Qt::ShiftModifier); }, 0x13, 0x2F},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    ASSERT_TRUE(w.state.edit.selection);
    EXPECT_EQ(w.state.edit.selection->anchor, step.anchor);
    EXPECT_EQ(w.state.edit.selection->caret, step.caret);
  }
  // The selection is drawn: its last byte highlighted, the one after it not.
  const QColor highlight = view->palette().color(QPalette::Highlight);
  // Row 2, column 16 is 0x2F, the caret after the last step; row 3, column 1 is 0x30.
  EXPECT_EQ(view->item(2, 16)->background().color(), highlight);
  EXPECT_NE(view->item(3, 1)->background().color(), highlight);
}

TEST(EditWindow, ADragPastTheLastRowScrollsAndExtendsTheSelection) {
  Window w;
  w.choose("24C64");
  ui::HexViewWidget* view = w.window->hexView();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 0, 1));
  // Five pixels under the viewport's bottom edge, straight below the pressed cell, so the caret
  // stays on the first byte of whichever row it reaches.
  const QPoint below(CellCentre(view, 0, 1).x(), view->viewport()->height() + 5);
  for (int moves = 0; moves < 2; ++moves) {
    QMouseEvent move(QEvent::MouseMove, below, view->viewport()->mapToGlobal(below), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
  }
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, below);
  ASSERT_TRUE(w.state.edit.selection);
  EXPECT_EQ(w.state.edit.selection->anchor, 0x00U);
  // Each move scrolls one row and puts the caret on the last visible row. After two moves the top
  // row is 2, so that row is 2 + kVisibleRows - 1.
  EXPECT_EQ(w.state.edit.selection->caret, (kVisibleRows + 1) * kBytesPerRow);
  EXPECT_EQ(w.state.view.topRow, 2U);
}

TEST(EditWindow, APressOnACharacterSelectsItsByte) {
  Window w;
  w.choose("24C02");
  ui::HexViewWidget* view = w.window->hexView();
  // One cell holds the characters of the whole row, so the byte has to follow from the horizontal
  // position within it.
  const QRect cell = view->visualRect(view->model()->index(2, kCharacterColumn));
  // The inset of the text from the cell's edge; without it the computed positions would drift left
  // of the characters.
  const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
  const int advance = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
  for (const int character : {0, 5, 15}) {
    SCOPED_TRACE(character);
    // Aims at the middle of the character, away from the borders where rounding could pick a
    // neighbour. Multiplying one advance assumes a fixed-pitch font.
    const QPoint at(cell.left() + margin + character * advance + advance / 2, cell.center().y());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    ASSERT_TRUE(w.state.edit.selection);
    // Character 5 of row 2 is 2 * 16 + 5 = 37, address 0x25; 0 and 15 test both ends of the row.
    EXPECT_EQ(w.state.edit.selection->caret, 2 * kBytesPerRow + static_cast<unsigned>(character));
  }
}

}  // namespace
}  // namespace chipbench
