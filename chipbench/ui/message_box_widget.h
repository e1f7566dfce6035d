// SPDX-License-Identifier: GPL-3.0-or-later
// The message box for a shell message: its icon, buttons, plain text and details.
#pragma once

#include <QMessageBox>

#include <memory>

#include "chipbench/shell/port/ui_port.h"

namespace chipbench::ui {

[[nodiscard]] std::unique_ptr<QMessageBox> MessageBoxFor(const Message& message, QWidget* owner);

}  // namespace chipbench::ui
