/*
 * Shows records as a grid that holds just one page of them: the model has as many rows as fit the
 * window, and mListFromPos is the index of the record in the first row. After the constructor a
 * record source is set, and then FinishConstruction builds columns, texts and the first page.
 * FormResize works out column widths, rows and scroll range and hands over to OnScroll, which
 * moves mListFromPos and refills the page. Flags for creation, resizing and destruction hold off
 * calls that arrive in between. The window edits its own copy of the configuration and gives
 * changes back in the destructor.
 */
#include "lists/ui/dialog_view_abstract.h"

#include "settings/config.h"
#include "base/ui/mask_edit.h"
#include "base/file_watch.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "settings/config_listing.h"
#include "lists/ui/record_list_model.h"
#include "records/record_file.h"
#include "records/record_file_damage.h"
#include "viewer/ui/config_viewer_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Exact comparison of the floating-point fields is enough here, because one side began as a copy
// of the other: without an edit the values are identical.
bool SameRotSystem(const TClassObjectPositionModification& a, const TClassObjectPositionModification& b) {
  return a.mData.mModSystem == b.mData.mModSystem && a.mData.mModLongNull == b.mData.mModLongNull &&
         a.mData.mModDriftDegPerDay == b.mData.mModDriftDegPerDay && a.mData.mModJDNull == b.mData.mModJDNull;
}

// One, two or three bars: the short, normal and long list formats.
QIcon AspectIcon(int bars) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  // The bars lie at heights 3, 7 and 11. For bars = 2 the first two are black and 12 pixels long,
  // and the third is a gray stub of 4 pixels.
  for (int i = 0; i < 3; ++i) p.fillRect(2, 3 + 4 * i, i < bars ? 12 : 4, 2, i < bars ? Qt::black : Qt::gray);
  return QIcon(pixmap);
}

}  // namespace

TDialogViewAbstract::TDialogViewAbstract(TClassConfig& globalConfig, TClassObjectPositionModification* modData,
                                         TRecordOrientationOffsets* ofsData, TRecordChartShift* graData,
                                         QWidget* parent)
    : QWidget(parent), mGlobalConfig(globalConfig) {
  // The environment keeps working on this copy, and the body is read from it, so the data must be
  // copied before either step.
  mConfig = std::make_unique<TClassConfig>(false, true);
  mConfig->CopyData(globalConfig);
  mEnv = std::make_unique<TConfigViewerEnvironment>(*mConfig);
  mBody = mConfig->mGlobalData.mApplicationPlanet;
  if (IsRealPlanet(mBody)) {
    // The state at opening, against which WriteBackListingSettings finds out what this window
    // changed. Without a real planet there is no snapshot, and that method returns early.
    mListingAtOpen = std::make_unique<TClassConfigListing>(mBody);
    mListingAtOpen->CopyData(*mConfig->Data(mBody).mListingConfig);
  }
  if (modData) {
    // The caller's object is used in place, not copied, and the destructor still reads it, so it
    // must outlive this window. The snapshot beside it shows later whether its rotation system was
    // changed.
    mModData = mGivenModData = modData;
    mGivenModAtOpen = std::make_unique<TClassObjectPositionModification>(modData->GetPlanet());
    mGivenModAtOpen->CopyData(*modData);
  } else {
    mOwnModData = std::make_unique<TClassObjectPositionModification>(mBody);
    mModData = mOwnModData.get();
  }
  // Without a selection's input file there is no orientation filter: an
  // entry made here would admit no orientation and mark every record as
  // outside the limits.
  mOfsData = ofsData;
  // mGraData thus points to an object in either case, while mOfsData may stay null.
  if (!graData) mOwnGraData = std::make_unique<TRecordChartShift>();
  mGraData = graData ? graData : mOwnGraData.get();
  mDpiScale = mConfig->GuiScaleFactor();
  // Closing deletes the window, so it must be created with new. The settings are written back by
  // that deletion.
  setAttribute(Qt::WA_DeleteOnClose);
  // Menus and connections need the controls. Anything that depends on the records waits for
  // FinishConstruction, as there is no record source yet.
  BuildControls();
  BuildMenus();
  Connect();
}

TDialogViewAbstract::~TDialogViewAbstract() {
  // Set before anything else, so that callbacks arriving from here on do no more work.
  mFormDestroyInProgress = true;
  WriteBackListingSettings();
}

// Only what this window changed goes back, and into the body it was opened
// for: a copy of everything would undo changes made meanwhile elsewhere and,
// after a switch of the body, write this body's settings into another one.
void TDialogViewAbstract::WriteBackListingSettings() {
  // A global configuration that is no longer the live one was torn down first.
  if (!IsRealPlanet(mBody) || (mGlobalConfig.IsGlobal() && TClassConfig::Global() != &mGlobalConfig)) return;
  TClassConfigListing& mine = *mConfig->Data(mBody).mListingConfig;
  // The given modification data is edited outside this window's configuration. A changed system is
  // therefore copied into the window's own settings first, where the comparison with the opening
  // state can find it.
  if (mGivenModData && !SameRotSystem(*mGivenModData, *mGivenModAtOpen))
    mine.mModData.CopyDataModRotSystem(*mGivenModData);
  mGlobalConfig.Data(mBody).mListingConfig->TakeChangesFrom(*mListingAtOpen, mine);
}

// ---------------------------------------------------------------- controls

void TDialogViewAbstract::BuildGrid() {
  mModel = new TRecordListModel(this);
  mList = new QTableView(this);
  mList->setObjectName(QStringLiteral("AbstractList"));
  mList->setModel(mModel);
  // The view does not take ownership of a delegate, so mList is also passed as its parent. Both
  // functions receive grid columns and translate them to slots, because hidden columns shift the
  // numbering.
  mList->setItemDelegate(
      new TRecordListDelegate([this](int r, int c) { return CellColorsAt(r, c); },
                              [this](int c) { return int(mColumns.Slot(mColumns.SlotOf(c)).mAlignment); }, mList));
  // The table's own bar could move only within the page held by the model. mScrollBar beside it
  // covers the whole list.
  mList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mList->setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
  // Qt's selection works on the rows of the model and would lose its meaning with the next page.
  // The selection is kept in mCursor by record index instead.
  mList->setSelectionMode(QAbstractItemView::NoSelection);
  mList->setEditTriggers(QAbstractItemView::NoEditTriggers);
  mList->horizontalHeader()->setHighlightSections(false);
  mList->horizontalHeader()->setSectionsClickable(true);
  // FormResize divides the height by one common row height, so rows must not be resized singly.
  mList->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  mList->verticalHeader()->setHighlightSections(false);
  mList->setContextMenuPolicy(Qt::NoContextMenu);
  // Below the last record the grid shows the button face, not the list's base.
  QPalette face = mList->palette();
  face.setColor(QPalette::Base, face.color(QPalette::Button));
  mList->setPalette(face);
  // Mouse events of a scroll area arrive at its viewport and key events at the view itself, so
  // both need the filter; the two headers have viewports of their own.
  mList->viewport()->installEventFilter(this);
  mList->installEventFilter(this);
  mList->verticalHeader()->viewport()->installEventFilter(this);
  mList->horizontalHeader()->viewport()->installEventFilter(this);

  mScrollBar = new QScrollBar(Qt::Vertical, this);
  mScrollBar->setObjectName(QStringLiteral("ListScrollBar"));
  // Stays disabled until FormResize knows how many records there are and how many rows fit.
  mScrollBar->setEnabled(false);
  // The top-left cell: a double click selects all records.
  if (auto* corner = mList->findChild<QAbstractButton*>()) corner->installEventFilter(this);
}

void TDialogViewAbstract::BuildControls() {
  BuildGrid();
  mGotoRecordDsc = new QLabel(this);
  mRecordNoMaskEdit = new QLineEdit(this);
  mRecordNoMaskEdit->setObjectName(QStringLiteral("RecordNoMaskEdit"));
  SetEditMask(mRecordNoMaskEdit, QStringLiteral("9999999;1; "));
  mGoToRecordTimer = new QTimer(this);
  // Single shot, so a pause in typing leads to one jump; a further key restarts the wait.
  mGoToRecordTimer->setSingleShot(true);
  mGoToRecordTimer->setInterval(kGoToRecordPauseMs);
  mGotoDateDsc = new QLabel(this);
  mGoToDatEdit = new QLineEdit(this);
  mGoToDatEdit->setObjectName(QStringLiteral("GoToDatEdit"));
  mGotoDateFormat = new QLabel(this);
  mDescrModifications = new QLineEdit(this);
  mDescrModifications->setReadOnly(true);
  mDescrModifications->setFocusPolicy(Qt::NoFocus);
  QPalette caption = mDescrModifications->palette();
  // Setting a role without naming a colour group changes it for all groups, so the line keeps its
  // caption look while the window is inactive.
  caption.setColor(QPalette::Base, caption.color(QPalette::Active, QPalette::Highlight));
  caption.setColor(QPalette::Text, caption.color(QPalette::Active, QPalette::HighlightedText));
  mDescrModifications->setPalette(caption);

  mBtnFileMenu = new QPushButton(this);
  mBtnRecordsMenu = new QPushButton(this);
  // Button i shows i + 1 bars and later selects TListAspect(i), so the order of the buttons must
  // follow the enum. Without focus of their own they leave the keyboard with the list.
  for (int i = 0; i < 3; ++i) {
    mAspectButtons[i] = new QPushButton(AspectIcon(i + 1), QString(), this);
    mAspectButtons[i]->setFocusPolicy(Qt::NoFocus);
  }
  auto* help = new QPushButton(this);
  // There is no member for this button. PaintControls and HideRecordListControls find it by this
  // name and use the result without a null check, so the name must stay the same in all three
  // places.
  help->setObjectName(QStringLiteral("ContextHelp"));
  mButtonClose = new QPushButton(this);

  LayOutControls(help);
}

void TDialogViewAbstract::LayOutControls(QPushButton* help) {
  auto* top = new QHBoxLayout;
  for (QWidget* w : std::initializer_list<QWidget*>{mGotoRecordDsc, mRecordNoMaskEdit, mGotoDateDsc, mGoToDatEdit,
                                                    mGotoDateFormat}) {
    top->addWidget(w);
  }
  top->addStretch(1);
  auto* grid = new QHBoxLayout;
  grid->setSpacing(0);
  grid->addWidget(mList, 1);
  grid->addWidget(mScrollBar);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(mBtnFileMenu);
  buttons->addWidget(mBtnRecordsMenu);
  for (QPushButton* b : mAspectButtons) buttons->addWidget(b);
  buttons->addStretch(1);
  buttons->addWidget(help);
  buttons->addWidget(mButtonClose);
  auto* status = new QHBoxLayout;
  // The shares add up to 100 and so read as percentages for file name, sorting and record counts.
  const int stretch[3] = {58, 12, 30};
  for (int i = 0; i < 3; ++i) {
    mStatus[i] = new QLabel(this);
    mStatus[i]->setFrameShape(QFrame::StyledPanel);
    // Without an explicit minimum, a long file name would force the window to be at least as wide
    // as its text.
    mStatus[i]->setMinimumWidth(1);
    status->addWidget(mStatus[i], stretch[i]);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(mDescrModifications);
  layout->addLayout(grid, 1);
  layout->addLayout(buttons);
  layout->addLayout(status);
  // The focus goes back to the list so that its keys work again after the help button was pressed.
  connect(help, &QPushButton::clicked, this, [this] {
    ContextHelpCall();
    mList->setFocus();
  });
  // At a scale of 1.5 the smallest size is 987 by 323, the height being rounded from 322.5.
  setMinimumSize(int(std::lround(658 * mDpiScale)), int(std::lround(215 * mDpiScale)));
}

// Wide enough for every visible column at its designed width.
QSize TDialogViewAbstract::sizeHint() const {
  const QMargins m = layout()->contentsMargins();
  // Adds to the column widths what surrounds them: the frame on both sides, the separate scroll
  // bar and the margins of the layout.
  const int width = mListWidthNormal + 2 * mList->frameWidth() + mScrollBar->sizeHint().width() + m.left() + m.right();
  const int designed = int(std::lround(779 * mDpiScale));
  // A list width of 1000000 or more is not used; the designed width of 779 units takes its place.
  // The height does not depend on the number of records.
  return {mListWidthNormal < 1000000 ? std::max(width, minimumWidth()) : designed, int(std::lround(461 * mDpiScale))};
}

void TDialogViewAbstract::Connect() {
  connect(mScrollBar, &QScrollBar::valueChanged, this, &TDialogViewAbstract::OnScroll);
  // Typing "1500" goes to record 1500, not to record 1 on the first digit.
  connect(mRecordNoMaskEdit, &QLineEdit::textEdited, mGoToRecordTimer, qOverload<>(&QTimer::start));
  // The timer is started by textEdited, which Qt emits for typing but not for setText.
  // UpdateRecordPointer can therefore write the number without setting off a jump.
  connect(mGoToRecordTimer, &QTimer::timeout, this, &TDialogViewAbstract::GoToRecordButtonClick);
  connect(mRecordNoMaskEdit, &QLineEdit::returnPressed, this, [this] {
    // Otherwise the pause would still run out and repeat the jump.
    mGoToRecordTimer->stop();
    GoToRecordButtonClick();
  });
  // Unlike textEdited, this signal also fires on setText, which is why SetDateFieldText raises
  // mUpdateListPointer around its change.
  connect(mGoToDatEdit, &QLineEdit::textChanged, this, &TDialogViewAbstract::GoToDateButtonClick);
  connect(mButtonClose, &QPushButton::clicked, this, &TDialogViewAbstract::CloseWindow);
  for (int i = 0; i < 3; ++i)
    connect(mAspectButtons[i], &QPushButton::clicked, this, [this, i] { SetListAspect(TListAspect(i)); });
  connect(mList->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this, [this] { MouseDoubleClickCall(); });
  connect(mList, &QTableView::doubleClicked, this, [this] { MouseDoubleClickCall(); });
}

// Leaves the grid, the two menu buttons and Close. It needs the controls built, since it calls
// hide on each pointer without a check.
void TDialogViewAbstract::HideRecordListControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{
           mGotoRecordDsc, mRecordNoMaskEdit, mGotoDateDsc, mGoToDatEdit, mGotoDateFormat, mAspectButtons[0],
           mAspectButtons[1], mAspectButtons[2], findChild<QPushButton*>(QStringLiteral("ContextHelp"))})
    w->hide();
}

// The field for the record number stays. SetModificationsDescription can bring the modifications
// line back, because it sets the visibility anew.
void TDialogViewAbstract::HideDateControls() {
  for (QWidget* w : std::initializer_list<QWidget*>{mGotoDateDsc, mGoToDatEdit, mGotoDateFormat, mDescrModifications})
    w->hide();
}

// Has to run after PaintControls, which empties the window title. The name is optional and is set
// off by a dash.
void TDialogViewAbstract::SetListCaption(TStringID title, const QString& name) {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  QString caption = mConfig->GetIDString(title) + mConfig->PlanetName(body).trimmed();
  if (!name.isEmpty()) caption += QStringLiteral(" - ") + name + QLatin1Char(' ');
  setWindowTitle(caption);
}

void TDialogViewAbstract::PaintControls() {
  mDpiScale = mConfig->GuiScaleFactor();
  QFont dialogFont = font();
  mConfig->ApplyDialogFont(dialogFont);
  setFont(dialogFont);
  QFont listFont = mList->font();
  mConfig->ApplyListFont(listFont);
  mList->setFont(listFont);
  mDescrModifications->setFont(listFont);
  QFont numberFont = mRecordNoMaskEdit->font();
  mConfig->mNumberFont.CopyToFont(numberFont);
  for (QWidget* w : std::initializer_list<QWidget*>{mRecordNoMaskEdit, mGoToDatEdit, mGotoDateFormat})
    w->setFont(numberFont);
  // At a scale of 1.25 this gives 23 pixels, rounded from 22.5. FormResize uses the same section
  // size to count the rows that fit.
  const int rowHeight = int(std::lround(18 * mDpiScale));
  mList->verticalHeader()->setDefaultSectionSize(rowHeight);
  mList->verticalHeader()->setMinimumSectionSize(rowHeight);
  setWindowTitle(QString());
  const TClassConfig& c = *mConfig;
  mGotoRecordDsc->setText(c.GetIDString(_DlgViewMeasurements19));
  mGotoDateDsc->setText(c.GetIDString(_DlgViewMeasurements20));
  mGotoDateFormat->setText(c.GetDateMaskDescr());
  SetEditMask(mGoToDatEdit, c.GetDateMask());
  mBtnRecordsMenu->setText(c.GetIDString(_DlgViewMeasurements34));
  mBtnFileMenu->setText(c.GetIDString(_DlgViewMeasurements35));
  findChild<QPushButton*>(QStringLiteral("ContextHelp"))->setText(c.GetIDString(_DlgViewMeasurements32));
  mButtonClose->setText(c.GetIDString(_DlgViewMeasurements33));
  // Indexed by TListCommand, so the order must follow that enum. An entry left out at the end
  // would not fail to compile but be filled with zero.
  const TStringID menuTexts[kListCommandCount] = {
      _DlgViewMeasurements21, _DlgViewMeasurements22, _DlgViewMeasurements23,
      _DlgViewMeasurements24, _DlgViewMeasurements41, _DlgViewMeasurements37,
      _DlgViewMeasurements38, _DlgViewMeasurements39, _DlgViewObjectPositionsExport,
      _DlgViewMeasurements40, _DlgViewMeasurements31, _DlgViewMeasurements31,
      _DlgSelection64,        _DlgViewMeasurements36, _DlgViewObjectPositionsExport};
  for (int i = 0; i < kListCommandCount; ++i) mActions[size_t(i)]->setText(c.GetIDString(menuTexts[i]));
  // Replaces the text the loop has just given this command, so it must come after the loop.
  mActions[size_t(TListCommand::kSortChronologically)]->setText(GetSortingCaption());
  UpdateStatusBar();
  SetListHeader();
}

QString TDialogViewAbstract::GetSortingCaption() const { return mConfig->GetIDString(_DlgViewMeasurements28); }

// ---------------------------------------------------------------- construction by the kinds

int32_t TDialogViewAbstract::RecordCount() const { return mSource ? mSource->RecordCount() : 0; }

// Opens the file just to learn which mode it reaches, and closes it again. The mode is read before
// closing, as it describes the open file. A failed opening gives kClosed, and any mode other than
// writing or creating counts as read only.
TListFileMode TDialogViewAbstract::ProbeFileMode(TClassObjectFileAbstract& file, bool readOnly) {
  if (!(readOnly ? file.OpenObjectFileForRead() : file.OpenObjectFile())) return TListFileMode::kClosed;
  const TFileStatus reached = file.GetFileMode();
  file.CloseObjectFile();
  return reached == _fsOpenForWrite ? TListFileMode::kWritable
         : reached == _fsCreate     ? TListFileMode::kCreated
                                    : TListFileMode::kReadOnly;
}

void TDialogViewAbstract::SetObjectFile(TClassObjectFileAbstract* file, TListFileMode modeReached) {
  mObjectFile = file;
  // The file is wrapped in a record source that this window owns; the file itself stays with the
  // caller. A null file leaves no source, and RecordCount then gives 0.
  mOwnSource = file ? std::make_unique<TObjectFileRecordSource>(*file) : nullptr;
  SetRecordSource(mOwnSource.get(), modeReached);
}

void TDialogViewAbstract::SetRecordSource(TListRecordSource* source, TListFileMode modeReached) {
  mSource = source;
  mFileModeIfOpen = modeReached;
  // The first record starts out both selected and marked. An empty source leaves the cursor as it
  // was.
  if (RecordCount() > 0) {
    mCursor.selection.SetSingle(0);
    mCursor.marked = 0;
  }
}

// The last step of construction, called once the record source is set. The width at factor 1 must
// be known before sizeHint is asked, and the creation flag must be down before FormResize, which
// does nothing while it is up. A negative gotoIndex means no jump. The watcher starts late, so no
// refresh can meet a half-built list.
void TDialogViewAbstract::FinishConstruction(int32_t gotoIndex) {
  SetListColumns();
  PaintControls();
  mListWidthNormal = SetColumnWidths(1);
  mFormCreationInProgress = false;
  resize(sizeHint());
  FillList();
  FormResize();
  RefreshPointer();
  if (gotoIndex >= 0) GoToRecordIndex(gotoIndex);
  StartWatcher();
  TellDamage();
}

// What is wrong with the file is told once, when the window has opened; the
// records present are listed all the same and nothing is written to the file.
void TDialogViewAbstract::TellDamage() {
  if (!mObjectFile) return;
  TellDamage(RecordFileDamageMessage(*mObjectFile, CheckRecordFile(*mObjectFile),
                                     [this](TStringID id) { return mConfig->GetIDString(id); }));
}

void TDialogViewAbstract::TellDamage(const QString& message) {
  mDamageMessage = message;
  if (mDamageMessage.isEmpty()) return;
  // A delay of zero runs the box from the event loop, after the current call has finished, instead
  // of blocking construction. With this as context, Qt drops the call if the window is deleted
  // first.
  QTimer::singleShot(0, this, [this] {
    if (!mFormDestroyInProgress) ShowErrorBox(mConfig.get(), QString(), mDamageMessage);
  });
}

void TDialogViewAbstract::StartWatcher() {
  // A source without a file name has nothing to watch.
  if (!mSource || mSource->FileName().isEmpty()) return;
  mWatcher = new TFileWatch(mSource->FileName(), this);
  connect(mWatcher, &TFileWatch::FileChanged, this, [this] {
    if (!mFormDestroyInProgress) RefreshList();
  });
  // When the file is gone the list has nothing left to show, so the window closes itself.
  connect(mWatcher, &TFileWatch::FileGone, this, [this] {
    if (!mFormDestroyInProgress) CloseWindow();
  });
}

void TDialogViewAbstract::SetListAspect(TListAspect aspect) {
  mListAspect = aspect;
  RebuildList(true);
}

void TDialogViewAbstract::RebuildList(bool fitWidth) {
  SetListColumns();
  mListWidthNormal = SetColumnWidths(1);
  PaintControls();
  // The window changes by the difference between wanted and present width. With a frame of 816, an
  // inner width of 800 and a hint of 700, the frame becomes 716. In an MDI area the subwindow has
  // to be resized, as it determines the size of this widget. A maximized window is left alone.
  if (fitWidth && !isMaximized()) {
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    frame->resize(frame->width() + sizeHint().width() - width(), frame->height());
  }
  FillList();
  FormResize();
  RefreshPointer();
}

void TDialogViewAbstract::RefreshList() {
  if (!mSource || mFormDestroyInProgress) return;
  // The header must be read again first, because the record count below comes from the source.
  mSource->ReReadHeader();
  const int32_t n = RecordCount();
  mCursor.selection.LimitTo(n);
  // With 10 records left, a mark on index 11 moves to 9. With none left it becomes -1, which
  // stands for no marked record.
  if (mCursor.marked >= n) mCursor.marked = n - 1;
  UpdateStatusBar();
  FillList();
  FormResize();
  RefreshPointer();
}

void TDialogViewAbstract::Repaint() {
  if (mFormDestroyInProgress) return;
  // Language, drift unit and fonts are taken over from the global configuration; the other
  // settings in this window's copy stay as they are.
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  if (IsRealPlanet(mBody)) mConfig->Data(mBody).mDriftUnit = mGlobalConfig.Data(mBody).mDriftUnit;
  mConfig->CopyFonts(mGlobalConfig);
  // Column widths follow the fonts and the scale, texts and rows the language
  // and the unit; the window keeps the size the user gave it.
  RebuildList(false);
}

void TDialogViewAbstract::CloseWindow() {
  // Set before closing, so that a report from the watcher in the meantime starts neither a refresh
  // nor a second close.
  mFormDestroyInProgress = true;
  // Closing the subwindow closes this widget with it, so the frame does not remain behind.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    sub->close();
  } else {
    close();
  }
}

void TDialogViewAbstract::closeEvent(QCloseEvent* event) {
  // The title bar closes the window without passing through CloseWindow, so the flag is set here
  // as well.
  mFormDestroyInProgress = true;
  QWidget::closeEvent(event);
}

// ---------------------------------------------------------------- columns and header

int TDialogViewAbstract::SetColumnWidths(double factor) {
  // The grid line counts as one extra pixel when it is shown. The total returned is what the
  // columns take up together, which at factor 1 is the normal list width.
  const int total = mColumns.SetColumnWidths(factor, mDpiScale, mList->showGrid() ? 1 : 0);
  // The columns must exist in the model before they can be given widths.
  mModel->Reshape(mModel->DataRows(), mColumns.Count());
  // Grid column 0 is the table's vertical header, not a model column. Hence grid column c is model
  // column c - 1 in the loop below.
  if (!mColumns.mWidths.empty()) mList->verticalHeader()->setFixedWidth(mColumns.mWidths[0]);
  for (int c = 1; c < mColumns.Count(); ++c) mList->setColumnWidth(c - 1, mColumns.mWidths[size_t(c)]);
  SetListHeader();
  return total;
}

void TDialogViewAbstract::SetListHeader() {
  if (mFormResizeInProgress) return;
  TListHeaderState state;
  // The file may belong to another body than the one now set in the configuration, and both go
  // into the choice of headings. Without an object file the window's own body stands in.
  state.mFileBody = mObjectFile ? mObjectFile->GetPlanet() : mBody;
  state.mCurrentBody = mConfig->mGlobalData.mApplicationPlanet;
  state.mLongitudesModified = LongitudesModified();
  state.mLatitudesModified = mObjectFile && HasLatitudeModification(mObjectFile->GetObjectType(), mGraData);
  state.mModSystem = mModData->mData.mModSystem;
  QStringList headers;
  for (int c = 0; c < mColumns.Count(); ++c) headers << ColumnHeader(mColumns.SlotOf(c), state);
  mModel->SetHeaders(headers);
}

QString TDialogViewAbstract::ColumnHeader(int slot, const TListHeaderState& state) const {
  bool blank = false;
  // ListSlotHeader reports through blank that a slot has no heading; the id is then ignored and
  // spaces are shown.
  const TStringID id = ListSlotHeader(slot, state, blank);
  return blank ? QStringLiteral("     ") : mConfig->GetIDString(id);
}

QString TDialogViewAbstract::SlotHeader(int slot) const {
  // A hidden slot has no grid column, so the lookup below must not be made for it.
  if (!SlotShown(slot)) return {};
  return mModel->Header(mColumns.mGridColumn[size_t(slot)]);
}

// ---------------------------------------------------------------- paging

int TDialogViewAbstract::GridRows() const { return mModel->DataRows() + 1; }
int TDialogViewAbstract::DataRows() const { return mModel->DataRows(); }

// The row count passed on is one higher than the number of data rows, which is how the paging
// functions count: 20 data rows are handed over as 21.
TListView TDialogViewAbstract::View() const {
  return {RecordCount(), GridRows(), mScrollBar->value(), mScrollBar->maximum()};
}

void TDialogViewAbstract::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Resize events before the end of construction are ignored, because FinishConstruction calls
  // FormResize itself.
  if (!mFormCreationInProgress) FormResize();
}

void TDialogViewAbstract::FormResize() {
  if (mFormResizeInProgress || mFormCreationInProgress) return;
  mFormResizeInProgress = true;
  const int32_t n = RecordCount();
  const int frame = 2 * mList->frameWidth();
  const int available = mList->width() - frame;
  // The columns are stretched or shrunk to fill the list: 900 pixels available for a normal width
  // of 600 give 1.5. The lower bound of 1 prevents a division by zero.
  const double factor = double(available) / std::max(mListWidthNormal, 1);
  // SetColumnWidths ends in SetListHeader, which does nothing while this flag is up, so the flag
  // is lowered for that one call.
  mFormResizeInProgress = false;
  const int total = SetColumnWidths(factor);
  mFormResizeInProgress = true;
  const int rowHeight = std::max(mList->verticalHeader()->defaultSectionSize(), 1);
  // The columns can still come out wider than the list. The horizontal scroll bar then takes its
  // height away from the rows.
  const bool overflow = total > available;
  const int hbar = overflow ? mList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, mList) : 0;
  const int dataHeight = mList->height() - frame - mList->horizontalHeader()->sizeHint().height() - hbar;
  // With 370 pixels and rows of 18, 20 rows fit, and the count with the additional row is 21. A
  // list too low for a single row gives 1, never less.
  const int fit = std::max(dataHeight / rowHeight, 0) + 1;
  const TListPageLayout page = LayOutListPage(n, fit, false, mScrollBar->value(), mFormCreationInProgress);
  if (page.rows - 1 != mModel->DataRows()) mModel->Reshape(page.rows - 1, mColumns.Count());
  {
    // Setting the range or the value would otherwise emit valueChanged and call OnScroll before
    // range, page step and position agree.
    const QSignalBlocker block(mScrollBar);
    mScrollBar->setRange(page.scroll.minimum, page.scroll.maximum);
    mScrollBar->setPageStep(std::max(page.scroll.largeChange, 1));
    mScrollBar->setSingleStep(1);
    mScrollBar->setValue(page.scroll.position);
  }
  mFormResizeInProgress = false;
  SetListHeader();
  // Called directly because the signals were blocked above. The flag has to be down by now, or
  // OnScroll would return without filling the page.
  OnScroll(mScrollBar->value());
  mScrollBar->setEnabled(page.scroll.Enabled());
}

void TDialogViewAbstract::OnScroll(int value) {
  if (mFormResizeInProgress) return;
  const int32_t position = ClampListPosition(value, RecordCount(), GridRows());
  if (position != value) {
    // The changed value emits valueChanged, and the second call finds the position in range and
    // fills the page. Returning here avoids filling it twice.
    mScrollBar->setValue(position);  // comes back here
    return;
  }
  // Set before FillList, since this position ties the rows of the page to records; CellColorsAt
  // relies on it too.
  mListFromPos = position;
  FillList();
  mModel->PageChanged();
  mList->viewport()->update();
}

void TDialogViewAbstract::SetPosition(int32_t position) {
  // QScrollBar emits nothing when the value stays the same, so a changed selection or mark on the
  // same page needs a repaint of its own.
  if (position == mScrollBar->value()) {
    mList->viewport()->update();
  } else {
    mScrollBar->setValue(position);
  }
}

// ---------------------------------------------------------------- cells

void TDialogViewAbstract::SetCell(int dataRow, int slot, const QString& text) {
  // Text for a hidden slot is dropped, so a caller may set a slot without asking whether it is
  // shown.
  if (SlotShown(slot)) mModel->SetCell(dataRow, mColumns.mGridColumn[size_t(slot)], text);
}

QString TDialogViewAbstract::SlotText(int dataRow, int slot) const {
  if (!SlotShown(slot)) return {};
  return mModel->Cell(dataRow, mColumns.mGridColumn[size_t(slot)]);
}

// Markers belong to rows of the page and not to records, so they have to be set anew when other
// records move into the rows.
void TDialogViewAbstract::SetRowMarker(int dataRow, bool outsideLimits) { mModel->SetMarker(dataRow, outsideLimits); }
bool TDialogViewAbstract::RowOutsideLimits(int dataRow) const { return mModel->Marker(dataRow); }
void TDialogViewAbstract::ClearRow(int dataRow) { mModel->ClearRow(dataRow); }
// Lists of other files than object positions show the line only when it tells something.
void TDialogViewAbstract::SetModificationsDescription(const QString& text) {
  mDescrModifications->setText(text);
  mDescrModifications->setVisible(mObjectFile || !text.isEmpty());
}
QString TDialogViewAbstract::ModificationsText() const { return mDescrModifications->text(); }
void TDialogViewAbstract::SetDateFieldText(const QString& text) {
  // Tells a date written by the program from one typed by the user, as textChanged reports both.
  mUpdateListPointer = true;
  mGoToDatEdit->setText(text);
  mUpdateListPointer = false;
}

bool TDialogViewAbstract::LongitudesModified() const {
  return mObjectFile && HasLongitudeModification(mObjectFile->GetObjectType(), mModData, mOfsData, mGraData);
}

QString TDialogViewAbstract::GetModificationsDescription(TObjectDataType dataType, double value) const {
  // The leading colons are needed: without them the name would find this method instead of the
  // free function. The body is that of the file where there is one.
  return ::GetModificationsDescription(*mEnv, dataType, value, {mModData, mOfsData, mGraData},
                                       mObjectFile ? mObjectFile->GetPlanet() : mBody);
}

TCellColors TDialogViewAbstract::CellColorsAt(int dataRow, int gridColumn) const {
  TCellState s;
  // Row 3 of a page that starts at record 40 shows record 43. Selection and mark are kept by this
  // index, whereas the limits marker is looked up by row.
  const int32_t index = dataRow + mListFromPos;
  // While a resize is under way the rows do not yet agree with the position, so cells are treated
  // as lying beyond the last record.
  s.mBeyondLastRecord = !mSource || index >= RecordCount() || mFormResizeInProgress;
  s.mSlot = mColumns.SlotOf(gridColumn);
  if (!mColumns.IsRecordSet()) s.mSlotInfo = &mColumns.Slot(s.mSlot);
  s.mSelected = mCursor.selection.IsSelected(index);
  s.mMarked = index == mCursor.marked;
  s.mOutsideLimits = mModel->Marker(dataRow);
  s.mWritable = mFileModeIfOpen == TListFileMode::kWritable;
  s.mLongitudesModified = LongitudesModified();
  // Taken from the text in the grid, so the row must have been filled before its colours are asked
  // for.
  s.mSystemText = BoldSystemText(mConfig->mGlobalData.mApplicationPlanet, SlotText(dataRow, kSlotSystem));
  return DataCellColors(s);
}

// ---------------------------------------------------------------- status

void TDialogViewAbstract::UpdateStatusBar() {
  if (!mSource) return;
  mStatus[0]->setText(mSource->FileName());
  // A source that knows nothing about sorting leaves this panel to the note set by SetStatusNote.
  mStatus[1]->setText(!mSource->KnowsSorting() ? mStatusNote
                                               : mConfig->GetIDString(mSource->IsSorted() ? _DlgViewMeasurements07
                                                                                          : _DlgViewMeasurements08));
  const int32_t n = RecordCount();
  // Shows the number of records and how many are selected; an empty list leaves the panel blank.
  mStatus[2]->setText(n > 0 ? FormatText(mConfig->GetIDString(_DlgViewMeasurements06),
                                         {QString::number(n), QString::number(mCursor.selection.SelectedCount())})
                            : QString());
}

void TDialogViewAbstract::SetStatusNote(const QString& note) {
  mStatusNote = note;
  UpdateStatusBar();
}

// A panel number out of range is moved to the nearest one: 5 reads panel 2 and -1 reads panel 0.
QString TDialogViewAbstract::StatusText(int panel) const { return mStatus[std::clamp(panel, 0, 2)]->text(); }

void TDialogViewAbstract::UpdateRecordPointer() {
  mUpdateListPointer = true;
  // The field counts from 1, so a mark on index 1499 shows as 1500, and no mark leaves it empty.
  // During a jump that came from the field itself, the text is left as the user typed it.
  if (!mGoToRecordFromField)
    mRecordNoMaskEdit->setText(mCursor.marked >= 0 ? QString::number(mCursor.marked + 1) : QString());
  UpdateStatusBar();
  mUpdateListPointer = false;
}

// To be called after a change of mark or selection, so that record number, status bar, menu
// commands and cell colours agree again.
void TDialogViewAbstract::RefreshPointer() {
  UpdateRecordPointer();
  UpdateCommandStates();
  mList->viewport()->update();
}
