// Saving from the measurement record editor, its file choice, the list and
// ephemeris windows it opens, and the new-measurement call of image
// measurement.
#include "views/ui/measurement_saving.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "base/ui/child_window_host.h"
#include "base/ui/file_dialog.h"
#include "base/ui/message_box.h"
#include "lists/ui/dialog_record_exist.h"
#include "records/config_image_measurement.h"
#include "records/file_types.h"
#include "records/measurement_files.h"
#include "views/ui/record_open_dialogs.h"
#include "views/ui/view_measurements.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace {

// The list window, modal, on the file at index.
void ShowListModally(QWidget* owner, TClassConfig& config, const QString& fileName, int index) {
  // The window deletes itself when it closes, so view must not be touched after RunAsModalWindow.
  auto* view = new TDialogViewMeasurements(config, fileName, false, index, nullptr, nullptr);
  view->setAttribute(Qt::WA_DeleteOnClose);
  RunAsModalWindow(view, owner);
}

// An outcome carries a text ID and arguments only; the wording is settled here, from the texts of
// the config passed in.
QString TextOf(const TClassConfig& config, const TSaveOutcome& o) {
  return FormatText(config.GetIDString(o.mText), o.mTextArgs);
}

}  // namespace

// Reached from the Save button and from Shift+Enter in keyPressEvent. The key does not pass
// through the button, so the button's enabled state has to be tested here as well.
void TDialogEditMeasurements::SavePositionClick() {
  if (!SavePosition->isEnabled()) return;  // invalid input is never stored
  // Stays disabled until the outcome has been shown, so a second Shift+Enter during the save or
  // its questions ends at the check above.
  SavePosition->setEnabled(false);
  // The entries have to reach the record before either branch below stores it.
  TransferData(false);
  TSaveOutcome o;
  if (mHandleType == _EditSelectionSetFromFile) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The selection branch changes many records in one call and asks nothing, hence the wait
    // cursor. Override cursors stack, so the one set above needs its own restore, and that comes
    // before ShowOutcome opens a box.
    o = UpdateSelectedMeasurements(*mMeaFileObject, mSelectionSet, SelectionEdit(),
                                   SiteFromImageReferences(*mMeaFileObject));
    QApplication::restoreOverrideCursor();
  } else {
    // Filled and passed on only for image measurement; in the other cases the save gets a null
    // pointer in its place.
    TNewMeasurementValues values;
    if (mImageMeasurementConfig) {
      values.mSettings = mImageMeasurementConfig;
      values.mLongSy1Deg = mMeaLongSy1Deg;
      values.mLongSy2Deg = mMeaLongSy2Deg;
      values.mLongSy3Deg = mMeaLongSy3Deg;
      values.mLatDeg = mMeaLatDeg;
      values.mPhaseDeg = mMeaPhaseDeg;
      // Unedited fields show the image's time to a tenth of a minute; the
      // record keeps it exact, as its longitudes are.
      const double jd = mImageMeasurementConfig->mData.mJD;
      // True only while both fields still read as the image's time would be written. An image time
      // of 14.33 minutes shows as 14.3; left alone, the texts match and the exact time is kept,
      // while typing 14.4 makes the typed time count. Trimming keeps padding from looking like an
      // edit.
      values.mKeepSettingsJulianDate = FieldText(DateEdit).trimmed() == mGlobalConfig.GetDatumStr(jd).trimmed() &&
                                       FieldText(UtEdit).trimmed() == mGlobalConfig.GetUTStr(jd).trimmed();
    }
    // Lets the save function ask about a record already in the file, with the question placed over
    // this editor.
    auto ask = [this](const TClassObjectPositionAbstract& existing, const TClassObjectPositionAbstract& newRecord,
                      TTaliskorFileType fileType) {
      return AskRecordExists(this, existing, newRecord, fileType, mGlobalConfig);
    };
    o = SaveSingleMeasurement(*mMeaFileObject, *mObjectPositionToEdit, mHandleType, mRecordNumberToEdit,
                              mImageMeasurementConfig ? &values : nullptr, ask);
  }
  // Kept before the dialog can close, because CreateNewMeasurement reads the last outcome after
  // exec has returned.
  mLastOutcome = o;
  ShowOutcome(o);
  SavePosition->setEnabled(true);
  // Any other outcome leaves the editor open with the entries in place, so the user can correct
  // them and save again.
  if (o.mKind == TSaveOutcome::kSaved) accept();
}

// Works only for a new record from image measurement. The file in use is replaced at the very end,
// so leaving the dialog, cancelling the question or choosing an unusable file changes nothing.
void TDialogEditMeasurements::ChooseMesFileNameClick() {
  if (mHandleType != _AddRecordFromImageMeasurement) return;
  TClassConfig& c = mGlobalConfig;
  const int body = c.mGlobalData.mApplicationPlanet;
  const QString current = mMeaFileObject ? mMeaFileObject->GetFileName() : QString();
  TFileDialogRequest r;
  r.mMode = TFileDialogRequest::OpenFile;
  r.mTitle = c.GetIDString(_DlgSaveObjectPosition18);
  r.mFilter = c.GetIDString(body == _Jupiter  ? _DlgSaveObjectPosition19Jupiter
                            : body == _Saturn ? _DlgSaveObjectPosition19Saturn
                                              : _DlgSaveObjectPosition19Default);
  // A name that does not exist yet is allowed through; the loop below then asks whether to create
  // the file.
  r.mFileMustExist = false;
  if (!current.isEmpty()) {
    r.mInitialFolder = QFileInfo(current).absolutePath();
    r.mFileName = current;
  } else {
    r.mInitialFolder = c.GetDataPath();
    r.mFileName = c.GetIDString(body == _Jupiter  ? _DlgSaveObjectPosition20Jupiter
                                : body == _Saturn ? _DlgSaveObjectPosition20Saturn
                                                  : _DlgSaveObjectPosition20Default);
  }
  UseRecordFilePreview(r, c, TRecordPreviewKind::kMeasurements);
  QString name;
  bool create = false;
  // Yes creates the missing file, No returns to the file dialog, and any other answer gives up. An
  // existing file leaves the loop with create still false.
  for (;;) {
    if (!RunFileDialog(this, r)) return;
    name = r.mFiles.first();
    // The extension is added before the existence test, so that the test, the question and the
    // opening all use the same name.
    AddDefaultFileExt(c.GetIDString(_DlgSaveObjectPosition20), name);
    if (QFileInfo::exists(name)) break;
    const int answer = AskYesNoCancel(
        &c, QString(), FormatText(c.GetIDString(_DlgSaveObjectPosition39), {QDir::toNativeSeparators(name)}), tkbYes);
    if (answer == mrYes) {
      create = true;
      break;
    }
    if (answer != mrNo) return;
  }
  auto file = std::make_unique<TClassObjectFileMEA>(TPlanet(body), name, false, create, false);
  if (!file->IsValid()) {
    const QString shown = QDir::toNativeSeparators(name);
    // A file that belongs to another planet gets a message naming that planet; every other failure
    // gets the general one.
    if (IsRealPlanet(file->GetFilePlanet()) && c.IsOtherPlanet(file->GetFilePlanet())) {
      ShowErrorBox(&c, QString(),
                   c.GetIDString(_DlgSelection05) + shown +
                       FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(file->GetFilePlanet())}));
    } else {
      ShowErrorBox(&c, QString(), c.GetIDString(_DlgViewMeasurements26) + shown);
    }
    return;
  }
  mMeaFileObject = std::move(file);
  mPosdatFileType = int(GetFileTypeFromFileName(name));
  // The new record is to go behind the last one, so its number is the length itself: 12 for a file
  // of length 12. It has to be set again whenever the file changes.
  mRecordNumberToEdit = mMeaFileObject->GetLength();
  TransferData(true);
  UpdateControls();
}

void TDialogEditMeasurements::EditMeaFileClick() {
  if (mHandleType != _AddRecordFromImageMeasurement || !mMeaFileObject || !mMeaFileObject->IsValid()) return;
  double jd = 0;
  // Stands in when the fields hold no valid date, so that the list still opens.
  if (!GetJulianDateFromControls(jd)) jd = 2488069.5;  // 2100 January 1.0 UT: the end of the date range
  const int index = mMeaFileObject->GetIndexNextOfJulianDate(jd);
  ShowListModally(this, mGlobalConfig, mMeaFileObject->GetFileName(), index);
  // The list window was given only the file name and may have changed the file on disk. Reading it
  // again comes first, since the record number and the header name below are taken from this
  // object.
  mMeaFileObject->ReadFileData(false);
  mRecordNumberToEdit = mMeaFileObject->GetLength();
  TransferData(true);
  ObserverEdit->setText(mMeaFileObject->GetHeaderName());
}

// Does nothing without a valid date or an installed opener. The opener receives no date, so the
// date is first written into the body's ephemeris settings; where the body has none, the window is
// still opened.
void TDialogEditMeasurements::CallEphemeridesWindow() {
  double jd = 0;
  if (!GetJulianDateFromControls(jd) || !EphemerisOpener()) return;
  const int body = mGlobalConfig.mGlobalData.mApplicationPlanet;
  if (IsRealPlanet(body) && mGlobalConfig.Data(body).mEphemConfig)
    mGlobalConfig.Data(body).mEphemConfig->mData.mJD = jd;
  EphemerisOpener()(this, mGlobalConfig, mObjectPositionToEdit->GetObservingPlace());
}

TNewMeasurementResult CreateNewMeasurement(QWidget* owner, TClassConfig& config,
                                           const TNewMeasurementRequest& request) {
  TNewMeasurementResult result;
  // This failure comes back with an empty message, so a caller showing mMessage has to allow for
  // that.
  if (!request.mRecord || !request.mSettings) {
    result.mKind = TNewMeasurementResult::kFailed;
    return result;
  }
  TClassConfigImageMeasurement& settings = *request.mSettings;
  // The editor receives no file name of its own, only the settings, so the name has to be in them
  // before the editor is created.
  if (!request.mMeasurementFileName.isEmpty())
    settings.mMeaFileNameRelative_WIDE = AbsoluteToRelativePath(request.mMeasurementFileName);
  const TClassObjectPositionMeasurement& r = *request.mRecord;
  auto editor = TDialogEditMeasurements::CreateNewMeasurement(
      owner, config, request.mDlgPos, r.GetLongitudeInSystem(1, true), r.GetLongitudeInSystem(2, true),
      r.GetLongitudeInSystem(3, true), r.mData.mLat, r.mData.mPhase, settings);
  const int answer = editor->exec();
  const TSaveOutcome& o = editor->LastOutcome();
  // File, index and image reference are copied out here, while the editor still exists.
  if (answer == QDialog::Accepted && o.mKind == TSaveOutcome::kSaved) {
    result.mKind = TNewMeasurementResult::kSaved;
    result.mFileName = editor->File()->GetFileName();
    result.mIndex = o.mIndex;
    result.mImageRefID = editor->Record().mData.mImageRefID;
  } else if (o.mKind == TSaveOutcome::kFailed) {
    // The last outcome decides: a failed save after which the user closes the editor is reported
    // as failed. If neither branch applies, the result keeps its initial kCancelled.
    result.mKind = TNewMeasurementResult::kFailed;
    result.mMessage = TextOf(config, o);
  }
  return result;
}
