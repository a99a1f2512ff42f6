#pragma once
// The runs of the record-file wizards (test, repair, sort), free of windows:
// the protocol head, the file-by-file work through the record-file classes
// and the summary. A run goes on a worker thread; the window polls the run
// memo and the file position of the log by timer and asks for a stop through
// the shared TProgress, which the record loops test between records.

#include "base/progress.h"
#include "base/string_id.h"
#include "records/object_position.h"
#include "records/object_position_types.h"
#include "records/record_file_maintenance.h"

#include <QString>
#include <QStringList>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class TClassObjectFileAbstract;

enum class TRecordWizardKind { kMeasurements, kCentralMeridianTimings, kSelections, kPositionalAverages };

// "    [x] " or "    [ ] ".
QString GetCheckMark(bool checked);
// The line between head, body and summary: 78 "-".
const QString& ProtocolSeparator();

// What a run writes while it goes: the run memo (shown live) and the
// protocol (shown and saved after the run). Written by the worker, read by
// the window's timer.
class TRecordWizardLog {
 public:
  void Clear();
  void AddMemo(const QString& line);
  void AppendToLastMemo(const QString& text);
  void AddProtocol(const QString& line);
  void AddProtocolLines(QStringList lines);
  void AppendToLastProtocol(const QString& text);
  // The memo lines from index from on (a copy).
  QStringList MemoFrom(int from) const;
  int MemoCount() const;
  QStringList Memo() const;
  QStringList Protocol() const;
  // The file the run is at (the window's bar), from 0.
  void SetFileIndex(int index) { mFileIndex.store(index); }
  int FileIndex() const { return mFileIndex.load(); }
  // Messages for error boxes, shown by the window after the run.
  void AddFailure(const QString& text);
  QStringList TakeFailures();

 private:
  mutable std::mutex mMutex;
  QStringList mMemo;
  QStringList mProtocol;
  QStringList mFailures;
  std::atomic<int> mFileIndex{0};
};

// What a run takes of the program's settings, for the body the wizard serves.
struct TRecordWizardContext {
  TPlanet mBody = _Unknown;
  TRecordWizardKind mKind = TRecordWizardKind::kMeasurements;
  std::function<QString(TStringID)> mText;
  std::function<QString(TPlanet)> mPlanetName;
  TRecordTextContext mRecordTexts;
  QString mVersionText;
  QString mNowText;  // the local date and time with minutes
  // The record-file object of the kind for a file (read-only for the test,
  // writable for the repair and the sort).
  std::function<std::unique_ptr<TClassObjectFileAbstract>(const QString& fileName)> mCreateObjectFile;

  QString Text(TStringID id) const { return mText(id); }
  QString TextWithoutAmpersand(TStringID id) const;
  // Format(id; args): the language text as a template.
  QString Format(TStringID id, const QStringList& args) const;
  // The head line of a protocol: program, version, body and time.
  QString HeadLine(TStringID id) const;
};

// The message of a file that cannot be read or belongs to another body.
QString UnreadableFileMessage(const TRecordWizardContext& ctx, const TClassObjectFileAbstract& file,
                              const QString& fileName);
// The same for a file that names found as its body.
QString UnreadableFileMessage(const TRecordWizardContext& ctx, TPlanet found, const QString& fileName);

// ---------------------------------------------------------------- test

// The twenty test boxes, in the order of the protocol.
struct TTestBox {
  const char* mName;
  TStringID mText;
  bool TObjectTestSet::*mMember;
  bool mErrorsGroup;
};
constexpr int kTestBoxes = 20;
constexpr int kRegionLatitudeBox = 13;        // errors group, bodies other than Saturn
constexpr int kRegionLatitudeSaturnBox = 19;  // warnings group, Saturn only
const std::array<TTestBox, kTestBoxes>& TestBoxes();
// Whether the wizard of kind shows box for body.
bool IsTestBoxShown(int box, TRecordWizardKind kind, TPlanet body);

struct TTestOptions {
  std::array<bool, kTestBoxes> mChecked{};
  bool mCheckErrors = true;
  bool mCheckWarnings = false;
  TTestOptions() { mChecked.fill(true); }
};
// A box's tick counts while its group is logged, shown or not.
TObjectTestSet FillTestSet(const TTestOptions& options, TPlanet body);
QStringList TestProtocolHead(const TRecordWizardContext& ctx, const TObjectTestSet& set);

struct TTestRunResult {
  int mTestedFiles = 0;
  int mRecords = 0;
  int mErrors = 0;
  int mWarnings = 0;
  bool mCancelled = false;
};
TTestRunResult RunRecordTest(const TRecordWizardContext& ctx, const QStringList& files, const TTestOptions& options,
                             TRecordWizardLog& log, TProgress& progress);

// ---------------------------------------------------------------- repair

struct TRepairRunResult {
  int mRepairedFiles = 0;
  TRecordRepairCounts mCounts;
  bool mCancelled = false;
};
// Measurement and selection files have image references.
bool KindHasImageReferences(TRecordWizardKind kind);
TRepairRunResult RunRecordRepair(const TRecordWizardContext& ctx, const QStringList& files, TRecordWizardLog& log,
                                 TProgress& progress);

// ---------------------------------------------------------------- sort

using TSortingKeys = std::array<TSortingCriterion, 3>;
TSortingKeys StandardSortingKeys(TRecordWizardKind kind);
TSortingKeys PCKIRVASortingKeys();
// The three key descriptions as the sort wizard shows and saves them.
QString SortingKeysText(const TRecordWizardContext& ctx, const TSortingKeys& keys,
                        const std::function<QString(TSortingCriterion)>& description);

struct TSortRunResult {
  int mSorted = 0;
  int mFailed = 0;
  bool mCancelled = false;
};
// Sorts only the memo: the sort wizard's memo is its protocol.
TSortRunResult RunRecordSort(const TRecordWizardContext& ctx, const QStringList& files, const TSortingKeys& keys,
                             TRecordWizardLog& log, TProgress& progress);
// The saved protocol of the sort wizard: head, the keys, then the memo.
QStringList SortProtocolFile(const TRecordWizardContext& ctx, const QString& keysText, const QStringList& memo);

class TClassConfig;
// The context of config's current body for a wizard of kind; the record
// files are opened read-only when readOnly is set.
TRecordWizardContext MakeRecordWizardContext(const TClassConfig& config, TRecordWizardKind kind, bool readOnly);
