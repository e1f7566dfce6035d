// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/add_chip_dialog_widget.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace chipbench::ui {

namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

// The longest name a chips file takes.
constexpr int kLongestName = 40;

}  // namespace

AddChipDialogWidget::AddChipDialogWidget(AddChipDialog& dialog, QWidget* parent)
    : ModalDialog(parent), dialog_(dialog) {
  const AddChipDialogTexts texts = dialog.texts();
  const AddChipFields fields = dialog.initialFields();
  setWindowTitle(Text(texts.caption));

  name_ = new QLineEdit(Text(fields.name), this);
  name_->setMaxLength(kLongestName);
  // Room for a name of the catalogue's length without scrolling.
  name_->setMinimumWidth(name_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 16);
  like_ = new QComboBox(this);
  for (const std::string& choice : dialog.likeChoices()) like_->addItem(Text(choice));
  like_->setCurrentIndex(like_->findText(Text(fields.like)));
  jedec_ = new QLabel(Text(fields.jedec), this);
  jedec_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  size_ = new QLineEdit(Text(fields.size), this);
  auto* normalVoltage = new QRadioButton(Text(texts.voltages[0]), this);
  lowVoltage_ = new QRadioButton(Text(texts.voltages[1]), this);
  auto* voltages = new QButtonGroup(this);
  voltages->addButton(normalVoltage);
  voltages->addButton(lowVoltage_);
  (fields.lowVoltage ? lowVoltage_ : normalVoltage)->setChecked(true);
  auto* voltageRow = new QHBoxLayout;
  voltageRow->addWidget(normalVoltage);
  voltageRow->addWidget(lowVoltage_);
  voltageRow->addStretch();

  auto* grid = new QGridLayout;
  const auto caption = [this, grid](int row, const std::string& label) {
    auto* shown = new QLabel(Text(label), this);
    grid->addWidget(shown, row, 0);
    return shown;
  };
  // A screen reader says each field with its caption; the voltage buttons say their own text.
  const auto entry = [grid, &caption](int row, const std::string& label, QWidget* field) {
    QLabel* shown = caption(row, label);
    shown->setBuddy(field);
    field->setAccessibleName(shown->text());
    grid->addWidget(field, row, 1);
  };
  entry(0, texts.nameLabel, name_);
  entry(1, texts.likeLabel, like_);
  caption(2, texts.jedecLabel);
  jedec_->setAccessibleName(Text(texts.jedecLabel + ' ' + fields.jedec));
  grid->addWidget(jedec_, 2, 1);
  entry(3, texts.sizeLabel, size_);
  caption(4, texts.voltageLabel)->setBuddy(normalVoltage);
  grid->addLayout(voltageRow, 4, 1);
  auto* column = new QVBoxLayout;
  column->addLayout(grid);
  if (!texts.file.empty()) {
    auto* file = new QLabel(Text(texts.file), this);
    file->setTextFormat(Qt::PlainText);
    file->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addSpacing(6);
    column->addWidget(file);
  }
  column->addStretch();

  ok_ = arrange(column, Text(texts.ok), Text(texts.cancel));
  connect(ok_, &QPushButton::clicked, this, &AddChipDialogWidget::onOk);
  name_->setFocus();
}

void AddChipDialogWidget::onOk() {
  const AddChipFields fields{name_->text().toStdString(), like_->currentText().toStdString(),
                             jedec_->text().toStdString(), size_->text().toStdString(),
                             lowVoltage_->isChecked()};
  if (dialog_.accept(fields)) accept();
}

}  // namespace chipbench::ui
