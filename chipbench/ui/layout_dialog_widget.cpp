// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/layout_dialog_widget.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace chipbench::ui {

namespace {

// Builds a modal table of texts, followed by selectable notes and a single button, from strings
// the caller has already prepared. The constructor does the whole job in one pass: it fills a
// vertical layout, hands that to arrange with the button's caption, and gives the focus to the
// button it gets back. The table exists only when there are rows, so table() returns null for a
// dialog that has notes alone.
QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

LayoutDialogWidget::LayoutDialogWidget(const LayoutTexts& texts, QWidget* parent)
    : ModalDialog(parent) {
  setWindowTitle(Text(texts.caption));
  auto* fields = new QVBoxLayout;
  if (!texts.rows.empty()) {
    table_ = new QTableWidget(static_cast<int>(texts.rows.size()), 4, this);
    table_->setAccessibleName(Text(texts.caption));
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->verticalHeader()->hide();
    QStringList header;
    for (const std::string& column : texts.header) header << Text(column);
    table_->setHorizontalHeaderLabels(header);
    for (int row = 0; row < static_cast<int>(texts.rows.size()); ++row) {
      for (int column = 0; column < 4; ++column) {
        // The column count is fixed at four, so a row must hold at least four texts.
        auto* item = new QTableWidgetItem(Text(texts.rows[row][column]));
        // Addresses and sizes line up at their right edge.
        if (column > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, column, item);
      }
    }
    // Widths are measured from the items, so the table has to be filled first.
    table_->resizeColumnsToContents();
    // Every row and column in sight, no more: a descriptor has at most sixteen regions.
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    table_->horizontalHeader()->setStretchLastSection(true);
    // With no current item, no row looks chosen when the dialog opens.
    table_->setCurrentItem(nullptr);
    fields->addWidget(table_);
  }
  for (const std::string& note : texts.notes) {
    auto* label = new QLabel(Text(note), this);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addWidget(label);
  }
  // Nothing to cancel: the one button closes.
  QPushButton* close = arrange(fields, Text(texts.close));
  close->setFocus();
}

}  // namespace chipbench::ui
