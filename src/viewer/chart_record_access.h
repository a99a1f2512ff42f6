#pragma once
// The records behind a plotted point of a position chart: the selection or
// positional-average file it came from (in the chart's folders), and for a
// selection record taken from a measurement the measurement file and the
// image it was measured on, as the selection file's image references name
// them.

#include "records/config_image_measurement.h"
#include "viewer/graphic_transformation.h"
#include "viewer/object_position_info.h"

#include <QString>

#include <memory>

struct TChartRecordAccess {
  bool mFromSelections = false;  // the record file is of a selection kind
  bool mFromAverages = false;    // of a positional-average kind
  QString mRecordFile;           // absolute
  bool mRecordFileValid = false;
  int mRecordIndex = -1;  // 0-based
  // Only for a selection record whose image reference was found:
  bool mHasReference = false;
  QString mMeasurementFile;  // absolute
  QString mImageFile;        // absolute
  double mJulianDate = 0;
  // Image-measurement settings with the record's feature marked.
  std::unique_ptr<TClassConfigImageMeasurement> mSettings;
};

// Resolves the object's files against the transformation's folders and reads
// its reference; body is the current body. Opens files only to read them.
TChartRecordAccess ResolveChartRecord(const TObjectPositionInfo& object, const TClassGraphicTransformation& t,
                                      TPlanet body);

// The index of the first record at or after jd in the measurement file, or
// -1 when the file is no valid measurement file of the body.
int MeasurementIndexAt(const QString& measurementFile, TPlanet body, double jd);
