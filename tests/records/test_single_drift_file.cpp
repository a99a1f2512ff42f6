/*
 * Exercises a drift record file on disk, both through its class and by patching raw bytes. A file
 * is a 516-byte header followed by records of 286 bytes. The fixture writes files through the
 * class and reads them back as a list of reference longitudes, so a test can compare content and
 * order at once. Edits need the sequence open for write, change, close, and each result is read
 * back through a second object. The simulated write failure is state outside the fixture, so it
 * has to be switched off after use.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

#include "record_bytes.h"
#include "record_file_fixtures.h"
#include "records/record_file_handle.h"
#include "records/single_drift_file.h"

using namespace recordbytes;
using recordfiles::FileBytes;
using recordfiles::PutBytes;

namespace {

constexpr TPlanet kBody = _Jupiter;

// A Jupiter drift whose reference longitude tells the records apart.
std::unique_ptr<TClassClipboardDriftData> Drift(double l0) {
  auto d = std::make_unique<TClassClipboardDriftData>(kBody);
  d->setDrift("RS1WOS", "S3", 2455000.5, 2454990.5, 2455010.5, l0, -0.125, 2, true, 2455001.5, 2454991.5, 2455011.5,
              -22.5, 0.001, 0.5, 0.01, 0.25, 0.0005, "oval", 40, 35);
  return d;
}

class SingleDriftFile : public ::testing::Test {
 protected:
  // A test that stops at a failed ASSERT would otherwise leave the write failure armed for the
  // tests after it; -1 switches it off.
  void TearDown() override { SetRecordWriteFailureAfter(-1); }
  QString Path(const QString& name) const { return mDir.filePath(name); }

  // A file holding one record per longitude, written through the class.
  void WriteFile(const QString& name, const std::vector<double>& longitudes) {
    // The interruption test calls this again and again with one name, so every run must start
    // without the records of the run before.
    QFile::remove(name);
    TClassSingleDriftFile f(kBody, name, false, true);
    // A failing ASSERT returns from this helper only; the calling test goes on and then shows the
    // damage in its own comparisons.
    ASSERT_TRUE(f.IsValid());
    ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
    for (double l : longitudes) ASSERT_TRUE(f.AppendSingleDriftRecord(*Drift(l)));
    ASSERT_TRUE(f.CloseSingleDriftFile());
  }

  static std::vector<double> Longitudes(const QString& name) {
    std::vector<double> result;
    TClassSingleDriftFile f(kBody, name, true, false);
    // The list {-1} stands for a file that cannot be opened and -2 for a record that cannot be
    // read, so a failure appears as an unequal list instead of a null access.
    if (!f.IsValid() || !f.OpenSingleDriftFileForRead()) return {-1};
    for (int i = 0; i < f.GetLength(); ++i) {
      auto r = f.GetSingleDriftRecord(i);
      result.push_back(r ? r->mData.mL0 : -2);
    }
    return result;
  }

  // Each test gets its own fixture and so its own directory, which is deleted with its content at
  // the end. The interruption test counts the files in it and relies on this.
  QTemporaryDir mDir;
};

TEST_F(SingleDriftFile, NewFileIsEmptyUntilTheFirstRecordThenHeaderAndRecordAre802Bytes) {
  const QString name = Path("new.sdf");
  {
    TClassSingleDriftFile f(kBody, name, false, true);
    EXPECT_TRUE(f.IsValid());
    // Creating the file leaves it at length 0; the header reaches the disk only once a record has
    // been added.
    EXPECT_EQ(QFileInfo(name).size(), 0);
    ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
    ASSERT_TRUE(f.AppendSingleDriftRecord(*Drift(123.5)));
    ASSERT_TRUE(f.CloseSingleDriftFile());
  }
  const QByteArray b = FileBytes(name);
  // 516 bytes of header plus one record of 286 bytes.
  ASSERT_EQ(b.size(), 802);
  EXPECT_EQ(b.left(11), QByteArray("**TKSDFHM**"));
  EXPECT_EQ(b[11], 0);
  EXPECT_EQ(Get<int32_t>(b, 12), 1);
  EXPECT_EQ(uint8_t(b[16]), uint8_t(kBody));
  EXPECT_EQ(Get<int32_t>(b, 20), 1);
  // Bytes 24 to 515 are the rest of the header (24 + 492 = 516) and have to be zero.
  EXPECT_EQ(b.mid(24, 492), QByteArray(492, '\0'));
  // The explicit length 8 covers the leading byte 7 and the seven characters after it; the hex
  // escape ends at the first asterisk.
  EXPECT_EQ(b.mid(516, 8), QByteArray("\x07**CDD**", 8));
  EXPECT_EQ(Get<int32_t>(b, 516 + 8), 7);
  EXPECT_EQ(Longitudes(name), std::vector<double>({123.5}));
}

TEST_F(SingleDriftFile, HeadersThatAreRefusedOrAcceptedAsOlder) {
  const QString name = Path("h.sdf");
  WriteFile(name, {1, 2});
  const QByteArray good = FileBytes(name);
  {
    QByteArray other = good;
    // Byte 16 holds the body. A mismatch refuses the file, yet the body found there is still
    // reported, while the length reads 0.
    other[16] = char(_Saturn);
    PutBytes(name, other);
    TClassSingleDriftFile f(kBody, name, true, false);
    EXPECT_FALSE(f.IsValid());
    EXPECT_EQ(f.GetFilePlanet(), _Saturn);
    EXPECT_EQ(f.GetLength(), 0);
  }
  {
    // One byte short of a full header. Byte 16 is present in this piece, but no body is taken from
    // an incomplete header.
    PutBytes(name, good.left(515));
    TClassSingleDriftFile f(kBody, name, true, false);
    EXPECT_FALSE(f.IsValid());
    EXPECT_EQ(f.GetFilePlanet(), _Unknown);
  }
  {
    QByteArray newer = good;
    // The file claims version 5 and is still accepted, with version 1 in the header held in
    // memory.
    Put<int32_t>(newer, 12, 5);
    PutBytes(name, newer);
    TClassSingleDriftFile f(kBody, name, false, false);
    EXPECT_TRUE(f.IsValid());
    EXPECT_EQ(f.GetHeader().mFileVersion, 1);
    f.SetChangedFlag(true);
    ASSERT_TRUE(f.CloseSingleDriftFile());
    EXPECT_EQ(Get<int32_t>(FileBytes(name), 12), 5) << "closed without being open: nothing rewritten";
    // No record is added between these two calls, and still the close puts version 1 in place of
    // the 5 on disk.
    ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
    ASSERT_TRUE(f.CloseSingleDriftFile());
    EXPECT_EQ(Get<int32_t>(FileBytes(name), 12), 1);
  }
}

TEST_F(SingleDriftFile, CountIsBoundedByTheFileAndAppendsLandAtItsEnd) {
  const QString name = Path("count.sdf");
  WriteFile(name, {1, 2});
  QByteArray b = FileBytes(name);
  // The size decides, not the stored count: (1088 - 516) / 286 = 2 records. An append that trusted
  // the count would land far behind the end.
  Put<int32_t>(b, 20, 1000000);
  PutBytes(name, b);
  TClassSingleDriftFile f(kBody, name, false, false);
  ASSERT_TRUE(f.IsValid());
  EXPECT_EQ(f.GetLength(), 2);
  ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
  ASSERT_TRUE(f.AppendSingleDriftRecord(*Drift(3)));
  ASSERT_TRUE(f.CloseSingleDriftFile());
  EXPECT_EQ(QFileInfo(name).size(), 516 + 3 * 286);
  EXPECT_EQ(Longitudes(name), std::vector<double>({1, 2, 3}));
  // The buffer still holds the two-record image from before the append, so this also takes the
  // third record away again. A negative count gives length 0, although two records are present.
  Put<int32_t>(b, 20, -5);
  PutBytes(name, b);
  EXPECT_EQ(TClassSingleDriftFile(kBody, name, true, false).GetLength(), 0);
}

TEST_F(SingleDriftFile, EveryTruncationIsRefusedOrReadsTheWholeRecordsLeft) {
  const QString name = Path("cut.sdf");
  WriteFile(name, {1, 2, 3});
  const QByteArray full = FileBytes(name);
  for (int size = 0; size < full.size(); ++size) {
    PutBytes(name, full.left(size));
    TClassSingleDriftFile f(kBody, name, true, false);
    // An empty file is valid and has no records, whereas 1 to 515 bytes are a broken header.
    if (size > 0 && size < 516) {
      EXPECT_FALSE(f.IsValid()) << size;
      continue;
    }
    ASSERT_TRUE(f.IsValid()) << size;
    // Integer division drops a cut record: 801 bytes give 0, 802 give 1 and the last size, 1373,
    // gives 857 / 286 = 2, though the header still says 3.
    const int whole = size == 0 ? 0 : (size - 516) / 286;
    EXPECT_EQ(f.GetLength(), whole) << size;
    ASSERT_TRUE(f.OpenSingleDriftFileForRead());
    for (int i = 0; i < whole; ++i) EXPECT_NE(f.GetSingleDriftRecord(i), nullptr) << size;
    EXPECT_EQ(f.GetSingleDriftRecord(whole), nullptr) << size;
  }
}

TEST_F(SingleDriftFile, InsertDeleteAndTruncateKeepTheOtherRecordsInOrder) {
  const QString name = Path("edit.sdf");
  WriteFile(name, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  {
    TClassSingleDriftFile f(kBody, name, false, false);
    ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
    TClassSelectionList ranges;
    // Both ends of a range are included and positions count as before the deletion: 2, 3 and 7 go,
    // leaving 0, 1, 4, 5, 6, 8, 9.
    ranges.AddRange(2, 3);
    ranges.AddRange(7, 7);
    ASSERT_TRUE(f.DeleteSingleDriftRecords(ranges));
    EXPECT_EQ(f.GetLength(), 7);
    ASSERT_TRUE(f.InsertSingleDriftRecordBefore(0, *Drift(-1)));
    // An index equal to the length, here 8, puts the record at the end.
    ASSERT_TRUE(f.InsertSingleDriftRecordBefore(f.GetLength(), *Drift(10)));
    ASSERT_TRUE(f.CloseSingleDriftFile());
  }
  EXPECT_EQ(Longitudes(name), std::vector<double>({-1, 0, 1, 4, 5, 6, 8, 9, 10}));
  {
    TClassSingleDriftFile f(kBody, name, false, false);
    ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
    // Nine records are present, so cutting to 9 would remove nothing and is refused; cutting to 3
    // keeps the first three.
    EXPECT_FALSE(f.TrucateSingleDriftFile(9));
    ASSERT_TRUE(f.TrucateSingleDriftFile(3));
    ASSERT_TRUE(f.CloseSingleDriftFile());
  }
  EXPECT_EQ(Longitudes(name), std::vector<double>({-1, 0, 1}));
  const QString empty = Path("empty.sdf");
  TClassSingleDriftFile e(kBody, empty, false, true);
  ASSERT_TRUE(e.OpenSingleDriftFileForWrite());
  // Index 0 equals the length here too, but a file without records refuses the insert.
  EXPECT_FALSE(e.InsertSingleDriftRecordBefore(0, *Drift(1)));
}

// Runs op with the n-th write call failing, for every n until it runs
// through: the file then holds the records before or after, nothing else.
TEST_F(SingleDriftFile, InterruptedInsertsAndDeletesLeaveTheOldOrTheNewFile) {
  const QString name = Path("crash.sdf");
  const std::vector<double> before = {0, 1, 2, 3};
  struct Case {
    std::function<bool(TClassSingleDriftFile&)> op;
    std::vector<double> after;
  };
  const std::vector<Case> cases = {
      {[](TClassSingleDriftFile& f) { return f.InsertSingleDriftRecordBefore(1, *Drift(9)); }, {0, 9, 1, 2, 3}},
      {[](TClassSingleDriftFile& f) {
         TClassSelectionList r;
         r.AddRange(1, 2);
         return f.DeleteSingleDriftRecords(r);
       },
       {0, 3}},
  };
  for (const Case& c : cases) {
    // The loop has no bound of its own; it ends with the first n that is not below the number of
    // write calls. With 5 calls, n = 0 to 4 fail and n = 5 runs through.
    for (int n = 0;; ++n) {
      WriteFile(name, before);
      SetRecordWriteFailureAfter(n);
      bool ok = false;
      {
        TClassSingleDriftFile f(kBody, name, false, false);
        ok = f.OpenSingleDriftFileForWrite() && c.op(f);
        // The close stands first in the condition so that it runs even when the operation has
        // failed.
        ok = f.CloseSingleDriftFile() && ok;
      }
      // Read before the failure is switched off, so that the count belongs to this run.
      const int calls = RecordWriteCallsSinceReset();
      SetRecordWriteFailureAfter(-1);
      const std::vector<double> now = Longitudes(name);
      EXPECT_TRUE(now == before || now == c.after) << "failing after " << n;
      // The interrupted run must not leave a second file behind, not even a hidden one.
      EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << n;
      if (n >= calls) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(now, c.after);
        break;
      }
    }
  }
}

TEST_F(SingleDriftFile, FindsADriftWithinTheToleranceAndAttachesSelectedRecords) {
  const QString name = Path("find.sdf");
  WriteFile(name, {10, 20, 30});
  TClassSingleDriftFile f(kBody, name, false, false);
  ASSERT_TRUE(f.OpenSingleDriftFileForRead());
  // Starts at a value that is neither result, so the checks prove that found and not found both
  // write the index.
  int at = 5;
  // The tolerance lies between 0.00003 and 0.0001 degrees; all other values of the drifts are
  // equal.
  EXPECT_TRUE(f.DriftDataExist(*Drift(20 + 3e-05), at));
  EXPECT_EQ(at, 1);
  EXPECT_FALSE(f.DriftDataExist(*Drift(20 + 1e-04), at));
  EXPECT_EQ(at, -1);
  f.CloseSingleDriftFile();

  const QString other = Path("other.sdf");
  WriteFile(other, {1});
  TClassSingleDriftFile target(kBody, other, false, false);
  TClassSelectionList selected;
  // The ranges are added out of file order, and the copies follow that order: 30 before 10.
  selected.AddRange(2, 2);
  selected.AddRange(0, 0);
  EXPECT_FALSE(f.AttachSelectedObjectsFrom(f, selected)) << "a file onto itself";
  // No open or close call surrounds this: f was closed above and target never opened, yet the
  // result is on disk afterwards.
  ASSERT_TRUE(target.AttachSelectedObjectsFrom(f, selected));
  EXPECT_EQ(Longitudes(other), std::vector<double>({1, 30, 10}));
}

TEST_F(SingleDriftFile, SortRenameAndTheMeanReferenceOffset) {
  const QString name = Path("a.sdf");
  WriteFile(name, {30, 10, 20});
  TClassSingleDriftFile f(kBody, name, false, false);
  QString error;
  ASSERT_TRUE(f.SortChronologically(_scsdLongitude, _scsdNoCriterion, _scsdNoCriterion, nullptr, &error))
      << error.toStdString();
  EXPECT_EQ(Longitudes(name), std::vector<double>({10, 20, 30}));
  // The extension is added to the given name, not exchanged, and the file stays in its directory.
  ASSERT_TRUE(f.RenameFileTo("new.txt"));
  EXPECT_EQ(QFileInfo(f.GetFileName()).fileName(), QStringLiteral("new.txt.sdf"));
  EXPECT_TRUE(QFileInfo::exists(Path("new.txt.sdf")));
  TClassSingleDriftFile mars(_Mars, Path("mars.sdf"), false, true);
  EXPECT_EQ(mars.GetOptimumDeltaDriftInDegPerDay(), 0);
}

}  // namespace
