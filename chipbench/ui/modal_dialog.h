// A small modal dialog with a caption but no close button, which Escape does not close; a
// close request from the window manager still closes it, as Cancel would.
#pragma once

#include <QDialog>

namespace chipbench::ui {

class ModalDialog : public QDialog {
 public:
  explicit ModalDialog(QWidget* parent);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace chipbench::ui
