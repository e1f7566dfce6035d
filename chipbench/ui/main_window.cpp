// SPDX-License-Identifier: GPL-3.0-or-later
#include "chipbench/ui/main_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QWheelEvent>

#include <algorithm>

#include "chipbench/catalogue/catalogue.h"
#include "chipbench/shell/commands/command_dispatch.h"
#include "chipbench/shell/commands/file_commands.h"
#include "chipbench/shell/hexview/hex_selection.h"
#include "chipbench/shell/hexview/hex_view.h"
#include "chipbench/shell/startup/programmer_search.h"
#include "chipbench/shell/startup/start_up.h"
#include "chipbench/shell/window/chip_selection.h"
#include "chipbench/texts/composite_messages.h"
#include "chipbench/texts/text_catalogue.h"
#include "chipbench/ui/hex_view_widget.h"
#include "chipbench/ui/progress_dialog_widget.h"
#include "chipbench/ui/status_label.h"

// The icons live in this static library; its resources are registered by name, since no linker
// keeps an unreferenced initialiser. Outside any namespace, as the macro requires.
static void RegisterIcons() {
  Q_INIT_RESOURCE(chipbench);
}

namespace chipbench::ui {

namespace {

// The width measurements below run over this list, so a language left out of it would get no room
// reserved for its texts.
constexpr std::array<Language, 4> kLanguages{Language::Polish, Language::German, Language::English,
                                             Language::Croatian};

// The icon of each toolbar button, by command.
QString IconPath(CommandId command) {
  switch (command) {
    case CommandId::Open:
      return QStringLiteral(":/icons/open.svg");
    case CommandId::SaveAs:
      return QStringLiteral(":/icons/save.svg");
    case CommandId::Fill:
      return QStringLiteral(":/icons/fill.svg");
    case CommandId::Swap:
      return QStringLiteral(":/icons/swap.svg");
    case CommandId::Detect:
      return QStringLiteral(":/icons/detect.svg");
    case CommandId::Blank:
      return QStringLiteral(":/icons/blank.svg");
    case CommandId::Read:
      return QStringLiteral(":/icons/read.svg");
    case CommandId::Program:
      return QStringLiteral(":/icons/program.svg");
    case CommandId::Verify:
      return QStringLiteral(":/icons/verify.svg");
    case CommandId::Erase:
      return QStringLiteral(":/icons/erase.svg");
    default:
      // A command without a picture gets an empty path, and so an empty icon; the menu can then
      // treat every command alike.
      return {};
  }
}

// The widest of a text's four languages.
int WidestText(const QFontMetrics& metrics, TextKey key) {
  int widest = 0;
  for (Language language : kLanguages) {
    widest = std::max(widest, metrics.horizontalAdvance(
                                  QString::fromStdString(std::string(CatalogText(key, language)))));
  }
  return widest;
}

// A value in a sunken frame. Plain text keeps Qt from reading a file name with angle brackets as
// markup, and the mouse can select the value for copying.
QLabel* FramedValue(QWidget* parent) {
  auto* value = new QLabel(parent);
  value->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  value->setTextFormat(Qt::PlainText);
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return value;
}

// Translates the slider action, which Qt passes as a plain int, into the shell's request. An
// action outside the list gives nullopt; onScrollAction then sends nothing and only puts the
// slider back.
std::optional<ScrollRequest> RequestFor(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      return ScrollRequest::LineUp;
    case QAbstractSlider::SliderSingleStepAdd:
      return ScrollRequest::LineDown;
    case QAbstractSlider::SliderPageStepSub:
      return ScrollRequest::PageUp;
    case QAbstractSlider::SliderPageStepAdd:
      return ScrollRequest::PageDown;
    case QAbstractSlider::SliderMove:
      return ScrollRequest::ThumbTrack;
    case QAbstractSlider::SliderToMinimum:
      return ScrollRequest::Top;
    case QAbstractSlider::SliderToMaximum:
      return ScrollRequest::Bottom;
    default:
      return std::nullopt;
  }
}

}  // namespace

// Builds the widgets in the order later steps need them: connectHexView uses both the hex view and
// the scroll bar, and reserveRoomForEveryLanguage needs the labels, the toolbar buttons and the
// status parts to exist already. Captions stay empty here; they arrive later through the UI port.
// The window flags name no maximise button, in keeping with the fixed size that fitToContents
// sets.
MainWindow::MainWindow(AppState& state, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint),
      state_(state),
      // Workers' tasks go through this window's event queue; shut-down closes the gate first,
      // so no worker is left waiting for a task the queue dropped.
      gate_(std::make_unique<UiGate>([this](std::function<void()> task) {
        // The queued connection turns the task into an event, so it runs on this window's thread
        // when the event loop reaches it, not inside the caller.
        QMetaObject::invokeMethod(this, std::move(task), Qt::QueuedConnection);
      })) {
  RegisterIcons();
  setWindowIcon(QIcon(QStringLiteral(":/icons/chipbench.svg")));
  setAcceptDrops(true);
  buildMenuAndToolbar();

  auto* central = new QWidget(this);
  auto* top = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(buildChipSelection());
  left->addStretch();
  left->addWidget(buildFileRow());
  top->addLayout(left);
  top->addStretch();
  top->addWidget(buildSocketGroup(), 0, Qt::AlignTop);

  hexView_ = new HexViewWidget(central);
  scrollBar_ = new QScrollBar(Qt::Vertical, central);
  scrollBar_->setSingleStep(1);
  // Lets eventFilter take wheel events before the bar turns them into steps of its own.
  scrollBar_->installEventFilter(this);
  auto* hexRow = new QHBoxLayout;
  hexRow->setSpacing(2);
  hexRow->addWidget(hexView_, 1);
  hexRow->addWidget(scrollBar_);

  auto* layout = new QVBoxLayout(central);
  layout->addLayout(top);
  layout->addLayout(hexRow);
  setCentralWidget(central);
  buildStatusBar();
  connectHexView();
  reserveRoomForEveryLanguage();
  // A zero timer fires from the event loop rather than inside the constructor, so the rehearsal
  // gets a finished window as its port and parent.
  QTimer::singleShot(0, this, &MainWindow::prepareProgressDialog);
}

// The hex view only reports what the user did. Each handler passes the report to a shell function
// together with the state, and mostly with this window as the port through which the shell can
// show the outcome.
void MainWindow::connectHexView() {
  connect(scrollBar_, &QScrollBar::actionTriggered, this, &MainWindow::onScrollAction);
  connect(hexView_, &HexViewWidget::scrollRequested, this,
          [this](ScrollRequest request) { ScrollHexView(state_, *this, request); });
  connect(hexView_, &HexViewWidget::wheelTurned, this,
          [this](int delta) { WheelHexView(state_, *this, delta); });
  connect(hexView_, &HexViewWidget::editRequested, this, [this](int row, int column) {
    // The shell may refuse the edit by returning no text; then no editor opens.
    if (const auto text = BeginCellEdit(state_, row, column)) {
      hexView_->openEditor(row, column, QString::fromStdString(*text));
    }
  });
  connect(hexView_, &HexViewWidget::caretEditRequested, this, [this] {
    // This signal carries no cell, so the shell supplies the row and column along with the text.
    if (const auto cell = BeginCaretEdit(state_, *this)) {
      hexView_->openEditor(cell->row, cell->column, QString::fromStdString(cell->text));
    }
  });
  connect(hexView_, &HexViewWidget::editCommitted, this,
          [this](const QString& text) { CommitCellEdit(state_, *this, text.toStdString()); });
  connect(hexView_, &HexViewWidget::editCancelled, this, [this] { CancelCellEdit(state_); });
  connect(hexView_, &HexViewWidget::cellPressed, this, [this](int row, int column, bool extend) {
    PressHexCell(state_, *this, row, column, extend);
  });
  connect(hexView_, &HexViewWidget::cellDragged, this,
          [this](int row, int column) { DragToHexCell(state_, *this, row, column); });
  // A callback instead of a signal, because the widget gets back what MoveCaret returns.
  hexView_->setCaretMover(
      [this](CaretMove move, bool extend) { return MoveCaret(state_, *this, move, extend); });
}

void MainWindow::buildStatusBar() {
  // The selection's part keeps its width; the message takes the rest of the row.
  auto* parts = new QWidget(this);
  auto* row = new QHBoxLayout(parts);
  row->setContentsMargins(0, 0, 0, 0);
  selectionStatus_ = new StatusLabel(parts);
  messageStatus_ = new StatusLabel(parts);
  row->addWidget(selectionStatus_);
  row->addWidget(messageStatus_, 1);
  // A size grip would offer resizing, which the window's fixed size does not allow.
  statusBar()->setSizeGripEnabled(false);
  statusBar()->addWidget(parts, 1);
}

// Normally the close has shut down already; this covers a window that goes without one.
MainWindow::~MainWindow() {
  // After a normal close this is the second call, so ShutDown must bear being called twice. In the
  // destructor's body the members and child widgets still exist, so port calls made during
  // shut-down find them.
  ShutDown(state_, *this);
}

// Makes one QAction for each entry of kMenu and puts the same action on the toolbar, so enabling
// or checking a command changes its menu item and its button together. The popups are stored by
// position, hence kMenu may hold no more of them than popups_ has places.
void MainWindow::buildMenuAndToolbar() {
  auto* languages = new QActionGroup(this);
  for (std::size_t position = 0; position < kMenu.size(); ++position) {
    popups_[position] = menuBar()->addMenu(QString());
    for (const MenuItem& item : kMenu[position].items) {
      const CommandId command = item.command;
      if (item.separatorBefore) popups_[position]->addSeparator();
      QAction* action = popups_[position]->addAction(QString());
      action->setIcon(QIcon(IconPath(command)));
      // The icon is set on the shared action for the toolbar's sake; the menu shows text alone.
      action->setIconVisibleInMenu(false);
      connect(action, &QAction::triggered, this, [this, command] { runCommand(command); });
      actions_[command] = action;
    }
  }
  // Commands named here and below must occur in kMenu: for a missing one, operator[] would insert
  // a null action and the call on it would fail.
  for (CommandId command :
       {CommandId::Polish, CommandId::English, CommandId::German, CommandId::Croatian}) {
    actions_[command]->setCheckable(true);
    // An action group is exclusive unless told otherwise, so checking one language clears the
    // others.
    languages->addAction(actions_[command]);
  }
  actions_[CommandId::Open]->setShortcut(QKeySequence::Open);
  actions_[CommandId::SaveAs]->setShortcut(QKeySequence::SaveAs);
  actions_[CommandId::Exit]->setShortcut(QKeySequence::Quit);
  for (const Shortcut& shortcut : kShortcuts) {
    QList<QKeySequence> keys;
    for (std::string_view key : shortcut.keys) {
      // An empty text is an unused place in the list, not a key.
      if (key.empty()) continue;
      keys << QKeySequence::fromString(
          QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size())),
          QKeySequence::PortableText);
    }
    // setShortcuts replaces the action's whole list. An entry for Open, SaveAs or Exit would
    // therefore drop the standard key given above.
    actions_[shortcut.command]->setShortcuts(keys);
  }
  // Its check mark is the shell's setting, shown through checkCommand.
  actions_[CommandId::KeepReads]->setCheckable(true);
  // On a click Qt flips the mark before runCommand is called, so the shell has the last word on it
  // through checkCommand.
  actions_[CommandId::CheckReads]->setCheckable(true);
  // The menu bar from the keyboard, as desktop programs offer it.
  connect(new QShortcut(QKeySequence(Qt::Key_F10), this), &QShortcut::activated, this,
          [this] { menuBar()->setActiveAction(popups_[0]->menuAction()); });

  toolBar_ = addToolBar(QString());
  toolBar_->setMovable(false);
  toolBar_->setFloatable(false);
  toolBar_->setContextMenuPolicy(Qt::PreventContextMenu);
  // A toolbar's toggle action hides it; disabled, it leaves the bar in place, as does preventing
  // the context menu above.
  toolBar_->toggleViewAction()->setEnabled(false);
  toolBar_->setIconSize(QSize(32, 32));
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  for (const auto& button : kToolbar) {
    // An empty entry in kToolbar stands for a separator.
    if (button) {
      toolBar_->addAction(actions_[button->command]);
    } else {
      toolBar_->addSeparator();
    }
  }
}

// Lays out captions and fields in a grid whose third, empty column takes up the spare width, so
// the fields stay beside their captions. The handlers hear the user's choices but not the shell's
// own changes, since setComboItems and selectComboItem block the signals.
QWidget* MainWindow::buildChipSelection() {
  auto* box = new QWidget(this);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  familyCombo_ = new QComboBox(box);
  chipCombo_ = new QComboBox(box);
  for (auto [id, combo] : {std::pair{ControlId::FamilyLabel, familyCombo_},
                           std::pair{ControlId::ChipLabel, chipCombo_}}) {
    auto* caption = new QLabel(box);
    // With a buddy, a mnemonic in the caption moves the focus to the combo box.
    caption->setBuddy(combo);
    labels_[id] = caption;
  }
  labels_[ControlId::CapacityLabel] = new QLabel(box);
  labels_[ControlId::CapacityValue] = new QLabel(box);
  grid->addWidget(labels_[ControlId::FamilyLabel], 0, 0);
  grid->addWidget(familyCombo_, 0, 1);
  grid->addWidget(labels_[ControlId::ChipLabel], 1, 0);
  grid->addWidget(chipCombo_, 1, 1);
  grid->addWidget(labels_[ControlId::CapacityLabel], 2, 0);
  grid->addWidget(labels_[ControlId::CapacityValue], 2, 1);
  grid->setColumnStretch(2, 1);

  connect(familyCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // The open editor is committed first, so that its text is stored under the selection it was
    // typed in.
    hexView_->commitOpenEditor();
    OnFamilySelected(state_, *this, index);
  });
  connect(chipCombo_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // An index of -1 means that no entry is current, so there is no chip to report.
    if (index < 0) return;
    hexView_->commitOpenEditor();
    OnChipSelected(state_, *this, index);
  });
  return box;
}

QWidget* MainWindow::buildSocketGroup() {
  auto* group = new QGroupBox(this);
  auto* row = new QHBoxLayout(group);
  // Radio buttons with the same parent exclude each other, so no button group is needed.
  socketA_ = new QRadioButton(QStringLiteral("A"), group);
  socketB_ = new QRadioButton(QStringLiteral("B"), group);
  const std::pair<QRadioButton*, const char*> positions[] = {{socketA_, ":/icons/socket_a.svg"},
                                                             {socketB_, ":/icons/socket_b.svg"}};
  for (const auto& [radio, picture] : positions) {
    auto* image = new QLabel(group);
    image->setPixmap(QIcon(QString::fromLatin1(picture)).pixmap(QSize(54, 138)));
    image->setAccessibleName(radio->text());
    row->addWidget(radio, 0, Qt::AlignTop);
    row->addWidget(image);
    // A switch makes both buttons emit toggled. Going from A to B, A reports false and is ignored,
    // B reports true, and the shell hears of SocketB once.
    connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
      if (checked) {
        OnSocketPosition(state_, radio == socketA_ ? ControlId::SocketA : ControlId::SocketB);
      }
    });
  }
  return group;
}

QWidget* MainWindow::buildFileRow() {
  auto* box = new QWidget(this);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  // Labels are stored by ControlId, which is how setText and the accessible names find them later.
  labels_[ControlId::FileLabel] = new QLabel(box);
  labels_[ControlId::FilePath] = FramedValue(box);
  labels_[ControlId::CrcLabel] = new QLabel(box);
  labels_[ControlId::CrcValue] = FramedValue(box);
  for (ControlId id :
       {ControlId::FileLabel, ControlId::FilePath, ControlId::CrcLabel, ControlId::CrcValue}) {
    row->addWidget(labels_[id]);
  }
  row->addStretch();
  return box;
}

// Sets minimum and fixed widths from measured texts in every language of kLanguages. The window's
// size is fixed afterwards, so a caption that grew on a language switch would otherwise have no
// room.
void MainWindow::reserveRoomForEveryLanguage() {
  const QFontMetrics metrics(font());
  const std::pair<ControlId, TextKey> captions[] = {
      {ControlId::FamilyLabel, TextKey::LABEL_FAMILY},
      {ControlId::ChipLabel, TextKey::LABEL_CHIP},
      {ControlId::CapacityLabel, TextKey::LABEL_CAPACITY},
      {ControlId::FileLabel, TextKey::LABEL_FILE}};
  for (const auto& [id, key] : captions) labels_[id]->setMinimumWidth(WidestText(metrics, key));

  reserveRoomForChipNames();

  // Both sides of the frame plus one character of slack: with a frame 1 pixel wide and characters
  // averaging 7, that is 2 * 1 + 7 = 9 pixels. The capacity value has no frame, so it does without
  // this.
  const int frame = 2 * labels_[ControlId::CrcValue]->frameWidth() + metrics.averageCharWidth();
  labels_[ControlId::CapacityValue]->setMinimumWidth(
      metrics.horizontalAdvance(QStringLiteral("9999 KB")));
  labels_[ControlId::CrcValue]->setMinimumWidth(
      metrics.horizontalAdvance(QStringLiteral("0xDDDD")) + frame);
  // A long name is cut at the frame rather than widening the fixed window.
  labels_[ControlId::FilePath]->setFixedWidth(metrics.averageCharWidth() * 35 + frame);

  // The selection's part as wide as its longest text, so it does not shift as the selection
  // grows; the message part takes the rest.
  int widestSelection = 0;
  // The sample is there for its width and need not add up: 0x00FFFFF0 to 0x00FFFFFF spans 16
  // addresses, while the count beside it has all the digits of 16,777,216.
  for (Language language : kLanguages) {
    const QString range = QString::fromStdString(FillIn(
        CatalogText(TextKey::STATUS_RANGE, language), {"0x00FFFFF0", "0x00FFFFFF", "16,777,216"}));
    widestSelection = std::max(widestSelection, metrics.horizontalAdvance(range));
  }
  selectionStatus_->setFixedWidth(widestSelection + metrics.averageCharWidth() * 2);

  // Every toolbar button as wide as the widest text it can carry.
  int widestButton = 0;
  for (const auto& button : kToolbar) {
    if (button) widestButton = std::max(widestButton, WidestText(metrics, button->text));
  }
  for (const auto& button : kToolbar) {
    if (!button) continue;
    if (QWidget* widget = toolBar_->widgetForAction(actions_[button->command])) {
      // Sixty pixels is the least. With characters averaging 7 pixels, a widest text of 40 gives
      // 54 and is raised to 60, while one of 80 gives 94 and is kept.
      widget->setMinimumWidth(std::max(60, widestButton + metrics.averageCharWidth() * 2));
    }
  }
}

// The catalogue's names as they stand, the chips files' ones and their mark too.
void MainWindow::reserveRoomForChipNames() {
  // Works in characters rather than pixels, because setMinimumContentsLength counts characters.
  // The two combo boxes get the same length, taken from the longest entry of either.
  const QFontMetrics metrics(font());
  // A translated text is measured in pixels and converted. The division rounds down, which the
  // extra character below makes up for: 95 pixels at 7 each give 13, then 14.
  int longestEntry = WidestText(metrics, TextKey::FAMILY_UNKNOWN) / metrics.averageCharWidth();
  // Starts at 1, because the FAMILY_UNKNOWN text is already measured above and the loop reads
  // catalogue names only.
  for (int family = 1; family < kFamilyCount; ++family) {
    longestEntry = std::max<int>(longestEntry, static_cast<int>(familyLabel(family).size()));
    const auto chips = familyChips(family);
    for (std::size_t position = 0; position < chips.size(); ++position) {
      // A chip that is not built in carries a mark, for which two characters are added: a name of
      // 10 counts as 12.
      const bool marked =
          chipSource({family, static_cast<int>(position)}).origin != ChipOrigin::BuiltIn;
      longestEntry = std::max<int>(
          longestEntry, static_cast<int>(chips[position].name.size()) + (marked ? 2 : 0));
    }
  }
  for (QComboBox* combo : {familyCombo_, chipCombo_}) {
    // Under this policy the box's width follows the minimum length and not its items, so filling
    // it with another family's chips leaves the layout alone.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(longestEntry + 1);
  }
}

// Chip names are measured again here, so that names which joined the catalogue after the
// constructor ran count towards the fixed size.
void MainWindow::fitToContents() {
  reserveRoomForChipNames();
  adjustSize();
  setFixedSize(sizeHint());
}

// Any id other than FamilyCombo yields the chip box, so callers must pass one of the two combo
// ids.
QComboBox* MainWindow::combo(ControlId id) const {
  return id == ControlId::FamilyCombo ? familyCombo_ : chipCombo_;
}

void MainWindow::runCommand(CommandId command) {
  // A pending cell edit is stored before any command looks at the image.
  hexView_->commitOpenEditor();
  if (command == CommandId::FindProgrammer) return FindProgrammer(state_, *this);
  OnCommand(state_, *this, command);
}

// Qt emits actionTriggered when the slider position has moved but the value has not yet followed.
// That gap lets the shell overrule the move: if topRow is 40, the user drags to 55 and the shell
// refuses, the position set back here is 40, and the value then takes 40.
void MainWindow::onScrollAction(int action) {
  if (const auto request = RequestFor(action)) {
    ScrollHexView(state_, *this, *request,
                  static_cast<std::uint32_t>(scrollBar_->sliderPosition()));
  }
  // The shell decides where the view stands, also when it refuses to move.
  scrollBar_->setSliderPosition(static_cast<int>(state_.view.topRow));
}

// Stores a pending edit, then lets the shell ask whether the window may go. A refusal leaves
// everything running. Once state_.shutDown is set the question is skipped, so a close after
// shut-down goes straight through.
void MainWindow::closeEvent(QCloseEvent* event) {
  hexView_->commitOpenEditor();
  if (!state_.shutDown && !MayCloseWindow(state_, *this)) {
    event->ignore();
    return;
  }
  // Gone from the screen at once, even while shut-down waits for a worker's last device call.
  hide();
  ShutDown(state_, *this);
  event->accept();
}

void MainWindow::wheelEvent(QWheelEvent* event) {
  // A notch of an ordinary wheel gives 120, with the sign telling the direction. Purely sideways
  // scrolling gives zero here and moves nothing.
  const int delta = event->angleDelta().y();
  if (delta != 0) WheelHexView(state_, *this, delta);
  event->accept();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  // The scroll bar moves one row per wheel message, as the list does.
  if (watched == scrollBar_ && event->type() == QEvent::Wheel) {
    wheelEvent(static_cast<QWheelEvent*>(event));
    // Returning true ends the event here; otherwise the bar would scroll a second time by its own
    // rule.
    return true;
  }
  return QMainWindow::eventFilter(watched, event);
}

// Accepts only a single local file. Without acceptance here Qt delivers no drop, so several files
// or a web link are turned away while still being dragged.
void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() == 1 && urls.front().isLocalFile()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.size() != 1 || !urls.front().isLocalFile()) return;
  event->acceptProposedAction();
  // Opening a file may replace the image, so the pending edit goes into the old one first.
  hexView_->commitOpenEditor();
  OpenNamedFile(state_, *this, urls.front().toLocalFile().toStdString());
}

}  // namespace chipbench::ui
