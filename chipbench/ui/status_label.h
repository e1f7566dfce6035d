// SPDX-License-Identifier: GPL-3.0-or-later
// A status bar label that never widens the fixed window: a text longer than its room ends in
// an ellipsis, the whole text in its tooltip and accessible name.
#pragma once

#include <QLabel>

namespace chipbench::ui {

class StatusLabel final : public QLabel {
  Q_OBJECT

 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  void setFullText(const QString& text);
  [[nodiscard]] const QString& fullText() const { return full_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void elide();

  QString full_;
};

}  // namespace chipbench::ui
