// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/message_box_widget.h"

#include <QAbstractButton>

#include "chipbench/texts/text_catalogue.h"

namespace chipbench::ui {

namespace {

QMessageBox::Icon IconOf(BoxKind box) {
  switch (box) {
    case BoxKind::Error:
      return QMessageBox::Critical;
    case BoxKind::Warning:
    case BoxKind::WarningYesNo:
    case BoxKind::RiskYesNo:
    case BoxKind::SaveDiscardCancel:
      return QMessageBox::Warning;
    case BoxKind::Information:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QMessageBox::StandardButtons ButtonsOf(BoxKind box) {
  switch (box) {
    case BoxKind::WarningYesNo:
    case BoxKind::RiskYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case BoxKind::SaveDiscardCancel:
      return QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel;
    default:
      return QMessageBox::Ok;
  }
}

}  // namespace

std::unique_ptr<QMessageBox> MessageBoxFor(const Message& message, QWidget* owner) {
  auto box = std::make_unique<QMessageBox>(
      IconOf(message.box), QString::fromStdString(message.caption),
      QString::fromStdString(message.text), ButtonsOf(message.box), owner);
  box->setTextFormat(Qt::PlainText);
  if (message.box == BoxKind::SaveDiscardCancel) {
    // The program's words, in its language, whatever translations the toolkit has.
    const std::pair<QMessageBox::StandardButton, TextKey> words[] = {
        {QMessageBox::Save, TextKey::BUTTON_SAVE},
        {QMessageBox::Discard, TextKey::BUTTON_DISCARD},
        {QMessageBox::Cancel, TextKey::BUTTON_CANCEL}};
    for (const auto& [button, key] : words) {
      box->button(button)->setText(QString::fromStdString(std::string(CatalogText(key))));
    }
    box->setDefaultButton(QMessageBox::Save);
    box->setEscapeButton(QMessageBox::Cancel);
  }
  // Enter or a hasty click must not go on when going on may harm the chip.
  if (message.box == BoxKind::RiskYesNo) box->setDefaultButton(QMessageBox::No);
  if (!message.details.empty()) box->setDetailedText(QString::fromStdString(message.details));
  return box;
}

}  // namespace chipbench::ui
