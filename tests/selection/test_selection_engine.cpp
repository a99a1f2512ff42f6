/*
 * Runs the selection engine over small input files in a temporary folder and checks what it leaves
 * on disk. The fixture writes a measurement file and a timing file and builds a configuration that
 * names both; a test changes that configuration through Settings() and calls Run(), which builds a
 * fresh engine on it. Results are judged by the returned status and by reading the output files
 * back. The later tests provoke stops, write failures, damaged input and refused replacements, and
 * compare the output folder before and after. The data path provider and the write failure counter
 * live outside the fixture, so they must be reset after use.
 */
#include "selection/selection_engine.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "records/measurement_files.h"
#include "records/record_file.h"
#include "records/record_file_handle.h"
#include "settings/config.h"
#include "settings/config_selection.h"
#include "test_util.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A Julian date ending in .5 falls on midnight, so whole-number offsets from it step by whole days
// and the date order of the test records can be read off the source.
constexpr double kJD = 2459000.5;

// Builds one measurement that differs from its siblings only in what the tests vary. The longitude
// is set alike in all three systems, so a result does not depend on which system the selection
// looks at. An image reference of 0 is the default; only the record that belongs to the stored
// image passes another id.
TClassObjectPositionMeasurement Measurement(const char* code, double jd, double longitude, uint32_t imageRefId = 0) {
  TClassObjectPositionMeasurement m(_Jupiter, _PlanetEarth);
  m.mData.mObjectCode.SetText(QString::fromLatin1(code));
  m.mData.mRegionCode.SetText(QStringLiteral("S3"));
  m.mData.mLat = -20.0f;
  m.mData.mErrLat = 0.2f;
  m.mData.mImageRefID = imageRefId;
  m.SetJulianDate(jd);
  for (int s = 1; s <= 3; ++s) m.SetLongitudeInSystem(s, longitude, true);
  return m;
}

// The error of 0.7 is a marker: it differs from the zero error 0.5 of the configuration, so the
// output shows whether the timing kept its own value. The orientation decides which shift of the
// file entry applies; with _SR it is mOfsSR_Deg.
TClassObjectPositionCentralMeridianTiming Timing(double jd, double longitude, TBildOrientierung orientation) {
  TClassObjectPositionCentralMeridianTiming t(_Jupiter);
  t.mData.mObjectCode.SetText(QStringLiteral("RC OVAL"));
  t.mData.mRegionCode.SetText(QStringLiteral("S3"));
  t.mData.mErrLong = 0.7f;
  t.mData.mOrientation = orientation;
  t.SetJulianDate(jd);
  for (int s = 1; s <= 3; ++s) t.SetLongitudeInSystem(s, longitude, true);
  return t;
}

// A data folder with one measurement file (with an image reference) and one
// timing file, and a configuration whose Jupiter selection uses both.
class SelectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path of the temporary folder ends in a slash, which is why names are appended to it
    // directly here and in the helpers below.
    const QString p = mDir.path();
    // The provider ignores its argument and gives the same folder for each body. It holds a copy
    // of the path, because it is called long after this function has returned.
    SetDataPathProvider([p](int) { return p; });
    QDir().mkpath(p + QStringLiteral("mea"));
    QDir().mkpath(p + QStringLiteral("cmt"));
    QDir().mkpath(p + QStringLiteral("out"));
    WriteInputs();
    mConfig = std::make_unique<TClassConfig>(false, false);
    mConfig->mGlobalData.mApplicationPlanet = _Jupiter;
    TClassConfigSelection& s = Settings();
    s.mMeasurementsFilesDirRelativ_WIDE = ToStoredPath(p + QStringLiteral("mea"));
    s.mCentralMeridianTimingsFilesDirRelativ_WIDE = ToStoredPath(p + QStringLiteral("cmt"));
    s.mSelectionsFileRelativ_WIDE = ToStoredPath(Output());
    s.mComment_WIDE = QStringLiteral("Test run");
    TObjectPositionModificationData& m = s.mModData.mData;
    // From is greater than to, so the range runs across 0: 350 to 360 and on to 10. A longitude of
    // 356 or 7 lies inside, 10.5 or 181 outside.
    m.mSelLongFrom = 350.0;
    m.mSelLongTo = 10.0;
    s.mData.mWithZeroErrorCorrection = true;
    s.mData.mZeroErrorValue = 0.5;
    // The list order matters: without sorting the output follows it, measurements first and the
    // timing second. The IR shift of 1.0 is meant for the measurement file; the timing file gets
    // 0.0 there and takes its SR shift instead.
    AddFile(_ftTaliskorMea, QStringLiteral("obs1.mea"), 1.0);
    AddFile(_ftTaliskorCmt, QStringLiteral("obs2.cmt"), 0.0);
  }
  // The provider outlives the fixture object, while its folder goes with the fixture, so it is
  // taken away before the next test starts.
  void TearDown() override { SetDataPathProvider(nullptr); }

  void WriteInputs() {
    const QString mea = mDir.path() + QStringLiteral("mea/obs1.mea");
    TClassConfigImageMeasurement image(_Jupiter);
    image.mData.mJD = kJD;
    image.mImageFileNameRelative_WIDE = QStringLiteral("img\\jupiter.png");
    uint32_t id = 0;
    // The flags false, true, false are used wherever these tests write a record file; those that
    // read one back pass true, false, false.
    TClassObjectFileMEA file(_Jupiter, mea, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    // The image reference goes in before the records, because the first record must carry the id
    // that this call hands back.
    ASSERT_TRUE(file.GetImageReferences()->AppendReferenceInfo(image, &id));
    mImageId = id;
    // 355 + 1 passes 350..10; 9.5 + 1 does not; a moon never; 180 is outside.
    for (const auto& m : {Measurement("RP SPOT", kJD, 355.0, id), Measurement("RP SPOT", kJD + 1, 9.5),
                          Measurement("RP MOON", kJD + 2, 0.0), Measurement("RP SPOT", kJD + 3, 180.0)})
      ASSERT_TRUE(file.AppendObject(m));
    file.CloseObjectFile();
    TClassObjectFileCMT cmt(_Jupiter, mDir.path() + QStringLiteral("cmt/obs2.cmt"), false, true, false);
    ASSERT_TRUE(cmt.OpenObjectFile());
    // This timing is a day older than the oldest measurement but its file stands second in the
    // list. Date order and list order therefore give different results, which the sorting test
    // relies on. Its longitude becomes 5 + 2 = 7 by the SR shift and passes.
    ASSERT_TRUE(cmt.AppendObject(Timing(kJD - 1, 5.0, _SR)));
    cmt.CloseObjectFile();
  }

  // Adds a used entry at the end of the list. The name carries no folder: the folder comes from
  // the settings, by file type. The SR shift is 2.0 for each entry, so a measurement that wrongly
  // took it would end at 357 and not at 356.
  void AddFile(TTaliskorFileType type, const QString& name, double irShift) {
    auto e = std::make_unique<TClassSelFilesListElement>();
    e->mFileType = type;
    e->mFileName_WIDE = name;
    e->mData.mUse = true;
    e->mData.mOfsIR_Deg = irShift;
    e->mData.mOfsSR_Deg = 2.0;
    Settings().mDataFilesList.push_back(std::move(e));
  }

  TClassConfigSelection& Settings() { return *mConfig->Data(_Jupiter).mSelectionConfig; }
  QString Output() const { return mDir.path() + QStringLiteral("out/sel.wse"); }
  // The files of one selection share folder and base name and differ in the extension alone, so
  // out/sel.wse with "wsd" gives out/sel.wsd.
  QString Side(const char* ext) const {
    QString name = Output();
    SetFileExt(name, QString::fromLatin1(ext));
    return name;
  }
  // A file that cannot be opened reads as empty, just like an empty one. Tests that must tell the
  // two apart also compare the folder listing.
  QByteArray Read(const QString& name) const {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList OutputFolder() const { return QDir(mDir.path() + QStringLiteral("out")).entryList(QDir::Files); }

  // Each call gets its own engine and progress, so no stop request or hook is carried from one run
  // to the next. Changes made through Settings() take effect at the next call, since the engine is
  // built on the fixture's configuration.
  TSelectionResult Run(bool overwrite = true) {
    TClassSelection engine(*mConfig);
    TProgress progress;
    return engine.doIt(overwrite, progress);
  }

  testutil::TempFolder mDir;
  std::unique_ptr<TClassConfig> mConfig;
  uint32_t mImageId = 0;
};

}  // namespace

// Of four measurements and one timing two records pass: 355 + 1 = 356 and 5 + 2 = 7. The run is
// started without permission to overwrite, which must not matter while no earlier output exists.
TEST_F(SelectionFixture, SelectsCorrectsAndWritesTheTrio) {
  const TSelectionResult r = Run(false);
  ASSERT_EQ(r.mStatus, TSelectionResult::kDone) << r.mText;
  EXPECT_EQ(r.mNumberOfRecords, 2);
  EXPECT_TRUE(r.mSkippedFiles.isEmpty());
  EXPECT_EQ(OutputFolder(), QStringList({"sel.imr", "sel.wsd", "sel.wse"}));

  TClassObjectFileWSE wse(_Jupiter, Output(), true, false, false);
  ASSERT_TRUE(wse.OpenObjectFile());
  ASSERT_EQ(wse.GetLength(), 2);
  EXPECT_EQ(wse.GetHeaderAddress(), QStringLiteral("Test run"));
  EXPECT_FALSE(wse.IsSorted());  // no sorting asked: list order, file order
  // The returned holder is kept in a variable because m points into it; the same goes for the
  // second record below.
  auto first = wse.GetObjectPosition(0);
  auto* m = dynamic_cast<TClassObjectPositionSelection*>(first.get());
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->IsFromMeasurement());
  EXPECT_NEAR(m->GetLongitudeInSystem(1, true), 356.0, 1e-3);  // the IR shift
  EXPECT_EQ(m->mData.mErrLong, 0.5f);                          // the zero error replaced
  EXPECT_EQ(m->Selection().mObserverCode_WIDE.Text(), QStringLiteral("obs1"));
  // The id is read from the output record and looked up in the output's own references, not
  // compared with mImageId. What counts is that the selection file can resolve its id by itself to
  // the right image.
  const uint32_t id = m->MeasurementSource().mImageRefID;
  TClassConfigImageMeasurement image(_Jupiter);
  EXPECT_TRUE(wse.GetImageReferences()->GetReferenceInfo(id, image));
  EXPECT_EQ(image.mData.mJD, kJD);
  auto second = wse.GetObjectPosition(1);
  auto* t = dynamic_cast<TClassObjectPositionSelection*>(second.get());
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->IsFromTiming());
  EXPECT_NEAR(t->GetLongitudeInSystem(1, true), 7.0, 1e-3);  // the SR shift
  // The zero error of 0.5 replaced the error of the measurement only; the timing still has the 0.7
  // it was written with.
  EXPECT_EQ(t->mData.mErrLong, 0.7f);
  wse.CloseObjectFile();

  // Line ends are brought to a plain newline first. Only then does the search for a line holding
  // nothing but the number 2 work.
  const QString log = QString::fromUtf8(Read(Side("wsd"))).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_TRUE(log.contains(Output()));
  EXPECT_TRUE(log.contains(QStringLiteral("Test run")));
  EXPECT_TRUE(log.contains(QStringLiteral("\n2\n")));  // the number of records
  EXPECT_TRUE(log.contains(QStringLiteral("obs1.mea")));
}

// With sorting the timing of kJD - 1 moves ahead of the measurement of kJD, although its file is
// second in the list. The second part runs again without permission to overwrite: the answer is a
// question to the caller, and the file on disk must not have been touched.
TEST_F(SelectionFixture, SortingAndTheOverwriteQuestion) {
  Settings().mData.mSortingType = _TaliskorSorting;
  ASSERT_EQ(Run().mStatus, TSelectionResult::kDone);
  TClassObjectFileWSE wse(_Jupiter, Output(), true, false, false);
  ASSERT_TRUE(wse.OpenObjectFile());
  EXPECT_TRUE(wse.IsSorted());
  EXPECT_LT(wse.GetObjectPosition(0)->GetJulianDate(), wse.GetObjectPosition(1)->GetJulianDate());
  wse.CloseObjectFile();
  const QByteArray before = Read(Output());
  EXPECT_EQ(Run(false).mStatus, TSelectionResult::kOverwriteQuestion);
  EXPECT_EQ(Read(Output()), before);
}

TEST_F(SelectionFixture, StopOrFailureLeavesTheEarlierTrio) {
  ASSERT_EQ(Run().mStatus, TSelectionResult::kDone);
  const QByteArray wse = Read(Output()), imr = Read(Side("imr")), wsd = Read(Side("wsd"));
  // With 0 to 360 the measurement at 180 would pass as well, so a run that wrongly replaced the
  // output would show in the bytes.
  Settings().mModData.mData.mSelLongTo = 360.0;  // a run that would select more
  Settings().mModData.mData.mSelLongFrom = 0.0;
  // One way to interrupt a run: a stop before it begins, a hook that returns false and so acts as
  // a failure, or a stop requested from inside the hook, when the new files are ready but not yet
  // in place.
  struct Case {
    const char* what;
    bool stopAtStart;
    bool failBeforeReplace;
    bool stopBeforeReplace;
    TSelectionResult::TStatus status;
  };
  const Case cases[] = {{"stop at start", true, false, false, TSelectionResult::kStopped},
                        {"write failure", false, true, false, TSelectionResult::kFailed},
                        {"late stop", false, false, true, TSelectionResult::kStopped}};
  for (const Case& c : cases) {
    TClassSelection engine(*mConfig);
    TProgress progress;
    if (c.stopAtStart) progress.RequestStop();
    // The hook is the last point before the new files take their names. It captures the case and
    // the progress by reference, which is sound here as the engine lives no longer than the loop
    // pass.
    engine.SetBeforeReplaceHook([&] {
      if (c.stopBeforeReplace) progress.RequestStop();
      return !c.failBeforeReplace;
    });
    EXPECT_EQ(engine.doIt(true, progress).mStatus, c.status) << c.what;
    EXPECT_EQ(Read(Output()), wse) << c.what;
    EXPECT_EQ(Read(Side("imr")), imr) << c.what;
    EXPECT_EQ(Read(Side("wsd")), wsd) << c.what;
    EXPECT_EQ(OutputFolder(), QStringList({"sel.imr", "sel.wsd", "sel.wse"})) << c.what;  // no temporary left
  }
}

// A missing file is skipped and named while the other files are still used; the remaining cases
// refuse the whole run. The settings are spoiled one on top of the other: the infinite limit is
// still there when no file is checked, so the test also fixes that the file list is judged before
// the limits.
TEST_F(SelectionFixture, BadInputIsNamedOrRefused) {
  AddFile(_ftTaliskorMea, QStringLiteral("missing.mea"), 0.0);
  TSelectionResult r = Run();
  EXPECT_EQ(r.mStatus, TSelectionResult::kDone);
  ASSERT_EQ(r.mSkippedFiles.size(), 1);
  EXPECT_TRUE(r.mSkippedFiles[0].endsWith(QStringLiteral("missing.mea")));

  Settings().mModData.mData.mSelLongFrom = std::numeric_limits<double>::infinity();
  r = Run();
  EXPECT_EQ(r.mStatus, TSelectionResult::kFailed);
  EXPECT_EQ(r.mText, _DlgSelectionBadLimits);

  for (auto& e : Settings().mDataFilesList) e->mData.mUse = false;
  r = Run();
  EXPECT_EQ(r.mStatus, TSelectionResult::kFailed);
  EXPECT_EQ(r.mText, _DlgSelectionNoFileChecked);

  Settings().mDataFilesList.clear();
  r = Run();
  EXPECT_EQ(r.mStatus, TSelectionResult::kFailed);
  EXPECT_EQ(r.mText, _DlgSelectionNoDataFiles);
}

// More records than one written block: the run that streams them (no sorting)
// writes the very record bytes of the run that gathers them first (sorting by
// date, already in date order); a write failure anywhere in the stream leaves
// the earlier trio and no temporary.
TEST_F(SelectionFixture, LongSelectionsStreamTheSameBytes) {
  // 9000 records fill more than two blocks of 4096 (8192), so the streaming run has to write at
  // least three times.
  constexpr int kRecords = 9000;
  {
    TClassObjectFileMEA file(_Jupiter, mDir.path() + QStringLiteral("mea/many.mea"), false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    std::vector<TClassObjectPositionMeasurement> records;
    for (int i = 0; i < kRecords; ++i) {
      // Each record is meant to pass: longitudes run from 350.5 to 368.5, and with the shift of 1
      // the last is 369.5, that is 9.5. The dates rise by a hundredth of a day, so sorting by date
      // changes nothing. Codes with blanks at the ends and a letter beyond ASCII would show any
      // difference in how the two ways fill the fixed-width fields.
      records.push_back(Measurement(i % 3 ? "RP SPOT" : "  DS  ", kJD + i * 1e-2, 350.5 + (i % 19)));
      records.back().mData.mMeasurerCode_ANSI.SetText(i % 2 ? QStringLiteral(" AB") : QStringLiteral("\xe9X "));
      records.back().mData.mChannel_ANSI.SetText(QStringLiteral(" R "));
    }
    // The pointers are collected after the vector is complete, because a growing vector moves its
    // elements and would leave earlier pointers dangling.
    std::vector<const TClassObjectPositionAbstract*> block;
    for (const auto& r : records) block.push_back(&r);
    ASSERT_TRUE(file.AppendObjects(block));
    file.CloseObjectFile();
  }
  Settings().mDataFilesList.clear();
  AddFile(_ftTaliskorMea, QStringLiteral("many.mea"), 1.0);
  // The current kind (header, 218-byte records) and the old one (81-byte
  // records, no header; a sorted one ends in a trailer).
  struct Kind {
    const char* name;
    qsizetype head, record;
  };
  for (const Kind& k : {Kind{"out/sel.wse", 812, 218}, Kind{"out/old.sel", 0, 81}}) {
    const QString output = mDir.path() + QString::fromLatin1(k.name);
    Settings().mSelectionsFileRelativ_WIDE = ToStoredPath(output);
    Settings().mData.mSortingType = _NoSorting;
    TSelectionResult r = Run();
    ASSERT_EQ(r.mStatus, TSelectionResult::kDone) << k.name;
    EXPECT_GT(r.mNumberOfRecords, 4096 * 2) << k.name;
    const QByteArray streamed = Read(output);
    // The same output name is written again, now with sorting, which makes the engine gather the
    // records first. The streamed bytes were read into memory before this run replaces them.
    Settings().mData.mSortingType = _PCKIRVASorting;
    ASSERT_EQ(Run().mStatus, TSelectionResult::kDone) << k.name;
    const QByteArray gathered = Read(output);
    const qsizetype records = qsizetype(r.mNumberOfRecords) * k.record;
    // For the current kind this is 812 + 9000 * 218 = 1962812 bytes, for the old one 9000 * 81 =
    // 729000. The sorted file is only checked for at least that size, as the old kind adds its
    // trailer.
    ASSERT_EQ(streamed.size(), k.head + records) << k.name;
    ASSERT_GE(gathered.size(), k.head + records) << k.name;
    // Only the record area is compared. The plain comparison inside EXPECT_TRUE keeps a failure
    // from printing some two million bytes.
    EXPECT_TRUE(streamed.mid(k.head, records) == gathered.mid(k.head, records)) << k.name;
  }

  Settings().mSelectionsFileRelativ_WIDE = ToStoredPath(Output());
  Settings().mData.mSortingType = _NoSorting;
  ASSERT_EQ(Run().mStatus, TSelectionResult::kDone);
  const QByteArray wse = Read(Output()), wsd = Read(Side("wsd"));
  const QStringList folder = OutputFolder();
  // The limit is set so high that no write fails; this run only counts the write calls of a
  // complete selection.
  SetRecordWriteFailureAfter(1 << 20);
  ASSERT_EQ(Run().mStatus, TSelectionResult::kDone);
  const int calls = RecordWriteCallsSinceReset();
  // Fails the first, second and third write, one in the middle and the very last. With 40 calls
  // that would be after 0, 1, 2, 20 and 39 good writes.
  for (int after : {0, 1, 2, calls / 2, calls - 1}) {
    SetRecordWriteFailureAfter(after);
    EXPECT_EQ(Run().mStatus, TSelectionResult::kFailed) << after;
    // Switched off at once, so that the setting reaches neither the next pass nor a later test.
    SetRecordWriteFailureAfter(-1);
    EXPECT_EQ(Read(Output()), wse) << after;
    EXPECT_EQ(Read(Side("wsd")), wsd) << after;
    // The listing is compared with one taken before, not with fixed names, because the old-format
    // output of the loop above lies in the same folder.
    EXPECT_EQ(OutputFolder(), folder) << after;
  }
}

// A measurement file cut in the middle of a record and one with a record
// whose date is no number: both are read, named in the result and in the log,
// and their sound records are selected.
TEST_F(SelectionFixture, DamagedInputIsNamedAndItsSoundRecordsUsed) {
  const QString cut = mDir.path() + QStringLiteral("mea/cut.mea");
  const QString undated = mDir.path() + QStringLiteral("mea/undated.mea");
  // Taken from the open file, so that the cut below falls in the middle of a record whatever the
  // record size is.
  int recordSize = 0;
  {
    TClassObjectFileMEA file(_Jupiter, cut, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    for (int i = 0; i < 10; ++i) ASSERT_TRUE(file.AppendObject(Measurement("RP SPOT", kJD + i, 355.0)));
    recordSize = file.GetRecordSize();
    file.CloseObjectFile();
    TClassObjectFileMEA other(_Jupiter, undated, false, true, false);
    ASSERT_TRUE(other.OpenObjectFile());
    for (double jd : {kJD, std::numeric_limits<double>::quiet_NaN(), kJD + 2})
      ASSERT_TRUE(other.AppendObject(Measurement("RP SPOT", jd, 355.0)));
    other.CloseObjectFile();
  }
  // The header still counts ten records; five and a half are left.
  ASSERT_TRUE(QFile::resize(cut, kObjectFileHeaderSize + 5 * recordSize + recordSize / 2));
  Settings().mDataFilesList.clear();
  AddFile(_ftTaliskorMea, QStringLiteral("cut.mea"), 1.0);
  AddFile(_ftTaliskorMea, QStringLiteral("undated.mea"), 1.0);

  const TSelectionResult r = Run();
  ASSERT_EQ(r.mStatus, TSelectionResult::kDone);
  // Five whole records of the cut file and the two dated ones of the other. Both files count as
  // used, so neither may appear among the skipped ones.
  EXPECT_EQ(r.mNumberOfRecords, 5 + 2);
  EXPECT_TRUE(r.mSkippedFiles.isEmpty());
  const auto text = [this](TStringID id) { return mConfig->GetIDString(id); };
  // One entry for each damaged file, in list order. The cut file has two findings, the count in
  // the header against the records found and the bytes left over, joined by a newline into a
  // single entry.
  const QStringList expected = {
      FormatText(text(_RecordFileCountMismatch), {cut, QStringLiteral("10"), QStringLiteral("5")}) + QLatin1Char('\n') +
          FormatText(text(_RecordFilePartialRecord), {cut, QString::number(recordSize / 2)}),
      FormatText(text(_RecordFileUndatedRecords), {undated, QStringLiteral("1")})};
  EXPECT_EQ(r.mDamagedFiles, expected);
  EXPECT_EQ(InputFilesReport(r, text), expected);
  // The first expected entry holds a plain newline, so the log is brought to plain newlines before
  // it is searched.
  const QString log = QString::fromUtf8(Read(Side("wsd"))).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  for (const QString& message : expected) EXPECT_TRUE(log.contains(message)) << message.toStdString();
}

// A file marked as sorted by date, with a record whose date is no number
// among the records within the date limits, wherever it lies: every sound
// record within the limits is selected and the file is named.
TEST_F(SelectionFixture, ASortedFileWithAnUndatedRecordGivesEveryRecordWithinTheLimits) {
  // NaN gives false in each ordering comparison, so a search for the date limits that relies on
  // the sorted order can be led astray by it. The test therefore puts one such record at each
  // place where it could matter.
  const QString sorted = mDir.path() + QStringLiteral("mea/sorted.mea");
  TObjectPositionModificationData& m = Settings().mModData.mData;
  // With these two flags on, the dates below would not count as limits.
  m.mSelJDFromMin = m.mSelJDToMax = false;
  m.mSelJDFrom = kJD;
  m.mSelJDTo = kJD + 6;
  // Two before the limits, six within them, two after.
  const std::vector<double> dates = {kJD - 3.75, kJD - 1.75, kJD + 0.25, kJD + 1.25, kJD + 2.25,
                                     kJD + 3.25, kJD + 4.25, kJD + 5.25, kJD + 8.25, kJD + 9.25};
  const auto text = [this](TStringID id) { return mConfig->GetIDString(id); };
  // Index 2 lies just before the first date within the limits and index 8 just after the sixth, so
  // the loop tries seven places: both edges and each gap between.
  for (size_t at = 2; at <= 8; ++at) {
    SCOPED_TRACE(at);
    std::vector<double> withUndated = dates;
    withUndated.insert(withUndated.begin() + std::ptrdiff_t(at), std::numeric_limits<double>::quiet_NaN());
    // The records are appended, so the file of the previous pass has to go first. On the first
    // pass there is nothing to remove, and the result is not looked at.
    QFile::remove(sorted);
    {
      TClassObjectFileMEA file(_Jupiter, sorted, false, true, false);
      ASSERT_TRUE(file.OpenObjectFile());
      for (double jd : withUndated) ASSERT_TRUE(file.AppendObject(Measurement("RP SPOT", jd, 355.0)));
      // The file is marked as sorted by hand after the appends. The changed flag goes with it so
      // that closing stores the mark; the block below reads the file again to prove it, since over
      // an unmarked file the test would show nothing.
      file.SetSorted(true);
      file.SetChangedFlag(true);
      ASSERT_TRUE(file.CloseObjectFile());
    }
    {
      TClassObjectFileMEA check(_Jupiter, sorted, true, false, false);
      ASSERT_TRUE(check.IsValid());
      ASSERT_TRUE(check.IsSorted());
    }
    Settings().mDataFilesList.clear();
    AddFile(_ftTaliskorMea, QStringLiteral("sorted.mea"), 1.0);
    const TSelectionResult r = Run();
    ASSERT_EQ(r.mStatus, TSelectionResult::kDone);
    // The dates from kJD + 0.25 to kJD + 5.25, wherever the undated record stands.
    EXPECT_EQ(r.mNumberOfRecords, 6);
    EXPECT_EQ(r.mDamagedFiles, QStringList{FormatText(text(_RecordFileUndatedRecords), {sorted, QStringLiteral("1")})});
  }
}

// A replacement that fails part way, in the main file's own rename or in a
// side file's after the image references have already moved: the earlier
// selection keeps its own image references and log (bytes compared), a folder
// in the way keeps its place and content, and no new file is left beside them.
TEST_F(SelectionFixture, AFailedReplacementKeepsTheEarlierFilesTogether) {
  const QDir out(mDir.path() + QStringLiteral("out"));
  // The two steps of a case run at different times: prepare changes the folder between the runs,
  // and its result is what must survive; spoil runs inside the hook, when the new files are
  // written but not yet renamed.
  struct Case {
    const char* what;
    std::function<void()> prepare;  // after the earlier run
    std::function<void()> spoil;    // just before the replacement
  };
  const Case cases[] = {
      {"the new selection file vanishes", [] {},
       [&] {
         // The new selection waits in the output folder under a name starting with ~sel. Without
         // it the final rename has nothing to move and must fail.
         for (const QString& f : out.entryList({QStringLiteral("~sel*.wse")}, QDir::Files))
           QFile::remove(out.filePath(f));
       }},
      {"a folder at the log's name",
       [&] {
         // Earlier references of bytes no new run writes, so a swap shows.
         ASSERT_TRUE(mDir.write(QStringLiteral("out/sel.imr"), "earlier references"));
         // The log is replaced by a folder of the same name holding a file, so the new log cannot
         // be renamed into place.
         ASSERT_TRUE(QFile::remove(Side("wsd")));
         ASSERT_TRUE(mDir.write(QStringLiteral("out/sel.wsd/notes.txt"), "the user's"));
       },
       [] {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(QDir(out).removeRecursively() && QDir().mkpath(out.path()));
    Settings().mModData.mData.mSelLongFrom = 100.0;  // only the timing: no image reference
    // Between 100 and 200 lies the measurement at 180, or 181 with its shift; it carries no image
    // reference. The later range of 350 to 10 brings in the one that does, so the two runs differ
    // in their references.
    Settings().mModData.mData.mSelLongTo = 200.0;
    ASSERT_EQ(Run().mStatus, TSelectionResult::kDone);
    c.prepare();
    // Folders and hidden files are listed too, so a temporary file left under any name shows up.
    const QStringList folder = out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    std::vector<QByteArray> before;
    // A folder reads as empty here and compares equal to itself. What lies inside it is checked
    // separately after the loop.
    for (const QString& f : folder) before.push_back(Read(out.filePath(f)));
    Settings().mModData.mData.mSelLongFrom = 350.0;  // now with the measurement and its reference
    Settings().mModData.mData.mSelLongTo = 10.0;
    TClassSelection engine(*mConfig);
    TProgress progress;
    // The hook returns true, so the run goes on and the failure comes from the replacement itself.
    engine.SetBeforeReplaceHook([&] {
      c.spoil();
      return true;
    });
    EXPECT_EQ(engine.doIt(true, progress).mStatus, TSelectionResult::kFailed);
    EXPECT_EQ(out.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), folder);
    for (size_t k = 0; k < before.size(); ++k)
      EXPECT_EQ(Read(out.filePath(folder[int(k)])), before[k]) << folder[int(k)].toStdString();
  }
  // This can stand after the loop only because the folder case is the last one: each pass begins
  // by emptying the output folder.
  EXPECT_EQ(Read(Side("wsd") + QStringLiteral("/notes.txt")), QByteArray("the user's"));
}
