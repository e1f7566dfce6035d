// SPDX-License-Identifier: GPL-3.0-or-later
// A small modal dialog with a caption but no close button. Escape closes it as Cancel does,
// except in the dialogs whose stated behaviour ignores it (Fill, About, the progress); a close
// request from the window manager still closes it, as Cancel would.
#pragma once

#include <QDialog>

#include <cstdint>
#include <initializer_list>

class QLayout;
class QPushButton;

namespace chipbench::ui {

enum class Escape : std::uint8_t { Cancels, Ignored };

class ModalDialog : public QDialog {
 public:
  explicit ModalDialog(QWidget* parent, Escape escape = Escape::Cancels);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  // The dialog's one layout: its fields, then a column with the button that acts (the default)
  // and Cancel, which rejects; the size is fixed at what they need. Returns the acting button.
  QPushButton* arrange(QLayout* fields, const QString& action, const QString& cancel);
  // The same with one button that closes the dialog, for one that only shows.
  QPushButton* arrange(QLayout* fields, const QString& close);

 private:
  // The fields beside a column of these buttons, the first the default.
  void place(QLayout* fields, std::initializer_list<QPushButton*> buttons);

  Escape escape_;
};

}  // namespace chipbench::ui
