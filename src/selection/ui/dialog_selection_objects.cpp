/*
 * Builds the dialog for the object entries of the selection and moves their values between
 * Settings() and the widgets. The constructor lays out the controls and ends with LoadControls,
 * which fills them; StoreControls is the way back. Jupiter and Saturn get a fourth grid column and
 * the centre forming group, and later methods tell the two layouts apart by the grid's column
 * count. Typed codes pass through TMaskDelegate, which gives every column its own mask, and
 * Validate keeps the OK button disabled while the distance is not acceptable.
 */
#include "selection/ui/dialog_selection_objects.h"

#include "base/edit_mask.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "selection/selection_inputs.h"
#include "settings/config.h"
#include "settings/config_selection.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// Counts the grid rows and also indexes the object list of the settings, so that list must hold at
// least this many elements.
constexpr int kRows = 10;

// Codes keep their blanks as typed except at the right end: " P" (every P
// point) and "P " are different entries.
QString WithoutTrailingBlanks(QString text) {
  while (!text.isEmpty() && text.back().isSpace()) text.chop(1);
  return text;
}

bool IsPlainReturn(const QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* key = static_cast<const QKeyEvent*>(event);
  // Only these three modifiers count. Qt reports the Enter key of the number pad with
  // KeypadModifier set, and masking that out lets it pass as a plain Return.
  const auto mods = key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  return mods == Qt::NoModifier && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

// Cells are typed through the stored masks: upper case, fixed lengths.
// Return in a cell takes the code and hands on to returned (the dialog's
// default button never sees it).
class TMaskDelegate : public QStyledItemDelegate {
 public:
  // withRegion must agree with the grid's column count, because MaskOf takes the meaning of column
  // 2 from it.
  TMaskDelegate(QObject* parent, bool withRegion, std::function<void()> returned)
      : QStyledItemDelegate(parent), mWithRegion(withRegion), mReturned(std::move(returned)) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* edit = new QLineEdit(parent);
    SetEditMask(edit, MaskOf(index.column()));
    return edit;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The cast holds because createEditor makes nothing but QLineEdit editors; another editor type
    // would have to change all three methods together.
    static_cast<QLineEdit*>(editor)->setText(index.data(Qt::EditRole).toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const auto* edit = static_cast<QLineEdit*>(editor);
    // With an input mask, text() drops the unfilled positions and would close a gap inside a code.
    // displayText() keeps a character for every position, so the typed ones stay where they are.
    model->setData(index, WithoutTrailingBlanks(MaskedText(MaskOf(index.column()), edit->displayText())), Qt::EditRole);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (auto* editor = qobject_cast<QWidget*>(object); editor && IsPlainReturn(event)) {
      // The commit has to come first, since closing gives up the editor whose text it reads. Only
      // then may the focus move on, and NoHint keeps the view from opening another cell by itself.
      emit commitData(editor);
      emit closeEditor(editor, QAbstractItemDelegate::NoHint);
      mReturned();
      return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  // A Qt mask takes no blank for an unfilled position where the blank
  // character is a space, so unfilled positions show a figure space: a typed
  // or loaded leading blank then stays a character of the code.
  TEditMask MaskOf(int column) const {
    // The default of two characters serves column 0 and, with a region, column 2. Column 1 takes
    // six characters and the last column sixteen, so column 2 is two long in the four-column grid
    // but sixteen long in the three-column one.
    QString stored = QStringLiteral(">cc;0; ");
    if (column == 1) stored = QStringLiteral(">cccccc;0; ");
    if (column == (mWithRegion ? 3 : 2)) stored = QStringLiteral(">cccccccccccccccc;0; ");
    TEditMask mask = TranslateEditMask(stored);
    mask.mBlank = QChar(0x2007);
    // A Qt mask ends in a semicolon and its blank character. Everything up to the last semicolon
    // is kept and the new blank put behind it, so the translated mask must contain one: without it
    // left(0) would leave nothing but the blank.
    mask.mQtMask = mask.mQtMask.left(mask.mQtMask.lastIndexOf(QLatin1Char(';')) + 1) + mask.mBlank;
    return mask;
  }
  bool mWithRegion;
  std::function<void()> mReturned;
};

}  // namespace

TDialogSelectionObjects::TDialogSelectionObjects(QWidget* owner, TClassConfig& config, const QPoint& position)
    : TSelectionSubDialog(owner, config, position) {
  const bool js = Body() == _Jupiter || Body() == _Saturn;
  auto* layout = new QVBoxLayout(this);
  auto* listGroup = new QGroupBox(Text(_DlgSelection49), this);
  auto* lg = new QVBoxLayout(listGroup);
  mObjectList = new QTableWidget(kRows, js ? 4 : 3, listGroup);
  // The view does not take ownership of a delegate, so the table is made its parent. The callback
  // runs when Return ends the editing of a cell.
  mObjectList->setItemDelegate(new TMaskDelegate(mObjectList, js, [this] { FocusAfterObjectList(); }));
  // Catches Return while the grid itself has the focus and no cell editor is open; inside an
  // editor the delegate's own filter does this.
  mObjectList->installEventFilter(this);
  QStringList headers{Text(_DlgSelection46), Text(_DlgSelection47)};
  if (js) headers << Text(_DlgSelection48);
  headers << Text(_DlgSelection48a);
  mObjectList->setHorizontalHeaderLabels(headers);
  const double s = mConfig->GetScaleFactor();
  // Without the region column the last column takes over its width: 24 + 140 = 164, so both
  // layouts add up to 248 before scaling. A header text wider than its column wins, with 12 pixels
  // to spare.
  const int widths[] = {24, 60, 24, 140};
  for (int c = 0; c < mObjectList->columnCount(); ++c) {
    const int w = js ? widths[c] : (c == 2 ? 164 : widths[c]);
    mObjectList->setColumnWidth(
        c, std::max(int(std::lround(w * s)), mObjectList->fontMetrics().horizontalAdvance(headers[c]) + 12));
  }
  mObjectList->horizontalHeader()->setStretchLastSection(true);
  mObjectList->setContextMenuPolicy(Qt::CustomContextMenu);
  lg->addWidget(mObjectList);
  mCheckMoonAndShad = new QCheckBox(Text(_DlgSelection82), listGroup);
  mCheckBeltAndZone = new QCheckBox(Text(_DlgSelection82a), listGroup);
  lg->addWidget(mCheckMoonAndShad);
  lg->addWidget(mCheckBeltAndZone);
  layout->addWidget(listGroup);

  mGroupPF_Mittenbildung = new QGroupBox(Text(_DlgSelection84), this);
  auto* pg = new QGridLayout(mGroupPF_Mittenbildung);
  mComboBoxPF_Mittenbildung = new QComboBox(mGroupPF_Mittenbildung);
  for (TStringID id : {_DlgSelection88a, _DlgSelection88b, _DlgSelection88c, _DlgSelection88d, _DlgSelection88e,
                       _DlgSelection88f, _DlgSelection88g})
    mComboBoxPF_Mittenbildung->addItem(Text(id));
  auto* labelC = new QLabel(Text(_DlgSelection85), mGroupPF_Mittenbildung);
  // EnableRules looks this label and the two below up by object name and uses the result
  // unchecked, so a name must be changed in both places.
  labelC->setObjectName(QStringLiteral("LabelC_Uebernahme"));
  mComboBoxC_Uebernahme = new QComboBox(mGroupPF_Mittenbildung);
  for (TStringID id : {_DlgSelection89a, _DlgSelection89b, _DlgSelection89c}) mComboBoxC_Uebernahme->addItem(Text(id));
  mCheckWichtung = new QCheckBox(Text(_DlgSelection86), mGroupPF_Mittenbildung);
  auto* labelDist = new QLabel(Text(_DlgSelection87), mGroupPF_Mittenbildung);
  labelDist->setObjectName(QStringLiteral("LabelMaxAbstand_PF"));
  mEditPFDistance = new QLineEdit(mGroupPF_Mittenbildung);
  auto* unit = new QLabel(Text(_DlgSelection57), mGroupPF_Mittenbildung);
  unit->setObjectName(QStringLiteral("LabelMeasMaxAbstand_PF"));
  pg->addWidget(mComboBoxPF_Mittenbildung, 0, 0, 1, 3);
  pg->addWidget(labelC, 1, 0);
  pg->addWidget(mComboBoxC_Uebernahme, 1, 1, 1, 2);
  pg->addWidget(mCheckWichtung, 2, 0, 1, 3);
  pg->addWidget(labelDist, 3, 0);
  pg->addWidget(mEditPFDistance, 3, 1);
  pg->addWidget(unit, 3, 2);
  // For other bodies the group is only hidden. Its controls still exist, so loading, storing and
  // validating need no special case.
  mGroupPF_Mittenbildung->setVisible(js);
  layout->addWidget(mGroupPF_Mittenbildung);

  mStatusBar = NewStatusBar(this);
  auto* buttons = new QHBoxLayout();
  auto* reset = new QPushButton(Text(_DlgSelection17), this);
  mButtonOk = new QPushButton(Text(_DlgSelection51), this);
  auto* cancel = new QPushButton(Text(_DlgSelection52), this);
  auto* help = new QPushButton(Text(_DlgSelection20), this);
  buttons->addWidget(reset);
  buttons->addStretch();
  for (QPushButton* b : {mButtonOk, cancel, help}) buttons->addWidget(b);
  mButtonOk->setDefault(true);
  layout->addLayout(buttons);
  layout->addWidget(mStatusBar);

  connect(mButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(QStringLiteral("SelectionObjects")); });
  connect(reset, &QPushButton::clicked, this, [this] { ButtonResetClick(); });
  // While the constructor loads the values, setCurrentIndex would run the rules too early;
  // LoadControls calls EnableRules itself once everything is set.
  connect(mComboBoxPF_Mittenbildung, &QComboBox::currentIndexChanged, this, [this] {
    if (!mDlgInitialisation) EnableRules();
  });
  connect(mEditPFDistance, &QLineEdit::textChanged, this, [this] { Validate(); });
  // textChanged also fires when the program sets the text, textEdited only when the user changes
  // it. The flag therefore marks a distance that was really typed.
  connect(mEditPFDistance, &QLineEdit::textEdited, this, [this] { mDistanceEdited = true; });
  connect(mObjectList, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
    QMenu menu(this);
    // Without a current cell currentRow() is -1, which DeleteRow ignores.
    menu.addAction(Text(_DlgSelection56), this, [this] { DeleteRow(mObjectList->currentRow()); });
    menu.addSeparator();
    menu.addAction(Text(_DlgSelection56a), this, [this] { DeleteAll(); });
    menu.exec(mObjectList->viewport()->mapToGlobal(p));
  });
  SetCaption();
  mConfig->ScaleDialog(this);
  // All ten entries in view, measured with the fonts the window shows.
  ensurePolished();
  mObjectList->setMinimumHeight(mObjectList->horizontalHeader()->sizeHint().height() +
                                kRows * mObjectList->verticalHeader()->defaultSectionSize() +
                                2 * mObjectList->frameWidth());
  // The width is at least 420 scaled units; the height comes from the size hint, which includes
  // the minimum height just given to the grid.
  resize(sizeHint().expandedTo(QSize(int(420 * s), 0)));
  LoadControls();
  mDlgInitialisation = false;
}

// Return in the grid moves on to the next control, as Tab would from the grid.
bool TDialogSelectionObjects::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mObjectList && IsPlainReturn(event)) {
    FocusAfterObjectList();
    return true;
  }
  return TSelectionSubDialog::eventFilter(watched, event);
}

void TDialogSelectionObjects::FocusAfterObjectList() {
  // The focus chain is a ring, so the walk ends at the latest when it is back at the grid, and the
  // focus then stays where it was. Passed over are the grid's own children and whatever Tab could
  // not reach: hidden, disabled or without tab focus. Visibility is asked relative to the dialog,
  // so it also holds before the dialog is shown.
  for (QWidget* w = mObjectList->nextInFocusChain(); w && w != mObjectList; w = w->nextInFocusChain()) {
    if (mObjectList->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(this) || !w->isEnabled())
      continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
}

void TDialogSelectionObjects::LoadControls() {
  const TClassConfigSelection& s = Settings();
  const bool js = mObjectList->columnCount() == 4;
  mCheckMoonAndShad->setChecked(s.mObjects.mData.mWithMoonsAndShadows);
  mCheckBeltAndZone->setChecked(s.mObjects.mData.mWithBeltsAndZones);
  // The combo box entries stand in the order of the enum values, so the index is the stored value
  // and StoreControls can cast it back. Entries must not be reordered on their own.
  mComboBoxPF_Mittenbildung->setCurrentIndex(s.mData.mPCF_Type);
  mComboBoxC_Uebernahme->setCurrentIndex(s.mData.mPCF_C_Type);
  mCheckWichtung->setChecked(s.mData.mPCF_WithWeighting);
  mEditPFDistance->setText(QString::asprintf("%.0f", s.mData.mPCF_MaxDistance));
  // Goes with the text just set: from here on only typing marks the distance as changed.
  mDistanceEdited = false;
  for (int r = 0; r < kRows; ++r) {
    const TSelObjectElement& e = s.mObjects.mObjectList[size_t(r)];
    QStringList cells{e.mMPointCode, e.mObjectCode};
    if (js) cells << e.mRegionCode;
    cells << e.mObjectID;
    // setItem hands the item to the table, which deletes the one it replaces, so loading again
    // leaks nothing.
    for (int c = 0; c < cells.size(); ++c) mObjectList->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  // Both are called outright because the change signals stay silent when a control already had the
  // value that was set.
  EnableRules();
  Validate();
}

void TDialogSelectionObjects::StoreControls() {
  TClassConfigSelection& s = Settings();
  const bool js = mObjectList->columnCount() == 4;
  s.mObjects.mData.mWithMoonsAndShadows = mCheckMoonAndShad->isChecked();
  s.mObjects.mData.mWithBeltsAndZones = mCheckBeltAndZone->isChecked();
  // A combo box without a current entry reports -1, which is stored as the first value.
  s.mData.mPCF_Type = TSelPCF(std::max(0, mComboBoxPF_Mittenbildung->currentIndex()));
  s.mData.mPCF_C_Type = TSelPCF_C(std::max(0, mComboBoxC_Uebernahme->currentIndex()));
  s.mData.mPCF_WithWeighting = mCheckWichtung->isChecked();
  // A distance shown without decimals is kept as stored unless it was typed.
  double v = 0.0;
  // For example, a stored 2.4 is shown as "2" and stays 2.4 if the field was not touched. Text
  // that does not parse leaves the stored value alone as well.
  if (mDistanceEdited && ParseTypedNumber(mEditPFDistance->text(), v)) s.mData.mPCF_MaxDistance = v;
  // Applies the rules of the masks once more to whatever the item holds: "p " with length 2
  // becomes "P", while " p" becomes " P". A cell without an item gives an empty code.
  const auto cell = [this](int r, int c, int length) {
    const QTableWidgetItem* item = mObjectList->item(r, c);
    return item ? WithoutTrailingBlanks(item->text().toUpper().left(length)) : QString();
  };
  for (int r = 0; r < kRows; ++r) {
    TSelObjectElement& e = s.mObjects.mObjectList[size_t(r)];
    e.mMPointCode = cell(r, 0, 2);
    e.mObjectCode = cell(r, 1, 6);
    // Bodies without the region column get an empty region, so no earlier code stays behind unseen
    // in the settings.
    e.mRegionCode = js ? cell(r, 2, 2) : QString();
    e.mObjectID = cell(r, js ? 3 : 2, 16);
  }
}

// With no centre forming all its options are disabled. The two difference types still use the
// maximum distance, but neither the C choice nor the weighting.
void TDialogSelectionObjects::EnableRules() {
  const int item = mComboBoxPF_Mittenbildung->currentIndex();
  const bool none = item == _NoPCF;
  const bool difference = item == _P_F_Difference_as_LongitudeValue || item == _N_S_Difference_as_LatitudeValue;
  for (QWidget* w : {static_cast<QWidget*>(mComboBoxC_Uebernahme), static_cast<QWidget*>(mCheckWichtung),
                     static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("LabelC_Uebernahme")))})
    w->setEnabled(!none && !difference);
  for (QWidget* w : {static_cast<QWidget*>(mEditPFDistance),
                     static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("LabelMaxAbstand_PF"))),
                     static_cast<QWidget*>(findChild<QLabel*>(QStringLiteral("LabelMeasMaxAbstand_PF")))})
    w->setEnabled(!none);
}

void TDialogSelectionObjects::Validate() {
  double v = 0.0;
  // Both ends of the range are allowed, so 0 and 180 pass and 180.5 does not. The result also
  // decides the status text and the OK button, and IsValid() reports it.
  mValid = ParseTypedNumber(mEditPFDistance->text(), v) && v >= 0.0 && v <= 180.0;
  mStatusBar->setText(QLatin1Char(' ') + (mValid ? QString() : Text(_DlgSelection108)));
  mButtonOk->setEnabled(mValid);
}

void TDialogSelectionObjects::DeleteRow(int row) {
  // Blanks the cells of one row and leaves the rows below in place. Only the grid changes; the
  // settings follow in StoreControls.
  if (row < 0 || row >= kRows) return;
  for (int c = 0; c < mObjectList->columnCount(); ++c) mObjectList->setItem(row, c, new QTableWidgetItem());
}

void TDialogSelectionObjects::DeleteAll() {
  // Unlike DeleteRow this empties the entries in the settings at once and then shows them again
  // from there.
  Settings().mObjects.ResetObjects();
  LoadControls();
}

void TDialogSelectionObjects::ButtonResetClick() {
  if (AskYesNo(mConfig.get(), windowTitle(), Text(_DlgSelectionChannels18), tkbNo) != mrYes) return;
  // The two switches are carried over the reset of the objects, so they keep the values held in
  // the settings.
  const bool moons = Settings().mObjects.mData.mWithMoonsAndShadows;
  const bool belts = Settings().mObjects.mData.mWithBeltsAndZones;
  Settings().mObjects.ResetObjects();
  Settings().mObjects.mData.mWithMoonsAndShadows = moons;
  Settings().mObjects.mData.mWithBeltsAndZones = belts;
  Settings().ResetPCF();
  LoadControls();
  // LoadControls has just cleared the flag. Setting it again makes StoreControls take the distance
  // from the field, as if it had been typed.
  mDistanceEdited = true;
}
