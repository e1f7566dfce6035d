// A small modal dialog with a caption but no close button, which Escape does not close; a
// close request from the window manager still closes it, as Cancel would.
#pragma once

#include <QDialog>

class QLayout;
class QPushButton;

namespace chipbench::ui {

class ModalDialog : public QDialog {
 public:
  explicit ModalDialog(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

  // The dialog's one layout: its fields, then a column with the button that acts (the default)
  // and Cancel, which rejects; the size is fixed at what they need. Returns the acting button.
  QPushButton* arrange(QLayout* fields, const QString& action, const QString& cancel);
};

}  // namespace chipbench::ui
