// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/recent_reads_dialog_widget.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace chipbench::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

QTableWidgetItem* Cell(const std::string& text, Qt::Alignment alignment) {
  auto* cell = new QTableWidgetItem(Text(text));
  cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  cell->setTextAlignment(alignment | Qt::AlignVCenter);
  return cell;
}

}  // namespace

RecentReadsDialogWidget::RecentReadsDialogWidget(RecentReadsDialog& dialog, QWidget* parent)
    : ModalDialog(parent), dialog_(dialog) {
  const RecentReadsTexts texts = dialog.texts();
  setWindowTitle(Text(texts.caption));

  const std::vector<RecentReadRow>& rows = dialog.rows();
  table_ = new QTableWidget(static_cast<int>(rows.size()), 6, this);
  table_->setHorizontalHeaderLabels({Text(texts.timeHeader), Text(texts.chipHeader),
                                     Text(texts.sizeHeader), Text(texts.crcHeader),
                                     Text(texts.sha256Header), Text(texts.checkHeader)});
  table_->setAccessibleName(Text(texts.caption));
  table_->verticalHeader()->hide();
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setWordWrap(false);
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    const RecentReadRow& read = rows[static_cast<std::size_t>(row)];
    table_->setItem(row, 0, Cell(read.time, Qt::AlignLeft));
    table_->setItem(row, 1, Cell(read.chip, Qt::AlignLeft));
    table_->setItem(row, 2, Cell(read.size, Qt::AlignRight));
    table_->setItem(row, 3, Cell(read.crc, Qt::AlignRight));
    // The digest's first digits in fixed-width figures, all of them in its tooltip.
    QTableWidgetItem* digest = Cell(read.sha256, Qt::AlignLeft);
    digest->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    digest->setToolTip(Text(read.sha256Full));
    table_->setItem(row, 4, digest);
    table_->setItem(row, 5, Cell(read.check, Qt::AlignLeft));
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setStretchLastSection(true);
  // Wide enough for every column without a sideways scroll bar; about a dozen rows high.
  const int width = table_->horizontalHeader()->length() + 2 * table_->frameWidth() +
                    table_->verticalScrollBar()->sizeHint().width();
  table_->setMinimumSize(width, table_->verticalHeader()->defaultSectionSize() * 12);

  empty_ = new QLabel(Text(texts.empty), this);
  empty_->setAlignment(Qt::AlignCenter);
  empty_->setVisible(rows.empty());
  table_->setVisible(!rows.empty());
  auto* folder = new QLabel(Text(texts.folder), this);
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* list = new QVBoxLayout;
  list->addWidget(table_);
  list->addWidget(empty_);
  list->addWidget(folder);
  open_ = arrange(list, Text(texts.open), Text(texts.cancel));
  open_->setEnabled(false);
  connect(table_, &QTableWidget::itemSelectionChanged, this,
          [this] { open_->setEnabled(!table_->selectedItems().isEmpty()); });
  connect(open_, &QPushButton::clicked, this, [this] { openRow(table_->currentRow()); });
  connect(table_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { openRow(row); });
  if (!rows.empty()) table_->selectRow(0);
}

void RecentReadsDialogWidget::openRow(int row) {
  if (row >= 0 && dialog_.open(static_cast<std::size_t>(row))) accept();
}

}  // namespace chipbench::ui
