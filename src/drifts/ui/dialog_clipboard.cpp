// The drift clipboard window.

#include "drifts/ui/dialog_clipboard.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "drifts/clipboard_files.h"
#include "drifts/ui/drift_file_dialogs.h"
#include "settings/config.h"

// The order of the steps matters: Connect, SetFonts and SetTexts use the widgets that
// BuildControls creates, and FillList measures its lines in the font that SetFonts gave the list.
// The mode is fixed here for the window's lifetime and decides which buttons show and which
// actions work.
TDialogClipboard::TDialogClipboard(QWidget* owner, TClassConfig& globalConfig, TClassClipboard& globalClipboard,
                                   TClbViewType viewType, bool inEditModus, bool withApplyWithTimeLimits)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      mConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mClipboard(std::make_unique<TClassClipboard>(false)),
      mViewType(viewType),
      mInEditModus(inEditModus),
      mWithApplyWithTimeLimits(withApplyWithTimeLimits),
      mDpiScale(globalConfig.GuiScaleFactor()) {
  // Deleting and loading change this copy alone, so Cancel has nothing to undo.
  mClipboard->CopyData(mGlobalClipboard);
  BuildControls();
  Connect();
  SetFonts();
  mConfig.ScaleDialog(this);
  setWindowIcon(PlanetIcon(mConfig.mGlobalData.mApplicationPlanet));
  SetTexts();
  FillList();
}

TDialogClipboard::~TDialogClipboard() = default;

// Every button is created in both modes and the unneeded ones are hidden, so the rest of the code
// can use the pointers without testing the mode.
void TDialogClipboard::BuildControls() {
  mPageControl1 = new QTabWidget(this);
  mTabDriftData = new QWidget(mPageControl1);
  mPageControl1->addTab(mTabDriftData, QString());
  mListDriftValues = new QListWidget(mTabDriftData);
  // Several lines can be deleted or copied at once, but just one drift can be picked.
  mListDriftValues->setSelectionMode(mInEditModus ? QAbstractItemView::ExtendedSelection
                                                  : QAbstractItemView::SingleSelection);
  // Long lines scroll sideways rather than lose their end.
  mListDriftValues->setTextElideMode(Qt::ElideNone);
  mListDriftValues->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  mListDriftValues->installEventFilter(this);
  mButtonDeleteDrift = new QPushButton(mTabDriftData);
  mButtonCopyText = new QPushButton(mTabDriftData);
  mButtonApply = new QPushButton(this);
  mButtonApplyWithoutTimeLimits = new QPushButton(this);
  mSaveSettingsButton = new QPushButton(this);
  mLoadSettingsButton = new QPushButton(this);
  mButtonClose = new QPushButton(this);
  mButtonCancel = new QPushButton(this);
  mButtonHelp = new QPushButton(this);

  auto* tabButtons = new QHBoxLayout;
  tabButtons->addStretch(1);
  tabButtons->addWidget(mButtonCopyText);
  tabButtons->addSpacing(24);
  tabButtons->addWidget(mButtonDeleteDrift);
  auto* tab = new QVBoxLayout(mTabDriftData);
  tab->addWidget(mListDriftValues, 1);
  tab->addLayout(tabButtons);

  // Two rows under the sheet: apply, save, OK; apply without limits, help, load, cancel.
  auto* buttons = new QGridLayout;
  buttons->addWidget(mButtonApply, 0, 0);
  buttons->addWidget(mButtonApplyWithoutTimeLimits, 1, 0);
  buttons->setColumnStretch(1, 1);
  buttons->addWidget(mButtonHelp, 1, 2);
  buttons->addWidget(mSaveSettingsButton, 0, 3);
  buttons->addWidget(mLoadSettingsButton, 1, 3);
  buttons->addWidget(mButtonClose, 0, 4);
  buttons->addWidget(mButtonCancel, 1, 4);
  auto* main = new QVBoxLayout(this);
  main->addWidget(mPageControl1, 1);
  main->addLayout(buttons);

  // In edit mode Enter means OK; in pick mode the OK button is hidden and is not made the default.
  mButtonClose->setDefault(mInEditModus);
  mButtonClose->setVisible(mInEditModus);
  mButtonDeleteDrift->setVisible(mInEditModus);
  mButtonCopyText->setVisible(mInEditModus);
  // Applying with time limits is offered only if the caller asked for it; applying without them is
  // possible in every pick.
  mButtonApply->setVisible(!mInEditModus && mWithApplyWithTimeLimits);
  mButtonApplyWithoutTimeLimits->setVisible(!mInEditModus);
  // Nothing is selected yet; ListDriftValuesClick enables the buttons that fit the mode once a
  // line is chosen.
  for (QPushButton* b : {mButtonDeleteDrift, mButtonCopyText, mButtonApply, mButtonApplyWithoutTimeLimits})
    b->setEnabled(false);
  // A push button in a QDialog is auto-default unless told otherwise and would take Enter when
  // focused. Of the window's buttons, OK and Cancel keep that behaviour.
  for (QPushButton* b : {mButtonDeleteDrift, mButtonCopyText, mButtonApply, mButtonApplyWithoutTimeLimits,
                         mSaveSettingsButton, mLoadSettingsButton, mButtonHelp})
    b->setAutoDefault(false);
  setMinimumSize(480, 300);
}

void TDialogClipboard::Connect() {
  connect(mButtonClose, &QPushButton::clicked, this, &TDialogClipboard::ButtonCloseClick);
  connect(mButtonCancel, &QPushButton::clicked, this, &TDialogClipboard::ButtonCancelClick);
  connect(mButtonHelp, &QPushButton::clicked, this, &TDialogClipboard::ButtonHelpClick);
  connect(mButtonDeleteDrift, &QPushButton::clicked, this, &TDialogClipboard::ButtonDeleteDriftClick);
  connect(mButtonCopyText, &QPushButton::clicked, this, &TDialogClipboard::ButtonCopyTextClick);
  connect(mButtonApply, &QPushButton::clicked, this, &TDialogClipboard::ButtonApplyClick);
  connect(mButtonApplyWithoutTimeLimits, &QPushButton::clicked, this,
          &TDialogClipboard::ButtonApplyWithoutTimeLimitsClick);
  connect(mSaveSettingsButton, &QPushButton::clicked, this, &TDialogClipboard::SaveSettingsClick);
  connect(mLoadSettingsButton, &QPushButton::clicked, this, &TDialogClipboard::LoadSettingsClick);
  // Fires for mouse, keyboard and program changes of the selection alike, so the buttons follow
  // each of them.
  connect(mListDriftValues, &QListWidget::itemSelectionChanged, this, &TDialogClipboard::ListDriftValuesClick);
}

void TDialogClipboard::SetTexts() {
  const TClassConfig& c = mConfig;
  setWindowTitle(c.GetIDString(_DlgClipboard03));
  mButtonClose->setText(c.GetIDString(_DlgFileInfo08));
  mButtonHelp->setText(c.GetIDString(_DlgFileInfo09));
  mButtonCancel->setText(c.GetIDString(_DlgFileInfo10));
  // The window's one sheet was added without a title and gets it here.
  mPageControl1->setTabText(0, c.GetIDString(_DlgClipboard01));
  mButtonDeleteDrift->setText(c.GetIDString(_DlgClipboard02));
  mButtonCopyText->setText(c.GetIDString(_DlgClipboard06));
  mButtonApply->setText(c.GetIDString(_DlgClipboard04));
  mButtonApplyWithoutTimeLimits->setText(c.GetIDString(_DlgClipboard05));
  mLoadSettingsButton->setText(c.GetIDString(_DlgSelection02));
  mSaveSettingsButton->setText(c.GetIDString(_DlgSelection03));
}

void TDialogClipboard::SetFonts() {
  QFont dialogFont = font();
  mConfig.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  // The list gets a font of its own after the window's font is set, so that it does not simply
  // inherit the dialog font.
  QFont numberFont = mListDriftValues->font();
  mConfig.mNumberFont.CopyToFont(numberFont);
  mListDriftValues->setFont(numberFont);
  // Wide enough for a line at its widest.
  const TRecordTextContext context = mConfig.GetRecordTextContext();
  const QString sample = SampleDriftLine(mConfig.mGlobalData.mApplicationPlanet, mViewType, context);
  const int lineWidth = QFontMetrics(numberFont).horizontalAdvance(sample);
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen to ask, 1200 pixels are assumed; otherwise the window may take nine tenths of
  // the usable width.
  const int room = screen ? screen->availableGeometry().width() * 9 / 10 : 1200;
  // The upper bound is raised to at least 640, because std::clamp requires it not to lie below the
  // lower one. On a screen 1920 wide room is 1728, and a line of 900 gives a window of 980; on one
  // 600 wide room is 540 and the width becomes 640.
  resize(std::clamp(lineWidth + 80, 640, std::max(640, room)), 420);
}

// --- The list ---

void TDialogClipboard::FillList() {
  // Rebuilds the list from the working copy, which drops the selection. Row n must stay line n of
  // DriftLines, because the row numbers are what deleting and picking use to find their drifts;
  // sorting the widget or adding other rows would hit the wrong ones.
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  mListDriftValues->clear();
  const QFont f = mListDriftValues->font();
  // pointSize is -1 for a font set in pixels; its height in pixels then takes its place.
  const int size = f.pointSize() > 0 ? f.pointSize() : QFontMetrics(f).height();
  // The spacing grows with the scale: a 10-point font gives 10 + 10 = 20 at scale 1.0 and 10 + 15
  // = 25 at 1.5.
  const int lineHeight = size + int(std::lround(10 * mDpiScale));
  for (const QString& line : DriftLines(*mClipboard, body, mViewType, mConfig.GetRecordTextContext())) {
    // Constructed with the list as parent, the item is appended to it and owned by it; clear
    // deletes it.
    auto* item = new QListWidgetItem(line, mListDriftValues);
    // The hint carries the full text width, so that the list knows how far it has to scroll
    // sideways.
    item->setSizeHint(QSize(QFontMetrics(f).horizontalAdvance(line) + 8, lineHeight));
  }
  // Called directly so that the buttons are right after a refill even if the list reports no
  // change of selection.
  ListDriftValuesClick();
}

// Walks the rows from top to bottom, so the result is ascending whatever the order of the clicks,
// and its first entry is the topmost selected line.
std::vector<int> TDialogClipboard::SelectedLines() const {
  std::vector<int> lines;
  for (int row = 0; row < mListDriftValues->count(); ++row) {
    if (mListDriftValues->item(row)->isSelected()) lines.push_back(row);
  }
  return lines;
}

// Each button needs both its own mode and at least one selected line.
void TDialogClipboard::ListDriftValuesClick() {
  const bool chosen = !SelectedLines().empty();
  mButtonDeleteDrift->setEnabled(mInEditModus && chosen);
  mButtonCopyText->setEnabled(mInEditModus && chosen);
  mButtonApply->setEnabled(!mInEditModus && chosen);
  mButtonApplyWithoutTimeLimits->setEnabled(!mInEditModus && chosen);
}

void TDialogClipboard::ButtonDeleteDriftClick() {
  if (!mInEditModus) return;
  // The lines are looked up in the same body and view type with which FillList made them. The
  // refill must follow, since the remaining drifts move to other rows.
  DeleteDriftsOfLines(*mClipboard, mConfig.mGlobalData.mApplicationPlanet, mViewType, SelectedLines());
  FillList();
}

void TDialogClipboard::ApplySelectedDrift(bool withTimeLimits) {
  if (mInEditModus) return;
  const TPlanet body = mConfig.mGlobalData.mApplicationPlanet;
  // Null when the selected lines lead to no drift; the window then stays open.
  const TClassClipboardDriftData* drift = DriftOfFirstSelectedLine(*mClipboard, body, mViewType, SelectedLines());
  if (!drift) return;
  // The caller gets a copy owned by the window, so the result does not depend on the working
  // copy's entries. It is kept in a local until CopyData succeeds, so a failure leaves
  // DriftDataForApply as it was.
  auto copy = std::make_unique<TClassClipboardDriftData>(body);
  if (!copy->CopyData(*drift)) return;
  mTakeWithTimeLimits = withTimeLimits;
  mDriftDataForApply = std::move(copy);
  // Last, because it ends the modal loop, after which the caller reads the two members set above.
  done(mrOk);
}

void TDialogClipboard::CopySelectedLinesAsText() {
  // Ctrl+C leads here in pick mode too, where the button is hidden.
  QStringList lines;
  for (int row : SelectedLines()) lines << mListDriftValues->item(row)->text();
  const QString text = LinesAsText(lines);
  // With no text to copy, the system clipboard keeps what it holds.
  if (text.isEmpty()) return;
  QGuiApplication::clipboard()->clear();
  QGuiApplication::clipboard()->setText(text);
}

// --- Closing ---

void TDialogClipboard::ButtonCloseClick() {
  mSaveSettings = true;
  // The one place where the window writes to the program's clipboard; until then the edits live in
  // the working copy.
  mGlobalClipboard.CopyData(*mClipboard);
  done(mrOk);
}

// Ends with mrCancel through done, as QDialog's own reject would return 0. It must not call
// reject, which is overridden to lead back here.
void TDialogClipboard::ButtonCancelClick() {
  mSaveSettings = false;
  done(mrCancel);
}

// The window's close button drops the copy, as Cancel does.
void TDialogClipboard::reject() { ButtonCancelClick(); }

void TDialogClipboard::ButtonHelpClick() { mConfig.CallHelpTopic(QStringLiteral("TaliskorClipboard")); }

// --- Files ---

QString TDialogClipboard::LastClipboardFile() const {
  const int body = mConfig.mGlobalData.mApplicationPlanet;
  // Empty when the current body is no real planet or has no file remembered yet; FileRequest then
  // starts in the data folder.
  if (!IsRealPlanet(body) || mConfig.Data(body).mClipboardFileNameRelativ_WIDE.isEmpty()) return QString();
  return RelativeToAbsolutePath(mConfig.Data(body).mClipboardFileNameRelativ_WIDE);
}

void TDialogClipboard::KeepLastClipboardFile(const QString& fileName) {
  const int body = mConfig.mGlobalData.mApplicationPlanet;
  // Kept per body and as a relative path, the form LastClipboardFile turns back into an absolute
  // one. Without a real planet the name is not remembered.
  if (IsRealPlanet(body)) mConfig.Data(body).mClipboardFileNameRelativ_WIDE = AbsoluteToRelativePath(fileName);
}

TFileDialogRequest TDialogClipboard::FileRequest(TFileDialogRequest::TMode mode, TStringID title) const {
  TFileDialogRequest r;
  r.mMode = mode;
  r.mTitle = mConfig.GetIDString(title);
  r.mFilter = mConfig.GetIDString(_DlgClipboard15);
  r.mFileName = LastClipboardFile();
  // Derived from the file name, which therefore has to be set first.
  r.mInitialFolder = r.mFileName.isEmpty() ? mConfig.GetDataPath() : QFileInfo(r.mFileName).absolutePath();
  UseSingleDriftAndDriftDataFilePreview(r, mConfig);
  return r;
}

// Writes the working copy as it stands, including edits not yet confirmed with OK. F2 leads here
// in both modes.
void TDialogClipboard::SaveSettingsClick() {
  TClassConfig& c = mConfig;
  TFileDialogRequest r = FileRequest(TFileDialogRequest::SaveFile, _DlgClipboard21);
  QString chosen;
  TClipboardFileKind kind = TClipboardFileKind::SingleDrifts;
  // The lambda completes the name and sets kind through its reference, so that the kind passed on
  // for writing belongs to the chosen name. A false result means no name was settled, and nothing
  // is written.
  if (!ChooseNameToWrite(
          this, r, &c, c.mGlobalData.mSkipOverwriteQuestions,
          [&kind](const QString& name) { return ClipboardWindowFileName(name, true, kind); }, chosen))
    return;
  if (SaveClipboardWindowFile(*mClipboard, c.mGlobalData.mApplicationPlanet, chosen, kind)) {
    // Remembered only after a successful save, so a failed one does not change where the next
    // dialog opens.
    KeepLastClipboardFile(chosen);
  } else {
    ShowErrorBox(&c, c.GetIDString(_DlgClipboard19), FormatText(c.GetIDString(_DlgProgramSettings22), {chosen}));
  }
}

// Loads into the working copy: in edit mode Cancel still discards the result, and in pick mode a
// loaded drift can be chosen without touching the program's clipboard.
void TDialogClipboard::LoadSettingsClick() {
  TClassConfig& c = mConfig;
  TFileDialogRequest r = FileRequest(TFileDialogRequest::OpenFile, _DlgClipboard17);
  // The test for an empty list also protects the call of first below.
  if (!RunFileDialog(this, r) || r.mFiles.isEmpty()) return;
  TClipboardFileKind kind = TClipboardFileKind::SingleDrifts;
  const QString chosen = ClipboardWindowFileName(r.mFiles.first(), false, kind);
  if (LoadClipboardWindowFile(*mClipboard, c.mGlobalData.mApplicationPlanet, chosen, kind)) {
    KeepLastClipboardFile(chosen);
    FillList();
  } else {
    ShowErrorBox(&c, c.GetIDString(_DlgClipboard19), FormatText(c.GetIDString(_DlgProgramSettings18), {chosen}));
  }
}

// --- Keys ---

bool TDialogClipboard::HandleKey(const QKeyEvent& event) {
  // The modifiers are compared exactly, so the keypad flag is removed first, or a key carrying it
  // would match none of the cases. Shift+F2 still does not count as F2.
  const Qt::KeyboardModifiers mods = event.modifiers() & ~Qt::KeypadModifier;
  if (mods == Qt::NoModifier && event.key() == Qt::Key_F2) {
    SaveSettingsClick();
    return true;
  }
  if (mods == Qt::NoModifier && event.key() == Qt::Key_F3) {
    LoadSettingsClick();
    return true;
  }
  if (mods == Qt::ControlModifier && event.key() == Qt::Key_A) {
    if (mInEditModus) {
      mListDriftValues->selectAll();
      ListDriftValuesClick();
    }
    // Reported as used in pick mode as well, so that the key does not reach the list.
    return true;
  }
  if (mods == Qt::ControlModifier && event.key() == Qt::Key_C) {
    CopySelectedLinesAsText();
    return true;
  }
  if (event.key() == Qt::Key_Escape) {
    if (mods == Qt::NoModifier && mConfig.mGlobalData9.mCloseWindowWithESCKey) ButtonCancelClick();
    // Escape counts as used even when the setting is off or a modifier is held, because QDialog
    // would otherwise close the window by itself.
    return true;
  }
  return false;
}

void TDialogClipboard::keyPressEvent(QKeyEvent* event) {
  if (HandleKey(*event)) return;
  // Keys that HandleKey leaves alone keep their QDialog meaning, such as Enter for the default
  // button.
  QDialog::keyPressEvent(event);
}

// The list would take Ctrl+A, Ctrl+C and the function keys for itself.
bool TDialogClipboard::eventFilter(QObject* watched, QEvent* event) {
  // Returning true keeps the key from the list. Keys that HandleKey does not use, such as the
  // arrows, go on to it and move the selection as usual.
  if (watched == mListDriftValues && event->type() == QEvent::KeyPress && HandleKey(*static_cast<QKeyEvent*>(event)))
    return true;
  return QDialog::eventFilter(watched, event);
}
