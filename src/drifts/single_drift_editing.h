#pragma once
// The single-drift editor without its window: the masks and texts of its
// fields with the marker values they read back as (one mapping, both ways),
// the merged record of a selection, the check of the entered values against
// every record they will change, and the save, which writes all records of
// one save in a single rewrite of the file (all or nothing).

#include "base/string_id.h"
#include "records/single_drift.h"
#include "records/single_drift_file.h"
#include "settings/config.h"

#include <QString>

#include <memory>
#include <vector>

enum class TDialogEditSingleDriftHandleType : uint8_t {
  _AddRecordToFile = 0,
  _InsertRecordInFile = 1,
  _EditSelectionSetFromFile = 2,
  _AddRecordFromDriftComputation = 3,
};

// --- Marker values of the edited record ---
namespace singledriftedit {
constexpr double kValueKeep = -100000.0;  // longitude, latitude and drifts: keep each record's own
constexpr double kValueInvalid = 100000.0;
constexpr double kPositionErrorInvalid = 11.0;
constexpr double kDriftErrorInvalid = 101.0;
constexpr double kErrorKeep = -1.0;
constexpr double kDateKeep = -1.0;
constexpr int kCountKeep = -1;
constexpr int kCountInvalid = 10000000;
constexpr int kSystemKeep = 255;
// Merge tolerances: values agree when their difference is below these.
constexpr double kAngleTolerance = 0.05;
constexpr double kDateTolerance = 1.0 / 28800.0;  // 3 seconds
constexpr double kDriftTolerance = 0.00001;
}  // namespace singledriftedit

// The masks of the number fields and their keep-marker (wildcard) and empty
// texts for one body, decimal separator and drift unit.
struct TSingleDriftFieldMasks {
  int mBody = 0;
  QChar mSeparator = u'.';
  bool mPerMonth = false;
  QString mLong, mLat, mPositionError, mDrift, mDriftError;  // stored edit-mask form
  QString mLongWildcard, mLongBlank, mLatWildcard, mLatBlank, mPositionErrorWildcard, mPositionErrorBlank;
  QString mDriftWildcard, mDriftBlank, mDriftErrorWildcard, mDriftErrorBlank;
};
TSingleDriftFieldMasks SingleDriftFieldMasks(int body, QChar decimalSeparator, TDriftUnit unit);

inline constexpr char kSingleDriftCountMask[] = "!999999;1; ";
inline constexpr char kSingleDriftCountWildcard[] = "******";
// A date or UT mask whose digit positions also take the wildcard "*".
QString WildcardDateMask(QString storedMask);

// --- Field texts and the values they stand for ---
QString LongitudeText(double l0, const TSingleDriftFieldMasks& m);
double LongitudeFromText(const QString& text, const TSingleDriftFieldMasks& m);
QString LatitudeText(double b0, const TSingleDriftFieldMasks& m);
double LatitudeFromText(const QString& text, const TSingleDriftFieldMasks& m);
QString PositionErrorText(double error, const TSingleDriftFieldMasks& m);
double PositionErrorFromText(const QString& text, const TSingleDriftFieldMasks& m);
// Drifts and their errors in degrees per day; the fields show the drift unit.
QString DriftText(double driftPerDay, const TSingleDriftFieldMasks& m);
double DriftFromText(const QString& text, const TSingleDriftFieldMasks& m);
QString DriftErrorText(double errorPerDay, const TSingleDriftFieldMasks& m);
double DriftErrorFromText(const QString& text, const TSingleDriftFieldMasks& m);
QString CountText(int count);
int CountFromText(const QString& text);
QString DriftSystemText(int system);
int DriftSystemFromText(const QString& text);
// The reference time as date and UT texts, and back.
struct TDateTimeTexts {
  QString mDate, mUT;
};
TDateTimeTexts ReferenceTimeTexts(double jd, const TClassConfig& config);
double ReferenceTimeFromTexts(const QString& date, const QString& ut, const TClassConfig& config);
// A first or last date (0 h UT), and back.
QString DayText(double jd, const TClassConfig& config);
double DayFromText(const QString& date, const TClassConfig& config);

// The status-line message of the first error in the editor's order;
// _ObjectcodeError_NoError for none.
TStringID SingleDriftErrorMessage(const TObjectErrorCodes& errors);

// --- Selections ---
// What the user changed since the window was set up. Values and dates a
// selection's save writes only when changed; the others keep each record's own.
struct TSingleDriftChangedFlags {
  bool mL0 = false, mL0Error = false, mDL = false, mDLError = false;
  bool mB0 = false, mB0Error = false, mDB = false, mDBError = false;
  bool mJD0L = false, mJDminL = false, mJDmaxL = false, mJD0B = false, mJDminB = false, mJDmaxB = false;
};

struct TSingleDriftEditState {
  bool mLongDriftStateIsForAllRecords = true;
  bool mLatDriftStateIsForAllRecords = true;
  TSingleDriftChangedFlags mChanged;
};

// The one record shown for several: values in which the records agree are
// kept (within the tolerances, each compared with the merged value), others
// become their keep-markers. Clears the drift states of the flags in which
// the records differ. An empty list gives an empty record.
std::unique_ptr<TClassClipboardDriftData> MergeSelectionSet(TPlanet body,
                                                            const std::vector<const TClassClipboardDriftData*>& records,
                                                            TSingleDriftEditState& state);

enum class TSingleDriftApplyRules { Check, Save };
// Puts the edited values into one stored record of a selection. The check's
// rules take what the window shows; the save's rules write a value only where
// the user changed it (otherwise the record keeps its own) and never a marker.
void ApplyEditedRecord(const TClassClipboardDriftData& edited, const TSingleDriftEditState& state,
                       TSingleDriftApplyRules rules, TClassClipboardDriftData& stored);

// The region of the edited record: from its latitude band where it has a
// latitude drift (the object code's own region where equivalent), else from
// the object code; false when neither gives one.
bool DerivedRegionCode(const TClassClipboardDriftData& record, QString& region);

// --- The edit of one file ---
class TSingleDriftEditor {
 public:
  enum class TSaveResult { Failed, Appended, Replaced, Inserted, SelectionSaved };

  // Types 0, 1 and 3 edit the caller's record in place (it must outlive the
  // editor); insertBefore is used by type 1.
  TSingleDriftEditor(TPlanet body, TDialogEditSingleDriftHandleType type, const QString& fileName,
                     TClassClipboardDriftData& record, int insertBefore = -1);
  // Type 2: reads the selected records once and merges them.
  TSingleDriftEditor(TPlanet body, const QString& fileName, const TClassSelectionList& selection);

  TDialogEditSingleDriftHandleType HandleType() const { return mHandleType; }
  TPlanet Body() const { return mBody; }
  TClassClipboardDriftData& Edited() { return *mEdited; }
  const TClassClipboardDriftData& Edited() const { return *mEdited; }
  const TClassClipboardDriftData& Original() const { return *mOriginal; }
  TClassSingleDriftFile& File() { return *mFile; }
  const TClassSingleDriftFile& File() const { return *mFile; }
  int RecordNumberToEdit() const { return mRecordNumberToEdit; }
  TSingleDriftEditState& State() { return mState; }
  const TSingleDriftEditState& State() const { return mState; }

  // True when the edited values may be saved; errors as the record test
  // gives them, with the file bit (19) when a selected record was unreadable.
  // A selection is checked against the records read when the editor opened.
  bool CheckData(TObjectErrorCodes& errors) const;
  // Checks against the file as it is now and writes every record of the save
  // in one rewrite; on failure the file is unchanged.
  TSaveResult Save();

  // Makes another file the target (type 3). False, with the body of the
  // file in fileBody (_Unknown when none can be read), when it is no
  // single-drift file of the body; the previous target then stays.
  bool ChangeFile(const QString& fileName, TPlanet& fileBody);
  // Reads the target's header again (records may have been added or
  // deleted meanwhile) and points the record number behind the last record.
  void ReloadFile();

 private:
  bool CheckSelection(const std::vector<std::unique_ptr<TClassClipboardDriftData>>& records, bool anyUnreadable,
                      TObjectErrorCodes& errors) const;
  bool ReadSelection(std::vector<std::unique_ptr<TClassClipboardDriftData>>& records, std::vector<int>& indices,
                     bool& anyUnreadable);

  TPlanet mBody;
  TDialogEditSingleDriftHandleType mHandleType;
  std::unique_ptr<TClassSingleDriftFile> mFile;
  TClassClipboardDriftData* mEdited = nullptr;
  std::unique_ptr<TClassClipboardDriftData> mLocal;
  std::unique_ptr<TClassClipboardDriftData> mOriginal;
  int mRecordNumberToEdit = -1;
  TClassSelectionList mSelectionSet;
  std::vector<std::unique_ptr<TClassClipboardDriftData>> mSelected;  // read once, for the check
  bool mSelectedUnreadable = false;
  TSingleDriftEditState mState;
};
