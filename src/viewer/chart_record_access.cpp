/*
 * Follows a plotted point back to its record file and, for a measured selection, on to its
 * measurement and image. The result fills up step by step and is returned as far as it got, so
 * callers must check the flags before using the later fields. MeasurementIndexAt can then find the
 * place in the measurement file from the date.
 */
#include "viewer/chart_record_access.h"

#include "base/paths.h"
#include "records/file_types.h"
#include "records/measurement_files.h"

#include <QFileInfo>

TChartRecordAccess ResolveChartRecord(const TObjectPositionInfo& object, const TClassGraphicTransformation& t,
                                      TPlanet body) {
  TChartRecordAccess a;
  a.mSettings = std::make_unique<TClassConfigImageMeasurement>(body);
  const TTaliskorFileType type = GetFileTypeFromFileName(object.mFileName);
  a.mFromSelections = IsSelectionFileType(type);
  a.mFromAverages = type == _ftPcKIRVAMit || type == _ftPcDOLTAMit || type == _ftTaliskorPav;
  // For other file types the paths stay empty and the index stays -1.
  if (!a.mFromSelections && !a.mFromAverages) return a;
  const QString folder = RelativeToAbsolutePath(a.mFromSelections ? t.mDriftChartSelectionsFilesDirRelativ_WIDE
                                                                  : t.mDriftChartMeansFilesDirRelativ_WIDE);
  a.mRecordFile = QFileInfo(folder + QLatin1Char('/') + object.mFileName).absoluteFilePath();
  // Record numbers count from 1, so record 1 has index 0.
  a.mRecordIndex = object.mRecordNumber - 1;
  const TPlanet fileBody = t.GetPlanet();
  if (a.mFromAverages) {
    a.mRecordFileValid = TClassObjectFilePAV(fileBody, a.mRecordFile, true, false, false).IsValid();
    return a;
  }
  TClassObjectFileWSE file(fileBody, a.mRecordFile, true, false, false);
  a.mRecordFileValid = file.IsValid();
  const auto* record = dynamic_cast<const TClassObjectPositionSelection*>(object.ObjectPosition());
  if (!record || !record->IsFromMeasurement() || !file.OpenObjectFileForRead()) return a;
  // Fills mSettings from the file's reference; the paths below are read from it, so they have to
  // wait for success.
  a.mHasReference = file.GetImageReferences()->GetReferenceInfo(record->MeasurementSource().mImageRefID, *a.mSettings);
  file.CloseObjectFile();
  if (!a.mHasReference) return a;
  a.mImageFile = RelativeToAbsolutePath(a.mSettings->mImageFileNameRelative_WIDE);
  a.mMeasurementFile = RelativeToAbsolutePath(a.mSettings->mMeaFileNameRelative_WIDE);
  a.mJulianDate = record->GetJulianDate();
  // Runs last, on settings that already hold the image reference.
  TakeSelectionIntoImageMeasurementSettings(*record, *a.mSettings);
  return a;
}

int MeasurementIndexAt(const QString& measurementFile, TPlanet body, double jd) {
  TClassObjectFileMEA file(body, measurementFile, true, false, false);
  if (!file.IsValid()) return -1;
  return file.GetIndexNextOfJulianDate(jd);
}
