// The timing editor's fields: moving the record into them and back, the
// region, system and longitude they derive, validation, and the enabling,
// colours and status text that follow it.
#include "views/ui/dialog_edit_cmt.h"

#include "settings/config.h"
#include "base/text_format.h"
#include "platform/format_settings.h"
#include "records/measurement_files.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

using record_editor::kCream;
using record_editor::Paint;
using record_editor::SetFixed;

namespace {

// Sets a field's text without running its change handler's derivations.
class TQuietUpdate {
 public:
  // The earlier value is kept and put back rather than simply cleared, so scopes can nest: if the
  // flag was already raised when this object was made, it is still raised after the destructor.
  // mWas is read in the initialiser list, before the body raises the flag.
  explicit TQuietUpdate(bool& flag) : mFlag(flag), mWas(flag) { mFlag = true; }
  ~TQuietUpdate() { mFlag = mWas; }

 private:
  bool& mFlag;
  bool mWas;
};

}  // namespace

// Reading the fields is skipped while mUpdateInProgress is set. RecordToFields fills them one
// after another, and a read halfway through would write texts not yet replaced back over the
// record being shown.
void TDialogEditCentralMeridianTiming::UpdateData(bool toControls) {
  if (toControls) {
    RecordToFields();
  } else if (!mUpdateInProgress) {
    FieldsToRecord();
  }
}

// The flag stays raised to the end, through the closing UpdateControls. That call reaches
// UpdateData(false) by way of IsDataValid, which then does nothing, so the tests judge the record
// as it was handed in and not one rebuilt from the field texts.
void TDialogEditCentralMeridianTiming::RecordToFields() {
  TQuietUpdate quiet(mUpdateInProgress);
  const TClassObjectPositionCentralMeridianTiming& r = *mObjectPositionToEdit;
  const auto& d = r.mData;
  ObjectIDEdit->setText(r.GetObjectID());
  ColorChannelCodeComboBox->setEditText(r.GetColorChannel());
  ObjectDscrEdit->setText(d.mObjectDscr_ANSI.Text());
  ObjectCodeEdit->setText(ObjectCodeFieldText(r.GetObjectCode()));
  RegionCodeEdit->setText(r.GetRegionCode());
  // The index counts from 0 and is shown from 1, so index 4 appears as 5. A negative index stands
  // for no single record and appears as an asterisk.
  RecordNumber->setText(mRecordNumberToEdit < 0 ? QStringLiteral("*") : QString::number(mRecordNumberToEdit + 1));
  ShowJulianDate(r, DateEdit, UtEdit);
  LongitudeEdit->setText(CmtLongitudeText(r, mNumberMasks));
  LongSystemEdit->setText(SystemText(r.GetSystem()));
  UTErrorEdit->setText(UtErrorText(r, mNumberMasks));
  InstrMaskEdit->setText(d.mInstrument.Text());
  VergMaskEdit->setText(MagnificationText(d.mEnlargement));
  OrieMaskEdit->setText(OrientationFieldText(d.mOrientation));
  UpdateControls();
}

// The order counts: time, codes and system go into the record first, because SetCentralMeridians
// is given nothing but the record. The time error comes after that, since its conversion to a
// longitude error takes the record too.
void TDialogEditCentralMeridianTiming::FieldsToRecord() {
  TClassObjectPositionCentralMeridianTiming& r = *mObjectPositionToEdit;
  auto& d = r.mData;
  double jd = 0;
  // A date or time that cannot be read is stored as 0.0, so the time of an earlier entry does not
  // stay in the record.
  r.SetJulianDate(GetJulianDateFromFields(jd) ? jd : 0.0);
  d.mObjectCode.SetText(StoredObjectCode(FieldText(ObjectCodeEdit)));
  d.mRegionCode.SetText(FieldText(RegionCodeEdit).left(kRegionCodeCapacity));
  d.mObjectId_ANSI.SetText(ObjectIDEdit->text().left(kObjectIdCapacity));
  d.mChannel_ANSI.SetText(ColorChannelCodeComboBox->currentText().left(kChannelCapacity));
  d.mObjectDscr_ANSI.SetText(ObjectDscrEdit->text().left(kObjectDscrCapacity));
  d.mSystem = uint8_t(SystemFromText(FieldText(LongSystemEdit)));
  // An unusable time keeps the previous longitudes; the record tests say why.
  SetCentralMeridians(r);
  const std::optional<double> minutes = UtErrorMinutesFromText(FieldText(UTErrorEdit), mNumberMasks);
  // When the text yields no number of minutes, the marker kErrorDiffers is stored in place of a
  // longitude error.
  d.mErrLong = minutes ? float(LongErrorFromMinutes(r, *minutes)) : float(kErrorDiffers);
  d.mInstrument.SetText(FieldText(InstrMaskEdit).left(kInstrumentCapacity));
  d.mEnlargement = int16_t(MagnificationFromText(FieldText(VergMaskEdit)));
  d.mOrientation = OrientationFromText(FieldText(OrieMaskEdit));
}

bool TDialogEditCentralMeridianTiming::GetJulianDateFromFields(double& jd) const {
  return JulianDateFromFields(DateEdit, UtEdit, jd);
}

// Gathers what the template record cannot express: which fields are left as wildcards. The result
// points at the edited record and does not copy it, so it must not outlive that record.
TCmtSelectionEdit TDialogEditCentralMeridianTiming::SelectionEdit() const {
  TCmtSelectionEdit e;
  e.mTemplate = mObjectPositionToEdit;
  const TClassConfig& c = mGlobalConfig;
  // Both date and UT must be wildcards. If just one of them is filled in, the time does not count
  // as a wildcard.
  e.mDateIsWildcard = IsWildcardText(FieldText(DateEdit), c.GetDateWildCardMask()) &&
                      IsWildcardText(FieldText(UtEdit), c.GetUTWildCardMask());
  e.mSystemIsWildcard = FieldText(LongSystemEdit).trimmed() == QLatin1String("*");
  e.mUtErrorMinutes = UtErrorMinutesFromText(FieldText(UTErrorEdit), mNumberMasks);
  return e;
}

bool TDialogEditCentralMeridianTiming::TextsArePrintable() const {
  return record_editor::ArePrintable({ObjectCodeEdit->text(), RegionCodeEdit->text(), ObjectIDEdit->text(),
                                      ObjectDscrEdit->text(), ColorChannelCodeComboBox->currentText()});
}

// Faults are added to the caller's set, which is not cleared here. The result is true only if that
// set is still empty at the end, so a fault the caller brought along also makes it false.
bool TDialogEditCentralMeridianTiming::IsDataValid(TObjectErrorCodes& errors) {
  if (!TextsArePrintable()) errors.Include(_ecASCIIError);
  // Type 0 means there is no usable file. Leaving here keeps the selection branch below from
  // working on such a file object.
  if (mPosdatFileType == 0) {
    errors.Include(_ecFileError);
    return false;
  }
  UpdateData(false);
  if (mHandleType == _EditSelectionSetFromFile) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ValidateSelectedTimings(*mCmtFileObject, mSelectionSet, SelectionEdit(), errors);
    QApplication::restoreOverrideCursor();
    return ok && errors.Empty();
  }
  // The record's faults are collected apart and merged by bits, so the fault for unprintable text
  // noted above stays in the set whatever IsValid does with its argument.
  TObjectErrorCodes found;
  const bool valid = mObjectPositionToEdit->IsValid(found);
  errors.bits |= found.bits;
  return valid && errors.Empty();
}

// ---------------------------------------------------------------- derived fields

void TDialogEditCentralMeridianTiming::ObjectCodeEditChange() {
  // The record must hold the new object code before it is asked for the region. If it knows none,
  // the region field keeps its text.
  UpdateData(false);
  QString region;
  if (mObjectPositionToEdit->GetRegionFromObjectCode(region)) RegionCodeEdit->setText(region);
  UpdateControls();
}

void TDialogEditCentralMeridianTiming::RegionCodeEditChange() {
  UpdateData(false);
  const int system = mObjectPositionToEdit->GetSystemFromRegion(FieldText(RegionCodeEdit));
  LongSystemEdit->setText(QString::number(system));
  // Also when the system stays: the longitude follows the fields' time.
  UpdateLongitudeField();
  UpdateControls();
}

void TDialogEditCentralMeridianTiming::UpdateLongitudeField() {
  UpdateData(false);
  const TClassObjectPositionCentralMeridianTiming& r = *mObjectPositionToEdit;
  const QString text =
      CentralMeridianText(r.GetPlanet(), r.GetJulianDate(), r.GetSystem(), platform::DecimalSeparator());
  // With no text for this body, time and system, the longitude shown before stays in the field.
  if (text.isEmpty()) return;
  TQuietUpdate quiet(mUpdateInProgress);
  LongitudeEdit->setText(text);
}

// ---------------------------------------------------------------- enabling

void TDialogEditCentralMeridianTiming::EnableByFileKind() {
  // There are three cases: without a usable file the record fields are off and grey, for the two
  // old file types the object ID, colour channel and description are off, and otherwise everything
  // is on.
  const QColor face = palette().color(QPalette::Button);
  const bool usable = mPosdatFileType != 0;
  const bool oldKind = mPosdatFileType == _ftPcKIRVAZmp || mPosdatFileType == _ftPcDOLTAZmp;
  const std::initializer_list<QWidget*> recordWidgets = {ObjectCodeGroupBox,
                                                         LabObjectCode,
                                                         ObjectCodeEdit,
                                                         LabObjectCodeDigits,
                                                         LabRegionCode,
                                                         RegionCodeEdit,
                                                         LabRegionCodeDigits,
                                                         LabObjectID,
                                                         ObjectIDEdit,
                                                         LabColorChannelCode,
                                                         ColorChannelCodeComboBox,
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
                                                         LabErrorPM1,
                                                         UTErrorEdit,
                                                         UTErrEditDsc,
                                                         LabSystem,
                                                         LongSystemEdit};
  for (QWidget* w : recordWidgets) {
    w->setEnabled(usable);
    if (!usable && qobject_cast<QLineEdit*>(w)) Paint(w, face);
  }
  // Instrument, magnification and orientation stay usable in every case.
  for (QWidget* w :
       std::initializer_list<QWidget*>{LabInstr, InstrMaskEdit, LabVerg, VergMaskEdit, LabOrie, OrieMaskEdit})
    w->setEnabled(true);
  if (!usable) return;
  // This has to follow the loop over recordWidgets, which has just enabled these six widgets along
  // with the others. Run earlier, it would be undone for the old file types.
  for (QWidget* w : std::initializer_list<QWidget*>{LabObjectID, ObjectIDEdit, LabColorChannelCode,
                                                    ColorChannelCodeComboBox, LabColorChannelInfo, ObjectDscrEdit})
    w->setEnabled(!oldKind);
  for (QWidget* w : std::initializer_list<QWidget*>{ObjectIDEdit, ObjectDscrEdit, ColorChannelCodeComboBox})
    Paint(w, oldKind ? face : QColor(Qt::white));
  Paint(ObjectCodeEdit, Qt::white);
  Paint(RegionCodeEdit, Qt::white);
  Paint(RecordNumber, kCream);
  Paint(LongitudeEdit, kCream);
  for (QLineEdit* e : {DateEdit, UtEdit, UTErrorEdit, LongSystemEdit}) SetFixed(e, false);
}

void TDialogEditCentralMeridianTiming::UpdateControls() {
  const int body = Body();
  // Venus has a choice of systems but no regions, so it shows the system field alone; Jupiter and
  // Saturn show both. For other bodies both are hidden, yet their texts are still read into the
  // record.
  const bool severalSystems = body == _Venus || body == _Jupiter || body == _Saturn;
  const bool regions = body == _Jupiter || body == _Saturn;
  LabSystem->setVisible(severalSystems);
  LongSystemEdit->setVisible(severalSystems);
  for (QWidget* w : std::initializer_list<QWidget*>{LabRegionCode, LabRegionCodeDigits, RegionCodeEdit})
    w->setVisible(regions);
  EnableByFileKind();
  double jd = 0;
  // The ephemerides need a time, so the button is on only while date and UT can be read; jd itself
  // is not used.
  EphemeridenBtn->setEnabled(GetJulianDateFromFields(jd));
  TObjectErrorCodes errors;
  IsDataValid(errors);
  // Magnification and orientation are tested on the raw texts, since the record holds only their
  // converted values. Their faults join the same set and so block saving too.
  TClassObjectPositionAbstract::Test_Verg_gut(FieldText(VergMaskEdit), errors);
  TClassObjectPositionAbstract::Test_Orie_gut(FieldText(OrieMaskEdit), errors);
  ShowStatus(errors);
  SavePosition->setEnabled(errors.Empty());
}

void TDialogEditCentralMeridianTiming::ShowStatus(const TObjectErrorCodes& errors) {
  if (errors.Empty()) {
    StatusBar->showMessage(QStringLiteral(" "));
    return;
  }
  // Only one fault is shown at a time. CmtEditorErrorOrder decides which one comes first when
  // several are set.
  const TEditorStatusMessage m = FirstEditorError(errors, Body(), CmtEditorErrorOrder());
  StatusBar->showMessage(QLatin1Char(' ') + StatusText(m));
}
