// SPDX-License-Identifier: GPL-3.0-or-later
// The hex view: a table of 19 rows of 18 cells that shows what the shell builds, with no
// scroll bars of its own, and the one-cell editor that opens over a byte.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "chipbench/buffer/hex_rows.h"
#include "chipbench/shell/hexview/hex_selection.h"
#include "chipbench/shell/port/ui_port.h"

namespace chipbench::ui {

class HexViewWidget final : public QTableWidget {
  Q_OBJECT

 public:
  explicit HexViewWidget(QWidget* parent = nullptr);

  void showRows(std::span<const HexRow> rows);
  void setCell(int row, int column, std::string_view text);
  // Selected and differing bytes of the shown rows; cells whose marks did not change are left
  // alone, so a scroll step without marks touches none.
  void showMarks(std::span<const HexRowMarks> rows);

  // Moves the caret for a key; false when there is none to move, and the key scrolls instead.
  void setCaretMover(std::function<bool(CaretMove move, bool extend)> mover) {
    caretMover_ = std::move(mover);
  }

  // Opens the editor over a cell with the text it starts from.
  void openEditor(int row, int column, const QString& text);
  [[nodiscard]] QLineEdit* editor() const { return editor_; }
  // Ends an open edit as a loss of focus would: with a commit.
  void commitOpenEditor();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void cellPressed(int row, int column, bool extend);
  void cellDragged(int row, int column);
  void editRequested(int row, int column);
  // Enter or F2: the edit of the selected byte, which the shell knows.
  void caretEditRequested();
  void editCommitted(const QString& text);
  void editCancelled();
  void scrollRequested(chipbench::ScrollRequest request);
  void wheelTurned(int delta);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closeEditor(bool commit);
  [[nodiscard]] int rowHeight() const;
  // The byte column a point stands for: a byte cell's own, or in the character column the
  // byte of the character under the point.
  [[nodiscard]] int byteColumnAt(const QPoint& at, const QModelIndex& index) const;
  [[nodiscard]] bool moveCaret(CaretMove move, Qt::KeyboardModifiers modifiers);
  void markCell(int row, int column, bool selected, bool differing, const std::string& description);

  QPointer<QLineEdit> editor_;
  bool closing_ = false;
  std::function<bool(CaretMove, bool)> caretMover_;
  std::vector<HexRowMarks> marks_;  // as shown, one per row from the top
  QModelIndex dragged_;             // the cell the pointer last dragged over
};

}  // namespace chipbench::ui
