// Testing, repairing, rewriting and renaming record files: the counts and
// lines of the record tests, repairs that keep a backup, rewrites that never
// write over their source or lose a replaced target, renames that carry the
// side files along or undo everything, and the file time.

#include "record_file_fixtures.h"

#include "base/paths.h"
#include "base/progress.h"
#include "records/record_file_handle.h"
#include "records/record_file_maintenance.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace recordfiles;

namespace {
// Answers with fixed English patterns where a test checks the filled-in value, and with the id's
// own name for everything else. An expected line such as "Record 2: error: _ObjectcodeError_JD"
// therefore shows which id was chosen, independent of any translated text.
QString TestText(TStringID id) {
  switch (id) {
    case _DlgConverting_27f: return QStringLiteral("Record %d: error: %s");
    case _DlgConverting_27w: return QStringLiteral("Record %d: warning: %s");
    case _DlgConverting_37: return QStringLiteral("Record %d could not be written.");
    case _ObjectcodeError_InvalidRecord: return QStringLiteral("unreadable");
    case _ObjectcodeError_JDInconsistent: return QStringLiteral("off by %.6f days");
    case _ObjectcodeError_Longitude: return QStringLiteral("longitude in system %d");
    default: return QString::fromLatin1(StringIDName(id));
  }
}

// Only the text lookup is set; every other member of the context keeps its default.
TRecordTextContext Context() {
  TRecordTextContext c;
  c.text = TestText;
  return c;
}

void MakeUnreadable(const QString& name, int index) {
  QByteArray bytes = FileBytes(name);
  bytes[kObjectFileHeaderSize + index * kMeasurementRecordSize] = char(0xEE);  // no record kind
  PutBytes(name, bytes);
}

// Each test gets its own temporary folder, which disappears with the fixture, so tests may reuse
// file names and compare complete folder listings.
class RecordFileMaintenance : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
  TProgress mProgress;
  TRecordTextContext mConfig = Context();
  QStringList mProtocol;
};

// One row of the table: the codes found for a record go in, and exactly one finding with its code,
// severity and text must come out.
struct FindingCase {
  // Becomes part of the test name, so it has to be unique and may hold only characters that
  // GoogleTest accepts there.
  const char* name;
  std::vector<TObjectErrorCode> codes;
  // Goes only into mWithEcLongitudesInconsistentError; the other members of the test selection
  // keep their defaults in every row.
  bool errorMemberOn;
  // Matters where severity depends on the planet: the same region latitude code is a warning for
  // Saturn and an error for Jupiter.
  TPlanet body;
  TObjectErrorCode written;
  bool isError;
  const char* text;
};

class Findings : public ::testing::TestWithParam<FindingCase> {};
}  // namespace

// Collects the codes of a row into a set and lets RecordFindings choose what to report and how.
TEST_P(Findings, AreWrittenWithTheirSeverityAndValue) {
  const FindingCase& c = GetParam();
  TObjectErrorCodes codes;
  for (TObjectErrorCode code : c.codes) codes.Include(code);
  TObjectTestSet set;
  set.mWithEcLongitudesInconsistentError = c.errorMemberOn;
  const auto findings = RecordFindings(codes, set, c.body, TestText);
  // Has to be an ASSERT: with an empty result the accesses to findings[0] below would be out of
  // range.
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(findings[0].mCode, c.written);
  EXPECT_EQ(findings[0].mIsError, c.isError);
  EXPECT_EQ(findings[0].mText, QString::fromUtf8(c.text));
}

// The first two rows hold the same pair of codes and differ only in the selection. With the error
// tested, it suppresses its warning; with it switched off, the warning is what remains. Rows whose
// text is an id name check which id was picked, the others check the value put into the pattern.
INSTANTIATE_TEST_SUITE_P(
    Table, Findings,
    ::testing::Values(
        FindingCase{"ErrorHidesItsWarning",
                    {_ecLongitudesInconsistentCMTError, _ecLongitudesInconsistentCMTWarning},
                    true,
                    _Jupiter,
                    _ecLongitudesInconsistentCMTError,
                    true,
                    "_ObjectcodeError_LongitudesInconsistentCMTError"},
        FindingCase{"WarningWhenTheErrorIsNotTested",
                    {_ecLongitudesInconsistentCMTError, _ecLongitudesInconsistentCMTWarning},
                    false,
                    _Jupiter,
                    _ecLongitudesInconsistentCMTWarning,
                    false,
                    "_ObjectcodeError_LongitudesInconsistentCMTWarning"},
        FindingCase{"RegionLatitudeOfSaturnWarns",
                    {_ecRegionLatitude},
                    true,
                    _Saturn,
                    _ecRegionLatitude,
                    false,
                    "_ObjectcodeError_RegionLatitude"},
        FindingCase{"RegionLatitudeOfJupiterIsAnError",
                    {_ecRegionLatitude},
                    true,
                    _Jupiter,
                    _ecRegionLatitude,
                    true,
                    "_ObjectcodeError_RegionLatitude"},
        FindingCase{"DateValueWithSixDecimals",
                    {_ecJDDateTimeInconsistentError},
                    true,
                    _Jupiter,
                    _ecJDDateTimeInconsistentError,
                    false,
                    "off by 0.000012 days"},
        FindingCase{
            "SystemNumber", {_ecLongitude2Error}, true, _Jupiter, _ecLongitude2Error, false, "longitude in system 2"},
        // No test selection switches these off.
        FindingCase{
            "TextThatIsNoAnsiText", {_ecASCIIError}, false, _Saturn, _ecASCIIError, true, "_ObjectcodeError_ASCII"},
        FindingCase{"TextCutWhenRead", {_ecInvalidRecord}, false, _Mars, _ecInvalidRecord, true, "unreadable"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten records are damaged in three ways: indexes 1 and 4 get a bad date, 5 a bad latitude, and 6
// to 8 become unreadable. The four remaining records must produce no findings.
TEST_F(RecordFileMaintenance, TestCountsRecordsErrorsAndUnreadableRecords) {
  const QString name = Path("test.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
  {
    // This object lives in its own block, so it is closed and gone before MakeUnreadable patches
    // the bytes on disk.
    TClassObjectFileMEA file(kBody, name, false, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    auto badDate = MakeRecord(name, 1000.0);
    ASSERT_TRUE(file.SetObjectPosition(1, *badDate));
    ASSERT_TRUE(file.SetObjectPosition(4, *badDate));
    auto badLatitude = MakeRecord(name, kDay0);
    // A latitude cannot exceed 90 degrees, so 95 fails the latitude check while the date stays
    // valid.
    static_cast<TClassObjectPositionMeasurement&>(*badLatitude).mData.mLat = 95;
    ASSERT_TRUE(file.SetObjectPosition(5, *badLatitude));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  for (int i : {6, 7, 8}) MakeUnreadable(name, i);
  TObjectTestSet set{};
  // Walks over pointers to members to switch off each listed test, so that the expected counts
  // rest on the date, the latitude and the unreadable records alone.
  for (bool TObjectTestSet::*m :
       {&TObjectTestSet::mWithEcJDConsistentError, &TObjectTestSet::mWithEcLongitudeError,
        &TObjectTestSet::mWithEcLongitudesInconsistentWarning, &TObjectTestSet::mWithEcLongitudesInconsistentError,
        &TObjectTestSet::mWithEcObjectNotVisible, &TObjectTestSet::mWithEcLongErrorError,
        &TObjectTestSet::mWithEcLatErrorError, &TObjectTestSet::mWithEcSystemError,
        &TObjectTestSet::mWithEcObjectCodeError, &TObjectTestSet::mWithEcRegionCodeError,
        &TObjectTestSet::mWithEcObjectRegionError, &TObjectTestSet::mWithEcRegionSystemError,
        &TObjectTestSet::mWithEcRegionLatitude, &TObjectTestSet::mWithEcFileError,
        &TObjectTestSet::mWithEcInstrumentError, &TObjectTestSet::mWithEcMagnificationError,
        &TObjectTestSet::mWithEcImageOrientationError, &TObjectTestSet::mWithEcPhaseError})
    set.*m = false;
  TClassObjectFileMEA file(kBody, name, true, false, false);
  int records = 100, errors = 10, warnings = 1;  // counters run on over many files
  EXPECT_TRUE(file.TestRecords(mProtocol, mConfig, records, errors, warnings, set, mProgress));
  // 100 from before plus all ten records: unreadable records count as tested too.
  EXPECT_EQ(records, 110);
  // Two dates, one latitude and three unreadable records are added to the earlier 10, which gives
  // 16.
  EXPECT_EQ(errors, 10 + 2 + 1 + 3);
  EXPECT_EQ(warnings, 1);
  for (const char* line :
       {"Record 2: error: _ObjectcodeError_JD", "Record 5: error: _ObjectcodeError_JD",
        "Record 6: error: _ObjectcodeError_Latitude", "Record 7: error: unreadable", "Record 9: error: unreadable"})
    EXPECT_TRUE(mProtocol.contains(QString::fromLatin1(line))) << line;
  // Six records are reported but only three empty lines are expected, which equals the number of
  // readable records with findings: 2, 5 and 6.
  EXPECT_EQ(mProtocol.count(QString()), 3) << "an empty line before each record with findings";
}

// The file is removed after the object has been constructed, so the failure arises when
// TestRecords opens it. It adds one error and no record, and the protocol has to name the file.
TEST_F(RecordFileMaintenance, AFileThatCannotBeOpenedIsAnErrorOfTheTest) {
  const QString name = Path("gone.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  TClassObjectFileMEA file(kBody, name, true, false, false);
  ASSERT_TRUE(QFile::remove(name));
  int records = 0, errors = 0, warnings = 0;
  EXPECT_FALSE(file.TestRecords(mProtocol, mConfig, records, errors, warnings, TObjectTestSet(), mProgress));
  EXPECT_EQ(records, 0);
  EXPECT_EQ(errors, 1);
  EXPECT_TRUE(mProtocol.join('\n').contains("gone.mea"));
}

// Repairing replaces the file under its own name, and the bytes from before must survive unchanged
// in the backup.
TEST_F(RecordFileMaintenance, RepairWritesTheRepairedRecordsAndKeepsTheOriginalAsBackup) {
  const QString name = Path("repair.mea");
  ASSERT_TRUE(WriteFixture(name, {kDay0 + 0.1234567, kDay0 + 1.7654321}));
  const QByteArray before = FileBytes(name);
  TClassObjectFileMEA file(kBody, name, false, false, false);
  TRecordRepairCounts counts;
  bool abortAll = false;
  EXPECT_TRUE(file.RepairAndSave(mProtocol, mConfig, counts, mProgress, abortAll));
  EXPECT_FALSE(abortAll);
  EXPECT_EQ(counts.numberOfRecords, 2);
  // The backup name replaces the first letter of the extension with a tilde: repair.mea becomes
  // repair.~EA.
  EXPECT_EQ(FileBytes(Path("repair.~EA")), before);
  const std::vector<double> dates = ReadDates(name);
  ASSERT_EQ(dates.size(), 2u);
  // A tenth of a minute is 1/14400 day, and 0.1234567 day is about 1777.78 of them. The tolerance
  // of one whole step accepts rounding in either direction, while the next check demands that the
  // date did change.
  EXPECT_NEAR(dates[0], kDay0 + 0.1234567, 1.0 / 14400);
  EXPECT_NE(dates[0], kDay0 + 0.1234567) << "dates are put on tenths of a minute";
}

TEST_F(RecordFileMaintenance, RepairRefusesAReadOnlyObjectAndAFailedWriteChangesNothing) {
  const QString name = Path("repair.mea");
  ASSERT_TRUE(WriteFixture(name, {kDay0 + 0.1234567}));
  const QByteArray before = FileBytes(name);
  TRecordRepairCounts counts;
  bool abortAll = false;
  // The third constructor argument makes the object read-only, which alone has to be enough for
  // the repair to be refused.
  TClassObjectFileMEA readOnly(kBody, name, true, false, false);
  EXPECT_FALSE(readOnly.RepairAndSave(mProtocol, mConfig, counts, mProgress, abortAll));
  TClassObjectFileMEA file(kBody, name, false, false, false);
  // Zero lets not even the first record write succeed. The setting is global rather than part of
  // the file object, so it must be put back to -1 or later writes would fail as well.
  SetRecordWriteFailureAfter(0);
  EXPECT_FALSE(file.RepairAndSave(mProtocol, mConfig, counts, mProgress, abortAll));
  SetRecordWriteFailureAfter(-1);
  EXPECT_EQ(FileBytes(name), before);
  // The full listing shows that neither a temporary file nor a backup is left behind by the failed
  // repair.
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"repair.mea"});
}

TEST_F(RecordFileMaintenance, AFileIsNeverWrittenOverItself) {
  const QString name = Path("self.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  const QByteArray before = FileBytes(name);
  // The folder must exist for "sub/../self.mea" to lead back to the source file.
  ASSERT_TRUE(QDir(mDir.path()).mkdir("sub"));
  TClassObjectFileMEA file(kBody, name, true, false, false);
  TWriteToFileOptions options;
  // Without the question, the refusal can only come from recognizing that source and target are
  // the same file.
  options.overwritePrompt = false;
  TWriteToFileCounts counts;
  bool overwriteAll = false, abortAll = false;
  // The second spelling differs as text but names the same file, so comparing the two strings
  // would not be enough.
  for (const QString& target : {name, Path("sub/../self.mea")})
    EXPECT_FALSE(file.WriteToFile(target, mConfig, options, mProtocol, counts, mProgress, overwriteAll, abortAll));
  EXPECT_EQ(FileBytes(name), before);
  // A backup here would mean that the source had already been moved aside before the refusal.
  EXPECT_FALSE(QFile::exists(Path("self.~EA")));
}

// Runs through the answers No, Cancel and Yes to all on one target, then writes a second target to
// see that the last answer still holds.
TEST_F(RecordFileMaintenance, TheOverwriteQuestionDecidesAndAReplacedTargetStaysAsBackup) {
  const QString source = Path("source.mea");
  ASSERT_TRUE(WriteFixture(source, Days({0, 1, 2})));
  TClassObjectFileMEA file(kBody, source, true, false, false);
  TWriteToFileOptions options;
  TOverwriteAnswer answer = TOverwriteAnswer::No;
  int asked = 0;
  // Captures answer and asked by reference, so changing answer between the calls changes what the
  // next question returns.
  options.askOverwrite = [&](const QString& question) {
    ++asked;
    EXPECT_TRUE(question.startsWith("_DlgMapComputation05"));
    return answer;
  };
  TWriteToFileCounts counts;
  // Both flags and the counts are shared by all calls below, as in a run over many files.
  bool overwriteAll = false, abortAll = false;
  const auto write = [&](const QString& target) {
    return file.WriteToFile(target, mConfig, options, mProtocol, counts, mProgress, overwriteAll, abortAll);
  };
  for (const char* t : {"t1.mea", "t2.mea"}) ASSERT_TRUE(WriteFixture(Path(t), Days({7})));
  const QByteArray oldTarget = FileBytes(Path("t1.mea"));
  // No skips just this target: the call returns false, but abortAll stays off so that a run could
  // go on with the next file.
  EXPECT_FALSE(write(Path("t1.mea")));
  EXPECT_FALSE(abortAll);
  answer = TOverwriteAnswer::Cancel;
  EXPECT_FALSE(write(Path("t1.mea")));
  EXPECT_TRUE(abortAll);
  EXPECT_EQ(FileBytes(Path("t1.mea")), oldTarget);
  answer = TOverwriteAnswer::YesToAll;
  // abortAll is still true from the Cancel when this call starts, and the write must succeed all
  // the same. Stopping a run after Cancel is therefore up to the caller.
  EXPECT_TRUE(write(Path("t1.mea")));
  EXPECT_TRUE(overwriteAll);
  EXPECT_EQ(FileBytes(Path("t1.~EA")), oldTarget);
  EXPECT_EQ(ReadDates(Path("t1.mea")), Days({0, 1, 2}));
  EXPECT_TRUE(write(Path("t2.mea")));
  EXPECT_EQ(asked, 3) << "after Yes to all no more questions";
  // Two completed writes of three records each; the two declined calls add nothing.
  EXPECT_EQ(counts.numberOfRecords, 6);
}

TEST_F(RecordFileMaintenance, ARewriteNamesAnUnreadableRecordAndCopiesTheRest) {
  const QString source = Path("source.mea");
  ASSERT_TRUE(WriteFixture(source, Days({0, 1, 2})));
  MakeUnreadable(source, 1);
  TClassObjectFileMEA file(kBody, source, true, false, false);
  TWriteToFileOptions options;
  TWriteToFileCounts counts;
  bool overwriteAll = false, abortAll = false;
  // False here does not mean that no file was written: the copy exists and holds every readable
  // record, and the result only tells that something was lost.
  EXPECT_FALSE(
      file.WriteToFile(Path("copy.mea"), mConfig, options, mProtocol, counts, mProgress, overwriteAll, abortAll));
  EXPECT_EQ(counts.numberOfRecords, 2);
  EXPECT_EQ(counts.numberOfErrorsWhileSaving, 1);
  EXPECT_TRUE(mProtocol.contains("Record 2: error: unreadable"));
  // The copy closes the gap, so the record for day 2 follows directly on the one for day 0.
  EXPECT_EQ(ReadDates(Path("copy.mea")), Days({0, 2}));
}

TEST_F(RecordFileMaintenance, ARewriteIntoTheOldFormatKeepsTheRecords) {
  const QString source = Path("source.mea");
  ASSERT_TRUE(WriteFixture(source, Days({0, 1, 2})));
  TClassObjectFileMEA file(kBody, source, true, false, false);
  TWriteToFileOptions options;
  TWriteToFileCounts counts;
  bool overwriteAll = false, abortAll = false;
  // The format follows from the target's extension; no option asks for the old one.
  EXPECT_TRUE(
      file.WriteToFile(Path("OBS2.mes"), mConfig, options, mProtocol, counts, mProgress, overwriteAll, abortAll));
  // The size is exactly three old records, so the old format has no header in front of them.
  EXPECT_EQ(FileBytes(Path("OBS2.mes")).size(), 3 * kOldMeasurementRecordSize);
  EXPECT_EQ(ReadDates(Path("OBS2.mes")), Days({0, 1, 2}));
}

// Lets the rewrite fail at a later write in each pass, until one pass gets through, so that every
// point of failure is covered without knowing how many writes there are.
TEST_F(RecordFileMaintenance, AFailedRewriteLeavesTheTargetAndNoTemporaryFile) {
  const QString source = Path("source.mea");
  ASSERT_TRUE(WriteFixture(source, Days({0, 1, 2})));
  ASSERT_TRUE(WriteFixture(Path("target.mea"), Days({7})));
  const QByteArray oldTarget = FileBytes(Path("target.mea"));
  TClassObjectFileMEA file(kBody, source, true, false, false);
  TWriteToFileOptions options;
  options.overwritePrompt = false;
  bool succeeded = false;
  for (int calls = 0; calls < 10 && !succeeded; ++calls) {
    TWriteToFileCounts counts;
    bool overwriteAll = false, abortAll = false;
    SetRecordWriteFailureAfter(calls);
    succeeded =
        file.WriteToFile(Path("target.mea"), mConfig, options, mProtocol, counts, mProgress, overwriteAll, abortAll);
    // Switched off before the checks and before the break, so that the failure setting never
    // outlasts its pass.
    SetRecordWriteFailureAfter(-1);
    if (succeeded) break;
    EXPECT_EQ(FileBytes(Path("target.mea")), oldTarget) << calls;
    // A backup of the target is allowed after a failure; any other additional entry would be a
    // leftover temporary file.
    for (const QString& entry : FolderEntries(mDir.path()))
      EXPECT_TRUE(entry == "source.mea" || entry == "target.mea" || entry == "target.~EA") << entry.toStdString();
  }
  // Guards against a loop that ended only because its ten passes were used up. If a rewrite comes
  // to need more writes than that, the limit has to grow.
  EXPECT_TRUE(succeeded);
}

namespace {
// A timing file with a log beside it ("<name>.log"), whose move can be made to fail.
class TLoggedFile : public TClassObjectFileCMT {
 public:
  TLoggedFile(const QString& name) : TClassObjectFileCMT(kBody, name, false, false, false) {}
  // The simulated failure returns before anything changes, so log and owner stay as they were. A
  // file without a log counts as success, because there is nothing to move.
  bool RenameLogFileTo(const QString& newFilePath) override {
    if (mFailLog) return false;
    QString from = GetLog(mLogOwner), to = GetLog(newFilePath);
    mLogOwner = newFilePath;
    return !QFile::exists(from) || QFile::rename(from, to);
  }
  // Takes the name by value because SetFileExt changes its argument in place.
  static QString GetLog(QString name) {
    SetFileExt(name, "log");
    return name;
  }
  bool mFailLog = false;
  // Path of the file the log currently belongs to. The initializer may call GetFileName because
  // the base class is already constructed by then.
  QString mLogOwner = GetFileName();
};
}  // namespace

TEST_F(RecordFileMaintenance, RenameCarriesTheImageReferencesAlong) {
  const QString name = Path("obs.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  ASSERT_TRUE(WriteFixture(Path("taken.mea"), Days({5})));
  PutBytes(Path("obs.imr"), "IMRI\x01");
  TClassObjectFileMEA file(kBody, name, false, false, false);
  // The new name comes without an extension and gets that of the file, so "taken" collides with
  // taken.mea.
  EXPECT_FALSE(file.RenameFileTo("taken")) << "never over another file";
  EXPECT_TRUE(QFile::exists(name));
  // Only the last part of the given path counts: the file stays in its folder and keeps its
  // extension.
  EXPECT_TRUE(file.RenameFileTo("/elsewhere/renamed"));
  EXPECT_EQ(file.GetFileName(), Path("renamed.mea"));
  EXPECT_EQ(FolderEntries(mDir.path()), (QStringList{"renamed.imr", "renamed.mea", "taken.mea"}));
  EXPECT_EQ(ReadDates(Path("renamed.mea")), Days({0, 1}));
}

// File and log must move together. When the log cannot follow, both the folder and the name held
// by the object have to be as before.
TEST_F(RecordFileMaintenance, RenameCarriesTheLogAlongOrUndoesEverything) {
  const QString name = Path("obs.cmt");
  ASSERT_TRUE(WriteFixture(name, Days({0})));
  PutBytes(Path("obs.log"), "log");
  TLoggedFile file(name);
  file.mFailLog = true;
  EXPECT_FALSE(file.RenameFileTo("new"));
  EXPECT_EQ(file.GetFileName(), name);
  EXPECT_EQ(FolderEntries(mDir.path()), (QStringList{"obs.cmt", "obs.log"}));
  file.mFailLog = false;
  // Uses the same object again, which shows that the undone attempt left it in a usable state.
  EXPECT_TRUE(file.RenameFileTo("new"));
  EXPECT_EQ(FolderEntries(mDir.path()), (QStringList{"new.cmt", "new.log"}));
}

TEST_F(RecordFileMaintenance, RenamingAnOldFileMovesItsObserverListEntry) {
  const QString name = Path("OBS1.mes");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  const QString list = Path("LIST_MES.BEO");
  // Makes sure the entry exists beforehand; otherwise the final check that OBS1 is gone would
  // prove nothing.
  ASSERT_TRUE(FileBytes(list).contains("OBS1"));
  auto file = CreateObjectFileForName(kBody, name, false, false, false);
  EXPECT_TRUE(file->RenameFileTo("OBS2"));
  EXPECT_TRUE(QFile::exists(Path("OBS2.mes")));
  EXPECT_FALSE(QFile::exists(name));
  EXPECT_TRUE(FileBytes(list).contains("OBS2"));
  EXPECT_FALSE(FileBytes(list).contains("OBS1"));
}

TEST_F(RecordFileMaintenance, FileTimeIsTheLocalLastWriteTimeAsJulianDate) {
  // Kept to restore the zone at the end, since the environment is shared by all tests of the
  // process.
  const QByteArray oldTz = qgetenv("TZ");
  // With UTC as the local zone, noon on 1 January 2000 is Julian date 2451545.0 on every machine.
  // The tzset call makes the C library take over the changed variable.
  qputenv("TZ", "UTC");
  tzset();
  const QString name = Path("time.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0})));
  {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // Set after the fixture is written, because writing would replace the time with the current
    // one.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2000, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime));
  }
  TClassObjectFileMEA file(kBody, name, true, false, false);
  EXPECT_DOUBLE_EQ(file.GetFileTimeJD(), 2451545.0);
  // Three seconds past noon are cut down to two, so the expected fraction is 2/86400 day rather
  // than 3/86400.
  EXPECT_DOUBLE_EQ(LocalFileTimeToJulianDate(QDateTime(QDate(2000, 1, 1), QTime(12, 0, 3))), 2451545.0 + 2.0 / 86400)
      << "two-second steps";
  ASSERT_TRUE(QFile::remove(name));
  // A file that no longer exists gives 0.0 as its time.
  EXPECT_EQ(file.GetFileTimeJD(), 0.0);
  // A null value means the variable was not set at all, which differs from an empty one, so it is
  // removed instead of being set to an empty string.
  if (oldTz.isNull())
    qunsetenv("TZ");
  else
    qputenv("TZ", oldTz);
  tzset();
}
