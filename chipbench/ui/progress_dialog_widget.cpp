// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/progress_dialog_widget.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace chipbench::ui {

ProgressDialogWidget::ProgressDialogWidget(ProgressDialog& dialog, QWidget* parent)
    : ModalDialog(parent, Escape::Ignored), dialog_(dialog) {
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::FramelessWindowHint);
  label_ = new QLabel(this);
  label_->setTextFormat(Qt::PlainText);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 1);
  bar_->setValue(0);
  bar_->setTextVisible(false);
  figures_ = new QLabel(this);
  figures_->setTextFormat(Qt::PlainText);
  const QFontMetrics metrics(font());
  // Room for the figures in every language, so the dialog keeps its size as they change.
  bar_->setMinimumWidth(metrics.averageCharWidth() * 46);

  // Without a caption the window manager draws no border, so the dialog draws its own.
  auto* frame = new QFrame(this);
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  frame->setLineWidth(2);
  auto* inner = new QVBoxLayout(frame);
  inner->addWidget(label_);
  inner->addWidget(bar_);
  inner->addWidget(figures_);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(frame);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ProgressDialogWidget::setLabel(const QString& text) {
  label_->setText(text);
  label_->setAccessibleName(text);
}

void ProgressDialogWidget::setRange(int maximum) {
  bar_->setRange(0, maximum);
}

void ProgressDialogWidget::setPosition(int position) {
  bar_->setValue(position);
}

void ProgressDialogWidget::setFigures(const QString& text) {
  figures_->setText(text);
  figures_->setAccessibleName(text);
}

void ProgressDialogWidget::finish() {
  accept();
}

void ProgressDialogWidget::showEvent(QShowEvent* event) {
  ModalDialog::showEvent(event);
  if (opened_) return;
  opened_ = true;
  // Started from the dialog's own event loop, so the worker's first hand-over finds it running.
  QTimer::singleShot(0, this, [this] { dialog_.opened(); });
}

void ProgressDialogWidget::closeEvent(QCloseEvent* event) {
  if (dialog_.finished()) {
    ModalDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

}  // namespace chipbench::ui
