// The measurement editor's fields: moving the record into them and back,
// validation, and the enabling, colours and status text that follow it.
#include "views/ui/dialog_edit_measurements.h"

#include "settings/config.h"
#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "platform/format_settings.h"
#include "records/config_image_measurement.h"
#include "records/measurement_files.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

#include <cmath>

using record_editor::kCream;
using record_editor::Paint;
using record_editor::SetFixed;

// Reading back is skipped while mUpdateInProgress is set. Half-filled fields therefore cannot
// overwrite the record, and CheckInput then tests the record as it stands.
void TDialogEditMeasurements::TransferData(bool toControls) {
  if (toControls) {
    TransferIntoFields();
  } else if (!mUpdateInProgress) {
    TransferFromFields();
  }
}

// Fills every field from the record, then runs UpdateControls while the flag is still set. The
// check inside it tests the stored values and not their formatted, possibly rounded text.
void TDialogEditMeasurements::TransferIntoFields() {
  // The earlier value is put back at the end instead of a plain false, so a call made while the
  // flag is already set leaves it set for the outer step.
  const bool was = mUpdateInProgress;
  mUpdateInProgress = true;
  TClassObjectPositionMeasurement& r = *mObjectPositionToEdit;
  auto& d = r.mData;
  const TClassConfig& c = mGlobalConfig;
  const int body = c.mGlobalData.mApplicationPlanet;
  const bool isNew = mHandleType == _AddRecordFromImageMeasurement;
  // A new measurement takes its measurer code from the global settings, where TransferFromFields
  // stores the last one typed. It goes into the record first because the next line shows the
  // record's code.
  if (isNew) d.mMeasurerCode_ANSI.SetText(c.mGlobalData.mImageMeasurementMeasurerCode.left(kMeasurerCodeCapacity));
  MeasurerCodeEdit->setText(r.GetMeasurerCode());
  ObjectIDEdit->setText(r.GetObjectID());
  QString channel = r.GetColorChannel();
  // The image's channel is only a fallback: a channel already in the record wins, and records from
  // other tasks keep their blank.
  if (channel.trimmed().isEmpty() && isNew && mImageMeasurementConfig)
    channel = ChannelCodeOfImage(mImageMeasurementConfig->mData.mColorChannel);
  ColorChannelCodeComboBox->setEditText(channel);
  ObjectDscrEdit->setText(d.mObjectDscr_ANSI.Text());
  ObserverEdit->setText(mMeaFileObject ? mMeaFileObject->GetHeaderName() : QString());
  InfoEdit->setText(d.mNote_WIDE.Text());
  ObjectCodeEdit->setText(ObjectCodeFieldText(r.GetObjectCode()));
  RegionCodeEdit->setText(r.GetRegionCode());
  MeaFileNameEdit->setText(mMeaFileObject ? QDir::toNativeSeparators(mMeaFileObject->GetFileName()) : QString());
  // The index counts from 0 and the display from 1, so index 0 shows "1". A negative index means
  // the record has no place in the file yet and shows "*".
  RecordNumber->setText(mRecordNumberToEdit < 0 ? QStringLiteral("*") : QString::number(mRecordNumberToEdit + 1));
  ShowJulianDate(r, DateEdit, UtEdit);
  LongitudeEdit->setText(LongitudeText(r, mNumberMasks));
  LongSystemEdit->setText(SystemText(r.GetSystem()));
  LongErrorEdit->setText(ErrorText(d.mErrLong, body, mNumberMasks));
  LatitudeEdit->setText(LatitudeText(d.mLat, body, mNumberMasks));
  LatErrorEdit->setText(ErrorText(d.mErrLat, body, mNumberMasks));
  UpdateControls();
  mUpdateInProgress = was;
}

// Writes the fields into the record without judging them; CheckInput validates afterwards. Texts
// longer than their record field are cut to its capacity. For a new measurement the entries also
// go into the image measurement settings, there without the cut.
void TDialogEditMeasurements::TransferFromFields() {
  TClassObjectPositionMeasurement& r = *mObjectPositionToEdit;
  auto& d = r.mData;
  const QString code = FieldText(ObjectCodeEdit);
  const QString region = FieldText(RegionCodeEdit);
  const QString channel = ColorChannelCodeComboBox->currentText();
  if (mHandleType == _AddRecordFromImageMeasurement && mImageMeasurementConfig) {
    TClassConfigImageMeasurement& s = *mImageMeasurementConfig;
    s.mAuswerter_WIDE = FieldText(MeasurerCodeEdit);
    s.mObjectID_WIDE = ObjectIDEdit->text();
    s.mColorChannelStr_WIDE = channel;
    s.mObjectDscrStr_WIDE = ObjectDscrEdit->text();
    s.mBildInfo_WIDE = InfoEdit->text();
    // The path is stored in relative form. With no file object, or one without a name, the setting
    // is emptied so that no earlier path stays behind.
    s.mMeaFileNameRelative_WIDE = mMeaFileObject && !mMeaFileObject->GetFileName().isEmpty()
                                      ? AbsoluteToRelativePath(mMeaFileObject->GetFileName())
                                      : QString();
    s.mObjectCode_WIDE = code;
    s.mRegionCode_WIDE = region;
  }
  double jd = 0;
  // An unreadable date or time is stored as 0.0, so the record does not keep the previous valid
  // date while the fields show something else.
  r.SetJulianDate(GetJulianDateFromControls(jd) ? jd : 0.0);
  d.mObjectCode.SetText(StoredObjectCode(code));
  d.mRegionCode.SetText(region.left(kRegionCodeCapacity));
  d.mObjectId_ANSI.SetText(ObjectIDEdit->text().left(kObjectIdCapacity));
  d.mChannel_ANSI.SetText(channel.left(kChannelCapacity));
  d.mObjectDscr_ANSI.SetText(ObjectDscrEdit->text().left(kObjectDscrCapacity));
  d.mMeasurerCode_ANSI.SetText(FieldText(MeasurerCodeEdit).left(kMeasurerCodeCapacity));
  if (mHandleType == _AddRecordFromImageMeasurement)
    mGlobalConfig.mGlobalData.mImageMeasurementMeasurerCode = FieldText(MeasurerCodeEdit).left(kMeasurerCodeCapacity);
  d.mNote_WIDE.SetText(InfoEdit->text().left(kNoteUnits - 1));
  // The system has to be in the record before ReadLongitudeField runs, because that method takes
  // it from there to know which system the typed longitude belongs to. The date is set further up
  // for the same reason: the conversion is handed this record.
  d.mSystem = uint8_t(SystemFromText(FieldText(LongSystemEdit)));
  ReadLongitudeField();
  d.mErrLong = float(ErrorFromText(FieldText(LongErrorEdit), mNumberMasks));
  d.mLat = float(LatitudeFromText(FieldText(LatitudeEdit), mNumberMasks));
  d.mErrLat = float(ErrorFromText(FieldText(LatErrorEdit), mNumberMasks));
}

// Turns the one typed longitude into the record's longitudes, using the record's system and the
// observer's site. In a selection edit, an untouched wildcard mask instead marks all three systems
// as having no longitude and leaves the phase alone.
void TDialogEditMeasurements::ReadLongitudeField() {
  TClassObjectPositionMeasurement& r = *mObjectPositionToEdit;
  double value = 0;
  const bool valid = LongitudeFromText(FieldText(LongitudeEdit), r.GetPlanet(), platform::DecimalSeparator(), value);
  if (mHandleType == _EditSelectionSetFromFile &&
      IsWildcardText(FieldText(LongitudeEdit), mNumberMasks.mLongitudeWildcard)) {
    for (int k = 1; k <= 3; ++k) r.SetLongitudeInSystem(k, kNoLongitudeValue, false);
    return;
  }
  // The phase is saved because the conversion works on the record itself. If it reports failure,
  // for instance after an unreadable longitude, the record gets its former phase back.
  const float phase = r.mData.mPhase;
  if (!SetLongitudesFromEntered(r, valid, value, r.GetSystem(), RecordSite())) r.mData.mPhase = phase;
}

TObserverSite TDialogEditMeasurements::RecordSite() const {
  // The image's site for a new measurement; the Moon's central meridian and
  // phase seen from there differ from those of the geocentre by up to a degree.
  TObserverSite site;
  // The image settings take precedence. Otherwise the site is looked up through the record's image
  // reference in the file, and a record without a valid reference keeps the default-constructed
  // site.
  if (mImageMeasurementConfig) {
    site.mLongitudeDeg = mImageMeasurementConfig->mData.mGLongDeg;
    site.mLatitudeDeg = mImageMeasurementConfig->mData.mGLatDeg;
  } else if (mMeaFileObject && mObjectPositionToEdit->IsImageRefIDValid()) {
    site = SiteFromImageReferences(*mMeaFileObject)(*mObjectPositionToEdit);
  }
  return site;
}

// Use jd only when the result is true; TransferFromFields substitutes 0.0 otherwise, and
// UpdateControls uses just the result to enable the ephemerides button.
bool TDialogEditMeasurements::GetJulianDateFromControls(double& jd) const {
  return JulianDateFromFields(DateEdit, UtEdit, jd);
}

bool TDialogEditMeasurements::TextsArePrintable() const {
  return record_editor::ArePrintable({ObjectCodeEdit->text(), RegionCodeEdit->text(), ObjectIDEdit->text(),
                                      ObjectDscrEdit->text(), MeasurerCodeEdit->text(),
                                      ColorChannelCodeComboBox->currentText()});
}

// Gathers errors into the caller's set and returns true only if that set is still empty at the
// end, so an error the caller passes in also fails the check. It is not a pure query: the fields
// are first written into the record, unless an update is in progress.
bool TDialogEditMeasurements::CheckInput(TObjectErrorCodes& errors) {
  if (!TextsArePrintable()) errors.Include(_ecASCIIError);
  // Without a usable file kind there is nothing to test against, so the check ends before the
  // record is touched. An unprintable text found above is still reported along with the file
  // error.
  if (mPosdatFileType == 0) {
    errors.Include(_ecFileError);
    return false;
  }
  TransferData(false);
  if (mHandleType == _EditSelectionSetFromFile) {
    // Every selected record may have to be tested, hence the wait cursor. Qt keeps override
    // cursors on a stack, so a return added before the restore would leave the wait cursor
    // showing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ValidateSelectedMeasurements(*mMeaFileObject, mSelectionSet, SelectionEdit(),
                                                 SiteFromImageReferences(*mMeaFileObject), errors);
    QApplication::restoreOverrideCursor();
    return ok && errors.Empty();
  }
  // The record test gets its own set, which is then merged by OR. The printable-text error found
  // earlier survives whatever IsValid does with its argument.
  TObjectErrorCodes found;
  const bool valid = mObjectPositionToEdit->IsValid(found);
  errors.bits |= found.bits;
  return valid && errors.Empty();
}

// Describes the group change: which fields still show their masks, and which values the user
// altered. It points to the dialog's record instead of copying it, so it must not outlive that
// record.
TSelectionEdit TDialogEditMeasurements::SelectionEdit() const {
  TSelectionEdit e;
  e.mEdited = mObjectPositionToEdit;
  const TClassConfig& c = mGlobalConfig;
  // Date and time count as untouched only together. A typed date beside a time still showing its
  // mask is not a wildcard.
  e.mDateIsWildcard = IsWildcardText(FieldText(DateEdit), c.GetDateWildCardMask()) &&
                      IsWildcardText(FieldText(UtEdit), c.GetUTWildCardMask());
  e.mLongitudeIsWildcard = IsWildcardText(FieldText(LongitudeEdit), mNumberMasks.mLongitudeWildcard);
  // The call also fills e.mLongitudeDeg, which is meaningful only if mLongitudeValid comes out
  // true.
  e.mLongitudeValid = LongitudeFromText(FieldText(LongitudeEdit), mObjectPositionToEdit->GetPlanet(),
                                        platform::DecimalSeparator(), e.mLongitudeDeg);
  e.mLongitudeChanged = mLaengenWertGeaendert;
  e.mSystemChanged = mSystemGeaendert;
  e.mJulianDateChanged = mJDGeaendert;
  e.mLatitudeChanged = mBreitenWertGeaendert;
  return e;
}

// ---------------------------------------------------------------- enabling

void TDialogEditMeasurements::EnableByFileKind() {
  // Sets the state that depends on the file kind alone. Kind 0 greys everything and returns; for a
  // usable file all is enabled first and then narrowed, so switching from one kind to another
  // leaves no stale state.
  const QColor face = palette().color(QPalette::Button);
  const bool usable = mPosdatFileType != 0;
  const bool oldKind = mPosdatFileType == _ftPcKIRVAMes || mPosdatFileType == _ftPcDOLTAMes;
  const std::initializer_list<QWidget*> recordWidgets = {LabObjectCode,
                                                         ObjectCodeEdit,
                                                         LabObjectCodeDigits,
                                                         LabRegionCode,
                                                         RegionCodeEdit,
                                                         LabRegionCodeDigits,
                                                         LabObjectID,
                                                         ObjectIDEdit,
                                                         LabColorChannelInfo,
                                                         ObjectDscrEdit,
                                                         LabRecordNumber,
                                                         RecordNumber,
                                                         LabDate,
                                                         DateEdit,
                                                         DateMaskEditDsc,
                                                         LabUT,
                                                         UtEdit,
                                                         UTMaskEditDsc,
                                                         LabLongitude,
                                                         LongitudeEdit,
                                                         LongitudeEditDscr,
                                                         LabErrorPM1,
                                                         LongErrorEdit,
                                                         LabSystem,
                                                         LongSystemEdit,
                                                         LabLatitude,
                                                         LatitudeEdit,
                                                         LatitudeEditDscr,
                                                         LabErrorPM2,
                                                         LatErrorEdit,
                                                         LabMeasurerCode,
                                                         MeasurerCodeEdit,
                                                         LabColorChannelCode,
                                                         ColorChannelCodeComboBox};
  for (QWidget* w : recordWidgets) {
    w->setEnabled(usable);
    if (!usable && qobject_cast<QLineEdit*>(w)) Paint(w, face);
  }
  ObserverEdit->setEnabled(usable);
  ObjectCodeGroupBox->setEnabled(usable);
  if (!usable) return;
  // The two older file kinds do not offer object ID and description, so these four are switched
  // off again after the general loop enabled them.
  for (QWidget* w : {static_cast<QWidget*>(LabObjectID), static_cast<QWidget*>(ObjectIDEdit),
                     static_cast<QWidget*>(LabColorChannelInfo), static_cast<QWidget*>(ObjectDscrEdit)}) {
    w->setEnabled(!oldKind);
  }
  // White is set explicitly because an earlier pass with no file or an older kind may have left
  // these fields in the button colour.
  Paint(ObjectIDEdit, oldKind ? face : QColor(Qt::white));
  Paint(ObjectDscrEdit, oldKind ? face : QColor(Qt::white));
  ObserverEdit->setReadOnly(true);
  // A click takes the focus (typing then changes nothing); Tab passes it by.
  ObserverEdit->setFocusPolicy(Qt::ClickFocus);
  Paint(ObserverEdit, kCream);
  Paint(RecordNumber, kCream);
}

// Date, time, longitude, system and latitude of a new measurement come from the image and are
// fixed; in the other tasks they can be typed. The error, measurer and note fields stay open here,
// though UpdateControls decides on the note field last.
void TDialogEditMeasurements::EnableByTask() {
  if (mPosdatFileType == 0) return;
  const bool fromImage = mHandleType == _AddRecordFromImageMeasurement;
  for (QLineEdit* e : {DateEdit, UtEdit, LongitudeEdit, LongSystemEdit, LatitudeEdit}) SetFixed(e, fromImage);
  for (QLineEdit* e : {LongErrorEdit, LatErrorEdit, MeasurerCodeEdit, InfoEdit}) SetFixed(e, false);
}

// Brings the whole dialog in line with the current input. Enabling by file kind comes before
// enabling by task, which refines it, and the check comes before the save button and status text,
// which show its result.
void TDialogEditMeasurements::UpdateControls() {
  const int body = mGlobalConfig.mGlobalData.mApplicationPlanet;
  const bool severalSystems = body == _Venus || body == _Jupiter || body == _Saturn;
  const bool regions = body == _Jupiter || body == _Saturn;
  // Hiding does not take a field out of use: TransferFromFields reads the system and region texts
  // for every body.
  LabSystem->setVisible(severalSystems);
  LongSystemEdit->setVisible(severalSystems);
  for (QWidget* w : {static_cast<QWidget*>(LabRegionCode), static_cast<QWidget*>(LabRegionCodeDigits),
                     static_cast<QWidget*>(RegionCodeEdit)}) {
    w->setVisible(regions);
  }
  EnableByFileKind();
  EnableByTask();
  TObjectErrorCodes errors;
  const bool ok = CheckInput(errors);
  SavePosition->setEnabled(ok);
  const bool fromImage = mHandleType == _AddRecordFromImageMeasurement;
  EditMeaFile->setEnabled(mMeaFileObject && mMeaFileObject->IsValid() && fromImage);
  ChooseMesFileName->setEnabled(fromImage);
  double jd = 0;
  EphemeridenBtn->setEnabled(GetJulianDateFromControls(jd));
  ShowStatus(errors);
  const bool mea = mPosdatFileType == _ftTaliskorMea;
  // A Taliskor file always allows a note. Other kinds allow it only for records not coming from an
  // image and while measurer code and channel are both blank: typing "AB" as measurer code locks
  // the note, clearing it opens the note again. With no usable file it stays locked.
  bool infoEditable = mea;
  if (mPosdatFileType != 0 && !mea) {
    infoEditable = !fromImage && FieldText(MeasurerCodeEdit).trimmed().isEmpty() &&
                   ColorChannelCodeComboBox->currentText().trimmed().isEmpty();
  }
  InfoEdit->setEnabled(infoEditable);
  InfoEdit->setReadOnly(!infoEditable);
  Paint(InfoEdit, infoEditable ? QColor(Qt::white) : palette().color(QPalette::Button));
  LabInfo->setEnabled(infoEditable);
}

void TDialogEditMeasurements::ShowStatus(const TObjectErrorCodes& errors) {
  const int body = mGlobalConfig.mGlobalData.mApplicationPlanet;
  if (errors.Empty()) {
    StatusBar->showMessage(QStringLiteral(" "));
    return;
  }
  TEditorStatusMessage m = FirstEditorError(errors, body);
  // Before any file was chosen, the missing file is to be chosen, not unreadable.
  if (m.mId == _ObjectcodeError_DataFile && MeaFileNameEdit->text().trimmed().isEmpty())
    m.mId = _ObjectcodeError_NoDataFile;
  StatusBar->showMessage(QLatin1Char(' ') + StatusText(m));
}

// ---------------------------------------------------------------- region and code

void TDialogEditMeasurements::ObjectCodeEditChange() {
  TransferData(false);
  TClassObjectPositionMeasurement& r = *mObjectPositionToEdit;
  const double lat = r.GetLatitude();
  QString fromLatitude;
  QString fromCode;
  const bool byLatitude = r.GetRegionFromLatitude(lat, fromLatitude);
  const bool byCode = r.GetRegionFromObjectCode(fromCode);
  if (byLatitude) {
    // The latitude decides, unless the code names an equivalent region, in which case the code's
    // spelling is kept. With no usable latitude the code decides alone, and if neither gives a
    // region the field stays as it is.
    RegionCodeEdit->setText(byCode && r.IsAeuqivalentRegionCode(fromLatitude, fromCode) ? fromCode : fromLatitude);
  } else if (byCode) {
    RegionCodeEdit->setText(fromCode);
  }
  UpdateControls();
}

// For a new measurement the region determines the system, and the longitude shown switches to the
// one already held for that system, so nothing is converted. In the other tasks the system remains
// the user's choice.
void TDialogEditMeasurements::RegionCodeEditChange() {
  if (mHandleType == _AddRecordFromImageMeasurement) {
    TClassObjectPositionMeasurement& r = *mObjectPositionToEdit;
    const QString region = FieldText(RegionCodeEdit).left(kRegionCodeCapacity);
    r.mData.mRegionCode.SetText(region);
    r.mData.mSystem = uint8_t(r.GetSystemFromRegion(region));
    const bool was = mUpdateInProgress;
    // Blocks reading back between the two setText calls. A transfer at that moment would pair the
    // new system with the longitude of the old one.
    mUpdateInProgress = true;
    LongSystemEdit->setText(SystemText(r.GetSystem()));
    const int system = r.GetSystem();
    // Only systems 1 to 3 have a stored longitude. Any other value empties the field, so no
    // longitude of a different system stays visible.
    LongitudeEdit->setText(
        system >= 1 && system <= 3
            ? PointToDecimalSeparator(FormatLongitude(r.GetLongitudeInSystem(system, true), r.GetPlanet(), false, true))
            : QString());
    mUpdateInProgress = was;
  }
  UpdateControls();
}
