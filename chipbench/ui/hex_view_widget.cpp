// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/hex_view_widget.h"

#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

#include "chipbench/ui/hex_digit_validator.h"

namespace chipbench::ui {

namespace {

QString Text(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Red over whatever lies below, so a differing byte shows on light and dark bases alike.
const QColor kDifferenceTint(230, 40, 0, 110);

QColor Mixed(const QColor& base, const QColor& tint) {
  const double a = tint.alphaF();
  return QColor::fromRgbF(static_cast<float>(base.redF() * (1 - a) + tint.redF() * a),
                          static_cast<float>(base.greenF() * (1 - a) + tint.greenF() * a),
                          static_cast<float>(base.blueF() * (1 - a) + tint.blueF() * a));
}

bool Bit(std::uint16_t bits, int byte) {
  return ((bits >> byte) & 1U) != 0;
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
  // The shell's selection is drawn by the marks; the table's own would show a second one.
  setSelectionMode(NoSelection);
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
  // Rows the table dropped come back without marks.
  marks_.resize(std::min(marks_.size(), rows.size()));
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

void HexViewWidget::showMarks(std::span<const HexRowMarks> rows) {
  static const HexRowMarks kNone{};
  marks_.resize(std::max(marks_.size(), rows.size()));
  for (std::size_t row = 0; row < marks_.size(); ++row) {
    const HexRowMarks& next = row < rows.size() ? rows[row] : kNone;
    HexRowMarks& shown = marks_[row];
    if (next.selected == shown.selected && next.differing == shown.differing &&
        next.descriptions == shown.descriptions) {
      continue;
    }
    for (int byte = 0; byte < static_cast<int>(kBytesPerRow); ++byte) {
      const auto at = static_cast<std::size_t>(byte);
      if (Bit(next.selected, byte) == Bit(shown.selected, byte) &&
          Bit(next.differing, byte) == Bit(shown.differing, byte) &&
          next.descriptions[at] == shown.descriptions[at]) {
        continue;
      }
      markCell(static_cast<int>(row), byte + 1, Bit(next.selected, byte), Bit(next.differing, byte),
               next.descriptions[at]);
    }
    shown = next;
  }
  marks_.resize(rows.size());
}

void HexViewWidget::markCell(int row, int column, bool selected, bool differing,
                             const std::string& description) {
  QTableWidgetItem* cell = item(row, column);
  if (cell == nullptr) return;
  const QPalette& colours = palette();
  QBrush background;
  if (selected && differing) {
    background = Mixed(colours.color(QPalette::Highlight), kDifferenceTint);
  } else if (selected) {
    background = colours.brush(QPalette::Highlight);
  } else if (differing) {
    background = kDifferenceTint;
  }
  cell->setBackground(background);
  cell->setForeground(selected ? colours.brush(QPalette::HighlightedText) : QBrush());
  // Not by colour alone: a differing byte is also bold and underlined.
  QFont shape = font();
  shape.setBold(differing);
  shape.setUnderline(differing);
  cell->setFont(shape);
  const QString said = QString::fromStdString(description);
  cell->setData(Qt::AccessibleDescriptionRole, said);
  cell->setToolTip(said);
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

int HexViewWidget::byteColumnAt(const QPoint& at, const QModelIndex& index) const {
  if (index.column() != kCharacterColumn) return index.column();
  // The characters are drawn left-aligned in a fixed-width font after the item's text margin.
  const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
  const int advance = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
  const int character = (at.x() - visualRect(index).left() - margin) / advance;
  return std::clamp(character, 0, static_cast<int>(kBytesPerRow) - 1) + 1;
}

void HexViewWidget::mousePressEvent(QMouseEvent* event) {
  QTableWidget::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  dragged_ = indexAt(at);
  if (dragged_.isValid()) {
    emit cellPressed(dragged_.row(), byteColumnAt(at, dragged_),
                     event->modifiers().testFlag(Qt::ShiftModifier));
  }
}

void HexViewWidget::mouseMoveEvent(QMouseEvent* event) {
  QTableWidget::mouseMoveEvent(event);
  if (!event->buttons().testFlag(Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  const QModelIndex over = indexAt(at);
  if (!over.isValid()) {
    // Above or below the rows the selection goes on a row per move, and the view with it.
    const int column = std::max(0, columnAt(std::clamp(at.x(), 0, viewport()->width() - 1)));
    if (at.y() < 0) emit cellDragged(-1, column);
    if (at.y() >= viewport()->height()) emit cellDragged(rowCount(), column);
    return;
  }
  // Within the character column each character is a place of its own.
  if (over == dragged_ && over.column() != kCharacterColumn) return;
  dragged_ = over;
  emit cellDragged(over.row(), byteColumnAt(at, over));
}

bool HexViewWidget::moveCaret(CaretMove move, Qt::KeyboardModifiers modifiers) {
  return caretMover_ && caretMover_(move, modifiers.testFlag(Qt::ShiftModifier));
}

void HexViewWidget::keyPressEvent(QKeyEvent* event) {
  // The table never holds more than the visible rows: keys that would leave them scroll.
  const int row = currentRow();
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  const bool control = modifiers.testFlag(Qt::ControlModifier);
  switch (event->key()) {
    case Qt::Key_Left:
      if (moveCaret(CaretMove::Left, modifiers)) return;
      break;
    case Qt::Key_Right:
      if (moveCaret(CaretMove::Right, modifiers)) return;
      break;
    case Qt::Key_Up:
      if (moveCaret(CaretMove::Up, modifiers)) return;
      if (row <= 0) return emit scrollRequested(ScrollRequest::LineUp);
      break;
    case Qt::Key_Down:
      if (moveCaret(CaretMove::Down, modifiers)) return;
      if (row < 0 || row == rowCount() - 1) return emit scrollRequested(ScrollRequest::LineDown);
      break;
    case Qt::Key_PageUp:
      if (moveCaret(CaretMove::PageUp, modifiers)) return;
      return emit scrollRequested(ScrollRequest::PageUp);
    case Qt::Key_PageDown:
      if (moveCaret(CaretMove::PageDown, modifiers)) return;
      return emit scrollRequested(ScrollRequest::PageDown);
    case Qt::Key_Home:
      if (control) return emit scrollRequested(ScrollRequest::Top);
      if (moveCaret(CaretMove::Home, modifiers)) return;
      break;
    case Qt::Key_End:
      if (control) return emit scrollRequested(ScrollRequest::Bottom);
      if (moveCaret(CaretMove::End, modifiers)) return;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F2:
      // Not the table's current cell: that stays where the pointer last pressed.
      return emit caretEditRequested();
    default:
      break;
  }
  QTableWidget::keyPressEvent(event);
}

}  // namespace chipbench::ui
