/*
 * Saves measurement records to their file, singly or as an edited selection, and reads a selection
 * back as one merged record. Both ways of writing go through OpenForWriting, close the file before
 * they report, and describe the result in a TSaveOutcome that holds text IDs instead of finished
 * messages. For a selection, the merged record feeds the editor, validation tries the edit on
 * copies in memory, and the update applies the same edit and writes it. The site for the ephemeris
 * is looked up for each record through a TSiteOfRecord function.
 */
#include "views/measurement_store.h"

#include "astro/ephemeris_parameter.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_files.h"

#include <QDir>
#include <QFile>

namespace {

TSaveOutcome Failed(TStringID text, const QStringList& args = {}) {
  TSaveOutcome o;
  o.mKind = TSaveOutcome::kFailed;
  o.mCaption = _DlgSaveObjectPosition01;
  o.mText = text;
  o.mTextArgs = args;
  return o;
}

QString NameOf(const TClassObjectFileAbstract& file) { return QDir::toNativeSeparators(file.GetFileName()); }

// A file whose write permissions are all off was made read-only on purpose:
// it is not written even by a user whom the system would let.
bool MarkedReadOnly(const QString& name) {
  const QFileDevice::Permissions p = QFile::permissions(name);
  // A missing file reports no permissions either, so without the test for existence a new file
  // would count as read-only.
  return QFile::exists(name) &&
         !(p & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// Opens for writing, or says why not; a read-only file is never written.
bool OpenForWriting(TClassObjectFileMEA& file, TSaveOutcome& refused) {
  // Opening comes last, so a file refused by the earlier tests is never opened.
  if (!file.IsValid() || file.IsReadOnly() || MarkedReadOnly(file.GetFileName()) || !file.OpenObjectFile()) {
    refused = Failed(_DlgSaveObjectPositionReadOnly, {NameOf(file)});
    return false;
  }
  if (file.GetFileMode() != _fsOpenForWrite && file.GetFileMode() != _fsCreate) {
    // Opening can succeed in a mode that does not allow writing. The file is closed here because
    // callers return at once on false.
    file.CloseObjectFile();
    refused = Failed(_DlgSaveObjectPositionReadOnly, {NameOf(file)});
    return false;
  }
  return true;
}

// The exact values of image measurement in place of the fields' rounded texts.
void ApplyExactValues(TClassObjectPositionMeasurement& record, const TNewMeasurementValues& v) {
  // The body is needed to bring each longitude into its range before it is stored.
  const int body = record.GetPlanet();
  record.SetLongitudeInSystem(1, NormalizeLongitude(v.mLongSy1Deg, body), true);
  record.SetLongitudeInSystem(2, NormalizeLongitude(v.mLongSy2Deg, body), true);
  record.SetLongitudeInSystem(3, NormalizeLongitude(v.mLongSy3Deg, body), true);
  record.mData.mLat = float(v.mLatDeg);
  record.mData.mPhase = float(v.mPhaseDeg);
  if (v.mKeepSettingsJulianDate && v.mSettings) record.SetJulianDate(v.mSettings->mData.mJD);
}

// Enters the image settings in the file's image references and links the record.
bool LinkImageReference(TClassObjectFileMEA& file, TClassObjectPositionMeasurement& record,
                        const TClassConfigImageMeasurement& settings) {
  TClassImageMeasurementReferences* refs = file.GetImageReferences();
  uint32_t id = 0;
  // An id of 0 counts as a failure, because in a record it means that there is no image reference.
  if (!refs || !refs->AppendReferenceInfo(settings, &id) || id == 0) return false;
  record.mData.mImageRefID = id;
  return true;
}

// The overwrite answer is tested before the task: an insertion that ended in overwriting is
// reported as an overwrite.
TSaveOutcome Succeeded(TDialogEditObjectPositionHandleType task, TDialogRecordExistResults answer, int index) {
  TSaveOutcome o;
  o.mKind = TSaveOutcome::kSaved;
  o.mAnswer = answer;
  o.mIndex = index;
  if (answer == drOverwrite) {
    o.mCaption = _DlgSaveObjectPosition01a;
    o.mText = _DlgSaveObjectPosition23;
  } else if (task == _InsertRecordInFile) {
    o.mCaption = _DlgSaveObjectPosition01b;
    o.mText = _DlgSaveObjectPosition23a;
  } else {
    o.mCaption = _DlgSaveObjectPosition01;
    o.mText = _DlgSaveObjectPosition22;
  }
  return o;
}

}  // namespace

// Runs in a fixed order: open, set exact values, search for an equal record, ask, link the image,
// write, close. Each return after a successful opening closes the file first. The record passed in
// is changed when it comes from image measurement.
TSaveOutcome SaveSingleMeasurement(TClassObjectFileMEA& file, TClassObjectPositionMeasurement& record,
                                   TDialogEditObjectPositionHandleType task, int insertIndex,
                                   const TNewMeasurementValues* newValues, const TAskRecordExists& ask) {
  TSaveOutcome refused;
  if (!OpenForWriting(file, refused)) return refused;
  // The exact values first, so that the search compares what will be stored.
  const bool fromImage = newValues && task == _AddRecordFromImageMeasurement;
  if (fromImage) ApplyExactValues(record, *newValues);
  TDialogRecordExistResults answer = drAdd;
  int found = -1;
  if (file.ObjectExist(record, kEqualRecordJulianDateTolerance, kEqualRecordLongitudeTolerance,
                       kEqualRecordLatitudeTolerance, found) &&
      found >= 0) {
    const auto existing = file.GetObjectPosition(found);
    // If the found record cannot be read or no question function is given, the new one is added
    // without asking.
    answer = existing && ask ? ask(*existing, record, file.GetFileType()) : drAdd;
    if (answer != drAdd && answer != drOverwrite) {
      file.CloseObjectFile();
      TSaveOutcome cancelled;
      cancelled.mKind = TSaveOutcome::kCancelled;
      cancelled.mAnswer = drCancel;
      return cancelled;
    }
  }
  // Done only after the question, so that a cancelled save leaves no entry in the image
  // references, and before writing, because the record must carry the new id.
  if (fromImage && newValues->mSettings && !LinkImageReference(file, record, *newValues->mSettings)) {
    file.CloseObjectFile();
    return Failed(_DlgSaveObjectPositionReferenceFailed, {NameOf(file)});
  }
  bool written = false;
  int index = -1;
  if (answer == drOverwrite) {
    index = found;
    written = file.SetObjectPosition(found, record);
  } else if (task == _InsertRecordInFile) {
    index = insertIndex;
    written = file.InsertObjectBefore(insertIndex, record);
  } else {
    // The length before appending is the index of the new record: with five records it is 5.
    index = file.GetLength();
    written = file.AppendObject(record);
  }
  // Closed before the results are examined, so that a failed write does not leave the file open. A
  // failed close gets its own message.
  const bool closed = file.CloseObjectFile();
  if (!written) return Failed(_DlgSaveObjectPosition21);
  if (!closed) return Failed(_DlgSaveObjectPositionHeaderFailed, {NameOf(file)});
  return Succeeded(task, answer, index);
}

std::unique_ptr<TClassObjectPositionMeasurement> ReadMeasurement(TClassObjectFileMEA& file, int index) {
  auto any = file.GetObjectPosition(index);
  auto* m = dynamic_cast<TClassObjectPositionMeasurement*>(any.get());
  if (!m) return nullptr;
  // Ownership passes to the returned pointer. A record of another kind stays with any and is freed
  // there.
  any.release();
  return std::unique_ptr<TClassObjectPositionMeasurement>(m);
}

// The returned function refers to file, which must outlive it. A record without a usable image
// reference gets the site 0, 0.
TSiteOfRecord SiteFromImageReferences(TClassObjectFileMEA& file) {
  return [&file](const TClassObjectPositionMeasurement& record) {
    TObserverSite site;
    TClassImageMeasurementReferences* refs = file.GetImageReferences();
    if (!refs || !record.IsImageRefIDValid()) return site;
    TClassConfigImageMeasurement settings(record.GetPlanet());
    if (refs->GetReferenceInfo(record.mData.mImageRefID, settings)) {
      site.mLongitudeDeg = settings.mData.mGLongDeg;
      site.mLatitudeDeg = settings.mData.mGLatDeg;
    }
    return site;
  };
}

// The first readable record is copied, and each later one is merged into it. The result is null if
// the file does not open or no selected record is a measurement.
std::unique_ptr<TClassObjectPositionMeasurement> CreateMergedSelectionRecord(TClassObjectFileMEA& file,
                                                                             const TClassSelectionList& selection) {
  std::unique_ptr<TClassObjectPositionMeasurement> merged;
  if (!file.OpenObjectFileForRead()) return merged;
  ForEachSelected(selection, [&](int32_t index) {
    const auto record = ReadMeasurement(file, index);
    if (!record) return true;  // left out of the comparison
    if (!merged) {
      merged = std::make_unique<TClassObjectPositionMeasurement>(file.GetPlanet(), _PlanetEarth);
      merged->CopyData(*record);
    } else {
      MergeSelectionRecord(*merged, *record);
    }
    return true;
  });
  file.CloseObjectFile();
  return merged;
}

// Applies the edit to copies in memory and writes nothing. An unreadable record counts as a file
// error here, although the merge passes over it.
bool ValidateSelectedMeasurements(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                  const TSelectionEdit& edit, const TSiteOfRecord& siteOf, TObjectErrorCodes& errors) {
  if (!file.OpenObjectFileForRead()) {
    errors.Include(_ecFileError);
    return false;
  }
  bool ok = true;
  ForEachSelected(selection, [&](int32_t index) {
    // Once a record has failed, no other is examined, so errors describes the first failing record
    // only.
    if (!ok) return false;
    auto record = ReadMeasurement(file, index);
    if (!record) {
      errors.Include(_ecFileError);
      ok = false;
      return false;
    }
    // The site is looked up from the stored record before the edit is applied.
    ApplySelectionEdit(edit, *record, true, siteOf ? siteOf(*record) : TObserverSite());
    TObjectErrorCodes found;
    if (!record->IsValid(found)) {
      errors.bits |= found.bits;
      ok = false;
    }
    return ok;
  });
  file.CloseObjectFile();
  return ok;
}

// Does not test the edited records itself; ValidateSelectedMeasurements does that. Records are
// written one by one, and those written before a failure are not restored.
TSaveOutcome UpdateSelectedMeasurements(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                        const TSelectionEdit& edit, const TSiteOfRecord& siteOf) {
  TSaveOutcome refused;
  if (!OpenForWriting(file, refused)) return refused;
  int changed = 0;
  int failed = 0;
  ForEachSelected(selection, [&](int32_t index) {
    auto record = ReadMeasurement(file, index);
    if (record) {
      ApplySelectionEdit(edit, *record, false, siteOf ? siteOf(*record) : TObserverSite());
      if (file.SetObjectPosition(index, *record)) {
        ++changed;
        return true;
      }
    }
    ++failed;
    return false;
  });
  const bool closed = file.CloseObjectFile();
  if (failed > 0 || !closed) {
    TSaveOutcome o = Failed(_DlgSaveObjectPositionSelectionFailed,
                            {QString::number(failed), QString::number(changed + failed)});
    // With no failed record it was the closing that failed, so the message about the selection is
    // replaced.
    if (failed == 0) o = Failed(_DlgSaveObjectPositionHeaderFailed, {NameOf(file)});
    o.mCaption = _DlgSaveObjectPosition01c;
    return o;
  }
  TSaveOutcome o;
  o.mKind = TSaveOutcome::kSaved;
  o.mCaption = _DlgSaveObjectPosition01c;
  o.mText = _DlgSaveObjectPosition23b;
  return o;
}
