/*
 * Edits central-meridian timings for three tasks: a record to append, one to insert, or the
 * selected records of a file together. Each factory function constructs the dialog, sets the
 * record and its number, and only then calls InitDialog, which builds the controls and fills them
 * from the record. Changes of a field update the longitude and the state of the controls, except
 * while mUpdateInProgress is set. Saving copies the fields back into the record, passes it or the
 * selection to the file and keeps the result in mLastOutcome; only a successful save closes the
 * dialog.
 */
#include "views/ui/dialog_edit_cmt.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "base/menu_images.h"
#include "lists/ui/dialog_record_exist.h"
#include "platform/format_settings.h"
#include "records/measurement_files.h"

#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using record_editor::NewEdit;
using record_editor::NewLabel;

TDialogEditCentralMeridianTiming::TDialogEditCentralMeridianTiming(QWidget* owner, TClassConfig& config,
                                                                   TClassDlgPosition* dlgPos,
                                                                   TDialogEditObjectPositionHandleType task,
                                                                   const QString& fileName)
    : TRecordEditorDialog(owner, config, dlgPos), mHandleType(task) {
  setObjectName(QStringLiteral("DialogEditCentralMeridianTiming"));
  // A fresh TSaveOutcome says kFailed; a dialog closed without any attempt to save must report a
  // cancel instead.
  mLastOutcome.mKind = TSaveOutcome::kCancelled;
  mNumberMasks = CmtNumberMasks(platform::DecimalSeparator());
  mCmtFileObject = std::make_unique<TClassObjectFileCMT>(TPlanet(Body()), fileName, false, false, false);
  // 0 stands for no usable file; CreateEditSelectionSetFromFile sets it too when no selected
  // record can be read.
  mPosdatFileType = mCmtFileObject->IsValid() ? int(mCmtFileObject->GetFileType()) : 0;
}

TDialogEditCentralMeridianTiming::~TDialogEditCentralMeridianTiming() = default;

// The body is the program's current planet, asked for at each call, and does not come from the
// file.
int TDialogEditCentralMeridianTiming::Body() const { return mGlobalConfig.mGlobalData.mApplicationPlanet; }

std::unique_ptr<TDialogEditCentralMeridianTiming> TDialogEditCentralMeridianTiming::CreateAddEmptyRecord(
    QWidget* owner, TClassConfig& config, const QString& fileName, TClassDlgPosition* dlgPos,
    TClassObjectPositionCentralMeridianTiming& record) {
  std::unique_ptr<TDialogEditCentralMeridianTiming> d(
      new TDialogEditCentralMeridianTiming(owner, config, dlgPos, _AddRecordToFile, fileName));
  // The record stays the caller's and must outlive the dialog: the fields are written into it on
  // saving and again on closing, even after Cancel.
  d->mObjectPositionToEdit = &record;
  // Indices count from 0, so the length is the place the appended record will take.
  d->mRecordNumberToEdit = d->mCmtFileObject->GetLength();
  d->InitDialog();
  return d;
}

std::unique_ptr<TDialogEditCentralMeridianTiming> TDialogEditCentralMeridianTiming::CreateInsertEmptyRecordBefore(
    QWidget* owner, TClassConfig& config, const QString& fileName, int insertBefore, TClassDlgPosition* dlgPos,
    TClassObjectPositionCentralMeridianTiming& record) {
  std::unique_ptr<TDialogEditCentralMeridianTiming> d(
      new TDialogEditCentralMeridianTiming(owner, config, dlgPos, _InsertRecordInFile, fileName));
  d->mObjectPositionToEdit = &record;
  // Also the index handed to SaveSingleTiming, before which the record is inserted.
  d->mRecordNumberToEdit = insertBefore;
  d->InitDialog();
  return d;
}

std::unique_ptr<TDialogEditCentralMeridianTiming> TDialogEditCentralMeridianTiming::CreateEditSelectionSetFromFile(
    QWidget* owner, TClassConfig& config, const QString& fileName, const TClassSelectionList& selectionSet,
    TClassDlgPosition* dlgPos) {
  std::unique_ptr<TDialogEditCentralMeridianTiming> d(
      new TDialogEditCentralMeridianTiming(owner, config, dlgPos, _EditSelectionSetFromFile, fileName));
  // A copy of its own, so the caller's list may change while the dialog is open.
  d->mSelectionSet.CopyFrom(selectionSet);
  int32_t minIndex = -1, maxIndex = -1;
  selectionSet.GetMinMaxRange(minIndex, maxIndex);
  // Only a selection of one record has a number to show: 7 to 7 gives 7, while 3 to 9 gives -1.
  d->mRecordNumberToEdit = minIndex == maxIndex ? minIndex : -1;
  d->mLocalRecord = CreateSelectionSetTemplate(*d->mCmtFileObject, selectionSet);
  // The fields need a record to work on even when no selected one could be read, so an empty one
  // takes its place.
  if (!d->mLocalRecord) {
    d->mLocalRecord = std::make_unique<TClassObjectPositionCentralMeridianTiming>(TPlanet(d->Body()));
    d->mPosdatFileType = 0;  // nothing readable to edit
  }
  // Unlike in the other two factories the dialog owns this record; mLocalRecord must not be reset
  // while the pointer is in use.
  d->mObjectPositionToEdit = d->mLocalRecord.get();
  d->InitDialog();
  return d;
}

// ---------------------------------------------------------------- controls

void TDialogEditCentralMeridianTiming::BuildFieldGrid() {
  QWidget* g = ObjectCodeGroupBox;
  UTErrorEdit = NewEdit(g, "UTErrorEdit", 3);
  UTErrEditDsc = NewLabel(g, "UTErrEditDsc");
  // The longitude follows from date, UT and system through UpdateLongitudeField, so the user can
  // neither type into it nor reach it by keyboard.
  LongitudeEdit->setReadOnly(true);
  LongitudeEdit->setFocusPolicy(Qt::NoFocus);
  // The default completer of an editable combo box would extend a typed code to a list entry and
  // so alter the input.
  ColorChannelCodeComboBox->setCompleter(nullptr);
  LabInstr = NewLabel(g, "LabInstr");
  InstrMaskEdit = NewEdit(g, "InstrMaskEdit", 4);
  LabVerg = NewLabel(g, "LabVerg");
  VergMaskEdit = NewEdit(g, "VergMaskEdit", 3);
  LabOrie = NewLabel(g, "LabOrie");
  OrieMaskEdit = NewEdit(g, "OrieMaskEdit", 2);
  auto* grid = new QGridLayout(g);
  LayOutCommonFields(grid);
  AddGridRow(grid, 4, {LabErrorPM1, UTErrorEdit, UTErrEditDsc, LabLongitude, LongitudeEdit});
  AddGridRow(grid, 5, {LabColorChannelCode, ColorChannelCodeComboBox, nullptr, LabInstr, InstrMaskEdit});
  AddGridRow(grid, 6, {LabVerg, VergMaskEdit, nullptr, LabOrie, OrieMaskEdit});
}

void TDialogEditCentralMeridianTiming::BuildControls() {
  mObjectCodeKind = _odCentralMeridianTiming;
  BuildCommonControls();
  BuildFieldGrid();
  // Enter alone never presses a button here: saving takes Save or Shift+Enter.
  for (QPushButton* b : {EphemeridenBtn, ContextHelp, ButtonCancel, SavePosition}) b->setAutoDefault(false);
  // LongitudeEdit is left out because it takes no focus.
  SetTabOrder({ObjectCodeEdit, RegionCodeEdit, ObjectIDEdit, ObjectDscrEdit, DateEdit, UtEdit, UTErrorEdit,
               LongSystemEdit, ColorChannelCodeComboBox, InstrMaskEdit, VergMaskEdit, OrieMaskEdit, EphemeridenBtn,
               ContextHelp, ButtonCancel, SavePosition});
  auto* main = new QVBoxLayout(this);
  main->addWidget(ObjectCodeGroupBox);
  main->addLayout(ButtonRow());
  main->addWidget(StatusBar);
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void TDialogEditCentralMeridianTiming::Connect() {
  // The flag is tested when the signal arrives, not when it is connected, so the same connections
  // stay silent during filling and work afterwards.
  auto onChange = [this](QLineEdit* edit, void (TDialogEditCentralMeridianTiming::*handler)()) {
    connect(edit, &QLineEdit::textChanged, this, [this, handler] {
      if (!mUpdateInProgress) (this->*handler)();
    });
  };
  onChange(ObjectCodeEdit, &TDialogEditCentralMeridianTiming::ObjectCodeEditChange);
  onChange(RegionCodeEdit, &TDialogEditCentralMeridianTiming::RegionCodeEditChange);
  // These three determine the longitude. It is renewed first, so that UpdateControls judges the
  // new value and not the one before the change.
  for (QLineEdit* e : {DateEdit, UtEdit, LongSystemEdit}) {
    connect(e, &QLineEdit::textChanged, this, [this] {
      if (mUpdateInProgress) return;
      UpdateLongitudeField();
      UpdateControls();
    });
  }
  for (QLineEdit* e :
       {ObjectIDEdit, ObjectDscrEdit, LongitudeEdit, UTErrorEdit, InstrMaskEdit, VergMaskEdit, OrieMaskEdit})
    onChange(e, &TDialogEditCentralMeridianTiming::UpdateControls);
  // For an editable combo box this signal comes both from typing and from choosing an entry, so
  // one connection covers both.
  connect(ColorChannelCodeComboBox, &QComboBox::editTextChanged, this, [this] {
    if (!mUpdateInProgress) UpdateControls();
  });
  connect(SavePosition, &QPushButton::clicked, this, &TDialogEditCentralMeridianTiming::SavePositionClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(EphemeridenBtn, &QPushButton::clicked, this, &TDialogEditCentralMeridianTiming::CallEphemeridesWindow);
  connect(ContextHelp, &QPushButton::clicked, this, &TDialogEditCentralMeridianTiming::ContextHelpClick);
  MoveFocusWithArrows({ObjectCodeEdit, RegionCodeEdit, ObjectIDEdit, ObjectDscrEdit, DateEdit, UtEdit, UTErrorEdit,
                       LongSystemEdit, ColorChannelCodeComboBox, InstrMaskEdit, VergMaskEdit, OrieMaskEdit});
}

void TDialogEditCentralMeridianTiming::SetCaptions() {
  // Indexed by mHandleType, so the order must follow the values of
  // TDialogEditObjectPositionHandleType, and a task beyond index 3 needs a new entry here.
  const TStringID titles[] = {_DlgSaveCmt01a, _DlgSaveCmt01a, _DlgSaveCmt01b, _DlgSaveCmt01c};
  setWindowTitle(mGlobalConfig.GetIDString(titles[mHandleType]));
  SetCaptionTexts({
      {ObjectCodeGroupBox, _DlgSaveObjectPosition12},
      {LabObjectCode, _DlgSaveObjectPosition13},
      {LabObjectCodeDigits, _DlgSaveObjectPosition14},
      {LabRegionCode, _DlgSaveObjectPosition15},
      {LabRegionCodeDigits, _DlgSaveObjectPosition16},
      {LabObjectID, _DlgSaveObjectPosition03},
      {LabColorChannelInfo, _DlgSaveObjectPosition05},
      {LabRecordNumber, _DlgSaveObjectPosition24},
      {LabDate, _DlgSaveObjectPosition25},
      {LabUT, _DlgSaveObjectPosition27},
      {LabErrorPM1, _DlgSaveObjectPosition26},
      {LabLongitude, _DlgSaveObjectPosition29},
      {LabSystem, _DlgSaveObjectPosition30},
      {LabColorChannelCode, _DlgSaveObjectPosition04},
      {LabInstr, _DlgSaveCmt31},
      {LabVerg, _DlgSaveCmt32},
      {LabOrie, _DlgSaveCmt33},
      {SavePosition, _DlgSaveObjectPosition17},
      {ButtonCancel, _DlgSaveObjectPosition38},
      {ContextHelp, _DlgSaveObjectPosition35},
      {EphemeridenBtn, _DlgMeasurementEphemeridenCaption},
  });
  QString hint = mGlobalConfig.GetIDString(_DlgSaveCmt28a);
  // Shows numbers as the user has to type them: with a decimal comma, 0.5 becomes 0,5. Every point
  // in the text is replaced, so it should hold points only inside numbers.
  UTErrEditDsc->setText(hint.replace(QLatin1Char('.'), platform::DecimalSeparator()));
  DateMaskEditDsc->setText(mGlobalConfig.GetDateMaskDescr());
  UTMaskEditDsc->setText(mGlobalConfig.GetUTMaskDescr());
}

void TDialogEditCentralMeridianTiming::SetMasks() {
  // A selection shows asterisks in the date and UT.
  const bool selection = mHandleType == _EditSelectionSetFromFile;
  // The flag has to agree with the task, since the template of a selection may carry markers
  // instead of digits, which an ordinary date mask has no room for.
  SetMask(DateEdit, DateMaskFor(mGlobalConfig.GetDateMask(), selection));
  SetMask(UtEdit, DateMaskFor(mGlobalConfig.GetUTMask(), selection));
  SetMask(ObjectCodeEdit, QLatin1String(kObjectCodeMask));
  SetMask(RegionCodeEdit, QLatin1String(kRegionCodeMask));
  SetMask(LongitudeEdit, mNumberMasks.mLongitude);
  SetMask(UTErrorEdit, mNumberMasks.mUtError);
  SetMask(LongSystemEdit, QLatin1String(kSystemMask));
  SetMask(InstrMaskEdit, QLatin1String(kInstrumentMask));
  SetMask(VergMaskEdit, QLatin1String(kMagnificationMask));
  SetMask(OrieMaskEdit, QLatin1String(kOrientationMask));
}

void TDialogEditCentralMeridianTiming::ApplyFonts() {
  const TClassConfig& c = mGlobalConfig;
  QFont dialogFont = font();
  c.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  // Starts from the dialog font, so anything the configured number font leaves unset still matches
  // the rest of the dialog.
  QFont numberFont = dialogFont;
  c.mNumberFont.CopyToFont(numberFont);
  for (QWidget* w : std::initializer_list<QWidget*>{
           ObjectCodeEdit, LabObjectCodeDigits, RegionCodeEdit, LabRegionCodeDigits, ObjectDscrEdit, DateMaskEditDsc,
           UtEdit, UTMaskEditDsc, LongSystemEdit, RecordNumber, LongitudeEdit, DateEdit, ObjectIDEdit, UTErrEditDsc,
           UTErrorEdit, ColorChannelCodeComboBox, InstrMaskEdit, VergMaskEdit, OrieMaskEdit}) {
    w->setFont(numberFont);
  }
  QFont bold = StatusBar->font();
  bold.setBold(true);
  StatusBar->setFont(bold);
}

void TDialogEditCentralMeridianTiming::InitDialog() {
  // Filling the list and the fields sends change signals; the flag holds the handlers back until
  // all values are in place. Without it they would work on a half-filled form.
  mUpdateInProgress = true;
  BuildControls();
  setWindowIcon(PlanetIcon(Body()));
  ApplyFonts();
  SetCaptions();
  SetMasks();
  // The channel list is one text with an entry on each line.
  FillChannelCodes(TClassConfig::GetCMTChannelListText().split(QLatin1Char('\n')));
  StatusBar->clearMessage();
  Connect();
  mGlobalConfig.ScaleDialog(this);
  // Copies the record into the fields; false as argument goes the other way. It needs the
  // controls, masks and channel list from the steps above, so it comes last.
  UpdateData(true);
  mUpdateInProgress = false;
}

// ---------------------------------------------------------------- form events

void TDialogEditCentralMeridianTiming::done(int result) {
  // accept, reject and the window's close button all end up in done, so the position is kept
  // whichever way the dialog is left.
  KeepPosition();
  // The caller's template keeps the last entries even on Cancel.
  UpdateData(false);
  QDialog::done(result);
}

QString TDialogEditCentralMeridianTiming::HelpTopic() const {
  // A topic for the code fields goes first; an empty one falls back to the general topic of this
  // editor.
  const QString codeTopic = CodeFieldHelpTopic(ObjectCodeEdit, RegionCodeEdit);
  return codeTopic.isEmpty() ? QStringLiteral("ListsEditCMT") : codeTopic;
}

void TDialogEditCentralMeridianTiming::ContextHelpClick() { mGlobalConfig.CallHelpTopic(HelpTopic()); }

void TDialogEditCentralMeridianTiming::CallEphemeridesWindow() {
  double jd = 0;
  // Nothing opens while date and UT do not give a time, or when no opener has been installed.
  if (!GetJulianDateFromFields(jd) || !EphemerisOpener()) return;
  const int body = Body();
  // The opener is given no date, so the time is put into the body's ephemeris settings before the
  // call. A body without such settings is skipped, but the window still opens.
  if (IsRealPlanet(body) && mGlobalConfig.Data(body).mEphemConfig)
    mGlobalConfig.Data(body).mEphemConfig->mData.mJD = jd;
  EphemerisOpener()(this, mGlobalConfig, _PlanetEarth);
}

// ---------------------------------------------------------------- saving

void TDialogEditCentralMeridianTiming::SavePositionClick() {
  if (!SavePosition->isEnabled()) return;  // invalid input is never stored
  // The question about an equal record and the message afterwards let events through; with the
  // button disabled, a second click cannot start another save meanwhile.
  SavePosition->setEnabled(false);
  // The record must hold the current entries before either branch below stores it.
  UpdateData(false);
  TSaveOutcome o;
  if (mHandleType == _EditSelectionSetFromFile) {
    // The wait cursor belongs to this branch alone, which asks no question on the way; each
    // override needs its restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    o = UpdateSelectedTimings(*mCmtFileObject, mSelectionSet, SelectionEdit());
    QApplication::restoreOverrideCursor();
  } else {
    auto ask = [this](const TClassObjectPositionAbstract& existing, const TClassObjectPositionAbstract& newRecord,
                      TTaliskorFileType fileType) {
      return AskRecordExists(this, existing, newRecord, fileType, mGlobalConfig);
    };
    o = SaveSingleTiming(*mCmtFileObject, *mObjectPositionToEdit, mHandleType == _InsertRecordInFile,
                         mRecordNumberToEdit, ask);
  }
  mLastOutcome = o;
  ShowOutcome(o);
  // After a failure or a cancelled question the dialog stays open with its entries, so the user
  // can change them and try again.
  SavePosition->setEnabled(true);
  // accept runs done, which copies the fields into the record once more before the dialog closes.
  if (o.mKind == TSaveOutcome::kSaved) accept();
}
