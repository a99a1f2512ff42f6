/*
 * Holds the settings window of a selection run: it shows the settings of the current body, checks
 * what is typed and gives the result back to the program when the window is destroyed. All editing
 * happens on a private copy of the configuration. FillControls and ReadBackControls are the two
 * directions between that copy and the controls, both reached through ExchangeSettings, and
 * mEdited remembers the fields the user typed in so that rounded display text does not replace
 * exact stored values. mDlgInitialisierung blocks the read-back while the controls are being
 * filled, and mValid and mSelectionInProgress together decide what can be operated.
 */
#include "selection/ui/dialog_selection.h"

#include "astro/central_meridian_times.h"
#include "astro/ephemeris_parameter.h"
#include "base/edit_mask.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/mask_edit.h"
#include "base/ui/message_box.h"
#include "base/ui/progress_runner.h"
#include "base/ui/sound_player.h"
#include "platform/format_settings.h"
#include "records/drift_clipboard.h"
#include "records/data_files_list.h"
#include "records/file_type.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "selection/selection_engine.h"
#include "selection/selection_inputs.h"
#include "selection/ui/dialog_selection_channels.h"
#include "selection/ui/dialog_selection_files.h"
#include "selection/ui/dialog_selection_objects.h"
#include "selection/ui/dialog_selection_sorting.h"
#include "selection/ui/selection_settings_dialogs.h"
#include "selection/ui/tool_window_support.h"
#include "settings/config.h"
#include "settings/config_selection.h"
#include "drifts/ui/drift_pick.h"
#include "views/ui/file_choosers.h"
#include "views/ui/record_open_dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Indexed by the body number, so the entries must keep the order of the body constants. The value
// is the upper end of the system spin box; a body with 1 gets no system choice at all.
constexpr int kSystemsPerBody[] = {1, 1, 2, 1, 1, 3, 3, 1, 1, 1};
// Counted in the text of the comment field, where a line break is a single character.
constexpr int kCommentLength = 94;

// A body that is not a real planet has no entry in the table; the test keeps the index within
// range and gives such a body one system.
int NumberOfSystems(int body) { return IsRealPlanet(body) ? kSystemsPerBody[body] : 1; }
// These two bodies get the phase corrections and a separate count of central meridian timing
// files.
bool IsJupiterOrSaturnBody(int body) { return body == _Jupiter || body == _Saturn; }

QLineEdit* NumberEdit(QWidget* parent, int width) {
  auto* edit = new QLineEdit(parent);
  edit->setMinimumWidth(width);
  return edit;
}

QString Trimmed(const QString& text) { return text.trimmed(); }

}  // namespace

// The order of the calls matters: Connect needs the finished controls, and SetTexts puts the date
// masks on the edits before ExchangeSettings writes dates into them. ValidateInputs comes after
// the filling because only then are all fields complete. A macro file name of blanks only counts
// as no macro.
TDialogSelection::TDialogSelection(QWidget* parent, TClassConfig& globalConfig, TClassClipboard* globalClipboard,
                                   const QString& macroFile, bool overwriteOutputFilesInMacroMode)
    : QWidget(parent),
      mGlobalConfig(globalConfig),
      mGlobalClipboard(globalClipboard),
      mConfig(std::make_unique<TClassConfig>(false, true)),
      mMacroFile(macroFile),
      mMacroMode(!macroFile.trimmed().isEmpty()),
      mOverwriteOutputFilesInMacroMode(overwriteOutputFilesInMacroMode) {
  // In macro mode closing the window does not delete it, so whoever created it has to.
  setAttribute(Qt::WA_DeleteOnClose, !mMacroMode);
  // From here on the edits touch only the private copy; the destructor carries them back.
  mConfig->CopyData(mGlobalConfig);
  BuildControls();
  Connect();
  SetTexts();
  ExchangeSettings(true);
  ValidateInputs();
  // The selection object is given the private configuration, so it works on the settings shown
  // here and not on those of the program.
  mClassSelection = std::make_unique<TClassSelection>(*mConfig);
  mDlgInitialisierung = false;
  UpdateControls();
}

TDialogSelection::~TDialogSelection() {
  // The settings as they stand, and the last settings file, go back to the program.
  mDlgInitialisierung = false;
  // The flag has been cleared just before, since with it set ExchangeSettings would skip the
  // read-back and the last typed values would be lost.
  ExchangeSettings(false);
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  if (IsRealPlanet(body)) {
    mGlobalConfig.Data(body).mSelectionSettingsFileNameRelativ_WIDE =
        mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE;
    // Only the selection settings and the settings file name of this body are returned. Other
    // values of the private copy, such as fonts and language, came from the program and are
    // dropped with it.
    mGlobalConfig.Data(body).mSelectionConfig->CopyData(Settings());
  }
}

// The window is created without a parent and then handed to the child area. It deletes itself on
// closing, so the returned pointer must not be used after that.
TDialogSelection* TDialogSelection::Open(TClassConfig& globalConfig, TClassClipboard* globalClipboard) {
  auto* window = new TDialogSelection(nullptr, globalConfig, globalClipboard);
  OpenInChildArea(window);
  return window;
}

// Looked up anew on each call, so the result follows the body set in the private configuration.
// The reference points into mConfig and lives no longer than the window.
TClassConfigSelection& TDialogSelection::Settings() {
  return *mConfig->Data(mConfig->mGlobalData.mApplicationPlanet).mSelectionConfig;
}

QString TDialogSelection::Text(TStringID id) const { return mConfig->GetIDString(id); }

// ---------------------------------------------------------------- building

void TDialogSelection::BuildControls() {
  auto* top = new QVBoxLayout(this);
  // Output file and the three sub-dialogs.
  auto* fileRow = new QHBoxLayout();
  auto* labelSelFile = new QLabel(this);
  // Labels without a member of their own are found again by this object name in SetCaptions. The
  // names must match on both sides; a name that is not found leaves the label without text and
  // raises no error.
  labelSelFile->setObjectName(QStringLiteral("LabelSelFileName"));
  mEditSelFileName = new QLineEdit(this);
  mButtonSelectSelFile = new QToolButton(this);
  mButtonSelectSelFile->setText(QStringLiteral("..."));
  mButtonViewOutputFile = new QToolButton(this);
  mButtonViewOutputFile->setText(QStringLiteral("\u2197"));
  fileRow->addWidget(labelSelFile);
  fileRow->addWidget(mEditSelFileName, 1);
  fileRow->addWidget(mButtonSelectSelFile);
  fileRow->addWidget(mButtonViewOutputFile);
  top->addLayout(fileRow);

  auto* inputs = new QGridLayout();
  mButtonSelectDataFiles = new QPushButton(this);
  mLabelNumberOfDataFiles = new QLabel(this);
  mButtonObjects = new QPushButton(this);
  mButtonChannels = new QPushButton(this);
  mLabelNumberOfObjects = new QLabel(this);
  mButtonSortingParameter = new QPushButton(this);
  mLabelSortingDescr = new QLabel(this);
  // These three show summaries that can run over several lines, hence the word wrap.
  for (QLabel* l : {mLabelNumberOfDataFiles, mLabelNumberOfObjects, mLabelSortingDescr}) {
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  auto* filterButtons = new QVBoxLayout();
  filterButtons->addWidget(mButtonObjects);
  filterButtons->addWidget(mButtonChannels);
  inputs->addWidget(mButtonSelectDataFiles, 0, 0);
  inputs->addWidget(mLabelNumberOfDataFiles, 0, 1);
  inputs->addLayout(filterButtons, 1, 0);
  inputs->addWidget(mLabelNumberOfObjects, 1, 1);
  inputs->addWidget(mButtonSortingParameter, 2, 0);
  inputs->addWidget(mLabelSortingDescr, 2, 1);
  inputs->setColumnStretch(1, 1);
  top->addLayout(inputs);
  auto* middle = new QHBoxLayout();
  middle->addWidget(BuildModGroup());
  middle->addWidget(BuildLimitsGroup());
  top->addLayout(middle);
  top->addWidget(BuildExtGroup());
  BuildRunRow(top);
}

QGroupBox* TDialogSelection::BuildModGroup() {
  auto* groupMod = new QGroupBox(this);
  groupMod->setObjectName(QStringLiteral("GroupModRotSystem"));
  auto* mod = new QGridLayout(groupMod);
  mLabelSystem = new QLabel(groupMod);
  mSpinEditSystem = new QSpinBox(groupMod);
  mEditL0 = NumberEdit(groupMod, 70);
  mEditDrift = NumberEdit(groupMod, 70);
  mMaskEditDateRef = NumberEdit(groupMod, 90);
  mButtonPopUp = new QToolButton(groupMod);
  mButtonPopUp->setText(QStringLiteral("\u25bc"));
  // The three arrays run in parallel: index i gives the caption, the edit and the unit of grid row
  // i + 1, as row 0 holds the system choice. For i = 1 the row is 2, with LabelDrift, mEditDrift
  // and LabelDriftMeas.
  const char* modLabels[] = {"LabelLongNull", "LabelDrift", "LabelDateRef"};
  const char* modUnits[] = {"LabelL0Meas", "LabelDriftMeas", "LabelDateRefMeas"};
  mod->addWidget(mLabelSystem, 0, 0);
  mod->addWidget(mSpinEditSystem, 0, 1);
  mod->addWidget(mButtonPopUp, 0, 2);
  QWidget* modEdits[] = {mEditL0, mEditDrift, mMaskEditDateRef};
  for (int i = 0; i < 3; ++i) {
    auto* label = new QLabel(groupMod);
    label->setObjectName(QLatin1String(modLabels[i]));
    auto* unit = new QLabel(groupMod);
    unit->setObjectName(QLatin1String(modUnits[i]));
    mod->addWidget(label, i + 1, 0);
    mod->addWidget(modEdits[i], i + 1, 1);
    mod->addWidget(unit, i + 1, 2);
  }
  auto* refDescr = new QLabel(groupMod);
  refDescr->setObjectName(QStringLiteral("LabelDateRefDescr"));
  // Stands under the reference date in row 3 and spans the edit and unit columns.
  mod->addWidget(refDescr, 4, 1, 1, 2);
  return groupMod;
}

QGroupBox* TDialogSelection::BuildLimitsGroup() {
  auto* groupLimits = new QGroupBox(this);
  groupLimits->setObjectName(QStringLiteral("GroupLimits"));
  auto* lim = new QGridLayout(groupLimits);
  mEditLongFrom = NumberEdit(groupLimits, 60);
  mEditLongTo = NumberEdit(groupLimits, 60);
  mEditLatFrom = NumberEdit(groupLimits, 60);
  mEditLatTo = NumberEdit(groupLimits, 60);
  mMaskEditDateFrom = NumberEdit(groupLimits, 90);
  mMaskEditDateTo = NumberEdit(groupLimits, 90);
  mCheckFromDateMin = new QCheckBox(groupLimits);
  mCheckToDateMax = new QCheckBox(groupLimits);
  const char* limLabels[] = {"LabelLongFrom", "LabelLongTo",  "LabelLatFrom",
                             "LabelLatTo",    "LabelDatFrom", "LabelDateTo"};
  const char* limUnits[] = {"LabelLongFromMeas", "LabelLongToMeas", "LabelLatFromMeas",
                            "LabelLatToMeas",    "LabelDateMeas",   "LabelDateMeas2"};
  // Must keep the order of the two name arrays above. The index is also the grid row, so the dates
  // at index 4 and 5 land beside the two check boxes, which are placed in rows 4 and 5 by number.
  QWidget* limEdits[] = {mEditLongFrom, mEditLongTo, mEditLatFrom, mEditLatTo, mMaskEditDateFrom, mMaskEditDateTo};
  for (int i = 0; i < 6; ++i) {
    auto* label = new QLabel(groupLimits);
    label->setObjectName(QLatin1String(limLabels[i]));
    auto* unit = new QLabel(groupLimits);
    unit->setObjectName(QLatin1String(limUnits[i]));
    lim->addWidget(label, i, 0);
    lim->addWidget(limEdits[i], i, 1);
    lim->addWidget(unit, i, 2);
  }
  lim->addWidget(mCheckFromDateMin, 4, 3);
  lim->addWidget(mCheckToDateMax, 5, 3);
  auto* longDescr = new QLabel(groupLimits);
  longDescr->setObjectName(QStringLiteral("LabelLongLimitsDescr"));
  longDescr->setWordWrap(true);
  lim->addWidget(longDescr, 6, 0, 1, 4);
  return groupLimits;
}

// Corrections and comment.
QGroupBox* TDialogSelection::BuildExtGroup() {
  auto* groupExt = new QGroupBox(this);
  groupExt->setObjectName(QStringLiteral("GroupExtSettings"));
  auto* ext = new QGridLayout(groupExt);
  mCheckPhaseCorrCMT = new QCheckBox(groupExt);
  mEditPhaseCorrCMT = NumberEdit(groupExt, 50);
  mLabelMeasPhaseCorrCMT = new QLabel(groupExt);
  mCheckPhaseCorrMEA = new QCheckBox(groupExt);
  mEditPhaseCorrMEA = NumberEdit(groupExt, 50);
  mLabelMeasPhaseCorrMEA = new QLabel(groupExt);
  mCheckNullfehlerfahneL = new QCheckBox(groupExt);
  mEditNullfehlerfahneL = NumberEdit(groupExt, 50);
  mLabelNullfehlerfahneL = new QLabel(groupExt);
  mCheckNullfehlerfahneB = new QCheckBox(groupExt);
  mEditNullfehlerfahneB = NumberEdit(groupExt, 50);
  mLabelNullfehlerfahneB = new QLabel(groupExt);
  // One entry for each correction, its index being the grid row. A fifth entry would also need the
  // loop bound raised and the comment field, which spans rows 1 to 3 beside them, made taller.
  const struct {
    QCheckBox* check;
    QLineEdit* edit;
    QLabel* unit;
  } rows[] = {{mCheckPhaseCorrCMT, mEditPhaseCorrCMT, mLabelMeasPhaseCorrCMT},
              {mCheckPhaseCorrMEA, mEditPhaseCorrMEA, mLabelMeasPhaseCorrMEA},
              {mCheckNullfehlerfahneL, mEditNullfehlerfahneL, mLabelNullfehlerfahneL},
              {mCheckNullfehlerfahneB, mEditNullfehlerfahneB, mLabelNullfehlerfahneB}};
  for (int i = 0; i < 4; ++i) {
    ext->addWidget(rows[i].check, i, 0);
    ext->addWidget(rows[i].edit, i, 1);
    ext->addWidget(rows[i].unit, i, 2);
  }
  auto* labelComment = new QLabel(groupExt);
  labelComment->setObjectName(QStringLiteral("LabelComment"));
  mMemoComment = new QPlainTextEdit(groupExt);
  mMemoComment->setMaximumHeight(70);
  ext->addWidget(labelComment, 0, 3);
  ext->addWidget(mMemoComment, 1, 3, 3, 1);
  ext->setColumnStretch(3, 1);
  return groupExt;
}

// Settings, run, progress and status.
void TDialogSelection::BuildRunRow(QVBoxLayout* top) {
  // The buttons, the progress bar and the status line come from a shared helper; the members only
  // keep the pointers. UpdateControls takes a set mStartSelektion as the sign that the building is
  // done.
  const TToolRunRow row = AddToolRunRow(this, top);
  mReset = row.mReset;
  mSaveSettings = row.mSave;
  mLoadSettings = row.mLoad;
  mStartSelektion = row.mStart;
  mButtonClose = row.mClose;
  mContextHelp = row.mHelp;
  mProgressBar = row.mProgress;
  mStatusBar = row.mStatus;

  // The entries get their texts later in SetCaptions, by position: 0 copies, 1 pastes, 2 is the
  // separator and 3 resets. A new entry put in between would shift the texts there.
  mPopupMenuDriftData = new QMenu(this);
  mPopupMenuDriftData->addAction(QString(), this, [this] { CopyDriftData(); })->setObjectName("PopUpCopyDriftData");
  mPopupMenuDriftData->addAction(QString(), this, [this] { PasteDriftData(); })->setObjectName("PopUpPasteDriftData");
  mPopupMenuDriftData->addSeparator();
  mPopupMenuDriftData->addAction(QString(), this, [this] { ResetDriftData(); })->setObjectName("PopUpResetDriftData");

  mMemoComment->setFocusPolicy(Qt::StrongFocus);
  // Collects the controls that are locked while a selection runs. This has to stay at the end of
  // the building, because a widget created later would not be in the list and could be used during
  // a run. The start button is left out since it must stay usable in a run, and the progress bar
  // and the status line because they report on it.
  for (QWidget* w : findChildren<QWidget*>()) {
    if (w != mStartSelektion && w != mProgressBar && w != mStatusBar && w != mPopupMenuDriftData &&
        !qobject_cast<QMenu*>(w))
      mIdleControls << w;
  }
}

void TDialogSelection::Connect() {
  QLineEdit* validated[] = {mEditL0,
                            mEditDrift,
                            mMaskEditDateRef,
                            mEditLongFrom,
                            mEditLongTo,
                            mEditLatFrom,
                            mEditLatTo,
                            mMaskEditDateFrom,
                            mMaskEditDateTo,
                            mEditPhaseCorrCMT,
                            mEditPhaseCorrMEA,
                            mEditNullfehlerfahneL,
                            mEditNullfehlerfahneB};
  for (QLineEdit* e : validated) {
    // textChanged also fires when the program sets a text, so the check follows both typing and
    // filling.
    connect(e, &QLineEdit::textChanged, this, [this] { ValidateInputs(); });
    // textEdited fires for the user's input only. That is what makes mEdited a list of typed
    // fields and not of filled ones.
    connect(e, &QLineEdit::textEdited, this, [this, e] { mEdited.insert(e); });
  }
  // The reference date is read back with the 12 UT conversion, so half a day is added before the
  // date is written out again. Both limits use no offset.
  connect(mMaskEditDateRef, &QLineEdit::editingFinished, this, [this] { DateEditExit(mMaskEditDateRef, 0.5); });
  connect(mMaskEditDateFrom, &QLineEdit::editingFinished, this, [this] { DateEditExit(mMaskEditDateFrom, 0.0); });
  connect(mMaskEditDateTo, &QLineEdit::editingFinished, this, [this] { DateEditExit(mMaskEditDateTo, 0.0); });
  connect(mEditSelFileName, &QLineEdit::textChanged, this, [this] {
    // The new path goes into the settings at once, except while the field is being filled from
    // those same settings. UpdateControls then looks whether the named file can be viewed.
    if (!mDlgInitialisierung) Settings().mSelectionsFileRelativ_WIDE = AbsoluteToRelativePath(mEditSelFileName->text());
    ValidateInputs();
    UpdateControls();
  });
  // Connects a correction's check box with the setter that stores its state. The store has to come
  // first: the two update methods enable the edits by the stored settings and not by the check
  // boxes, so they would otherwise act on the old state.
  const auto switchHandler = [this](QCheckBox* check, auto store) {
    connect(check, &QCheckBox::toggled, this, [this, store](bool on) {
      // setChecked in FillControls fires this signal too; the values then come from the settings
      // and need no storing.
      if (mDlgInitialisierung) return;
      store(on);
      UpdatePhaseCorrectionEdits();
      UpdateZeroErrorEdits();
      ValidateInputs();
    });
  };
  switchHandler(mCheckPhaseCorrCMT, [this](bool on) { Settings().mModData.mData.mModUsePhaseCorrCMT = on; });
  switchHandler(mCheckPhaseCorrMEA, [this](bool on) { Settings().mModData.mData.mModUsePhaseCorrMEA = on; });
  switchHandler(mCheckNullfehlerfahneL, [this](bool on) { Settings().mData.mWithZeroErrorCorrection = on; });
  switchHandler(mCheckNullfehlerfahneB, [this](bool on) { Settings().mData2.mWithZeroErrorCorrectionLat = on; });
  for (QCheckBox* c : {mCheckFromDateMin, mCheckToDateMax}) {
    // Nothing is stored here; ReadBackControls takes the state of both date boxes directly from
    // the controls.
    connect(c, &QCheckBox::toggled, this, [this] {
      UpdateControls();
      ValidateInputs();
    });
  }
  connect(mButtonSelectSelFile, &QToolButton::clicked, this, [this] { ButtonSelectSelFileClick(); });
  connect(mButtonViewOutputFile, &QToolButton::clicked, this, [this] { ButtonViewOutputFileClick(); });
  connect(mButtonSelectDataFiles, &QPushButton::clicked, this, [this] { ButtonSelectDataFilesClick(); });
  connect(mButtonObjects, &QPushButton::clicked, this, [this] { ButtonObjectsClick(); });
  connect(mButtonChannels, &QPushButton::clicked, this, [this] { ButtonChannelsClick(); });
  connect(mButtonSortingParameter, &QPushButton::clicked, this, [this] { ButtonSortingParameterClick(); });
  connect(mReset, &QPushButton::clicked, this, [this] { ResetClick(); });
  connect(mLoadSettings, &QPushButton::clicked, this, [this] { LoadSettingsClick(); });
  connect(mSaveSettings, &QPushButton::clicked, this, [this] { SaveSettingsClick(); });
  connect(mStartSelektion, &QPushButton::clicked, this, [this] { StartSelektionClick(); });
  connect(mButtonClose, &QPushButton::clicked, this, [this] { CloseChildWindow(this); });
  connect(mContextHelp, &QPushButton::clicked, this, [this] { mConfig->CallHelpTopic(QStringLiteral("Selection")); });
  connect(mButtonPopUp, &QToolButton::clicked, this, [this] {
    PopupMenuDriftDataPopup();
    mPopupMenuDriftData->popup(BelowButton(mButtonPopUp));
  });
  connect(mPopupMenuDriftData, &QMenu::aboutToShow, this, [this] { PopupMenuDriftDataPopup(); });
}

// Gathers what depends on language, fonts and date format, so that Repaint can apply it again to a
// window already in use.
void TDialogSelection::SetTexts() {
  mConfig->ScaleDialog(this);
  ApplyFonts();
  SetCaptions();
  UpdateControls();
}

void TDialogSelection::ApplyFonts() {
  QFont dialogFont = font();
  mConfig->mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  QFont numberFont = dialogFont;
  mConfig->mNumberFont.CopyToFont(numberFont);
  // findChildren also reaches the edit inside the system spin box, which thereby gets the number
  // font as well. The output file name is text and keeps the dialog font.
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    if (e != mEditSelFileName) e->setFont(numberFont);
  }
  // A label with a font of its own no longer follows the font of the window, so the bold font is
  // built afresh from the new dialog font.
  for (QLabel* l : {mLabelNumberOfDataFiles, mLabelNumberOfObjects, mLabelSortingDescr, mStatusBar}) {
    QFont f = dialogFont;
    f.setBold(true);
    l->setFont(f);
  }
  for (QLineEdit* e : {mMaskEditDateRef, mMaskEditDateFrom, mMaskEditDateTo}) {
    SetEditMask(e, mConfig->GetDateMask());
    // Measured with the number font because the edits use it. With digits 8 pixels wide and
    // slashes 4, the ten characters take 72 pixels, and the 16 of extra room make 88.
    e->setMinimumWidth(QFontMetrics(numberFont).horizontalAdvance(QStringLiteral("0000/00/00")) + 16);
  }
}

void TDialogSelection::SetCaptions() {
  // Finds a widget by its object name and sets the text of a label or the title of a group box. A
  // missing name or another kind of widget is passed over silently.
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
  set("LabelSelFileName", _DlgSelection44);
  mButtonSelectSelFile->setToolTip(Text(_DlgSelection45));
  mButtonObjects->setText(Text(_DlgSelection62));
  mButtonSelectDataFiles->setText(Text(_DlgSelection63));
  mButtonChannels->setText(Text(_DlgSelectionChannels17));
  set("GroupModRotSystem", _DlgSelection64);
  set("GroupLimits", _DlgSelection65);
  set("GroupExtSettings", _DlgSelection77);
  mLabelSystem->setText(Text(_DlgSelection66));
  set("LabelLongNull", _DlgSelection67);
  set("LabelDrift", _DlgSelection68);
  set("LabelDateRef", _DlgSelection69);
  // The unit beside a date is the description of the date format in use and not a fixed text.
  for (const char* n : {"LabelDateRefMeas", "LabelDateMeas", "LabelDateMeas2"}) {
    if (auto* l = findChild<QLabel*>(QLatin1String(n))) l->setText(mConfig->GetDateMaskDescr());
  }
  set("LabelDateRefDescr", _Drift01);
  for (const char* n : {"LabelL0Meas", "LabelLongFromMeas", "LabelLongToMeas", "LabelLatFromMeas", "LabelLatToMeas"})
    set(n, _DlgSelection57);
  mLabelNullfehlerfahneL->setText(Text(_DlgSelection57));
  mLabelNullfehlerfahneB->setText(Text(_DlgSelection57));
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  // Has to agree with FillControls, which shows 30 times the daily drift when the unit is degrees
  // per month. If only one of them changed, the number and its unit would no longer fit together.
  const bool perMonth = IsRealPlanet(body) && mConfig->Data(body).mDriftUnit == _DegreePerMonth;
  set("LabelDriftMeas", perMonth ? _DlgSelection61 : _DlgSelection60);
  set("LabelLongFrom", _DlgSelection70);
  set("LabelLongTo", _DlgSelection71);
  set("LabelLatFrom", _DlgSelection72);
  set("LabelLatTo", _DlgSelection73);
  set("LabelDatFrom", _DlgSelection74);
  set("LabelDateTo", _DlgSelection75);
  mCheckFromDateMin->setText(Text(_DlgSelection74a));
  mCheckToDateMax->setText(Text(_DlgSelection75a));
  set("LabelLongLimitsDescr", _DlgSelection76);
  mButtonSortingParameter->setText(Text(_DlgSelection78));
  mCheckPhaseCorrCMT->setText(Text(_DlgSelection79));
  mCheckPhaseCorrMEA->setText(Text(_DlgSelection80));
  mLabelMeasPhaseCorrCMT->setText(Text(_DlgSelection59));
  mLabelMeasPhaseCorrMEA->setText(Text(_DlgSelection59));
  mCheckNullfehlerfahneL->setText(Text(_DlgSelection81));
  mCheckNullfehlerfahneB->setText(Text(_DlgSelection81a));
  set("LabelComment", _DlgSelection83);
  mButtonPopUp->setToolTip(Text(_DlgSelection109));
  mButtonViewOutputFile->setToolTip(Text(_DlgSelection110));
  // Index 2 is the separator, hence the step from 1 to 3.
  const QList<QAction*> actions = mPopupMenuDriftData->actions();
  actions[0]->setText(Text(_DlgPlanning22));
  actions[1]->setText(Text(_DlgPlanning23));
  actions[3]->setText(Text(_DlgPrintReset_Button));
}

// Takes over a changed language, drift unit and set of fonts from the program while keeping what
// the user has typed. The controls are read back first, then the private copy is changed, and then
// everything is shown anew. During a run it does nothing, so the settings in use stay as they are.
void TDialogSelection::Repaint() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  if (!IsRealPlanet(body) || mSelectionInProgress) return;
  // The stored path is kept aside and put back after the read-back, so that the way through the
  // text of the edit cannot alter it.
  const QString output = Settings().mSelectionsFileRelativ_WIDE;
  ExchangeSettings(false);
  Settings().mSelectionsFileRelativ_WIDE = output;
  mConfig->mGlobalData.mSprache = mGlobalConfig.mGlobalData.mSprache;
  // May change only after the read-back, which still divides by the old unit. A typed 3.0 per
  // month is first stored as 0.1 per day and then appears as 0.1000 if the new unit is per day;
  // the other order would store 3.0 per day.
  mConfig->Data(body).mDriftUnit = mGlobalConfig.Data(body).mDriftUnit;
  mConfig->CopyFonts(mGlobalConfig);
  SetTexts();
  ExchangeSettings(true);
  ValidateInputs();
}

QPoint TDialogSelection::BelowButton(const QWidget* button) const {
  return button->mapToGlobal(QPoint(0, button->height()));
}

// ---------------------------------------------------------------- filling and reading back

QString TDialogSelection::DateText(const QLineEdit* edit) const {
  // With an input mask set, displayText keeps the blanks of places not yet filled, while text
  // would drop them and move the later digits out of position.
  return MaskedText(TranslateEditMask(mConfig->GetDateMask()), edit->displayText());
}

bool TDialogSelection::EditedNumber(QLineEdit* edit, double& value) const {
  // False for an untouched field as well as for text that is no number. The callers store value
  // only on true, so in both cases the old setting stays.
  return mEdited.contains(edit) && ParseTypedNumber(edit->text(), value);
}

void TDialogSelection::UpdateCaption() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  QString caption = Text(_DlgSelection01) + mConfig->PlanetName(body);
  QString name = QFileInfo(mConfig->Data(body).mSelectionSettingsFileNameRelativ_WIDE).fileName();
  // The extension is cut off for display only, as name is a local copy. Without a settings file
  // the title ends with the name of the body.
  DeleteNamedFileExt(name, Text(_DlgSelectionOpenDialogSettingsDefaultExt));
  if (!name.isEmpty()) caption += QStringLiteral("  ") + name + QLatin1Char(' ');
  setWindowTitle(caption);
}

// The single gate for both directions. Without a real planet there are no settings to exchange,
// and a read-back during filling is refused because it would store controls that still hold old
// contents.
void TDialogSelection::ExchangeSettings(bool toDialog) {
  if (!IsRealPlanet(mConfig->mGlobalData.mApplicationPlanet)) return;
  if (toDialog) {
    FillControls();
  } else if (!mDlgInitialisierung) {
    ReadBackControls();
  }
}

// Writes the settings into the controls. Most numbers are rounded on the way, which is why
// ReadBackControls takes back only those the user has typed.
void TDialogSelection::FillControls() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  TClassConfigSelection& s = Settings();
  TObjectPositionModificationData& m = s.mModData.mData;
  const bool perMonth = mConfig->Data(body).mDriftUnit == _DegreePerMonth;
  {
    // Keeps the handlers from storing half-filled controls. ValidateInputs still runs on each
    // changed text and sees a mixture of old and new values, so the constructor and Repaint check
    // once more after the filling.
    mDlgInitialisierung = true;
    UpdateCaption();
    mEditSelFileName->setText(RelativeToAbsolutePath(s.mSelectionsFileRelativ_WIDE));
    // The range has to be set before the value, since the spin box forces a value into its current
    // range: a stored system 3 would be cut to 2 if the range still ended there.
    mSpinEditSystem->setRange(1, NumberOfSystems(body));
    mSpinEditSystem->setValue(m.mModSystem);
    mEditL0->setText(Trimmed(FormatLongitude(m.mModLongNull, body, false, true)));
    // Stored in degrees per day and shown with the unit set for the body: 0.1234 per day appears
    // as 0.1234 or, per month of 30 days, as 3.702.
    mEditDrift->setText(perMonth ? QString::asprintf("%.3f", 30.0 * m.mModDriftDegPerDay)
                                 : QString::asprintf("%.4f", m.mModDriftDegPerDay));
    mMaskEditDateRef->setText(mConfig->GetDatumStr(m.mModJDNull));
    mEditLongFrom->setText(Trimmed(FormatLongitude(m.mSelLongFrom, body, false, false)));
    mEditLongTo->setText(Trimmed(FormatLongitude(m.mSelLongTo, body, false, false)));
    mEditLatFrom->setText(Trimmed(FormatLatitude(m.mSelLatFrom, body, false)));
    mEditLatTo->setText(Trimmed(FormatLatitude(m.mSelLatTo, body, false)));
    mMaskEditDateFrom->setText(mConfig->GetDatumStr(m.mSelJDFrom));
    // The upper limit uses the 24 UT conversions, here and in the read-back. The two belong
    // together; changing one alone would mix two ways of counting the day.
    mMaskEditDateTo->setText(mConfig->GetDatumStr_24UT(m.mSelJDTo));
    mCheckFromDateMin->setChecked(m.mSelJDFromMin);
    mCheckToDateMax->setChecked(m.mSelJDToMax);
    // For other bodies the corrections are switched off in the settings themselves. Their check
    // boxes are hidden there, so a switch left on could not be seen or cleared by the user.
    if (!IsJupiterOrSaturnBody(body)) m.mModUsePhaseCorrCMT = m.mModUsePhaseCorrMEA = false;
    mCheckPhaseCorrCMT->setChecked(m.mModUsePhaseCorrCMT);
    // Stored as a fraction and shown times 100 without decimals. A stored 0.254 appears as 25 and
    // remains 0.254 as long as nobody types in the field.
    mEditPhaseCorrCMT->setText(QString::asprintf("%.0f", 100.0 * m.mModPhaseCorrectionCMT));
    mCheckPhaseCorrMEA->setChecked(m.mModUsePhaseCorrMEA);
    mEditPhaseCorrMEA->setText(QString::asprintf("%.0f", 100.0 * m.mModPhaseCorrectionMEA));
    mCheckNullfehlerfahneL->setChecked(s.mData.mWithZeroErrorCorrection);
    mEditNullfehlerfahneL->setText(Trimmed(FormatPositionError(s.mData.mZeroErrorValue, body, false, false)));
    mCheckNullfehlerfahneB->setChecked(s.mData2.mWithZeroErrorCorrectionLat);
    mEditNullfehlerfahneB->setText(Trimmed(FormatPositionError(s.mData2.mZeroErrorValueLat, body, false, false)));
    mMemoComment->setPlainText(s.mComment_WIDE);
    // Marks from earlier typing no longer apply, as the fields now show the stored values. The
    // setText calls above set no new marks.
    mEdited.clear();
    UpdateFilesLabel();
    UpdateObjectsLabel();
    UpdateSortingLabel();
    UpdatePhaseCorrectionEdits();
    UpdateZeroErrorEdits();
    mDlgInitialisierung = false;
  }
}

// Takes the controls back into the settings. Spin box, check boxes, file name and comment are read
// unconditionally, while numbers and dates are read only if they were typed in and can be
// converted. The longitude of the system is brought into one turn: a typed -10 is stored as 350
// and 370 as 10.
void TDialogSelection::ReadBackControls() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  TClassConfigSelection& s = Settings();
  TObjectPositionModificationData& m = s.mModData.mData;
  const bool perMonth = mConfig->Data(body).mDriftUnit == _DegreePerMonth;
  s.mSelectionsFileRelativ_WIDE = AbsoluteToRelativePath(mEditSelFileName->text());
  m.mModSystem = uint8_t(mSpinEditSystem->value());
  // Only what the user typed is taken: a value shown rounded stays as stored.
  double v = 0.0;
  // Stored from 0 to below 360 for every body; the Moon shows it from -180 to 180.
  if (EditedNumber(mEditL0, v)) m.mModLongNull = v - 360.0 * std::floor(v / 360.0);
  // Reverses the display: 3.702 per month is stored as 0.1234 per day.
  if (EditedNumber(mEditDrift, v)) m.mModDriftDegPerDay = perMonth ? v / 30.0 : v;
  // Shared by the three dates below. Each is stored only after its own conversion has succeeded,
  // so an incomplete date leaves the old one standing.
  double jd = 0.0;
  if (mEdited.contains(mMaskEditDateRef) && mConfig->GetJD_12UT_FromDatumStr(DateText(mMaskEditDateRef), jd))
    m.mModJDNull = jd;
  if (EditedNumber(mEditLongFrom, v)) m.mSelLongFrom = v;
  if (EditedNumber(mEditLongTo, v)) m.mSelLongTo = v;
  if (EditedNumber(mEditLatFrom, v)) m.mSelLatFrom = v;
  if (EditedNumber(mEditLatTo, v)) m.mSelLatTo = v;
  if (mEdited.contains(mMaskEditDateFrom) && mConfig->GetJD_FromDatumStr(DateText(mMaskEditDateFrom), jd, true, false))
    m.mSelJDFrom = jd;
  if (mEdited.contains(mMaskEditDateTo) && mConfig->GetJD_24UT_FromDatumStr(DateText(mMaskEditDateTo), jd))
    m.mSelJDTo = jd;
  m.mSelJDFromMin = mCheckFromDateMin->isChecked();
  m.mSelJDToMax = mCheckToDateMax->isChecked();
  // The same rule as in FillControls: other bodies get both phase corrections stored as off,
  // whatever the hidden boxes say.
  const bool js = IsJupiterOrSaturnBody(body);
  m.mModUsePhaseCorrCMT = js && mCheckPhaseCorrCMT->isChecked();
  m.mModUsePhaseCorrMEA = js && mCheckPhaseCorrMEA->isChecked();
  // A typed 85 is stored as 0.85.
  if (EditedNumber(mEditPhaseCorrCMT, v)) m.mModPhaseCorrectionCMT = v / 100.0;
  if (EditedNumber(mEditPhaseCorrMEA, v)) m.mModPhaseCorrectionMEA = v / 100.0;
  s.mData.mWithZeroErrorCorrection = mCheckNullfehlerfahneL->isChecked();
  s.mData2.mWithZeroErrorCorrectionLat = mCheckNullfehlerfahneB->isChecked();
  if (EditedNumber(mEditNullfehlerfahneL, v)) s.mData.mZeroErrorValue = v;
  if (EditedNumber(mEditNullfehlerfahneB, v)) s.mData2.mZeroErrorValueLat = v;
  // The text is cut first and the line breaks are widened afterwards, so the stored comment can
  // exceed the limit: 94 characters with two line breaks become 96.
  s.mComment_WIDE = mMemoComment->toPlainText().left(kCommentLength).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// Rewrites a date in the program's full form when the user leaves the field. A date that cannot be
// read is left as typed, and ValidateInputs decides about it.
void TDialogSelection::DateEditExit(QLineEdit* edit, double offset) {
  double jd = 0.0;
  if (!mConfig->GetJD_FromDatumStr(DateText(edit), jd, true, false)) return;
  const QString full = mConfig->GetDatumStr(jd + offset);
  if (full != edit->text()) {
    edit->setText(full);
    // setText raises no textEdited, so the field is marked by hand; otherwise the read-back could
    // pass over the rewritten date.
    mEdited.insert(edit);
  }
}

// ---------------------------------------------------------------- checking and summaries

void TDialogSelection::ValidateInputs() {
  // Without the controls there is nothing to check.
  if (!mEditSelFileName) return;
  TSelectionInputTexts in;
  in.mL0 = mEditL0->text();
  in.mDrift = mEditDrift->text();
  in.mDateRef = DateText(mMaskEditDateRef);
  in.mLongFrom = mEditLongFrom->text();
  in.mLongTo = mEditLongTo->text();
  in.mLatFrom = mEditLatFrom->text();
  in.mLatTo = mEditLatTo->text();
  in.mDateFrom = DateText(mMaskEditDateFrom);
  in.mDateTo = DateText(mMaskEditDateTo);
  in.mFromMin = mCheckFromDateMin->isChecked();
  in.mToMax = mCheckToDateMax->isChecked();
  in.mPhaseCMTOn = mCheckPhaseCorrCMT->isChecked();
  in.mPhaseCMT = mEditPhaseCorrCMT->text();
  in.mPhaseMEAOn = mCheckPhaseCorrMEA->isChecked();
  in.mPhaseMEA = mEditPhaseCorrMEA->text();
  in.mZeroLOn = mCheckNullfehlerfahneL->isChecked();
  in.mZeroL = mEditNullfehlerfahneL->text();
  in.mZeroBOn = mCheckNullfehlerfahneB->isChecked();
  in.mZeroB = mEditNullfehlerfahneB->text();
  in.mOutputFile = mEditSelFileName->text();
  // This message stands unless the check puts another in its place; it is shown only when the
  // check fails.
  TStringID message = _DlgSelection107;
  mValid = CheckSelectionInputs(*mConfig, mConfig->mGlobalData.mApplicationPlanet, in, message);
  // The leading blank sets the message off from the edge; StatusText removes it again.
  mStatusBar->setText(QLatin1Char(' ') + (mValid ? QString() : Text(message)));
  // During a run the button must stay enabled whatever the input, so its state is left alone here.
  if (!mSelectionInProgress) mStartSelektion->setEnabled(mValid);
}

QString TDialogSelection::StatusText() const { return mStatusBar->text().trimmed(); }

void TDialogSelection::UpdateFilesLabel() {
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  const TClassConfigSelection& s = Settings();
  // The files in the folders now, and the used entries whose file is there.
  int allCmt = 0, usedCmt = 0, allMea = 0, usedMea = 0;
  // Builds the file extensions to count: the common one, plus one more for Jupiter or Saturn. For
  // Jupiter the timing files are counted with cmt and zmp, for other bodies than these two with
  // cmt alone.
  const auto ofBody = [body](const char* all, const char* jupiter, const char* saturn) {
    QStringList ext{QString::fromLatin1(all)};
    if (body == _Jupiter) ext << QString::fromLatin1(jupiter);
    if (body == _Saturn) ext << QString::fromLatin1(saturn);
    return ext;
  };
  CountFolderFiles(
      s.mCentralMeridianTimingsFilesDirRelativ_WIDE, ofBody("cmt", "zmp", "szm"), s.mDataFilesList,
      [](const TClassSelFilesListElement& e) { return e.mData.mUse && IsCentralMeridianTimingFileType(e.mFileType); },
      allCmt, usedCmt);
  CountFolderFiles(
      s.mMeasurementsFilesDirRelativ_WIDE, ofBody("mea", "mes", "sme"), s.mDataFilesList,
      [](const TClassSelFilesListElement& e) { return e.mData.mUse && IsMeasurementFileType(e.mFileType); }, allMea,
      usedMea);
  // A kind of file that is switched off as a whole counts as unused, even if its entries in the
  // list are still marked.
  if (!s.mData.mUseCentralMeridianTimingsFiles) usedCmt = 0;
  if (!s.mData.mUseMeasurementsFiles) usedMea = 0;
  // The test for none comes first, because an empty folder also has used equal to all, 0 and 0,
  // and would otherwise be reported as fully used. Of 12 files, 0 used gives the first text, 12
  // the second, and 5 the third with the numbers 5 and 12.
  const auto text = [this](int all, int used, TStringID none, TStringID every, TStringID some) {
    if (all == 0 || used == 0) return Text(none);
    if (used == all) return Text(every);
    return FormatText(Text(some), {QString::number(used), QString::number(all)});
  };
  const QString mea = text(allMea, usedMea, _DlgSelection92MEA, _DlgSelection93MEA, _DlgSelection94MEA);
  // The line for timing files appears for Jupiter and Saturn only; other bodies show the
  // measurements alone.
  if (IsJupiterOrSaturnBody(body)) {
    mLabelNumberOfDataFiles->setText(text(allCmt, usedCmt, _DlgSelection92CMT, _DlgSelection93CMT, _DlgSelection94CMT) +
                                     QLatin1Char('\n') + mea);
  } else {
    mLabelNumberOfDataFiles->setText(mea);
  }
}

// Puts the filters together as one text: the objects with their two extra groups, then the
// measurer code, the channels and the PCF setting, each part only if it is in use.
void TDialogSelection::UpdateObjectsLabel() {
  const TClassConfigSelection& s = Settings();
  // The list separator follows the decimal separator: ";" where the comma is taken.
  const QString listSeparator =
      platform::DecimalSeparator() == QLatin1Char(',') ? QStringLiteral(";") : QStringLiteral(",");
  const QString separator = listSeparator + QStringLiteral("  ");
  QString text;
  const int used = s.mObjects.getNumberOfUsedObjects();
  // With no object marked a text takes the place of the number 0.
  text = used == 0 ? Text(_DlgSelection89c) : QString::number(used);
  if (s.mObjects.mData.mWithMoonsAndShadows) text += separator + mConfig->GetIDStringWithoutUnderline(_DlgSelection82);
  if (s.mObjects.mData.mWithBeltsAndZones) text += separator + mConfig->GetIDStringWithoutUnderline(_DlgSelection82a);
  const QString code = s.mObjects.mData.mMeasurerCode.trimmed();
  // Three underscores are a value of their own with a separate text. Another code is shown after
  // its caption, and an empty one adds nothing.
  if (code == QLatin1String("___")) {
    text += QLatin1Char('\n') + mConfig->GetIDStringWithoutUnderline(_DlgSaveObjectPosition13a);
  } else if (!code.isEmpty()) {
    text +=
        QLatin1Char('\n') + mConfig->GetIDStringWithoutUnderline(_DlgSaveObjectPosition13) + QLatin1Char(' ') + code;
  }
  if (s.mChannels.GetNumberOfUsedChannels() > 0) {
    // The channels continue the line of the measurer code if there is one and begin a new line if
    // not.
    text += code.isEmpty() ? QStringLiteral("\n") : separator;
    text += Text(s.mChannels.mData.mSelectAllListElemnts ? _DlgSelectionChannels13 : _DlgSelectionChannels14);
    text += mConfig->GetIDStringWithoutUnderline(_DlgSaveObjectPosition04);
    QStringList channels;
    for (const auto& c : s.mChannels.mChannelList) {
      if (!c->mData.mUse) continue;
      const QString name = c->mData.mChannel.trimmed();
      // A channel without a name is shown as two underscores so that it does not vanish from the
      // list. The blank belongs to the name, so the join adds the separator alone: B, an unnamed
      // one and R give " B, __, R" with a comma.
      channels << (name.isEmpty() ? QStringLiteral(" __") : QLatin1Char(' ') + name);
    }
    text += channels.join(listSeparator);
  }
  if (s.mData.mPCF_Type != _NoPCF) {
    // Indexed by mPCF_Type, so the texts must keep the order of the enum. The test above keeps
    // _NoPCF out of the lookup.
    static const TStringID kTypes[] = {_DlgSelection88a, _DlgSelection88b, _DlgSelection88c, _DlgSelection88d,
                                       _DlgSelection88e, _DlgSelection88f, _DlgSelection88g};
    static const TStringID kC[] = {_DlgSelection89a, _DlgSelection89b, _DlgSelection89c};
    text += QLatin1Char('\n') + mConfig->GetIDStringWithoutUnderline(_DlgSelection84) + QStringLiteral(": ") +
            mConfig->GetIDStringWithoutUnderline(kTypes[s.mData.mPCF_Type]);
    // The two difference types have no C setting to show, so the second part is left out for them.
    if (s.mData.mPCF_Type != _P_F_Difference_as_LongitudeValue && s.mData.mPCF_Type != _N_S_Difference_as_LatitudeValue)
      text += separator + mConfig->GetIDStringWithoutUnderline(_DlgSelection85) + QStringLiteral(": ") +
              mConfig->GetIDStringWithoutUnderline(kC[s.mData.mPCF_C_Type]);
  }
  mLabelNumberOfObjects->setText(text);
}

// Describes the stored sorting; the extended one also names its three criteria in their order. A
// type not listed in the switch leaves the label empty.
void TDialogSelection::UpdateSortingLabel() {
  const TSelectionSettings& d = Settings().mData;
  QString text;
  switch (d.mSortingType) {
    case _NoSorting: text = mConfig->GetIDStringWithoutUnderline(_DlgSelection54); break;
    case _PCKIRVASorting: text = mConfig->GetIDStringWithoutUnderline(_DlgSortierung_33a); break;
    case _TaliskorSorting: text = mConfig->GetIDStringWithoutUnderline(_DlgSortierung_33b); break;
    case _ExtendedSorting:
      text = mConfig->GetIDStringWithoutUnderline(_DlgSortierung_34) + QLatin1Char('\n') +
             FormatText(Text(_DlgSortierung_37a), {mConfig->GetSortingCriterionDescription(d.mExtSortingCriterion1),
                                                   mConfig->GetSortingCriterionDescription(d.mExtSortingCriterion2),
                                                   mConfig->GetSortingCriterionDescription(d.mExtSortingCriterion3)});
      break;
  }
  mLabelSortingDescr->setText(text);
}

// Enables each value and its unit only if the stored switch is on and no selection runs. It reads
// the settings and not the check boxes, so a changed switch must be stored before the call.
void TDialogSelection::UpdatePhaseCorrectionEdits() {
  const TObjectPositionModificationData& m = Settings().mModData.mData;
  mEditPhaseCorrCMT->setEnabled(m.mModUsePhaseCorrCMT && !mSelectionInProgress);
  mLabelMeasPhaseCorrCMT->setEnabled(m.mModUsePhaseCorrCMT && !mSelectionInProgress);
  mEditPhaseCorrMEA->setEnabled(m.mModUsePhaseCorrMEA && !mSelectionInProgress);
  mLabelMeasPhaseCorrMEA->setEnabled(m.mModUsePhaseCorrMEA && !mSelectionInProgress);
}

void TDialogSelection::UpdateZeroErrorEdits() {
  const TClassConfigSelection& s = Settings();
  // Longitude and latitude have switches of their own, kept in two different blocks of the
  // settings, so one can be on without the other.
  mEditNullfehlerfahneL->setEnabled(s.mData.mWithZeroErrorCorrection && !mSelectionInProgress);
  mLabelNullfehlerfahneL->setEnabled(s.mData.mWithZeroErrorCorrection && !mSelectionInProgress);
  mEditNullfehlerfahneB->setEnabled(s.mData2.mWithZeroErrorCorrectionLat && !mSelectionInProgress);
  mLabelNullfehlerfahneB->setEnabled(s.mData2.mWithZeroErrorCorrectionLat && !mSelectionInProgress);
}

// Brings visibility, enabling and the start button into line with the body and the run state. It
// can be called at any time and changes no settings.
void TDialogSelection::UpdateControls() {
  // The start button is made in the last step of the building; before that there are controls
  // missing.
  if (!mStartSelektion) return;
  const int body = mConfig->mGlobalData.mApplicationPlanet;
  const bool js = IsJupiterOrSaturnBody(body);
  for (QWidget* w : {static_cast<QWidget*>(mCheckPhaseCorrCMT), static_cast<QWidget*>(mEditPhaseCorrCMT),
                     static_cast<QWidget*>(mLabelMeasPhaseCorrCMT), static_cast<QWidget*>(mCheckPhaseCorrMEA),
                     static_cast<QWidget*>(mEditPhaseCorrMEA), static_cast<QWidget*>(mLabelMeasPhaseCorrMEA)})
    w->setVisible(js);
  // With a single system there is nothing to choose, so the label and the spin box are hidden.
  const bool systems = NumberOfSystems(body) >= 2;
  mLabelSystem->setVisible(systems);
  mSpinEditSystem->setVisible(systems);
  const bool idle = !mSelectionInProgress;
  // Sets the controls of the list alike, without regard to their own conditions. The finer rules
  // below must therefore come after it, or this loop would enable their edits again.
  for (QWidget* w : mIdleControls) w->setEnabled(idle);
  mStartSelektion->setText(Text(idle ? _DlgSelection18 : _DlgSelection52));
  // In a run the button stays usable with a different text, even if the input is not valid.
  mStartSelektion->setEnabled(!idle || mValid);
  mProgressBar->setVisible(!idle);
  if (idle) {
    UpdatePhaseCorrectionEdits();
    UpdateZeroErrorEdits();
    // A date limit cannot be typed while its check box is on; the typed text stays in the field
    // and comes back into use when the box is cleared.
    mMaskEditDateFrom->setEnabled(!mCheckFromDateMin->isChecked());
    mMaskEditDateTo->setEnabled(!mCheckToDateMax->isChecked());
  }
  // The path must name an existing file; a folder is not enough. This is why a change of the file
  // name calls UpdateControls too.
  mButtonViewOutputFile->setEnabled(idle && QFileInfo::exists(mEditSelFileName->text()) &&
                                    QFileInfo(mEditSelFileName->text()).isFile());
}
