// The hex view: a table of 19 rows of 18 cells that shows what the shell builds, with no
// scroll bars of its own, and the one-cell editor that opens over a byte.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

#include <span>
#include <string_view>

#include "chipbench/buffer/hex_rows.h"

namespace chipbench::ui {

class HexViewWidget final : public QTableWidget {
  Q_OBJECT

 public:
  explicit HexViewWidget(QWidget* parent = nullptr);

  void showRows(std::span<const HexRow> rows);
  void setCell(int row, int column, std::string_view text);

  // Opens the editor over a cell with the text it starts from.
  void openEditor(int row, int column, const QString& text);
  [[nodiscard]] QLineEdit* editor() const { return editor_; }
  // Ends an open edit as a loss of focus would: with a commit.
  void commitOpenEditor();

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void editRequested(int row, int column);
  void editCommitted(const QString& text);
  void editCancelled();
  void scrollRequested(chipbench::ScrollRequest request);
  void wheelTurned(int delta);

 protected:
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void closeEditor(bool commit);
  [[nodiscard]] int rowHeight() const;

  QPointer<QLineEdit> editor_;
  bool closing_ = false;
};

}  // namespace chipbench::ui
