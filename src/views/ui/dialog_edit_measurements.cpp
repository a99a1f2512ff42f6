/*
 * Creates the editor for measured positions, lays out its controls and connects them. Each way of
 * opening it constructs the dialog, opens the measurement file, and picks the record to edit: the
 * caller's own, a merge of the selected ones, or one made from an image measurement. InitDialog
 * comes after that, because it fills the controls from this record. From then on text changes run
 * the handlers set up in Connect, which hold back while mUpdateInProgress is set, and done() takes
 * the entries over once more on closing.
 */
#include "views/ui/dialog_edit_measurements.h"

#include "settings/config.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/ui/dialog_position.h"
#include "platform/format_settings.h"
#include "records/config_image_measurement.h"
#include "records/measurement_files.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

using record_editor::NewEdit;
using record_editor::NewLabel;

// The outcome starts as cancelled, so a dialog that closes without saving reports just that. The
// number masks depend on the body and the decimal separator and must be ready before InitDialog
// sets them on the fields.
TDialogEditMeasurements::TDialogEditMeasurements(QWidget* owner, TClassConfig& config, TClassDlgPosition* dlgPos,
                                                 TDialogEditObjectPositionHandleType task)
    : TRecordEditorDialog(owner, config, dlgPos), mHandleType(task) {
  setObjectName(QStringLiteral("DialogEditMeasurements"));
  mLastOutcome.mKind = TSaveOutcome::kCancelled;
  mNumberMasks = MeasurementNumberMasks(config.mGlobalData.mApplicationPlanet, platform::DecimalSeparator());
}

TDialogEditMeasurements::~TDialogEditMeasurements() = default;

// Type 0 marks a file that cannot be used. A second call replaces the file object and destroys the
// former one, so no pointer into it may be kept across calls.
void TDialogEditMeasurements::OpenFile(const QString& fileName) {
  mMeaFileObject = std::make_unique<TClassObjectFileMEA>(TPlanet(mGlobalConfig.mGlobalData.mApplicationPlanet),
                                                         fileName, false, false, false);
  mPosdatFileType = mMeaFileObject->IsValid() ? int(mMeaFileObject->GetFileType()) : 0;
}

// Serves both appending and inserting. The dialog keeps a pointer to the caller's record, which
// must therefore live longer than the dialog. The presence of insertBefore is tested and not its
// value, so index 0 is a proper insertion before the first record.
std::unique_ptr<TDialogEditMeasurements> TDialogEditMeasurements::CreateHandTyped(
    QWidget* owner, TClassConfig& config, const QString& fileName, std::optional<int> insertBefore,
    TClassDlgPosition* dlgPos, TClassObjectPositionMeasurement& record) {
  std::unique_ptr<TDialogEditMeasurements> d(
      new TDialogEditMeasurements(owner, config, dlgPos, insertBefore ? _InsertRecordInFile : _AddRecordToFile));
  d->OpenFile(fileName);
  // A typed entry is an observation from Earth without an image reference, so whatever the
  // caller's template held in these two places is overwritten.
  record.SetObservingPlace(_PlanetEarth);
  record.mData.mImageRefID = 0;
  d->mObjectPositionToEdit = &record;
  // An appended record gets the index just past the last one: with 12 records, 0 to 11, it is 12.
  d->mRecordNumberToEdit = insertBefore ? *insertBefore : d->mMeaFileObject->GetLength();
  d->InitDialog();
  return d;
}

std::unique_ptr<TDialogEditMeasurements> TDialogEditMeasurements::CreateAddEmptyRecord(
    QWidget* owner, TClassConfig& config, const QString& fileName, TClassDlgPosition* dlgPos,
    TClassObjectPositionMeasurement& record) {
  return CreateHandTyped(owner, config, fileName, std::nullopt, dlgPos, record);
}

std::unique_ptr<TDialogEditMeasurements> TDialogEditMeasurements::CreateInsertEmptyRecordBefore(
    QWidget* owner, TClassConfig& config, const QString& fileName, int index, TClassDlgPosition* dlgPos,
    TClassObjectPositionMeasurement& record) {
  return CreateHandTyped(owner, config, fileName, index, dlgPos, record);
}

std::unique_ptr<TDialogEditMeasurements> TDialogEditMeasurements::CreateEditSelectionSetFromFile(
    QWidget* owner, TClassConfig& config, const QString& fileName, const TClassSelectionList& selection,
    TClassDlgPosition* dlgPos) {
  std::unique_ptr<TDialogEditMeasurements> d(
      new TDialogEditMeasurements(owner, config, dlgPos, _EditSelectionSetFromFile));
  d->OpenFile(fileName);
  // The dialog works on its own copy of the selection, so the caller's list need not outlive this
  // call.
  d->mSelectionSet.CopyFrom(selection);
  int32_t minIndex = -1, maxIndex = -1;
  selection.GetMinMaxRange(minIndex, maxIndex);
  // A single selected record keeps its index, several give -1: a range of 7 to 7 yields 7, a range
  // of 3 to 9 yields -1.
  d->mRecordNumberToEdit = minIndex == maxIndex ? minIndex : -1;
  d->mLocalRecord = CreateMergedSelectionRecord(*d->mMeaFileObject, selection);
  // Without a merged record an empty one takes its place, because mObjectPositionToEdit must point
  // at something before InitDialog fills the fields.
  if (!d->mLocalRecord) {
    d->mLocalRecord =
        std::make_unique<TClassObjectPositionMeasurement>(TPlanet(config.mGlobalData.mApplicationPlanet), _PlanetEarth);
    d->mPosdatFileType = 0;  // nothing readable to edit
  }
  d->mObjectPositionToEdit = d->mLocalRecord.get();
  d->InitDialog();
  return d;
}

// The dialog holds on to settings by pointer and changes them, so they must outlive it. The record
// made from the measurement belongs to the dialog itself.
std::unique_ptr<TDialogEditMeasurements> TDialogEditMeasurements::CreateNewMeasurement(
    QWidget* owner, TClassConfig& config, TClassDlgPosition* dlgPos, double longSy1Deg, double longSy2Deg,
    double longSy3Deg, double latDeg, double phaseDeg, TClassConfigImageMeasurement& settings) {
  std::unique_ptr<TDialogEditMeasurements> d(
      new TDialogEditMeasurements(owner, config, dlgPos, _AddRecordFromImageMeasurement));
  const TPlanet body = TPlanet(config.mGlobalData.mApplicationPlanet);
  d->mImageMeasurementConfig = &settings;
  // The three longitudes are normalized before the record is made from them, so the record and the
  // members kept for later hold the same values. Latitude and phase are taken as they come.
  d->mMeaLongSy1Deg = NormalizeLongitude(longSy1Deg, body);
  d->mMeaLongSy2Deg = NormalizeLongitude(longSy2Deg, body);
  d->mMeaLongSy3Deg = NormalizeLongitude(longSy3Deg, body);
  d->mMeaLatDeg = latDeg;
  d->mMeaPhaseDeg = phaseDeg;
  d->mLocalRecord = CreateRecordFromImageMeasurement(body, settings, d->mMeaLongSy1Deg, d->mMeaLongSy2Deg,
                                                     d->mMeaLongSy3Deg, latDeg, phaseDeg);
  d->mObjectPositionToEdit = d->mLocalRecord.get();
  QString name = settings.mMeaFileNameRelative_WIDE.isEmpty()
                     ? QString()
                     : RelativeToAbsolutePath(settings.mMeaFileNameRelative_WIDE);
  // A remembered file that no longer exists is treated like no file at all, so the dialog still
  // opens.
  if (!name.isEmpty() && !QFileInfo::exists(name)) name.clear();
  d->OpenFile(name);
  // The file may exist and still not be a valid measurement file. It is then dropped by opening
  // again with an empty name, which also replaces the invalid file object.
  if (!name.isEmpty() && !d->mMeaFileObject->IsValid()) {
    name.clear();
    d->OpenFile(name);
  }
  // All three cases meet here: no name remembered, file gone, file invalid. The name is forgotten
  // in the settings too, and type 0 marks that no file is chosen yet.
  if (name.isEmpty()) {
    settings.mMeaFileNameRelative_WIDE.clear();
    d->mPosdatFileType = 0;
  }
  d->mRecordNumberToEdit = d->mMeaFileObject->GetLength();
  d->InitDialog();
  // This must follow InitDialog, whose SetCaptions puts the general caption on the same button and
  // would overwrite this one.
  d->ChooseMesFileName->setText(config.GetIDString(_DlgSaveObjectPosition10a));
  return d;
}

// ---------------------------------------------------------------- controls

void TDialogEditMeasurements::BuildFileGroup() {
  MeaFileGroupBox = new QGroupBox(this);
  MeaFileGroupBox->setObjectName(QStringLiteral("MeaFileGroupBox"));
  LabFileName = NewLabel(MeaFileGroupBox, "LabFileName");
  MeaFileNameEdit = NewEdit(MeaFileGroupBox, "MeaFileNameEdit", 40);
  // The file name is for display only: it can be neither typed in nor reached with Tab or the
  // mouse.
  MeaFileNameEdit->setReadOnly(true);
  MeaFileNameEdit->setFocusPolicy(Qt::NoFocus);
  LabObserver = NewLabel(MeaFileGroupBox, "LabObserver");
  ObserverEdit = NewEdit(MeaFileGroupBox, "ObserverEdit", 31);
  EditMeaFile = new QPushButton(MeaFileGroupBox);
  EditMeaFile->setObjectName(QStringLiteral("EditMeaFile"));
  ChooseMesFileName = new QPushButton(MeaFileGroupBox);
  ChooseMesFileName->setObjectName(QStringLiteral("ChooseMesFileName"));
  auto* grid = new QGridLayout(MeaFileGroupBox);
  grid->addWidget(LabFileName, 0, 0);
  grid->addWidget(MeaFileNameEdit, 0, 1, 1, 3);
  grid->addWidget(LabObserver, 1, 0);
  grid->addWidget(ObserverEdit, 1, 1);
  grid->addWidget(EditMeaFile, 1, 2);
  grid->addWidget(ChooseMesFileName, 1, 3);
  grid->setColumnStretch(1, 1);
}

void TDialogEditMeasurements::BuildObjectGroup() {
  QWidget* g = ObjectCodeGroupBox;
  LongitudeEditDscr = NewLabel(g, "LongitudeEditDscr");
  LongErrorEdit = NewEdit(g, "LongErrorEdit", 4);
  LabLatitude = NewLabel(g, "LabLatitude");
  LatitudeEdit = NewEdit(g, "LatitudeEdit", 6);
  LatitudeEditDscr = NewLabel(g, "LatitudeEditDscr");
  LabErrorPM2 = NewLabel(g, "LabErrorPM2");
  LatErrorEdit = NewEdit(g, "LatErrorEdit", 4);
  auto* grid = new QGridLayout(g);
  LayOutCommonFields(grid);
  // Rows 4 and 5 share the grid with the fields placed by LayOutCommonFields, so a change to the
  // rows used there has to be matched here.
  AddGridRow(grid, 4, {LabLongitude, LongitudeEdit, LongitudeEditDscr, LabErrorPM1, LongErrorEdit});
  AddGridRow(grid, 5, {LabLatitude, LatitudeEdit, LatitudeEditDscr, LabErrorPM2, LatErrorEdit});
}

void TDialogEditMeasurements::BuildImageGroup() {
  QWidget* g = GroupBoxImageMeasurement = new QGroupBox(this);
  GroupBoxImageMeasurement->setObjectName(QStringLiteral("GroupBoxImageMeasurement"));
  LabMeasurerCode = NewLabel(g, "LabMeasurerCode");
  MeasurerCodeEdit = NewEdit(g, "MeasurerCodeEdit", 3);
  LabInfo = NewLabel(g, "LabInfo");
  InfoEdit = NewEdit(g, "InfoEdit", 32);
  // Typing stops at kNoteUnits - 1 characters, one less than the constant says.
  InfoEdit->setMaxLength(kNoteUnits - 1);
  auto* grid = new QGridLayout(g);
  grid->addWidget(LabMeasurerCode, 0, 0);
  grid->addWidget(MeasurerCodeEdit, 0, 1);
  // The colour channel label and box are not created in this function. Adding them to this layout
  // makes them children of the image group, so they are shown, hidden and disabled with it.
  grid->addWidget(LabColorChannelCode, 0, 2);
  grid->addWidget(ColorChannelCodeComboBox, 0, 3);
  grid->addWidget(LabInfo, 1, 0);
  grid->addWidget(InfoEdit, 1, 1, 1, 3);
  grid->setColumnStretch(3, 1);
}

// The common controls come first, since the object group is built inside ObjectCodeGroupBox and
// the image group takes over the colour channel box. The tab order and the main layout need every
// widget to exist already.
void TDialogEditMeasurements::BuildControls() {
  BuildCommonControls();
  BuildFileGroup();
  BuildObjectGroup();
  BuildImageGroup();
  SavePosition->setDefault(true);
  SetTabOrder({ObserverEdit,   EditMeaFile,    ChooseMesFileName, ObjectCodeEdit,
               RegionCodeEdit, ObjectIDEdit,   ObjectDscrEdit,    DateEdit,
               UtEdit,         LongitudeEdit,  LongErrorEdit,     LongSystemEdit,
               LatitudeEdit,   LatErrorEdit,   MeasurerCodeEdit,  ColorChannelCodeComboBox,
               InfoEdit,       EphemeridenBtn, ContextHelp,       ButtonCancel,
               SavePosition});
  auto* main = new QVBoxLayout(this);
  main->addWidget(MeaFileGroupBox);
  main->addWidget(ObjectCodeGroupBox);
  main->addWidget(GroupBoxImageMeasurement);
  main->addLayout(ButtonRow());
  main->addWidget(StatusBar);
  // The window keeps to the size its contents ask for and cannot be resized by the user.
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void TDialogEditMeasurements::Connect() {
  // The flag is set even while mUpdateInProgress holds back UpdateControls, so filling the fields
  // from the record marks them as changed as well. InitDialog therefore clears the flags after the
  // first fill.
  auto flagged = [this](QLineEdit* edit, bool* flag) {
    connect(edit, &QLineEdit::textChanged, this, [this, flag] {
      *flag = true;
      if (!mUpdateInProgress) UpdateControls();
    });
  };
  // Date and UT share one flag, because together they make up a single time.
  flagged(DateEdit, &mJDGeaendert);
  flagged(UtEdit, &mJDGeaendert);
  flagged(LongitudeEdit, &mLaengenWertGeaendert);
  flagged(LongSystemEdit, &mSystemGeaendert);
  flagged(LatitudeEdit, &mBreitenWertGeaendert);
  for (QLineEdit* edit : {MeasurerCodeEdit, ObjectIDEdit, ObjectDscrEdit, LongErrorEdit, LatErrorEdit}) {
    connect(edit, &QLineEdit::textChanged, this, [this] {
      if (!mUpdateInProgress) UpdateControls();
    });
  }
  // The box can be typed in, and this signal covers both typing and picking an entry from the
  // list.
  connect(ColorChannelCodeComboBox, &QComboBox::editTextChanged, this, [this] {
    if (!mUpdateInProgress) UpdateControls();
  });
  connect(InfoEdit, &QLineEdit::textChanged, this, [this] { TransferData(false); });
  connect(ObjectCodeEdit, &QLineEdit::textChanged, this, [this] {
    if (!mUpdateInProgress) ObjectCodeEditChange();
  });
  connect(RegionCodeEdit, &QLineEdit::textChanged, this, [this] {
    if (!mUpdateInProgress) RegionCodeEditChange();
  });
  connect(SavePosition, &QPushButton::clicked, this, &TDialogEditMeasurements::SavePositionClick);
  // Cancel ends in done() as well, because QDialog::reject calls it, so position and entries are
  // kept on this way out too.
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(ChooseMesFileName, &QPushButton::clicked, this, &TDialogEditMeasurements::ChooseMesFileNameClick);
  connect(EditMeaFile, &QPushButton::clicked, this, &TDialogEditMeasurements::EditMeaFileClick);
  connect(EphemeridenBtn, &QPushButton::clicked, this, &TDialogEditMeasurements::CallEphemeridesWindow);
  connect(ContextHelp, &QPushButton::clicked, this, &TDialogEditMeasurements::ContextHelpClick);
  MoveFocusWithArrows({ObjectCodeEdit, RegionCodeEdit, DateEdit, UtEdit, LongitudeEdit, LongErrorEdit, LongSystemEdit,
                       LatitudeEdit, LatErrorEdit, ObjectIDEdit, ObjectDscrEdit});
}

void TDialogEditMeasurements::SetCaptions() {
  const TClassConfig& c = mGlobalConfig;
  const int body = c.mGlobalData.mApplicationPlanet;
  // The task serves as the index, so the titles must stand in the order of the enumerators. A
  // further task needs a further entry, or the read goes past the end of the array.
  const TStringID titles[4] = {_DlgSaveObjectPosition01, _DlgSaveObjectPosition01a, _DlgSaveObjectPosition01b,
                               _DlgSaveObjectPosition01c};
  setWindowTitle(c.GetIDString(titles[mHandleType]));
  SetCaptionTexts({
      {LabMeasurerCode, _DlgSaveObjectPosition02},
      {LabObjectID, _DlgSaveObjectPosition03},
      {LabColorChannelCode, _DlgSaveObjectPosition04},
      {LabColorChannelInfo, _DlgSaveObjectPosition05},
      {LabObserver, _DlgSaveObjectPosition06},
      {LabInfo, _DlgSaveObjectPosition07},
      {MeaFileGroupBox, _DlgSaveObjectPosition08},
      {LabFileName, _DlgSaveObjectPosition09},
      {ChooseMesFileName, _DlgSaveObjectPosition10},
      {EditMeaFile, _DlgSaveObjectPosition11},
      {ObjectCodeGroupBox, _DlgSaveObjectPosition12},
      {LabObjectCode, _DlgSaveObjectPosition13},
      {LabObjectCodeDigits, _DlgSaveObjectPosition14},
      {LabRegionCode, _DlgSaveObjectPosition15},
      {LabRegionCodeDigits, _DlgSaveObjectPosition16},
      {SavePosition, _DlgSaveObjectPosition17},
      {LabRecordNumber, _DlgSaveObjectPosition24},
      {LabDate, _DlgSaveObjectPosition25},
      {LabUT, _DlgSaveObjectPosition27},
      {LabErrorPM1, _DlgSaveObjectPosition26},
      {LabErrorPM2, _DlgSaveObjectPosition26},
      {LabLongitude, _DlgSaveObjectPosition29},
      {LabSystem, _DlgSaveObjectPosition30},
      {EphemeridenBtn, _DlgMeasurementEphemeridenCaption},
      {ContextHelp, _DlgSaveObjectPosition35},
      {GroupBoxImageMeasurement, _DlgSaveObjectPosition37},
  });
  const bool giant = body == _Jupiter || body == _Saturn || body == _Uranus || body == _Neptune;
  LabLatitude->setText(c.GetIDString(giant ? _DlgSaveObjectPosition31 : _DlgSaveObjectPosition31b));
  const bool sunOrMoon = body == _Sun || body == _Moon;
  // Sun and Moon share one description for the latitude, but each has its own for the longitude
  // below. Both texts are adapted to the decimal separator in use.
  LatitudeEditDscr->setText(
      PointToDecimalSeparator(c.GetIDString(sunOrMoon ? _DlgSaveObjectPosition31c : _DlgSaveObjectPosition31a)));
  LongitudeEditDscr->setText(PointToDecimalSeparator(c.GetIDString(body == _Sun    ? _DlgSaveObjectPosition31e
                                                                   : body == _Moon ? _DlgSaveObjectPosition31f
                                                                                   : _DlgSaveObjectPosition31d)));
  ButtonCancel->setText(c.GetIDString(mHandleType == _AddRecordFromImageMeasurement ? _DlgSaveObjectPosition36
                                                                                    : _DlgSaveObjectPosition38));
  // The field cannot be typed in: say where the name comes from and where it is set.
  for (QWidget* w : {static_cast<QWidget*>(LabObserver), static_cast<QWidget*>(ObserverEdit)})
    w->setToolTip(c.GetIDString(_DlgSaveObjectPositionObserverHint));
}

// The steps depend on each other: build the controls, set fonts, captions and masks, connect the
// signals, fill the fields, and only then let the handlers work. The record, the file type and the
// record number must be set before the call.
void TDialogEditMeasurements::InitDialog() {
  mUpdateInProgress = true;
  BuildControls();
  const TClassConfig& c = mGlobalConfig;
  setWindowIcon(PlanetIcon(c.mGlobalData.mApplicationPlanet));
  QFont dialogFont = font();
  c.mDialogFont.CopyToFont(dialogFont);
  setFont(dialogFont);
  // The number font starts as a copy of the dialog font. It is set on each widget by itself, which
  // takes precedence over the font inherited from the dialog.
  QFont numberFont = dialogFont;
  c.mNumberFont.CopyToFont(numberFont);
  for (QWidget* w : std::initializer_list<QWidget*>{ObjectCodeEdit,
                                                    RegionCodeEdit,
                                                    ObjectIDEdit,
                                                    ObjectDscrEdit,
                                                    DateEdit,
                                                    UtEdit,
                                                    LongitudeEdit,
                                                    LongSystemEdit,
                                                    LongErrorEdit,
                                                    LatitudeEdit,
                                                    LatErrorEdit,
                                                    RecordNumber,
                                                    ColorChannelCodeComboBox,
                                                    MeasurerCodeEdit,
                                                    LabObjectCodeDigits,
                                                    LabRegionCodeDigits,
                                                    DateMaskEditDsc,
                                                    UTMaskEditDsc,
                                                    LongitudeEditDscr,
                                                    LatitudeEditDscr}) {
    w->setFont(numberFont);
  }
  // Taken after setFont, so the bold variant is based on the dialog font and not on the
  // application's default.
  QFont bold = StatusBar->font();
  bold.setBold(true);
  StatusBar->setFont(bold);
  SetCaptions();
  // A selection shows asterisks in the date and UT.
  const bool selection = mHandleType == _EditSelectionSetFromFile;
  // The masks are set before the fields are filled, because a new input mask reshapes the text
  // already there. They also come before Connect, so these changes do not reach the handlers.
  SetMask(DateEdit, DateMaskFor(c.GetDateMask(), selection));
  DateMaskEditDsc->setText(c.GetDateMaskDescr());
  SetMask(UtEdit, DateMaskFor(c.GetUTMask(), selection));
  UTMaskEditDsc->setText(c.GetUTMaskDescr());
  FillChannelCodes(TClassConfig::GetChannelListText().split(QLatin1Char('\n')));
  StatusBar->clearMessage();
  SetMask(LongitudeEdit, mNumberMasks.mLongitude);
  SetMask(LatitudeEdit, mNumberMasks.mLatitude);
  SetMask(LongErrorEdit, mNumberMasks.mError);
  SetMask(LatErrorEdit, mNumberMasks.mError);
  SetMask(ObjectCodeEdit, QLatin1String(kObjectCodeMask));
  SetMask(RegionCodeEdit, QLatin1String(kRegionCodeMask));
  SetMask(MeasurerCodeEdit, QLatin1String(kMeasurerCodeMask));
  SetMask(LongSystemEdit, QLatin1String(kSystemMask));
  Connect();
  c.ScaleDialog(this);
  TransferData(true);
  // The flag is lowered before ObjectCodeEditChange, which is meant to run as if the user had
  // entered the code. The change flags are cleared in between: the first fill does not count as a
  // change, but whatever that call alters in a flagged field does.
  mUpdateInProgress = false;
  mLaengenWertGeaendert = mSystemGeaendert = mJDGeaendert = mBreitenWertGeaendert = false;
  ObjectCodeEditChange();
}

// ---------------------------------------------------------------- form events

void TDialogEditMeasurements::done(int result) {
  // Position and entries are taken first, since QDialog::done hides the window and ends a running
  // exec(), after which the caller goes on to use the record.
  KeepPosition();
  // The caller's record and the image settings keep the last entries even on Cancel.
  TransferData(false);
  QDialog::done(result);
}

// A topic for the object or region code field takes precedence. Only when there is none does the
// task decide, with one topic for image measurements and one for the three tasks that work on a
// file's list.
QString TDialogEditMeasurements::HelpTopic() const {
  const QString codeTopic = CodeFieldHelpTopic(ObjectCodeEdit, RegionCodeEdit);
  if (!codeTopic.isEmpty()) return codeTopic;
  return mHandleType == _AddRecordFromImageMeasurement ? QStringLiteral("ImageMeasurementSavePosition")
                                                       : QStringLiteral("ListsEditMEA");
}

void TDialogEditMeasurements::ContextHelpClick() { mGlobalConfig.CallHelpTopic(HelpTopic()); }
