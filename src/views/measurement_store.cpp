#include "views/measurement_store.h"

#include "astro/ephemeris_parameter.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_files.h"

#include <QDir>

namespace {

TSaveOutcome Failed(TStringID text, const QStringList& args = {}) {
  return SaveFailed(_DlgSaveObjectPosition01, text, args);
}

QString NameOf(const TClassObjectFileAbstract& file) { return QDir::toNativeSeparators(file.GetFileName()); }

// The exact values of image measurement in place of the fields' rounded texts.
void ApplyExactValues(TClassObjectPositionMeasurement& record, const TNewMeasurementValues& v) {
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
  if (!refs || !refs->AppendReferenceInfo(settings, &id) || id == 0) return false;
  record.mData.mImageRefID = id;
  return true;
}

}  // namespace

TSaveOutcome SaveSingleMeasurement(TClassObjectFileMEA& file, TClassObjectPositionMeasurement& record,
                                   TDialogEditObjectPositionHandleType task, int insertIndex,
                                   const TNewMeasurementValues* newValues, const TAskRecordExists& ask) {
  // The exact values first, so that the search compares what will be stored.
  const bool fromImage = newValues && task == _AddRecordFromImageMeasurement;
  if (fromImage) ApplyExactValues(record, *newValues);
  TBeforeRecordWrite link;
  if (fromImage && newValues->mSettings) {
    link = [&](TSaveOutcome& failed) {
      if (LinkImageReference(file, record, *newValues->mSettings)) return true;
      failed = Failed(_DlgSaveObjectPositionReferenceFailed, {NameOf(file)});
      return false;
    };
  }
  return SaveSingleRecord(file, record, task == _InsertRecordInFile, insertIndex, ask, kMeasurementSaveTexts, link);
}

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

std::unique_ptr<TClassObjectPositionMeasurement> CreateMergedSelectionRecord(TClassObjectFileMEA& file,
                                                                             const TClassSelectionList& selection) {
  return MergeSelectedRecords<TClassObjectPositionMeasurement>(
      file, selection,
      [&file] { return std::make_unique<TClassObjectPositionMeasurement>(file.GetPlanet(), _PlanetEarth); },
      MergeSelectionRecord);
}

bool ValidateSelectedMeasurements(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                  const TSelectionEdit& edit, const TSiteOfRecord& siteOf, TObjectErrorCodes& errors) {
  const auto change = [&](TClassObjectPositionMeasurement& record) {
    ApplySelectionEdit(edit, record, true, siteOf ? siteOf(record) : TObserverSite());
  };
  return CheckSelectedRecords<TClassObjectPositionMeasurement>(file, selection, change, errors);
}

TSaveOutcome UpdateSelectedMeasurements(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                        const TSelectionEdit& edit, const TSiteOfRecord& siteOf) {
  // The records were checked by the validation the editor runs on every
  // change; here only one that cannot be read stops the rewrite.
  const auto change = [&](TClassObjectPositionAbstract& any) {
    auto* record = dynamic_cast<TClassObjectPositionMeasurement*>(&any);
    if (!record) return false;
    ApplySelectionEdit(edit, *record, false, siteOf ? siteOf(*record) : TObserverSite());
    return true;
  };
  return RewriteSelectedRecords(file, selection, change, kMeasurementSaveTexts);
}
