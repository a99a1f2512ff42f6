/*
 * Edits, checks and stores the settings of the averages tool or the longitude-shift tool in one
 * window, with the parts that differ chosen by Shifts(). Values travel from the program's settings
 * into the private mConfig, from there through FillControls into the controls, back through
 * ReadBackControls, and to the program in the destructor. While controls are being filled,
 * mDlgInitialisierung blocks the way back; mEdited records the fields the user typed in, so
 * rounded display text does not replace stored values. Edits run ValidateInputs, whose result
 * mValid decides whether a run can start, and UpdateControls sets what is enabled or shown.
 */
#include "averages/ui/dialog_averages_tool.h"

#include "astro/ephemeris_parameter.h"
#include "averages/longitude_shift_engine.h"
#include "averages/positional_averages_engine.h"
#include "base/edit_mask.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/window_growth.h"
#include "records/data_files_list.h"
#include "records/file_type.h"
#include "records/position_modification.h"
#include "selection/selection_inputs.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The highest system number the spin box offers, indexed by body number: index 2 allows systems 1
// and 2, indexes 5 and 6 allow 1 to 3, the rest just 1.
constexpr int kSystemsPerBody[] = {1, 1, 2, 1, 1, 3, 3, 1, 1, 1};
// Limit in characters for the comment, applied in ReadBackControls before line breaks are widened
// to two characters.
constexpr int kCommentLength = 94;
// Used both as the typing limit of the observer code field and to cut a stored code when it is
// shown.
constexpr int kCodeLength = 16;

// The planet test keeps the index inside the table; anything else counts as having one system.
int NumberOfSystems(int body) { return IsRealPlanet(body) ? kSystemsPerBody[body] : 1; }

// Decides whether the third averaging type is offered. FillControls and ReadBackControls replace
// that type for other bodies, and UpdateControls hides its button.
bool OppositionAveragingPossible(int body) { return body == _Mars || body == _Jupiter || body == _Saturn; }

QLineEdit* NumberEdit(QWidget* parent, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setMinimumWidth(width);
  return edit;
}

// The object name is the key by which SetTexts and UpdateControls find the label later. A name
// changed in one place alone leaves the label without its text or its enabled state.
QLabel* NamedLabel(QWidget* parent, const char* name) {
  auto* label = new QLabel(parent);
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

// Connect needs the controls built, and SetTexts sets the date masks and refills the orientation
// box, so it runs before ExchangeSettings puts values into them. The check comes last, when the
// fields hold the stored values.
TDialogAveragesTool::TDialogAveragesTool(TAveragesTool tool, QWidget* parent, TClassConfig& globalConfig,
                                         TClassClipboard* globalClipboard, const QString& macroFile,
                                         bool overwriteOutputFilesInMacroMode)
    : QWidget(parent),
      mTool(tool),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroFile(macroFile),
      mMacroMode(!macroFile.trimmed().isEmpty()),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode) {
  // In macro mode the window outlives its closing, and its owner has to delete it.
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  mConfig->CopyData(mGlobalConfig);
  BuildControls();
  Connect();
  SetTexts();
  ExchangeSettings(true);
  ValidateInputs();
  // One engine is created, for this window's tool, and it is given the private settings rather
  // than the program's.
  if (Shifts())
    mShifts = std::make_unique<TClassErrorComputation>(*mConfig);
  else
    mAverages = std::make_unique<TClassPositionalAverages>(*mConfig);
  // FillControls has already cleared this flag, except when the body is not a real planet: then
  // ExchangeSettings returned early and the flag is cleared here.
  mDlgInitialisierung = false;
  UpdateControls();
}

TDialogAveragesTool::~TDialogAveragesTool() {
  // The settings as they stand, and the last settings file, go back to the program.
  mDlgInitialisierung = false;
  // The controls can still be read: child widgets are deleted later, in the destructor of QWidget.
  // The flag is cleared first, or ExchangeSettings would skip the reading.
  ExchangeSettings(false);
  const int body = Body();
  // ExchangeSettings has read nothing for such a body either, so there is nothing to hand back.
  if (!IsRealPlanet(body)) return;
  // Both sides are addressed with the body of the private copy. The settings return to the body
  // this window was opened for, even if the program has moved to another one meanwhile.
  SettingsFileNameRelative(mGlobalConfig) = SettingsFileNameRelative(*mConfig);
  if (Shifts())
    mGlobalConfig.Data(body).mErrorComputationConfig->CopyData(ShiftSettings());
  else
    mGlobalConfig.Data(body).mPositionalAveragesConfig->CopyData(AveragesSettings());
}

// Creates the window for the tool and shows it inside the MDI area if there is one, otherwise as a
// window of its own. It deletes itself on closing, so the returned pointer is good just until
// then.
TDialogAveragesTool* TDialogAveragesTool::Open(TAveragesTool tool, TClassConfig& globalConfig,
                                               TClassClipboard* globalClipboard) {
  QMdiArea* area = FindChildWindowArea();
  TDialogAveragesTool* window = nullptr;
  if (tool == TAveragesTool::kLongitudeShifts)
    window = new TDialogErrorComputation(nullptr, globalConfig, globalClipboard);
  else
    window = new TDialogPositionalAverages(nullptr, globalConfig, globalClipboard);
  if (area) {
    QMdiSubWindow* sub = area->addSubWindow(window);
    // Closing the frame deletes it together with the tool window inside.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
  } else {
    window->show();
  }
  return window;
}

// ---------------------------------------------------------------- the tool's settings

int TDialogAveragesTool::Body() const { return mConfig->mGlobalData.mApplicationPlanet; }

// Like the accessors below, this looks the object up in the private copy for the current body on
// each call.
TClassConfigPositionalAverages& TDialogAveragesTool::AveragesSettings() {
  return *mConfig->Data(Body()).mPositionalAveragesConfig;
}

TClassConfigErrorComputation& TDialogAveragesTool::ShiftSettings() {
  return *mConfig->Data(Body()).mErrorComputationConfig;
}

TClassSerializeableAbstract& TDialogAveragesTool::SettingsObject() {
  if (Shifts()) return ShiftSettings();
  return AveragesSettings();
}

TClassObjectPositionModification& TDialogAveragesTool::ModData() {
  return Shifts() ? ShiftSettings().mModData : AveragesSettings().mModData;
}

QString& TDialogAveragesTool::OutputFileRelative() {
  return Shifts() ? ShiftSettings().mErrorComputationFileRelativ_WIDE
                  : AveragesSettings().mPositionalAveragesFileRelativ_WIDE;
}

// Takes the settings as a parameter so that the destructor can reach the same item in the private
// copy and in the program's settings.
QString& TDialogAveragesTool::SettingsFileNameRelative(TClassConfig& config) {
  TConfigData& data = config.Data(Body());
  return Shifts() ? data.mErrorComputationSettingsFileNameRelativ_WIDE
                  : data.mPositionalAveragesSettingsFileNameRelativ_WIDE;
}

QString TDialogAveragesTool::SettingsExt() const {
  return Text(Shifts() ? _DlgErrorComputationOpenDialogSettingsDefaultExt
                       : _DlgPositionalAveragesOpenDialogSettingsDefaultExt);
}

QString TDialogAveragesTool::HelpTopic() const {
  return Shifts() ? QStringLiteral("ErrorComputation") : QStringLiteral("PositionalAverages");
}

QString TDialogAveragesTool::Text(TStringID id) const { return mConfig->GetIDString(id); }

// ---------------------------------------------------------------- building

void TDialogAveragesTool::BuildControls() {
  // Creates controls without their words; SetTexts adds those, which lets Repaint change the
  // language without building again. Some controls belong to one tool alone, and the pointers of
  // the other tool's controls have to stay null, because WatchEdit and Connect test for that.
  auto* top = new QVBoxLayout(this);
  auto* fileRow = new QHBoxLayout();
  fileRow->addWidget(NamedLabel(this, "LabelOutputFileName"));
  mEditOutputFileName = new QLineEdit(this);
  mButtonSelectOutputFile = new QToolButton(this);
  mButtonSelectOutputFile->setText(QStringLiteral("..."));
  mButtonViewOutputFile = new QToolButton(this);
  mButtonViewOutputFile->setText(QStringLiteral("\u2197"));
  fileRow->addWidget(mEditOutputFileName, 1);
  fileRow->addWidget(mButtonSelectOutputFile);
  fileRow->addWidget(mButtonViewOutputFile);
  top->addLayout(fileRow);

  auto* filesRow = new QHBoxLayout();
  mButtonSelectDataFiles = new QPushButton(this);
  mLabelNumberOfDataFiles = new QLabel(this);
  mLabelNumberOfDataFiles->setWordWrap(true);
  filesRow->addWidget(mButtonSelectDataFiles);
  filesRow->addWidget(mLabelNumberOfDataFiles, 1);
  top->addLayout(filesRow);

  auto* middle = new QHBoxLayout();
  middle->addWidget(BuildModGroup());
  middle->addWidget(BuildLimitsGroup());
  top->addLayout(middle);
  if (Shifts()) {
    auto* lower = new QHBoxLayout();
    lower->addWidget(BuildShiftsGroup(), 1);
    lower->addWidget(BuildStandardClassGroup());
    top->addLayout(lower);
  } else {
    top->addWidget(BuildAveragesGroup());
    auto* comment = new QGroupBox(this);
    comment->setObjectName(QStringLiteral("LabelComment"));
    auto* cl = new QVBoxLayout(comment);
    mMemoComment = new QPlainTextEdit(comment);
    mMemoComment->setMaximumHeight(70);
    cl->addWidget(mMemoComment);
    top->addWidget(comment);
  }
  // Comes last, because it collects the children that exist by then into mIdleControls.
  BuildRunRow(top);
}

QGroupBox* TDialogAveragesTool::BuildModGroup() {
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupModRotSystem"));
  auto* mod = new QGridLayout(group);
  mLabelSystem = new QLabel(group);
  mSpinEditSystem = new QSpinBox(group);
  // Shows degrees per day or per month, depending on the body's drift unit. The stored value is
  // per day in both cases.
  mEditDrift = NumberEdit(group, 70);
  mButtonPopUp = new QToolButton(group);
  mButtonPopUp->setText(QStringLiteral("\u25bc"));
  mod->addWidget(mLabelSystem, 0, 0);
  mod->addWidget(mSpinEditSystem, 0, 1);
  mod->addWidget(mButtonPopUp, 0, 2);
  mod->addWidget(NamedLabel(group, "LabelDrift"), 1, 0);
  mod->addWidget(mEditDrift, 1, 1);
  mod->addWidget(NamedLabel(group, "LabelDriftMeas"), 1, 2);
  mod->setRowStretch(2, 1);
  return group;
}

QGroupBox* TDialogAveragesTool::BuildLimitsGroup() {
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupLimits"));
  auto* lim = new QGridLayout(group);
  mMaskEditDateFrom = NumberEdit(group, 90);
  mMaskEditDateTo = NumberEdit(group, 90);
  mCheckFromDateMin = new QCheckBox(group);
  mCheckToDateMax = new QCheckBox(group);
  lim->addWidget(NamedLabel(group, "LabelDatFrom"), 0, 0);
  lim->addWidget(mMaskEditDateFrom, 0, 1);
  lim->addWidget(mCheckFromDateMin, 0, 2);
  lim->addWidget(NamedLabel(group, "LabelDateTo"), 1, 0);
  lim->addWidget(mMaskEditDateTo, 1, 1);
  lim->addWidget(mCheckToDateMax, 1, 2);
  lim->addWidget(NamedLabel(group, "LabelDateMeas"), 2, 1, 1, 2);
  return group;
}

QGroupBox* TDialogAveragesTool::BuildAveragesGroup() {
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupExtSettings"));
  auto* ext = new QGridLayout(group);
  auto* radios = new QVBoxLayout();
  // The position in mRadioAT is the numeric value of the averaging type: ReadBackControls casts
  // the index back to the type. The buttons share one parent, so Qt keeps just one of them
  // checked.
  for (QRadioButton*& r : mRadioAT) {
    r = new QRadioButton(group);
    radios->addWidget(r);
  }
  ext->addLayout(radios, 0, 0, 4, 1);
  mEditDistance = NumberEdit(group, 50);
  mEditInterval = NumberEdit(group, 50);
  mEditNilErrorValue = NumberEdit(group, 50);
  mCheckWeightiness = new QCheckBox(group);
  mCheckEquidistance = new QCheckBox(group);
  mCheckCreateSingleDriftDataFile = new QCheckBox(group);
  mSpinEditNumberOfRecordsInInterval = new QSpinBox(group);
  mSpinEditNumberOfRecordsInInterval->setRange(1, 99999);
  ext->addWidget(NamedLabel(group, "LabelDistance"), 0, 1);
  ext->addWidget(mEditDistance, 0, 3);
  ext->addWidget(NamedLabel(group, "LabelDistanceMeas"), 0, 4);
  ext->addWidget(NamedLabel(group, "LabelInterval"), 1, 1);
  ext->addWidget(NamedLabel(group, "LabelIntervalPre"), 1, 2);
  ext->addWidget(mEditInterval, 1, 3);
  ext->addWidget(NamedLabel(group, "LabelIntervalMeas"), 1, 4);
  ext->addWidget(mCheckWeightiness, 2, 1, 1, 4);
  ext->addWidget(NamedLabel(group, "LabelNilErrorValue"), 3, 1);
  ext->addWidget(NamedLabel(group, "LabelNilErrorValuePre"), 3, 2);
  ext->addWidget(mEditNilErrorValue, 3, 3);
  ext->addWidget(NamedLabel(group, "LabelNilErrorValueMeas"), 3, 4);
  ext->addWidget(mCheckEquidistance, 4, 0);
  ext->addWidget(NamedLabel(group, "LabelMinRecordsInIntervall"), 4, 1, 1, 2);
  ext->addWidget(mSpinEditNumberOfRecordsInInterval, 4, 3);
  ext->addWidget(mCheckCreateSingleDriftDataFile, 5, 0, 1, 5);
  ext->setColumnStretch(5, 1);
  return group;
}

QGroupBox* TDialogAveragesTool::BuildShiftsGroup() {
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupExtSettings"));
  auto* ext = new QGridLayout(group);
  mEditDistance = NumberEdit(group, 50);
  mEditInterval = NumberEdit(group, 50);
  mEditStep = NumberEdit(group, 50);
  mEditMaxShift = NumberEdit(group, 50);
  // One grid row per field. An entry without a pre label leaves its second column empty. The edit
  // pointers are copied into the table, so the fields have to be created above it.
  const struct {
    const char* label;
    const char* pre;
    QLineEdit* edit;
    const char* unit;
  } rows[] = {{"LabelDistance", nullptr, mEditDistance, "LabelDistanceMeas"},
              {"LabelInterval", "LabelIntervalPre", mEditInterval, "LabelIntervalMeas"},
              {"LabelStep", nullptr, mEditStep, "LabelStepMeas"},
              {"LabelMaxShift", "LabelMaxShiftPre", mEditMaxShift, "LabelMaxShiftMeas"}};
  int row = 0;
  for (const auto& r : rows) {
    ext->addWidget(NamedLabel(group, r.label), row, 0);
    if (r.pre) ext->addWidget(NamedLabel(group, r.pre), row, 1);
    ext->addWidget(r.edit, row, 2);
    ext->addWidget(NamedLabel(group, r.unit), row, 3);
    ++row;
  }
  mCheckWeightiness = new QCheckBox(group);
  mCheckCumulation = new QCheckBox(group);
  mCheck3PhasesMeans = new QCheckBox(group);
  mCheckAllMeasurementsAsOneClass = new QCheckBox(group);
  mCheckIgnoreCmtWithoutOrie = new QCheckBox(group);
  // The row counter runs on from the table: its four lines take rows 0 to 3, the five check boxes
  // rows 4 to 8.
  for (QCheckBox* c : {mCheckWeightiness, mCheckCumulation, mCheck3PhasesMeans, mCheckAllMeasurementsAsOneClass,
                       mCheckIgnoreCmtWithoutOrie})
    ext->addWidget(c, row++, 0, 1, 4);
  ext->setColumnStretch(4, 1);
  return group;
}

QGroupBox* TDialogAveragesTool::BuildStandardClassGroup() {
  auto* group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("GroupStandardClass"));
  auto* grid = new QGridLayout(group);
  mEditObserverCode = new QLineEdit(group);
  mEditObserverCode->setMaxLength(kCodeLength);
  mComboBoxOrientation = new QComboBox(group);
  mCheckAllMeasurementsAreStandardClass = new QCheckBox(group);
  grid->addWidget(NamedLabel(group, "LabelObserverCode"), 0, 0);
  grid->addWidget(mEditObserverCode, 0, 1);
  grid->addWidget(NamedLabel(group, "LabelOrientation"), 1, 0);
  grid->addWidget(mComboBoxOrientation, 1, 1);
  grid->addWidget(mCheckAllMeasurementsAreStandardClass, 2, 0, 1, 2);
  grid->setRowStretch(3, 1);
  return group;
}

void TDialogAveragesTool::BuildRunRow(QVBoxLayout* top) {
  const TToolRunRow row = AddToolRunRow(this, top);
  mReset = row.mReset;
  mSaveSettings = row.mSave;
  mLoadSettings = row.mLoad;
  mStart = row.mStart;
  mButtonClose = row.mClose;
  mContextHelp = row.mHelp;
  mProgressBar = row.mProgress;
  mStatusBar = row.mStatus;

  // The position in this menu matters: SetTexts sets the words by index, with 0 for pasting, 1 for
  // the separator and 2 for resetting. A new entry has to go behind them, or the indexes there
  // must change too.
  mPopupMenuDriftData = new QMenu(this);
  mPopupMenuDriftData->addAction(QString(), this, [this] { PasteDriftData(); })->setObjectName("PopUpPasteDriftData");
  mPopupMenuDriftData->addSeparator();
  mPopupMenuDriftData->addAction(QString(), this, [this] { ResetDriftData(); })->setObjectName("PopUpResetDriftData");

  // These widgets are disabled during a run. Start stays out because it then serves to cancel, and
  // the progress bar and status line because they show the run. A widget created after this loop
  // would stay usable while a run is on.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w != mStart && w != mProgressBar && w != mStatusBar && !qobject_cast<QMenu*>(w)) mIdleControls << w;
  }
}

// textChanged comes for typing and for setText alike, so the check follows every change.
// textEdited comes for typing alone, which keeps values filled in by the program out of mEdited. A
// field the current tool does not have is null and skipped.
void TDialogAveragesTool::WatchEdit(QLineEdit* edit) {
  if (!edit) return;
  connect(edit, &QLineEdit::textChanged, this, [this] { ValidateInputs(); });
  connect(edit, &QLineEdit::textEdited, this, [this, edit] { mEdited.insert(edit); });
}

void TDialogAveragesTool::Connect() {
  for (QLineEdit* e : {mEditDrift, mMaskEditDateFrom, mMaskEditDateTo, mEditDistance, mEditInterval, mEditNilErrorValue,
                       mEditStep, mEditMaxShift, mEditObserverCode})
    WatchEdit(e);
  if (mEditObserverCode) {
    // Codes are upper case as they are typed.
    connect(mEditObserverCode, &QLineEdit::textEdited, this, [this](const QString& text) {
      // setText moves the cursor to the end, so it is put back: typing b after the A of AXC gives
      // ABXC with the cursor still behind the B. The call does not emit textEdited, so the handler
      // does not run again.
      const QString upper = text.toUpper();
      if (upper == text) return;
      const int cursor = mEditObserverCode->cursorPosition();
      mEditObserverCode->setText(upper);
      mEditObserverCode->setCursorPosition(cursor);
    });
  }
  // The flag says whether the field is the end of the range, whose date stands for the end of its
  // day.
  connect(mMaskEditDateFrom, &QLineEdit::editingFinished, this, [this] { DateEditExit(mMaskEditDateFrom, false); });
  connect(mMaskEditDateTo, &QLineEdit::editingFinished, this, [this] { DateEditExit(mMaskEditDateTo, true); });
  // The output path goes into the settings at once, while other fields wait for ReadBackControls.
  // During filling the text comes from the settings and is not written back. UpdateControls
  // follows because the view button depends on this path.
  connect(mEditOutputFileName, &QLineEdit::textChanged, this, [this] {
    if (!mDlgInitialisierung) OutputFileRelative() = AbsoluteToRelativePath(mEditOutputFileName->text());
    ValidateInputs();
    UpdateControls();
  });
  // The switches that change which controls are usable; the remaining check boxes are simply read
  // in ReadBackControls. Buttons of the other tool are left out because they do not exist.
  QList<QAbstractButton*> switches = {mCheckFromDateMin, mCheckToDateMax, mCheckWeightiness};
  if (mCheckAllMeasurementsAreStandardClass) switches << mCheckAllMeasurementsAreStandardClass;
  for (QRadioButton* r : mRadioAT) {
    if (r) switches << r;
  }
  for (QAbstractButton* b : switches) {
    // The check runs second, because UpdateControls sets Start by the former mValid and
    // ValidateInputs then sets it by the new one. Changing a radio button fires twice, once for
    // each button, which does no harm since both calls just recompute states.
    connect(b, &QAbstractButton::toggled, this, [this] {
      UpdateControls();
      ValidateInputs();
    });
  }
  connect(mButtonSelectOutputFile, &QToolButton::clicked, this, [this] { ButtonSelectOutputFileClick(); });
  connect(mButtonViewOutputFile, &QToolButton::clicked, this, [this] { ButtonViewOutputFileClick(); });
  connect(mButtonSelectDataFiles, &QPushButton::clicked, this, [this] { ButtonSelectDataFilesClick(); });
  connect(mReset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(mLoadSettings, &QPushButton::clicked, this, [this] { LoadSettingsClick(); });
  connect(mSaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(mStart, &QPushButton::clicked, this, [this] { StartClick(); });
  // Inside an MDI area the frame has to be closed, and the window goes with it; a free window
  // closes itself.
  connect(mButtonClose, &QPushButton::clicked, this, [this] {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
      sub->close();
    else
      close();
  });
  connect(mContextHelp, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(HelpTopic()); });
  connect(mButtonPopUp, &QToolButton::clicked, this, [this] {
    PopupMenuDriftDataPopup();
    mPopupMenuDriftData->popup(BelowButton(mButtonPopUp));
  });
  connect(mPopupMenuDriftData, &QMenu::aboutToShow, this, [this] { PopupMenuDriftDataPopup(); });
}

void TDialogAveragesTool::ApplyFonts() {
  QFont dialogFont = font();
  mConfig->mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  // The number font starts as a copy of the dialog font, and CopyToFont is then applied on top of
  // it.
  QFont numberFont = dialogFont;
  mConfig->mNumberFont.CopyToFont(numberFont);
  // The search goes through nested children, so it also finds the line edits inside the spin
  // boxes, and their digits get the number font too. The file name and the observer code are text
  // and keep the dialog font.
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    if (e != mEditOutputFileName && e != mEditObserverCode) e->setFont(numberFont);
  }
  for (QLabel* l : {mLabelNumberOfDataFiles, mStatusBar}) {
    QFont f = dialogFont;
    f.setBold(true);
    l->setFont(f);
  }
  // The width is measured in the number font, which these fields have just been given, for a date
  // of eight digits and two slashes, plus 16 pixels of room.
  for (QLineEdit* e : {mMaskEditDateFrom, mMaskEditDateTo}) {
    SetEditMask(e, mConfig->GetDateMask());
    e->setMinimumWidth(QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
  }
}

// Runs at construction and again from Repaint, so it must work on controls that already hold
// values. It clears the files label and the status line at its end; both callers therefore follow
// it with ExchangeSettings(true) and ValidateInputs.
void TDialogAveragesTool::SetTexts() {
  mConfig->ScaleDialog(this);
  ApplyFonts();
  // Finds a label or group box by object name and sets its words. A name that does not exist in
  // this window is skipped without notice, as is any other kind of widget.
  const auto set = [this](const char* name, TStringID id) {
    if (auto* w = findChild<QWidget*>(QLatin1String(name))) {
      if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(Text(id));
      else if (auto* g = qobject_cast<QGroupBox*>(w))
        g->setTitle(Text(id));
    }
  };
  mLoadSettings->setText(Text(_DlgSelection02));
  mSaveSettings->setText(Text(_DlgSelection03));
  mReset->setText(Text(_DlgSelection17));
  mButtonClose->setText(Text(_DlgSelection19));
  mContextHelp->setText(Text(_DlgSelection20));
  set("SettingsGroup", _DlgSelection21);
  mButtonSelectDataFiles->setText(Text(_DlgSelection63));
  set("GroupModRotSystem", _Drift04);
  mLabelSystem->setText(Text(_DlgSelection66));
  set("LabelDrift", _DlgSelection68);
  const int body = Body();
  // The planet test comes first, so that no settings are looked up for a body without any. The
  // unit shown has to match the conversion in FillControls and ReadBackControls.
  const bool perMonth = IsRealPlanet(body) && mConfig->Data(body).mDriftUnit == _DegreePerMonth;
  set("LabelDriftMeas", perMonth ? _DlgSelection61 : _DlgSelection60);
  set("GroupLimits", _DlgSelection65);
  set("LabelDatFrom", _DlgSelection74);
  set("LabelDateTo", _DlgSelection75);
  mCheckFromDateMin->setText(Text(_DlgSelection74a));
  mCheckToDateMax->setText(Text(_DlgSelection75a));
  if (auto* l = findChild<QLabel*>(QStringLiteral("LabelDateMeas"))) l->setText(mConfig->GetDateMaskDescr());
  set("LabelDistance", _DlgPositionalAverages20);
  set("LabelDistanceMeas", _DlgPositionalAverages21);
  set("LabelInterval", _DlgPositionalAverages22);
  set("LabelIntervalPre", _DlgPositionalAverages25);
  set("LabelIntervalMeas", _DlgPositionalAverages21);
  mCheckWeightiness->setText(Text(_DlgPositionalAverages23));
  mButtonPopUp->setToolTip(Text(_DlgSelection109));
  if (Shifts()) {
    set("LabelOutputFileName", _DlgErrorComputation44);
    set("GroupExtSettings", _DlgErrorComputation26);
    set("LabelStep", _DlgErrorComputation27);
    set("LabelStepMeas", _DlgErrorComputation28);
    set("LabelMaxShift", _DlgErrorComputation29);
    set("LabelMaxShiftPre", _DlgPositionalAverages25);
    set("LabelMaxShiftMeas", _DlgErrorComputation28);
    mCheckCumulation->setText(Text(_DlgErrorComputation35));
    mCheck3PhasesMeans->setText(Text(_DlgErrorComputation36));
    mCheckAllMeasurementsAreStandardClass->setText(Text(_DlgErrorComputation37));
    mCheckAllMeasurementsAsOneClass->setText(Text(_DlgErrorComputation38));
    mCheckIgnoreCmtWithoutOrie->setText(Text(_DlgErrorComputation111));
    set("GroupStandardClass", _DlgErrorComputation19);
    set("LabelObserverCode", _DlgErrorComputation20);
    set("LabelOrientation", _DlgErrorComputation21);
    // Clearing the box loses the choice, so it is remembered and set again. On the first run
    // nothing is chosen yet and -1 becomes 0.
    const int index = mComboBoxOrientation->currentIndex();
    mComboBoxOrientation->clear();
    // One text holds the entries, split at real line breaks or at a written backslash and n. The
    // list is padded or cut to six, because FillControls and ReadBackControls use positions 0 to 5
    // as orientation values.
    QStringList entries = Text(_DlgErrorComputation22).split(QRegularExpression(QStringLiteral("\\r?\\n|\\\\n")));
    while (entries.size() < 6) entries << QString();
    mComboBoxOrientation->addItems(entries.mid(0, 6));
    mComboBoxOrientation->setCurrentIndex(index < 0 ? 0 : index);
    mButtonViewOutputFile->setToolTip(Text(_DlgErrorComputation110));
    mButtonSelectOutputFile->setToolTip(Text(_DlgErrorComputation45));
  } else {
    set("LabelOutputFileName", _DlgPositionalAverages44);
    set("GroupExtSettings", _DlgPositionalAverages26);
    mRadioAT[0]->setText(Text(_DlgPositionalAverages27));
    mRadioAT[1]->setText(Text(_DlgPositionalAverages28));
    mRadioAT[2]->setText(Text(_DlgPositionalAverages29));
    mCheckEquidistance->setText(Text(_DlgPositionalAverages24));
    mCheckCreateSingleDriftDataFile->setText(Text(_DlgPositionalAverages117));
    set("LabelMinRecordsInIntervall", _DlgPositionalAverages113);
    set("LabelNilErrorValue", _DlgPositionalAverages114);
    set("LabelNilErrorValuePre", _DlgPositionalAverages25);
    set("LabelNilErrorValueMeas", _DlgPositionalAverages115);
    set("LabelComment", _DlgSelection83);
    mButtonViewOutputFile->setToolTip(Text(_DlgPositionalAverages110));
    mButtonSelectOutputFile->setToolTip(Text(_DlgPositionalAverages45));
  }
  const QList<QAction*> actions = mPopupMenuDriftData->actions();
  actions[0]->setText(Text(_DlgPlanning23));
  actions[2]->setText(Text(_DlgPrintReset_Button));
  mLabelNumberOfDataFiles->clear();
  mStatusBar->clear();
  UpdateControls();
}

// Takes over a changed language, drift unit and fonts while the window is open. What was typed is
// read back first, then the words are set and the controls filled anew; a typed value that fails
// its check gives way to the stored one.
void TDialogAveragesTool::Repaint() {
  const int body = Body();
  // A run in progress keeps its window as it is.
  if (!IsRealPlanet(body) || mInProgress) return;
  // Reading back would replace the stored relative path by one derived from the absolute text in
  // the field. Setting it again keeps the stored form unchanged.
  const QString output = OutputFileRelative();
  ExchangeSettings(false);
  OutputFileRelative() = output;
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  // Changes after the reading back, which interprets the drift in the unit still shown. Typed as 3
  // per month it is stored as 0.1 per day; with the unit switched to days earlier, it would be
  // stored as 3.
  mConfig->Data(body).mDriftUnit = mGlobalConfig.Data(body).mDriftUnit;
  mConfig->CopyFonts(mGlobalConfig);
  SetTexts();
  ExchangeSettings(true);
  ValidateInputs();
  // The window was sized for the earlier words: longer ones would be cut.
  GrowWindowToContents(this);
}

QPoint TDialogAveragesTool::BelowButton(const QWidget* button) const {
  return button->mapToGlobal(QPoint(0, button->height()));
}

void TDialogAveragesTool::ShowError(const QString& text) const { ShowErrorBox(mConfig.get(), windowTitle(), text); }

// ---------------------------------------------------------------- filling and reading back

QString TDialogAveragesTool::DateText(const QLineEdit* edit) const {
  return MaskedText(TranslateEditMask(mConfig->GetDateMask()), edit->displayText());
}

// A missing field, one the user did not type in and one that holds no number all give false, and
// the caller then keeps its stored value.
bool TDialogAveragesTool::EditedNumber(QLineEdit* edit, double& value) const {
  return edit && mEdited.contains(edit) && ParseTypedNumber(edit->text(), value);
}

// The title consists of the tool, the planet and the settings file's name; without such a file the
// last part is left out.
void TDialogAveragesTool::UpdateCaption() {
  QString caption = Text(Shifts() ? _DlgErrorComputation01 : _DlgPositionalAverages01) + mConfig->PlanetName(Body());
  QString name = QFileInfo(SettingsFileNameRelative(*mConfig)).fileName();
  DeleteNamedFileExt(name, SettingsExt());
  if (!name.isEmpty()) caption += QStringLiteral("  ") + name + QLatin1Char(' ');
  setWindowTitle(caption);
}

// True fills the controls from the settings, false reads them back. Reading is refused while the
// controls are being filled, since half-filled controls would overwrite good settings. Without a
// real planet neither direction does anything.
void TDialogAveragesTool::ExchangeSettings(bool toDialog) {
  if (!IsRealPlanet(Body())) return;
  if (toDialog) {
    FillControls();
  } else if (!mDlgInitialisierung) {
    ReadBackControls();
  }
}

void TDialogAveragesTool::FillControls() {
  const int body = Body();
  TObjectPositionModificationData& m = ModData().mData;
  const bool perMonth = mConfig->Data(body).mDriftUnit == _DegreePerMonth;
  // Setting the texts below fires the change handlers; the flag stops the one of the output field
  // from writing its path back into the settings.
  mDlgInitialisierung = true;
  UpdateCaption();
  mEditOutputFileName->setText(RelativeToAbsolutePath(OutputFileRelative()));
  // The range comes first because setValue is limited to it: a stored system 3 with a range of 1
  // to 2 is shown as 2.
  mSpinEditSystem->setRange(1, NumberOfSystems(body));
  mSpinEditSystem->setValue(m.mModSystem);
  // The stored drift is per day and is multiplied by 30 for the monthly unit: 0.1 appears as 3.000
  // per month or as 0.1000 per day.
  mEditDrift->setText(perMonth ? QString::asprintf("%.3f", 30.0 * m.mModDriftDegPerDay)
                               : QString::asprintf("%.4f", m.mModDriftDegPerDay));
  mMaskEditDateFrom->setText(mConfig->GetDatumStr(m.mSelJDFrom));
  // The end date uses the 24 UT conversion here and its counterpart in ReadBackControls, the start
  // date the plain ones. The pairs have to stay matched, or a date would change by being shown and
  // read back.
  mMaskEditDateTo->setText(mConfig->GetDatumStr_24UT(m.mSelJDTo));
  mCheckFromDateMin->setChecked(m.mSelJDFromMin);
  mCheckToDateMax->setChecked(m.mSelJDToMax);
  if (Shifts()) {
    const TErrorComputationSettings& d = ShiftSettings().mData;
    mEditDistance->setText(QString::asprintf("%d", int(RoundToWholeDays(d.mDistanceInDays))));
    mEditInterval->setText(QString::asprintf("%d", int(RoundToWholeDays(d.mIntervalInDays))));
    mEditStep->setText(QString::asprintf("%.2f", d.mStepInDeg));
    mEditMaxShift->setText(QString::asprintf("%.1f", d.mMaxShiftInDeg));
    mCheckWeightiness->setChecked(d.mWithWeightiness);
    mCheckCumulation->setChecked(d.mWithCulmination);
    mCheck3PhasesMeans->setChecked(d.mWithThreePhasesMeans);
    mCheckAllMeasurementsAreStandardClass->setChecked(d.mAllMeasurementsAreStandardClass);
    mCheckAllMeasurementsAsOneClass->setChecked(d.mAllMeasurementsAsOneClass);
    // A zero character ends the code, so AB followed by zeros is shown as AB. What remains is cut
    // to the length the field allows.
    QString code = d.mStandardClass;
    const int zero = code.indexOf(QChar(0));
    if (zero >= 0) code.truncate(zero);
    mEditObserverCode->setText(code.left(kCodeLength));
    // A stored value above _NAV is shown as _NAV, so the index stays within the entries of the
    // box.
    mComboBoxOrientation->setCurrentIndex(std::min<int>(d.mStandardClassOrie, _NAV));
    mCheckIgnoreCmtWithoutOrie->setChecked(ShiftSettings().mData2.mIgnoreCmtWithoutOrie);
  } else {
    TClassConfigPositionalAverages& s = AveragesSettings();
    // A type this body does not offer is replaced in the settings too, not just in the display,
    // because its radio button is hidden and the user could not see what is chosen.
    if (s.mData2.mAveragingType == _atOpposition && !OppositionAveragingPossible(body))
      s.mData2.mAveragingType = _atDistanceInterval;
    // Limits the index to the three buttons.
    const int type = std::min<int>(s.mData2.mAveragingType, 2);
    mRadioAT[type]->setChecked(true);
    mEditDistance->setText(QString::asprintf("%d", int(RoundToWholeDays(s.mData.mDistanceInDays))));
    mEditInterval->setText(QString::asprintf("%d", int(RoundToWholeDays(s.mData.mIntervalInDays))));
    mCheckWeightiness->setChecked(s.mData.mWithWeightiness);
    mCheckEquidistance->setChecked(s.mData.mWithEquidistance);
    mSpinEditNumberOfRecordsInInterval->setValue(s.mData3.mMinNumberOfRecordsForAveraging);
    // Zero or less is shown as an empty field.
    mEditNilErrorValue->setText(s.mData3.mNilErrorValue > 0.0
                                    ? FormatPositionError(s.mData3.mNilErrorValue, body, false, false).trimmed()
                                    : QString());
    mCheckCreateSingleDriftDataFile->setChecked(s.mData4.mGenerateSingleDriftDataFile);
    // The settings hold line breaks as two characters, the text control as one; ReadBackControls
    // turns them back.
    mMemoComment->setPlainText(QString(s.mComment_WIDE).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  }
  // The fields now show stored values again, so the marks of earlier typing are dropped. A
  // leftover mark would make ReadBackControls take rounded display text for input.
  mEdited.clear();
  UpdateFilesLabel();
  mDlgInitialisierung = false;
}

void TDialogAveragesTool::ReadBackControls() {
  const int body = Body();
  TObjectPositionModificationData& m = ModData().mData;
  const bool perMonth = mConfig->Data(body).mDriftUnit == _DegreePerMonth;
  OutputFileRelative() = AbsoluteToRelativePath(mEditOutputFileName->text());
  // The spin box range starts at 1 and ends at 3 at most, so the value fits into the byte.
  m.mModSystem = uint8_t(mSpinEditSystem->value());
  // Only what the user typed, and only when it passes its check: a value
  // shown rounded, or a wrong one, leaves the stored value as it is.
  double v = 0.0;
  // A stored drift of 0.123456 is shown as 0.1235; unless the user types, 0.123456 stays. For the
  // monthly unit a typed 3 is divided by 30 and stored as 0.1 per day.
  if (EditedNumber(mEditDrift, v)) m.mModDriftDegPerDay = perMonth ? v / 30.0 : v;
  double jd = 0.0;
  if (mEdited.contains(mMaskEditDateFrom) && mConfig->GetJD_FromDatumStr(DateText(mMaskEditDateFrom), jd, true, false))
    m.mSelJDFrom = jd;
  if (mEdited.contains(mMaskEditDateTo) && mConfig->GetJD_24UT_FromDatumStr(DateText(mMaskEditDateTo), jd))
    m.mSelJDTo = jd;
  // Date and switch are stored side by side, so a limit that is switched off keeps its date for
  // later.
  m.mSelJDFromMin = mCheckFromDateMin->isChecked();
  m.mSelJDToMax = mCheckToDateMax->isChecked();
  if (Shifts()) {
    TErrorComputationSettings& d = ShiftSettings().mData;
    // v serves as scratch for one field after the other; it is assigned just after the check of
    // that same field has passed. The checks get the text, not a number, so an unreadable entry
    // fails as well.
    if (mEdited.contains(mEditDistance) && StorableDistance(mTool, mEditDistance->text(), v)) d.mDistanceInDays = v;
    if (mEdited.contains(mEditInterval) && StorableInterval(mTool, mEditInterval->text(), v)) d.mIntervalInDays = v;
    if (mEdited.contains(mEditStep) && StorableStep(mEditStep->text(), v)) d.mStepInDeg = v;
    if (mEdited.contains(mEditMaxShift) && StorableMaxShift(mEditMaxShift->text(), v)) d.mMaxShiftInDeg = v;
    d.mWithWeightiness = mCheckWeightiness->isChecked();
    d.mWithCulmination = mCheckCumulation->isChecked();
    d.mWithThreePhasesMeans = mCheck3PhasesMeans->isChecked();
    d.mAllMeasurementsAreStandardClass = mCheckAllMeasurementsAreStandardClass->isChecked();
    d.mAllMeasurementsAsOneClass = mCheckAllMeasurementsAsOneClass->isChecked();
    QString code;
    // The code is taken from the check's output rather than from the field.
    if (mEdited.contains(mEditObserverCode) && StorableObserverCode(mEditObserverCode->text(), code))
      d.mStandardClass = code;
    const int index = mComboBoxOrientation->currentIndex();
    // No choice, or a position beyond the six entries, is stored as _NAV.
    d.mStandardClassOrie = TBildOrientierung(index < 0 || index > 5 ? int(_NAV) : index);
    ShiftSettings().mData2.mIgnoreCmtWithoutOrie = mCheckIgnoreCmtWithoutOrie->isChecked();
  } else {
    TClassConfigPositionalAverages& s = AveragesSettings();
    // The button's position is the averaging type, as set up in BuildAveragesGroup.
    for (int i = 0; i < 3; ++i) {
      if (mRadioAT[i]->isChecked()) s.mData2.mAveragingType = TAveragingType(i);
    }
    // The same replacement as in FillControls, so that the opposition type is not stored for a
    // body without it.
    if (s.mData2.mAveragingType == _atOpposition && !OppositionAveragingPossible(body))
      s.mData2.mAveragingType = _atDistanceInterval;
    if (mEdited.contains(mEditDistance) && StorableDistance(mTool, mEditDistance->text(), v))
      s.mData.mDistanceInDays = v;
    if (mEdited.contains(mEditInterval) && StorableInterval(mTool, mEditInterval->text(), v))
      s.mData.mIntervalInDays = v;
    s.mData.mWithWeightiness = mCheckWeightiness->isChecked();
    s.mData.mWithEquidistance = mCheckEquidistance->isChecked();
    s.mData4.mGenerateSingleDriftDataFile = mCheckCreateSingleDriftDataFile->isChecked();
    // The cut comes before the line breaks are widened, so each break counts as one character: a
    // comment of 94 characters with two breaks is stored with 96.
    s.mComment_WIDE =
        mMemoComment->toPlainText().left(kCommentLength).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    s.mData3.mMinNumberOfRecordsForAveraging = mSpinEditNumberOfRecordsInInterval->value();
    if (mEdited.contains(mEditNilErrorValue) && StorableNilError(mEditNilErrorValue->text(), v))
      s.mData3.mNilErrorValue = v;
  }
}

// Rewrites a readable date in its full form when the user leaves the field. An unreadable one
// stays as typed, for ValidateInputs to judge.
void TDialogAveragesTool::DateEditExit(QLineEdit* edit, bool endOfDay) {
  double jd = 0.0;
  if (!mConfig->GetJD_FromDatumStr(DateText(edit), jd, true, false)) return;
  // The typed end date is taken as the start of its day; adding one day gives its end, which the
  // 24 UT form then writes.
  const QString full = endOfDay ? mConfig->GetDatumStr_24UT(jd + 1.0) : mConfig->GetDatumStr(jd);
  if (full != edit->text()) {
    edit->setText(full);
    // setText does not emit textEdited, so the field is marked by hand; otherwise ReadBackControls
    // would pass over the completed date.
    mEdited.insert(edit);
  }
}

// ---------------------------------------------------------------- checking and the controls' states

void TDialogAveragesTool::ValidateInputs() {
  // The status line is created late in the building, so a call before that has nowhere to report
  // to and returns.
  if (!mStatusBar) return;
  // Collects the texts as they stand in the fields; items the current tool does not have stay at
  // their defaults. The settings are not changed here.
  TAveragesInputTexts in;
  in.mDrift = mEditDrift->text();
  in.mDateFrom = DateText(mMaskEditDateFrom);
  in.mDateTo = DateText(mMaskEditDateTo);
  in.mFromMin = mCheckFromDateMin->isChecked();
  in.mToMax = mCheckToDateMax->isChecked();
  in.mDistance = mEditDistance->text();
  in.mInterval = mEditInterval->text();
  if (Shifts()) {
    in.mStep = mEditStep->text();
    in.mMaxShift = mEditMaxShift->text();
    in.mObserverCode = mEditObserverCode->text();
  } else {
    in.mNilError = mEditNilErrorValue->text();
  }
  in.mOutputFile = mEditOutputFileName->text();
  // A start value that is not shown: the text is looked up just when the check fails, and an
  // accepted input leaves the status line blank.
  TStringID message = _LastElement;
  mValid = CheckAveragesInputs(*mConfig, mTool, Body(), in, message);
  mStatusBar->setText(QLatin1Char(' ') + (mValid ? QString() : Text(message)));
  // During a run the button serves to cancel and must stay usable whatever the fields contain.
  if (!mInProgress) mStart->setEnabled(mValid);
}

QString TDialogAveragesTool::StatusText() const { return mStatusBar->text().trimmed(); }

void TDialogAveragesTool::UpdateFilesLabel() {
  // The selection files in the folder now, and the used entries whose file is there.
  int all = 0, used = 0;
  QStringList ext{QStringLiteral("wse")};
  if (Body() == _Jupiter) ext << QStringLiteral("sel");
  if (Body() == _Saturn) ext << QStringLiteral("sse");
  // Generic because the two settings classes keep lists of different entry types.
  const auto count = [&](const auto& settings) {
    CountFolderFiles(
        settings.mSelectionsFilesDirRelativ_WIDE, ext, settings.mDataFilesList,
        [](const auto& e) { return e.mUse && IsSelectionFileType(e.mFileType); }, all, used);
  };
  if (Shifts())
    count(ShiftSettings());
  else
    count(AveragesSettings());
  // Three wordings: nothing to use, everything used, or a count such as 5 of 12. A folder with 12
  // files and none switched on gets the same text as an empty one.
  if (all == 0 || used == 0)
    mLabelNumberOfDataFiles->setText(Text(_DlgGraphic76));
  else if (used == all)
    mLabelNumberOfDataFiles->setText(Text(_DlgGraphic77));
  else
    mLabelNumberOfDataFiles->setText(FormatText(Text(_DlgGraphic78), {QString::number(used), QString::number(all)}));
}

// Recomputes the states from the run flag, mValid and the switches, so it can be called after a
// change of any of them. The general states come first and the finer ones below narrow them; in
// the other order the loop over mIdleControls would undo the finer ones.
void TDialogAveragesTool::UpdateControls() {
  if (!mStart) return;
  const int body = Body();
  const bool idle = !mInProgress;
  // Shifts show the system for each body; averages show it just where there is a choice.
  const bool systems = Shifts() || NumberOfSystems(body) >= 2;
  mLabelSystem->setVisible(systems);
  mSpinEditSystem->setVisible(systems);
  for (QWidget* w : mIdleControls) w->setEnabled(idle);
  // While a run is on, the button carries the cancel text and stays enabled; otherwise it can be
  // pressed when the inputs are valid.
  mStart->setText(Text(!idle ? _DlgSelection52 : Shifts() ? _DlgErrorComputation18 : _DlgPositionalAverages18));
  mStart->setEnabled(!idle || mValid);
  mProgressBar->setVisible(!idle);
  const QString output = mEditOutputFileName->text();
  // The file is looked for at the moment of this call, so the button follows a newly written file
  // after the next UpdateControls.
  mButtonViewOutputFile->setEnabled(idle && QFileInfo(output).isFile());
  // The lines below enable single controls again, which must not happen during a run.
  if (!idle) return;
  // A date has no effect while its open-ended switch is checked, so its field is disabled but
  // keeps its text.
  mMaskEditDateFrom->setEnabled(!mCheckFromDateMin->isChecked());
  mMaskEditDateTo->setEnabled(!mCheckToDateMax->isChecked());
  if (Shifts()) {
    // The observer code, the orientation and the one-class switch apply just when not every
    // measurement counts as the standard class.
    const bool own = !mCheckAllMeasurementsAreStandardClass->isChecked();
    for (const char* name : {"LabelObserverCode", "LabelOrientation"}) {
      if (auto* l = findChild<QLabel*>(QLatin1String(name))) l->setEnabled(own);
    }
    mEditObserverCode->setEnabled(own);
    mComboBoxOrientation->setEnabled(own);
    mCheckAllMeasurementsAsOneClass->setEnabled(own);
  } else {
    mRadioAT[2]->setVisible(OppositionAveragingPossible(body));
    // Distance and interval belong to the first averaging type and are disabled for the other two.
    const bool distance = mRadioAT[0]->isChecked();
    for (const char* name :
         {"LabelDistance", "LabelDistanceMeas", "LabelInterval", "LabelIntervalPre", "LabelIntervalMeas"}) {
      if (auto* l = findChild<QLabel*>(QLatin1String(name))) l->setEnabled(distance);
    }
    mEditDistance->setEnabled(distance);
    mEditInterval->setEnabled(distance);
    // The substitute for a zero error is editable just while weighting is on.
    const bool weights = mCheckWeightiness->isChecked();
    for (const char* name : {"LabelNilErrorValue", "LabelNilErrorValuePre", "LabelNilErrorValueMeas"}) {
      if (auto* l = findChild<QLabel*>(QLatin1String(name))) l->setEnabled(weights);
    }
    mEditNilErrorValue->setEnabled(weights);
  }
}
