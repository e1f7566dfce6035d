#include "chipbench/ui/status_label.h"

#include <algorithm>

namespace chipbench::ui {

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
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
  // The height of a line; the width is the layout's to give.
  return {0, fontMetrics().height() + 2 * (frameWidth() + margin())};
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
