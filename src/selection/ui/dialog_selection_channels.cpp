/*
 * Edits the list of channel codes used by a selection, each with an on/off switch, together with
 * the choice to take or leave out the listed channels and a code of at most three characters. The
 * list in Settings() is the master: the add, delete and toggle methods change it and then have
 * FillGrid rebuild the table, while typed codes return through the table's itemChanged signal.
 * mFilling marks a rebuild in progress, so that the signals it raises are not taken for user
 * edits. The radio buttons and the short code wait in their controls until StoreControls. Validate
 * follows the typing and decides whether OK can be pressed.
 */
#include "selection/ui/dialog_selection_channels.h"

#include "base/system_helpers.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"
#include "settings/config_selection.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace {

// Codes are typed or picked from the program's channel list. A code outside
// printable ASCII is never committed: Enter and leaving the editor keep it
// open with the text selected, so what was typed is not lost.
class TChannelDelegate : public QStyledItemDelegate {
 public:
  // The callback is handed each new editor, which lets the dialog watch text that has not reached
  // the table yet.
  TChannelDelegate(QObject* parent, std::function<void(QComboBox*)> editing)
      : QStyledItemDelegate(parent), mEditing(std::move(editing)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    // The list text holds one code per line; empty lines are dropped so that a trailing line break
    // gives no blank entry.
    combo->addItems(TClassConfig::GetChannelListText().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    mEditing(combo);
    return combo;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // Sets the text instead of picking an entry, so a code that is not in the program's list is
    // shown too.
    static_cast<QComboBox*>(editor)->setEditText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const QString text = static_cast<QComboBox*>(editor)->currentText();
    // A rejected text leaves the old code in the model. An accepted one is cut to four characters
    // ("ABCDE" becomes "ABCD"), and setData then raises itemChanged, which carries it into the
    // settings.
    if (IsPrintableAscii(text)) model->setData(index, text.left(4));
  }

 protected:
  // The base filter commits and closes the editor on Enter, Tab and loss of focus, so these events
  // are swallowed while the text is not printable ASCII. Other keys pass, Escape among them, which
  // still lets the user abandon the entry.
  bool eventFilter(QObject* object, QEvent* event) override {
    auto* combo = qobject_cast<QComboBox*>(object);
    if (combo && !IsPrintableAscii(combo->currentText())) {
      if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
          if (combo->lineEdit()) combo->lineEdit()->selectAll();
          return true;
        }
      } else if (event->type() == QEvent::FocusOut) {
        // Focus is taken back on the next pass of the event loop, because the change of focus is
        // still under way here. With combo as the context object, the call is dropped if the
        // editor is destroyed first.
        QTimer::singleShot(0, combo, [combo] {
          combo->setFocus();
          if (combo->lineEdit()) combo->lineEdit()->selectAll();
        });
        return true;
      }
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  std::function<void(QComboBox*)> mEditing;
};

}  // namespace

TDialogSelectionChannels::TDialogSelectionChannels(QWidget* owner, TClassConfig& config, const QPoint& position)
    : TSelectionSubDialog(owner, config, position) {
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(Text(_DlgSelectionChannels02), this);
  auto* g = new QVBoxLayout(group);
  mRadioButtonOnlyThisChannels = new QRadioButton(Text(_DlgSelectionChannels03), group);
  mRadioButtonWithoutThisChannels = new QRadioButton(Text(_DlgSelectionChannels04), group);
  g->addWidget(mRadioButtonOnlyThisChannels);
  g->addWidget(mRadioButtonWithoutThisChannels);
  mDataFilesList = new QTableWidget(0, 2, group);
  mDataFilesList->setHorizontalHeaderLabels({Text(_DlgSelectionChannels15), Text(_DlgSelectionChannels16)});
  mDataFilesList->horizontalHeader()->setStretchLastSection(true);
  // mCodeEditor points to the open editor so that Validate can check its text before it is
  // committed.
  auto* codes = new TChannelDelegate(mDataFilesList, [this](QComboBox* combo) {
    mCodeEditor = combo;
    connect(combo, &QComboBox::editTextChanged, this, [this] { Validate(); });
  });
  mDataFilesList->setItemDelegateForColumn(1, codes);
  // The pointer must be cleared before Validate runs: the view disposes of the editor after this
  // signal, and a text abandoned with Escape must no longer block OK.
  connect(codes, &QAbstractItemDelegate::closeEditor, this, [this] {
    mCodeEditor = nullptr;
    Validate();
  });
  mDataFilesList->setSelectionBehavior(QAbstractItemView::SelectRows);
  mDataFilesList->setSelectionMode(QAbstractItemView::SingleSelection);
  mDataFilesList->setContextMenuPolicy(Qt::CustomContextMenu);
  // Key presses arrive at the table itself but mouse events at its viewport, hence the second
  // filter below.
  mDataFilesList->installEventFilter(this);
  mDataFilesList->setMinimumHeight(mDataFilesList->verticalHeader()->defaultSectionSize() * 6);
  mDataFilesList->viewport()->installEventFilter(this);
  g->addWidget(mDataFilesList);
  auto* listEdit = new QPushButton(Text(_DlgMapComputation49a), group);
  g->addWidget(listEdit);
  layout->addWidget(group);
  auto* codeGroup = new QGroupBox(Text(_DlgSelectionChannels05), this);
  auto* cg = new QHBoxLayout(codeGroup);
  cg->addWidget(new QLabel(Text(_DlgSelectionChannels06), codeGroup));
  mMeasurerCodeEdit = new QLineEdit(codeGroup);
  mMeasurerCodeEdit->setMaxLength(3);
  cg->addWidget(mMeasurerCodeEdit);
  cg->addStretch();
  layout->addWidget(codeGroup);
  auto* buttons = new QHBoxLayout();
  auto* reset = new QPushButton(Text(_DlgSelection17), this);
  mButtonOK = new QPushButton(Text(_DlgGraphic05), this);
  auto* cancel = new QPushButton(Text(_DlgGraphic04), this);
  auto* help = new QPushButton(Text(_DlgGraphic06), this);
  buttons->addWidget(reset);
  buttons->addStretch();
  for (QPushButton* b : {mButtonOK, cancel, help}) buttons->addWidget(b);
  layout->addLayout(buttons);
  mStatusBar = NewStatusBar(this);
  layout->addWidget(mStatusBar);

  // Built anew at each opening, so the entries that need a row are enabled by the current row
  // count. The lambda holds only the dialog pointer and is copied into both connections below, so
  // it outlives the constructor.
  const auto menuAt = [this](const QPoint& global) {
    const bool any = mDataFilesList->rowCount() > 0;
    QMenu menu(this);
    menu.addAction(Text(_DlgSelectionChannels07), this, [this] { AddChannel(); });
    menu.addAction(Text(_DlgSelectionChannels08), this, [this] { DeleteChannel(mDataFilesList->currentRow()); })
        ->setEnabled(any);
    menu.addAction(Text(_DlgSelectionChannels09), this, [this] { ToggleChannel(mDataFilesList->currentRow()); })
        ->setEnabled(any);
    menu.addSeparator();
    menu.addAction(Text(_DlgSelectionChannels10), this, [this] { ToggleAll(); })->setEnabled(any);
    menu.addAction(Text(_DlgSelectionChannels11), this, [this] { DeleteAllChannels(); })->setEnabled(any);
    menu.exec(global);
  };
  // The signal gives its point in viewport coordinates, not in those of the table with its
  // headers.
  connect(mDataFilesList, &QWidget::customContextMenuRequested, this,
          [this, menuAt](const QPoint& p) { menuAt(mDataFilesList->viewport()->mapToGlobal(p)); });
  connect(listEdit, &QPushButton::clicked, this,
          [listEdit, menuAt] { menuAt(listEdit->mapToGlobal(QPoint(0, listEdit->height()))); });
  // Takes a user's edit from the cell into the list element of the same row. During FillGrid it
  // must do nothing, since the cells are then being written from that list.
  connect(mDataFilesList, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (mFilling) return;
    auto& list = Settings().mChannels.mChannelList;
    if (item->row() < 0 || item->row() >= int(list.size())) return;
    if (item->column() == 0) list[size_t(item->row())]->mData.mUse = item->checkState() == Qt::Checked;
    if (item->column() == 1) list[size_t(item->row())]->mData.mChannel = item->text().left(4);
  });
  // Keeps the row that was current before the last move; eventFilter passes it on with the new row
  // for range clicks. Moves caused by a refill do not count.
  connect(mDataFilesList, &QTableWidget::currentCellChanged, this, [this](int, int, int previousRow, int) {
    if (!mFilling) mOldMarkedRow = previousRow;
  });
  // A double click on a check cell switches its channel; on the header's, all.
  connect(mDataFilesList, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
    if (column == 0) ToggleChannel(row);
  });
  connect(mDataFilesList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this](int section) {
    if (section == 0) ToggleAll();
  });
  connect(mMeasurerCodeEdit, &QLineEdit::textChanged, this, [this] { Validate(); });
  connect(mButtonOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(QStringLiteral("SelectionFilters")); });
  connect(reset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
  setWindowTitle(Text(_DlgSelectionChannels01));
  mConfig->ScaleDialog(this);
  // Comes last because it ends in Validate, which needs the status bar and the OK button to exist.
  LoadControls();
}

// Shows the settings in the controls, both at the start and after a reset.
void TDialogSelectionChannels::LoadControls() {
  const TClassConfigSelection& s = Settings();
  (s.mChannels.mData.mSelectAllListElemnts ? mRadioButtonOnlyThisChannels : mRadioButtonWithoutThisChannels)
      ->setChecked(true);
  mMeasurerCodeEdit->setText(s.mObjects.mData.mMeasurerCode.left(3));
  FillGrid();
  Validate();
}

// Rebuilds the table from the list, with table row r standing for list element r. The other
// methods rely on this match when they use a row as an index.
void TDialogSelectionChannels::FillGrid() {
  mFilling = true;
  // Read before setRowCount, which can move the current cell when rows disappear.
  const int current = mDataFilesList->currentRow();
  const auto& list = Settings().mChannels.mChannelList;
  mDataFilesList->setRowCount(int(list.size()));
  for (int r = 0; r < int(list.size()); ++r) {
    // The check mark shows the switch; a plain click does not change it
    // (Space, Ctrl+click, a double click and the menu do).
    auto* check = new QTableWidgetItem();
    // Without the editable flag no code editor opens in this column either.
    check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    check->setCheckState(list[size_t(r)]->mData.mUse ? Qt::Checked : Qt::Unchecked);
    mDataFilesList->setItem(r, 0, check);
    mDataFilesList->setItem(r, 1, new QTableWidgetItem(list[size_t(r)]->mData.mChannel));
  }
  // The former row may be gone: after the last of three rows is deleted, current is 2 but only
  // rows 0 and 1 remain, so the position is left to the table.
  if (current >= 0 && current < mDataFilesList->rowCount()) mDataFilesList->setCurrentCell(current, 1);
  mFilling = false;
}

void TDialogSelectionChannels::Validate() {
  // _LastElement stands for "no error". One message is shown at a time, and the short code is
  // checked before the open channel editor.
  TStringID message = _LastElement;
  if (!IsPrintableAscii(mMeasurerCodeEdit->text()))
    message = _DlgSelectionChannels19;
  else if (mCodeEditor && !IsPrintableAscii(mCodeEditor->currentText()))
    message = _DlgSelectionChannels20;
  mValid = message == _LastElement;
  mStatusBar->setText(QLatin1Char(' ') + (mValid ? QString() : Text(message)));
  mButtonOK->setEnabled(mValid);
}

// The channel list needs no storing here, as edits to it go into the settings at once.
void TDialogSelectionChannels::StoreControls() {
  Settings().mChannels.mData.mSelectAllListElemnts = mRadioButtonOnlyThisChannels->isChecked();
  Settings().mObjects.mData.mMeasurerCode = mMeasurerCodeEdit->text().left(3);
}

// The new element starts switched on and without a code being set. mNumberOfChannels has to be
// brought in line with the list after each change of its length, here and in the delete methods.
void TDialogSelectionChannels::AddChannel() {
  auto& c = Settings().mChannels;
  auto e = std::make_unique<TClassChannelListElement>();
  e->mData.mUse = true;
  c.mChannelList.push_back(std::move(e));
  c.mData.mNumberOfChannels = int32_t(c.mChannelList.size());
  FillGrid();
}

// A row outside the list is ignored, which covers the -1 that currentRow gives when no row is
// current. With ask false the row goes without a question.
void TDialogSelectionChannels::DeleteChannel(int row, bool ask) {
  auto& c = Settings().mChannels;
  if (row < 0 || row >= int(c.mChannelList.size())) return;
  if (ask && AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelectionChannels12), tkbNo) != mrYes) return;
  c.mChannelList.erase(c.mChannelList.begin() + row);
  c.mData.mNumberOfChannels = int32_t(c.mChannelList.size());
  FillGrid();
}

void TDialogSelectionChannels::DeleteAllChannels(bool ask) {
  auto& c = Settings().mChannels;
  if (c.mChannelList.empty()) return;
  if (ask && AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelectionChannels12a), tkbNo) != mrYes) return;
  c.mChannelList.clear();
  c.mData.mNumberOfChannels = 0;
  FillGrid();
}

void TDialogSelectionChannels::ToggleChannel(int row) {
  auto& list = Settings().mChannels.mChannelList;
  if (row < 0 || row >= int(list.size())) return;
  list[size_t(row)]->mData.mUse = !list[size_t(row)]->mData.mUse;
  FillGrid();
}

// Switches everything on unless all are on already: on, off, on becomes all on, and only a second
// call turns all off. The state is therefore gathered in full before the first switch is changed.
void TDialogSelectionChannels::ToggleAll() {
  auto& list = Settings().mChannels.mChannelList;
  bool allOn = true;
  for (const auto& e : list) allOn = allOn && e->mData.mUse;
  for (auto& e : list) e->mData.mUse = !allOn;
  FillGrid();
}

// Switches the rows of the range on and all others off, in whichever order the ends come. With six
// rows, from 4 to 1 leaves rows 1 to 4 on and rows 0 and 5 off.
void TDialogSelectionChannels::SwitchRange(int from, int to) {
  auto& list = Settings().mChannels.mChannelList;
  if (from > to) std::swap(from, to);
  for (int r = 0; r < int(list.size()); ++r) list[size_t(r)]->mData.mUse = r >= from && r <= to;
  FillGrid();
}

// Writes the empty state straight into the settings, without waiting for StoreControls, and then
// reloads the controls from there. Any answer but Yes changes nothing.
void TDialogSelectionChannels::ButtonResetClick() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelectionChannels18), tkbNo) != mrYes) return;
  auto& c = Settings().mChannels;
  c.mChannelList.clear();
  c.mData.mNumberOfChannels = 0;
  c.mData.mSelectAllListElemnts = true;
  Settings().mObjects.mData.mMeasurerCode.clear();
  LoadControls();
}

// Sees the table's keys before the table does; returning true keeps its own handling, such as
// selecting all on Ctrl+A, from running as well.
bool TDialogSelectionChannels::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mDataFilesList && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Only these three modifiers count. The keypad flag is masked out, since Enter on the number
    // pad carries it and would otherwise not match.
    const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (mods == Qt::NoModifier && key->key() == Qt::Key_Space) {
      ToggleChannel(mDataFilesList->currentRow());
      return true;
    }
    if ((mods == Qt::NoModifier && key->key() == Qt::Key_F10) ||
        (mods == Qt::ControlModifier && key->key() == Qt::Key_A)) {
      ToggleAll();
      return true;
    }
    if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Only moves the focus to OK; the dialog is not accepted yet.
      mButtonOK->setFocus();
      return true;
    }
    // Return alone stays in the grid: it must not press a button of the dialog.
    if (mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) return true;
    if (mods == Qt::NoModifier && key->key() == Qt::Key_F1) {
      mConfig->CallHelpTopic(QStringLiteral("SelectionFilters"));
      return true;
    }
  }
  if (watched == mDataFilesList->viewport() && event->type() == QEvent::MouseButtonRelease &&
      !Settings().mChannels.mChannelList.empty()) {
    // Passes the current and the previous row with two actions, switching one row or a whole
    // range. The event is not consumed, so it still goes on to the base class.
    FilesListClick(
        mDataFilesList, static_cast<QMouseEvent*>(event), mDataFilesList->currentRow(), mOldMarkedRow, mFilling,
        [this](int row) { ToggleChannel(row); }, [this](int from, int to) { SwitchRange(from, to); });
  }
  return TSelectionSubDialog::eventFilter(watched, event);
}
