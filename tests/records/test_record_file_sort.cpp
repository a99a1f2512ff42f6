// Sorting record files: order by up to three criteria, stability, the same
// multiset of records, the backup, the sorted flag, and a file that survives
// failures, stops and a kill in the middle.

#include "record_file_fixtures.h"

#include "base/progress.h"
#include "records/record_file_handle.h"
#include "records/record_file_sort.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <thread>

using namespace recordfiles;

namespace {
constexpr int kLargeCount = 100000;

// Few distinct dates, latitudes and object codes, so that every criterion
// leaves many ties; the note carries the record's original position.
std::unique_ptr<TClassObjectPositionMeasurement> TaggedRecord(int i) {
  auto r = std::make_unique<TClassObjectPositionMeasurement>(kBody, _PlanetEarth);
  // There are 50 dates, a quarter of a day apart: record 1 gets 7919 % 50 = 19 and so kDay0 +
  // 4.75.
  r->SetJulianDate(kDay0 + (int64_t(i) * 7919 % 50) * 0.25);
  // The product needs 64 bits, as record 99999 gives about 1.05e10. The result is a whole latitude
  // from -5 to 5. Dates repeat every 50 records, latitudes every 11 and codes every 3, so a full
  // key comes back every 1650 records, about 60 times in a large file.
  r->mData.mLat = float((int64_t(i) * 104729 % 11) - 5);
  r->mData.mObjectCode.SetBytes(i % 3 == 0 ? "WSZ 12345" : i % 3 == 1 ? "NEB 00001" : "GRS 00000");
  r->mData.mSystem = 2;
  r->SetLongitudeInSystem(2, (i * 31 % 360) + 0.5, false);
  r->mData.mNote_WIDE.SetText(QString::number(i));
  return r;
}

// Appends record i at position i, so a record's note is also its place before the sort. The first
// failure ends it with false and can leave a partial file behind.
bool WriteTaggedFile(const QString& name, int count) {
  QFile::remove(name);
  TClassObjectFileMEA file(kBody, name, false, true, false);
  if (!file.OpenObjectFile()) return false;
  for (int i = 0; i < count; ++i)
    if (!file.AppendObject(*TaggedRecord(i))) return false;
  return file.CloseObjectFile();
}

// Leaves out the header, because the sorted flag at byte 36 may change while the records stay the
// same.
QByteArray RecordsOf(const QByteArray& fileBytes) { return fileBytes.mid(kObjectFileHeaderSize); }

// The records' bytes in a canonical order: equal for the same multiset.
std::vector<QByteArray> Multiset(const QByteArray& records, int size) {
  std::vector<QByteArray> out;
  // A rest shorter than one record is dropped silently, so callers compare the file sizes first.
  for (qsizetype at = 0; at + size <= records.size(); at += size) out.push_back(records.mid(at, size));
  std::sort(out.begin(), out.end());
  return out;
}

// The criteria stand in order of weight, with _scNoCriterion in the unused places. The name
// becomes the suffix of the test name, so it may hold no blanks or punctuation.
struct SortCase {
  const char* name;
  std::array<TSortingCriterion, 3> criteria;
};

// Each test gets its own folder and progress object. The checks of the folder's whole content
// depend on this, and a stop requested in one test cannot reach another.
class RecordFileSort : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
  TProgress mProgress;
};

class LargeSort : public RecordFileSort, public ::testing::WithParamInterface<SortCase> {};
}  // namespace

// Sorts through one handle and reads back through a second one, so the order is checked on what
// reached the disk and not on the state of the sorting handle.
TEST_P(LargeSort, OrdersStablyAndKeepsEveryRecordAndTheOriginalAsBackup) {
  const SortCase& c = GetParam();
  const QString name = Path("large.mea");
  ASSERT_TRUE(WriteTaggedFile(name, kLargeCount));
  const QByteArray before = FileBytes(name);
  TClassObjectFileMEA file(kBody, name, false, false, false);
  const TSortResult result = file.SortChronologically(c.criteria[0], c.criteria[1], c.criteria[2], mProgress);
  ASSERT_TRUE(result.mOk) << SortFailureText(result, [](TStringID id) { return QString::number(id); }).toStdString();
  EXPECT_EQ(FileBytes(Path("large.~EA")), before) << "the file as it was before the sort stays as the backup";
  const QByteArray after = FileBytes(name);
  ASSERT_EQ(after.size(), before.size());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing 100000 records.
  EXPECT_TRUE(Multiset(RecordsOf(after), kMeasurementRecordSize) ==
              Multiset(RecordsOf(before), kMeasurementRecordSize));
  // Only a sort with the date as first criterion counts as sorted, both in the handle and in the
  // flag byte of the file.
  EXPECT_EQ(file.IsSorted(), c.criteria[0] == _scJD);
  EXPECT_EQ(after[36], c.criteria[0] == _scJD ? 1 : 0);
  TClassObjectFileMEA sorted(kBody, name, true, false, false);
  ASSERT_TRUE(sorted.OpenObjectFile());
  std::array<double, 3> previous{};
  int previousTag = -1;
  for (int i = 0; i < sorted.GetLength(); ++i) {
    const auto r = sorted.GetObjectPosition(i);
    ASSERT_TRUE(r);
    std::array<double, 3> key{};
    // The slots of _scNoCriterion are compared too, so the check expects them to have no influence
    // on the order.
    for (int k = 0; k < 3; ++k) key[size_t(k)] = r->GetSortingValue(c.criteria[size_t(k)]);
    const int tag = static_cast<TClassObjectPositionMeasurement&>(*r).mData.mNote_WIDE.Text().toInt();
    if (i > 0) {
      // std::array compares from the first slot on, which is the order of weight: a later
      // criterion decides only when the earlier ones are equal.
      ASSERT_LE(previous, key) << "record " << i;
      if (previous == key) {
        // Notes are unique, so the comparison is strict; a record written twice would fail here.
        ASSERT_LT(previousTag, tag) << "equal keys keep their order, record " << i;
      }
    }
    previous = key;
    previousTag = tag;
  }
}

// Each choice leaves groups of equal keys, without which stability would go untested: latitude
// alone has 11 values, so about 9090 records share each one.
INSTANTIATE_TEST_SUITE_P(Criteria, LargeSort,
                         ::testing::Values(SortCase{"Latitude", {_scLatitude, _scNoCriterion, _scNoCriterion}},
                                           SortCase{"DateLatitude", {_scJD, _scLatitude, _scNoCriterion}},
                                           SortCase{"LatitudeObjectDate", {_scLatitude, _scObjectCode, _scJD}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The records are already in order, so the flag is the only visible result of the first sort. The
// second sort uses the same handle and has to clear the flag again.
TEST_F(RecordFileSort, RecordsInDateOrderAreRewrittenAndMarkedSorted) {
  const QString name = Path("ordered.cmt");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2})));
  ASSERT_EQ(FileBytes(name)[36], 0) << "appends clear the flag";
  auto file = CreateObjectFileForName(kBody, name, false, false, false);
  ASSERT_TRUE(file->SortChronologically(_scJD, _scNoCriterion, _scNoCriterion, mProgress).mOk);
  EXPECT_EQ(FileBytes(name)[36], 1);
  EXPECT_EQ(ReadDates(name), Days({0, 1, 2}));
  ASSERT_TRUE(file->SortChronologically(_scLatitude, _scJD, _scNoCriterion, mProgress).mOk);
  EXPECT_EQ(FileBytes(name)[36], 0) << "a sort by latitude first never claims date order";
  EXPECT_FALSE(file->IsSorted());
}

TEST_F(RecordFileSort, TheThirdValueOrdersRecordsEqualInTheFirstTwo) {
  const QString name = Path("three.mea");
  QFile::remove(name);
  {
    TClassObjectFileMEA file(kBody, name, false, true, false);
    ASSERT_TRUE(file.OpenObjectFile());
    // All three records come from TaggedRecord(0) and differ in the object code alone, which
    // leaves the decision to the third criterion.
    for (const char* code : {"WSZ 12345", "GRS 00000", "NEB 00001"}) {
      auto r = TaggedRecord(0);
      r->mData.mObjectCode.SetBytes(code);
      ASSERT_TRUE(file.AppendObject(*r));
    }
    ASSERT_TRUE(file.CloseObjectFile());
  }
  TClassObjectFileMEA file(kBody, name, false, false, false);
  ASSERT_TRUE(file.SortChronologically(_scJD, _scLatitude, _scObjectCode, mProgress).mOk);
  ASSERT_TRUE(file.OpenObjectFile());
  std::vector<double> codes;
  for (int i = 0; i < 3; ++i) codes.push_back(file.GetObjectPosition(i)->GetSortingValue(_scObjectCode));
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  // If all codes gave the same sorting value, the check for order would pass without proving
  // anything.
  EXPECT_NE(codes.front(), codes.back());
}

TEST_F(RecordFileSort, AnEmptyFileIsSortedWithoutTouchingIt) {
  const QString name = Path("empty.mea");
  ASSERT_TRUE(WriteFixture(name, {}));
  TClassObjectFileMEA file(kBody, name, false, false, false);
  EXPECT_TRUE(file.SortChronologically(_scJD, _scLatitude, _scLongitude, mProgress).mOk);
  // Neither a backup nor a temporary file may appear when there is nothing to sort.
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"empty.mea"});
}

TEST_F(RecordFileSort, AnOldFileGetsItsOrderMarkBehindTheRecords) {
  const QString name = Path("OBS1.mes");
  ASSERT_TRUE(WriteFixture(name, Days({3, 1, 2})));
  auto file = CreateObjectFileForName(kBody, name, false, false, false);
  ASSERT_TRUE(file->SortChronologically(_scJD, _scNoCriterion, _scNoCriterion, mProgress).mOk);
  EXPECT_EQ(ReadDates(name), Days({1, 2, 3}));
  EXPECT_TRUE(FileBytes(name).endsWith("$Chron$"));
  // Three records and the seven characters of the mark make up the whole file, so this format has
  // no header that could hold a flag.
  EXPECT_EQ(FileBytes(name).size(), 3 * kOldMeasurementRecordSize + 7);
  EXPECT_TRUE(QFile::exists(Path("OBS1.~ME")));
}

TEST_F(RecordFileSort, AnUnreadableRecordIsNamedAndTheFileStaysAsItWas) {
  const QString name = Path("damaged.mea");
  ASSERT_TRUE(WriteFixture(name, Days({3, 1, 2})));
  QByteArray bytes = FileBytes(name);
  // This is the first byte of the second record, which the result reports with the zero-based
  // index 1.
  bytes[kObjectFileHeaderSize + kMeasurementRecordSize] = char(0xEE);  // no record kind
  PutBytes(name, bytes);
  TClassObjectFileMEA file(kBody, name, false, false, false);
  const TSortResult result = file.SortChronologically(_scJD, _scNoCriterion, _scNoCriterion, mProgress);
  EXPECT_FALSE(result.mOk);
  EXPECT_EQ(result.mError, _SortFileErrorNotEnoughRecords);
  EXPECT_EQ(result.mRecordIndex, 1);
  const auto text = [](TStringID id) { return QString::fromLatin1(StringIDName(id)); };
  EXPECT_EQ(SortFailureText(result, text), "_SortFileErrorNotEnoughRecords\n_DlgConverting_27f");
  EXPECT_EQ(FileBytes(name), bytes);
  // The failure has to come before the backup is made, as only the damaged file itself may be in
  // the folder.
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"damaged.mea"});
}

TEST_F(RecordFileSort, AStopLeavesTheFileAsItWas) {
  const QString name = Path("stop.mea");
  ASSERT_TRUE(WriteFixture(name, Days({3, 1, 2})));
  const QByteArray before = FileBytes(name);
  TClassObjectFileMEA file(kBody, name, false, false, false);
  // The request is made before the sort starts, so the sort meets it at its first check.
  mProgress.RequestStop();
  const TSortResult result = file.SortChronologically(_scJD, _scNoCriterion, _scNoCriterion, mProgress);
  EXPECT_TRUE(result.mStopped);
  EXPECT_FALSE(result.mOk);
  // The lookup would give a text for every ID; the empty result shows that a stop is not reported
  // as a failure.
  EXPECT_TRUE(SortFailureText(result, [](TStringID) { return QStringLiteral("x"); }).isEmpty());
  EXPECT_EQ(FileBytes(name), before);
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"stop.mea"});
}

TEST_F(RecordFileSort, AFailedWriteAtAnyStepLeavesTheOriginalAndNoTemporaryFile) {
  const QString name = Path("inject.mea");
  ASSERT_TRUE(WriteFixture(name, Days({5, 4, 3, 2, 1})));
  const QByteArray before = FileBytes(name);
  bool succeeded = false;
  // Each round lets one more write call succeed, so the failure moves through the steps of the
  // sort until one round gets through. The limit of 20 ends the loop if none does.
  for (int calls = 0; calls < 20 && !succeeded; ++calls) {
    TClassObjectFileMEA file(kBody, name, false, false, false);
    SetRecordWriteFailureAfter(calls);
    const TSortResult result = file.SortChronologically(_scJD, _scNoCriterion, _scNoCriterion, mProgress);
    // Switches the injected failure off before the checks, and for the tests that follow.
    SetRecordWriteFailureAfter(-1);
    succeeded = result.mOk;
    if (succeeded) break;
    EXPECT_EQ(FileBytes(name), before) << "failure after " << calls << " write calls";
    // The backup may already exist when a later step fails; any other additional file is a
    // leftover.
    for (const QString& entry : FolderEntries(mDir.path()))
      EXPECT_TRUE(entry == "inject.mea" || entry == "inject.~EA") << entry.toStdString();
    EXPECT_TRUE(result.mError == _SortFileErrorAppendToTemp || result.mError == _SortFileErrorRenameTemp);
  }
  EXPECT_TRUE(succeeded);
  EXPECT_EQ(ReadDates(name), Days({1, 2, 3, 4, 5}));
}

TEST_F(RecordFileSort, AProcessKilledWhileWritingLeavesTheOldOrTheNewFileWhole) {
  const QString name = Path("killed.mea");
  ASSERT_TRUE(WriteTaggedFile(name, kLargeCount));
  const QByteArray before = FileBytes(name);
  // The fast style forks the child in the middle of this test, so it works on the same folder as
  // the parent. The threadsafe style would run the test again from its start, with a new temporary
  // folder, and the parent would then examine a file that nobody had touched.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        TProgress progress;
        // The kill comes while the sorted records are being written.
        std::thread killer([&progress] {
          while (progress.Position() <= kLargeCount) {
          }
          // SIGKILL cannot be caught, so no destructor or other cleanup runs in the child.
          std::raise(SIGKILL);
        });
        TClassObjectFileMEA file(kBody, name, false, false, false);
        file.SortChronologically(_scLatitude, _scJD, _scNoCriterion, progress);
        killer.join();
      },
      ::testing::KilledBySignal(SIGKILL), "");
  const QByteArray after = FileBytes(name);
  if (after != before) {
    // Only when the kill came after the rename: then the whole sorted file.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_TRUE(Multiset(RecordsOf(after), kMeasurementRecordSize) ==
                Multiset(RecordsOf(before), kMeasurementRecordSize));
  }
  TClassObjectFileMEA file(kBody, name, false, false, false);
  EXPECT_TRUE(file.SortChronologically(_scLatitude, _scJD, _scNoCriterion, mProgress).mOk)
      << "a temporary file left by the killed sort is in nobody's way";
}
