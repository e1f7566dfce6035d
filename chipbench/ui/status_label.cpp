// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/status_label.h"

#include <algorithm>

namespace chipbench::ui {

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
}

void StatusLabel::setFullText(const QString& text) {
  full_ = text;
  setToolTip(text);
  // Screen readers read a label's name; with it the status bar's text is heard whole.
  setAccessibleName(text);
  setAccessibleDescription(text);
  elide();
}

QSize StatusLabel::sizeHint() const {
  // The height of a line; no wider than it was made, whatever the text.
  return {minimumWidth(), fontMetrics().height() + 2 * (frameWidth() + margin())};
}

void StatusLabel::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  elide();
}

void StatusLabel::elide() {
  const int room = contentsRect().width();
  setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(room, 0)));
}

}  // namespace chipbench::ui
