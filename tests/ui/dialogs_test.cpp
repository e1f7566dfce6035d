#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "chipbench/ui/about_dialog_widget.h"
#include "chipbench/ui/fill_dialog_widget.h"
#include "tests/shell/shell_fixture.h"

namespace chipbench {
namespace {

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

}  // namespace
}  // namespace chipbench
