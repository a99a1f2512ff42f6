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

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TClassConfigImageMeasurement;
class TClassObjectFileMEA;

// A record is "the same" within 1/360 day (4 minutes) and 2.5 degrees in
// longitude and latitude, with the same second object-code character.
constexpr double kEqualRecordJulianDateTolerance = 1.0 / 360.0;
constexpr double kEqualRecordLongitudeTolerance = 2.5;
constexpr double kEqualRecordLatitudeTolerance = 2.5;

struct TSaveOutcome {
  enum TKind { kSaved, kCancelled, kFailed };
  TKind mKind = kFailed;
  TDialogRecordExistResults mAnswer = drAdd;
  TStringID mCaption = _DlgSaveObjectPosition01;
  TStringID mText = _DlgSaveObjectPosition21;
  QStringList mTextArgs;  // filled into mText ("%s", "%d" in order)
  int mIndex = -1;        // where the record now stands (single records)
};

// What image measurement handed over for a new measurement: the exact values
// replace the rounded texts of the fields.
struct TNewMeasurementValues {
  const TClassConfigImageMeasurement* mSettings = nullptr;
  double mLongSy1Deg = 0, mLongSy2Deg = 0, mLongSy3Deg = 0, mLatDeg = 0, mPhaseDeg = 0;
  // The date and UT fields were not edited: the settings' Julian date stays
  // exact instead of the fields' tenth of a minute.
  bool mKeepSettingsJulianDate = true;
};

// Asked when the file holds a nearly equal record.
using TAskRecordExists = std::function<TDialogRecordExistResults(const TClassObjectPositionAbstract& existing,
                                                                 const TClassObjectPositionAbstract& newRecord,
                                                                 TTaliskorFileType fileType)>;

// Stores one record (tasks 0..2): the equal-record test and question, for a
// new measurement the exact values and the image reference (its failure
// stops the save), then append, insert before insertIndex, or overwrite the
// found record. A file that cannot be opened for writing is refused before
// anything is written.
TSaveOutcome SaveSingleMeasurement(TClassObjectFileMEA& file, TClassObjectPositionMeasurement& record,
                                   TDialogEditObjectPositionHandleType task, int insertIndex,
                                   const TNewMeasurementValues* newValues, const TAskRecordExists& ask);

// Visits the selected indices range by range, in the selection's order; the
// visitor returns false to end its range.
template <class F>
void ForEachSelected(const TClassSelectionList& selection, F visit) {
  for (int i = 0; i < selection.Count(); ++i) {
    int32_t start = 0, end = -1;
    selection.Items(i).GetRange(start, end);
    for (int32_t index = start; index <= end; ++index) {
      if (!visit(index)) break;
    }
  }
}

// The measurement at index of the open file; none when it cannot be read.
std::unique_ptr<TClassObjectPositionMeasurement> ReadMeasurement(TClassObjectFileMEA& file, int index);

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
// Writes the edit into every selected record. A record that cannot be read
// or written ends its range (the next range follows) and is counted: then
// the outcome is a failure naming how many of how many records failed.
TSaveOutcome UpdateSelectedMeasurements(TClassObjectFileMEA& file, const TClassSelectionList& selection,
                                        const TSelectionEdit& edit, const TSiteOfRecord& siteOf);
