#pragma once
// Storing what the measurement record editor holds, without its window: one
// record appended, inserted or written over a nearly equal one (the user
// decides through a callback), a new measurement together with its image
// reference, and the field-by-field update, check and merged view of a
// selection of records. Every outcome names the message the window shows.

#include "base/string_id.h"
#include "lists/record_exist_line.h"
#include "records/selection_ranges.h"
#include "views/measurement_editor_rules.h"
#include "views/record_store.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TClassConfigImageMeasurement;
class TClassObjectFileMEA;

// What image measurement handed over for a new measurement: the exact values
// replace the rounded texts of the fields.
struct TNewMeasurementValues {
  const TClassConfigImageMeasurement* mSettings = nullptr;
  double mLongSy1Deg = 0, mLongSy2Deg = 0, mLongSy3Deg = 0, mLatDeg = 0, mPhaseDeg = 0;
  // The date and UT fields were not edited: the settings' Julian date stays
  // exact instead of the fields' tenth of a minute.
  bool mKeepSettingsJulianDate = true;
};

// Stores one record (tasks 0..2): the equal-record test and question, for a
// new measurement the exact values and the image reference (its failure
// stops the save), then append, insert before insertIndex, or overwrite the
// found record. A file that cannot be opened for writing is refused before
// anything is written.
TSaveOutcome SaveSingleMeasurement(TClassObjectFileMEA& file, TClassObjectPositionMeasurement& record,
                                   TDialogEditObjectPositionHandleType task, int insertIndex,
                                   const TNewMeasurementValues* newValues, const TAskRecordExists& ask);

// The observer's site for a record of a selection (its image reference's
// settings when it has one).
using TSiteOfRecord = std::function<TObserverSite(const TClassObjectPositionMeasurement& record)>;
TSiteOfRecord SiteFromImageReferences(TClassObjectFileMEA& file);

// The merged record of the selected records; null when none can be read.
std::unique_ptr<TClassObjectPositionMeasurement> CreateMergedSelectionRecord(TClassObjectFileMEA& file,
                                                                             const TClassSelectionList& selection);
// Every selected record, changed in memory by edit, passes the record tests;
// errors of the first that does not (bit 19 for one that cannot be read).
bool ValidateSelectedMeasurements(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                  const TSelectionEdit& edit, const TSiteOfRecord& siteOf, TObjectErrorCodes& errors);
// Writes the edit into every selected record, all in one rewrite of the
// file: a record that cannot be read leaves the whole file unchanged and the
// outcome names how many of how many records failed.
TSaveOutcome UpdateSelectedMeasurements(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                        const TSelectionEdit& edit, const TSiteOfRecord& siteOf);
