#include "chipbench/ui/hex_view_widget.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include "chipbench/ui/hex_digit_validator.h"

namespace chipbench::ui {

namespace {

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsByteColumn(int column) {
  return column >= 1 && column <= static_cast<int>(kBytesPerRow);
}

}  // namespace

HexViewWidget::HexViewWidget(QWidget* parent) : QTableWidget(0, kHexColumns, parent) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(10);
  setFont(font);
  horizontalHeader()->hide();
  verticalHeader()->hide();
  setShowGrid(true);
  setWordWrap(false);
  setSelectionBehavior(SelectRows);
  setSelectionMode(SingleSelection);
  setEditTriggers(NoEditTriggers);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabKeyNavigation(false);

  // Widths from the font, so the columns fit their text at every scaling.
  const QFontMetrics metrics(font);
  const int padding = metrics.horizontalAdvance(QLatin1Char('0'));
  horizontalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setColumnWidth(0, metrics.horizontalAdvance(QStringLiteral("00000000")) + 2 * padding);
  for (int column = 1; column <= static_cast<int>(kBytesPerRow); ++column) {
    setColumnWidth(column, metrics.horizontalAdvance(QStringLiteral("00")) + 2 * padding);
  }
  setColumnWidth(
      kCharacterColumn,
      metrics.horizontalAdvance(QString(static_cast<int>(kBytesPerRow), 'W')) + 2 * padding);
  horizontalHeader()->setStretchLastSection(true);
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(metrics.height() + 4);

  connect(this, &QTableWidget::cellDoubleClicked, this, &HexViewWidget::editRequested);
}

int HexViewWidget::rowHeight() const {
  return verticalHeader()->defaultSectionSize();
}

QSize HexViewWidget::sizeHint() const {
  int width = 0;
  for (int column = 0; column < kHexColumns; ++column) width += columnWidth(column);
  const int frame = 2 * frameWidth();
  return {width + frame, static_cast<int>(kVisibleRows) * rowHeight() + frame};
}

void HexViewWidget::showRows(std::span<const HexRow> rows) {
  setRowCount(static_cast<int>(rows.size()));
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    for (int column = 0; column < kHexColumns; ++column) {
      setCell(row, column, rows[static_cast<std::size_t>(row)].cell(column));
    }
  }
}

void HexViewWidget::setCell(int row, int column, std::string_view text) {
  if (row < 0 || row >= rowCount()) return;
  QTableWidgetItem* cell = item(row, column);
  if (cell == nullptr) {
    cell = new QTableWidgetItem;
    cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, column, cell);
  }
  cell->setText(Text(text));
}

void HexViewWidget::openEditor(int row, int column, const QString& text) {
  if (editor_) return;
  auto* box = new QLineEdit(viewport());
  box->setFrame(false);
  box->setAlignment(Qt::AlignCenter);
  box->setFont(font());
  box->setValidator(new HexDigitValidator(box));
  box->setContextMenuPolicy(Qt::NoContextMenu);
  box->setText(text);
  box->setMaxLength(static_cast<int>(text.size()));
  box->setGeometry(visualRect(model()->index(row, column)));
  box->selectAll();
  box->installEventFilter(this);
  editor_ = box;
  box->show();
  box->setFocus(Qt::OtherFocusReason);
}

void HexViewWidget::commitOpenEditor() {
  if (editor_) closeEditor(true);
}

void HexViewWidget::closeEditor(bool commit) {
  if (!editor_ || closing_) return;
  closing_ = true;
  QLineEdit* box = editor_;
  editor_ = nullptr;
  if (commit) {
    emit editCommitted(box->text());
  } else {
    emit editCancelled();
  }
  box->removeEventFilter(this);
  box->hide();
  box->deleteLater();
  setFocus(Qt::OtherFocusReason);
  closing_ = false;
}

bool HexViewWidget::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_) return QTableWidget::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::KeyPress: {
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Escape) {
        closeEditor(false);
        return true;
      }
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        closeEditor(true);
        return true;
      }
      return false;
    }
    case QEvent::FocusOut:
      closeEditor(true);
      return false;
    default:
      return false;
  }
}

void HexViewWidget::wheelEvent(QWheelEvent* event) {
  // A sideways wheel is a message of its own kind, not a vertical one.
  const int delta = event->angleDelta().y();
  if (delta != 0) emit wheelTurned(delta);
  event->accept();
}

void HexViewWidget::keyPressEvent(QKeyEvent* event) {
  // The table never holds more than the visible rows: keys that would leave them scroll.
  const int row = currentRow();
  const bool control = event->modifiers().testFlag(Qt::ControlModifier);
  switch (event->key()) {
    case Qt::Key_Up:
      if (row <= 0) return emit scrollRequested(ScrollRequest::LineUp);
      break;
    case Qt::Key_Down:
      if (row < 0 || row == rowCount() - 1) return emit scrollRequested(ScrollRequest::LineDown);
      break;
    case Qt::Key_PageUp:
      return emit scrollRequested(ScrollRequest::PageUp);
    case Qt::Key_PageDown:
      return emit scrollRequested(ScrollRequest::PageDown);
    case Qt::Key_Home:
      if (control) return emit scrollRequested(ScrollRequest::Top);
      break;
    case Qt::Key_End:
      if (control) return emit scrollRequested(ScrollRequest::Bottom);
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      if (row >= 0 && IsByteColumn(currentColumn())) {
        return emit editRequested(row, currentColumn());
      }
      break;
    default:
      break;
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace chipbench::ui
