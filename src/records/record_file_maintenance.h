#pragma once
// Testing, repairing, rewriting and renaming whole record files, and the
// file's time as a Julian date: the test selection, the severity and text of
// each finding of the record tests, and the counters the administration
// tools add to over many files. The operations themselves are members of
// TClassObjectFileAbstract; the export of records has a file of its own
// (record_file_export.h).

#include "records/export_writers.h"  // TOverwriteAnswer
#include "records/object_position.h"
#include "records/record_file.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

// Which findings of the record tests are written; all by default.
struct TObjectTestSet {
  bool mWithEcJDError = true;
  bool mWithEcJDConsistentError = true;
  bool mWithEcLongitudeError = true;
  bool mWithEcLongitudesInconsistentWarning = true;
  bool mWithEcLongitudesInconsistentError = true;
  bool mWithEcObjectNotVisible = true;
  bool mWithEcLongErrorError = true;
  bool mWithEcLatitudeError = true;
  bool mWithEcLatErrorError = true;
  bool mWithEcSystemError = true;
  bool mWithEcObjectCodeError = true;
  bool mWithEcRegionCodeError = true;
  bool mWithEcObjectRegionError = true;
  bool mWithEcRegionSystemError = true;
  bool mWithEcRegionLatitude = true;
  bool mWithEcFileError = true;  // not consulted by the record tests
  bool mWithEcInstrumentError = true;
  bool mWithEcMagnificationError = true;
  bool mWithEcImageOrientationError = true;
  bool mWithEcPhaseError = true;
};

// The findings of one record as the test writes them: in this order, each
// with its severity and its text (with the value put in).
struct TRecordFinding {
  TObjectErrorCode mCode;
  bool mIsError;
  QString mText;
};
std::vector<TRecordFinding> RecordFindings(TObjectErrorCodes codes, const TObjectTestSet& testSet, TPlanet filePlanet,
                                           const std::function<QString(TStringID)>& text);

// A language text with its first number placeholder ("%d", "%.2f", ...)
// filled with value.
QString FormatFindingValue(const QString& text, double value);

// Counters of a repair; only added to.
struct TRecordRepairCounts {
  int numberOfRecords = 0;
  int numberOfValidReferences = 0;
  int numberOfRepairedRecordsReferences = 0;
  int numberOfErroneousReferences = 0;
  int numberOfRepairedWarnings = 0;
  int numberOfRepairedErrors = 0;
  int numberOfNotRepairedWarnings = 0;
  int numberOfNotRepairedErrors = 0;
};

struct TWriteToFileOptions {
  bool repairData = false;
  bool overwritePrompt = true;
  bool skipOverwriteQuestions = false;  // the program's setting
  // Asks the user whether an existing target may be replaced (Yes, Yes to
  // all, No, Cancel; No is the default). None counts as No.
  std::function<TOverwriteAnswer(const QString& question)> askOverwrite;
};

// Counters of a rewrite; only added to.
struct TWriteToFileCounts {
  int numberOfRecords = 0;            // records written
  int numberOfErrors = 0;             // errors repaired on the way
  int numberOfErrorsWhileSaving = 0;  // records that could not be read or written
  // The target holds the records, but its observer list entry (old kinds)
  // or its log could not be written beside it.
  bool sideDataFailed = false;
};

// A local date and time as a Julian date (days since 1899-12-30 0h plus
// 2415018.5), in the two-second steps of packed file times.
double LocalFileTimeToJulianDate(const QDateTime& local);
