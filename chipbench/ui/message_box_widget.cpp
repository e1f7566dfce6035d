#include "chipbench/ui/message_box_widget.h"

namespace chipbench::ui {

namespace {

QMessageBox::Icon IconOf(BoxKind box) {
  switch (box) {
    case BoxKind::Error:
      return QMessageBox::Critical;
    case BoxKind::Warning:
    case BoxKind::WarningYesNo:
      return QMessageBox::Warning;
    case BoxKind::Information:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

}  // namespace

std::unique_ptr<QMessageBox> MessageBoxFor(const Message& message, QWidget* owner) {
  const bool question = message.box == BoxKind::WarningYesNo;
  auto box = std::make_unique<QMessageBox>(
      IconOf(message.box), QString::fromStdString(message.caption),
      QString::fromStdString(message.text),
      question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok, owner);
  box->setTextFormat(Qt::PlainText);
  if (!message.details.empty()) box->setDetailedText(QString::fromStdString(message.details));
  return box;
}

}  // namespace chipbench::ui
