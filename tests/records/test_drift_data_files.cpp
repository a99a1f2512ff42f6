/*
 * Exercises the drift files on real files in a temporary folder: their bytes, their checks on
 * opening and the changes made to their records. WriteFile builds a file through the normal
 * sequence of open for writing, set the data type, append and close, and Latitudes reads it back
 * through a new object, using the latitude as the mark of each record. Tests of damage write
 * altered bytes over such a file, while tests of failed writes use a process-wide counter that
 * makes record writes fail. Throughout, a file has a 568-byte header and records of 92 bytes plus
 * 56 for each longitude range.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "record_bytes.h"
#include "record_file_fixtures.h"
#include "records/drift_data_files.h"
#include "records/drift_extraction_protocol.h"
#include "records/record_file_handle.h"

using namespace recordbytes;
using recordfiles::FileBytes;
using recordfiles::PutBytes;

namespace {

constexpr TPlanet kBody = _Jupiter;
using Range = TClassDriftInLongutudeRange;

TClassDriftDataRecord Global(double latitude, TDriftDataType kind = _GlobalDrift) {
  TClassDriftDataRecord r(kBody, kind, 2, 1, latitude, latitude + 1);
  r.SetGlobalDriftData(1.5, -0.25, 0.125, 3.5, 0.75, 42.0);
  return r;
}

TClassDriftDataRecord Ranges(double latitude, int count) {
  TClassDriftDataRecord r(kBody, _DriftsInLongitudeRanges, 2, 1, latitude, latitude);
  // The limits run on past 360 for more than three ranges. The tests with large counts only need
  // the number of ranges, not sensible limits.
  for (int i = 0; i < count; ++i)
    r.mListDriftsInLongitudeRanges.push_back(
        Range::Create(120.0 * i, 120.0 * (i + 1), 0.5, -0.5, 12.25, _ovLongDriftInDefaultSystem));
  return r;
}

class DriftDataFile : public ::testing::Test {
 protected:
  // The failure setting outlives the test object, so it is switched off here even when a test
  // stopped early; otherwise the next test could not write its files.
  void TearDown() override { SetRecordWriteFailureAfter(-1); }
  QString Path(const QString& name) const { return mDir.filePath(name); }

  // A failed ASSERT leaves only this function and the calling test goes on, so look at the first
  // failure reported. Any kind other than _GlobalDrift gets records with ranges.
  void WriteFile(const QString& name, const std::vector<double>& latitudes, TDriftDataType kind = _GlobalDrift,
                 int ranges = 0) {
    QFile::remove(name);
    TClassOriginalDriftDataFile f(kBody, name, false, true);
    ASSERT_TRUE(f.IsValid());
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    ASSERT_TRUE(f.SetDriftDataType(kind, 2, 1, 2455000.5, 2455002.5, false, 4));
    for (double b : latitudes) {
      TClassDriftDataRecord r = kind == _GlobalDrift ? Global(b) : Ranges(b, ranges);
      ASSERT_TRUE(f.AppendDriftDataRecord(r));
    }
    ASSERT_TRUE(f.CloseDriftDataFile());
  }

  static std::vector<double> Latitudes(const QString& name) {
    std::vector<double> result;
    TClassOriginalDriftDataFile f(kBody, name, true, false);
    // -1000 stands for a file that cannot be read and -2000 for a missing record. Neither can be a
    // latitude, so a comparison with the expected list fails visibly.
    if (!f.IsValid() || !f.OpenDriftDataFileForRead()) return {-1000};
    for (int i = 0; i < f.GetLength(); ++i) {
      auto r = f.GetDriftDataRecord(i);
      result.push_back(r ? r->GetPlanetocentricLatitudeInDeg() : -2000);
    }
    return result;
  }

  QTemporaryDir mDir;
};

TEST_F(DriftDataFile, HeaderBytesFollowTheLayout) {
  const QString name = Path("a.DDF");
  WriteFile(name, {-10.5, 20.25});
  const QByteArray b = FileBytes(name);
  ASSERT_EQ(b.size(), 568 + 2 * 92);
  // The file mark has no length byte in front, unlike the record mark at 568, which starts with
  // its length 7.
  EXPECT_EQ(b.left(10), QByteArray("**TKDFHM**"));
  EXPECT_EQ(b[10], char(_OriginalDriftData));
  EXPECT_EQ(b[11], char(_GlobalDrift));
  EXPECT_EQ(Get<int32_t>(b, 12), 2);
  EXPECT_EQ(uint8_t(b[16]), uint8_t(kBody));
  // The smallest and largest latitude of the records are kept in the header. They come from the
  // first of the two latitudes given to a record: 20.25, not 21.25.
  EXPECT_EQ(Get<double>(b, 20), -10.5);
  EXPECT_EQ(Get<double>(b, 28), 20.25);
  EXPECT_EQ(Get<int32_t>(b, 36), 2);
  EXPECT_EQ(Get<int32_t>(b, 40), 1);
  // The number of records, followed by the number of ranges in each record, which is 0 for global
  // drifts.
  EXPECT_EQ(Get<int32_t>(b, 44), 2);
  EXPECT_EQ(Get<int32_t>(b, 48), 0);
  EXPECT_EQ(Get<double>(b, 52), 2455000.5);
  EXPECT_EQ(Get<double>(b, 60), 2455002.5);
  EXPECT_EQ(b[68], 4);
  // 69 + 499 = 568, so the rest of the header up to the first record must be zero.
  EXPECT_EQ(b.mid(69, 499), QByteArray(499, '\0'));
  EXPECT_EQ(b.mid(568, 8), QByteArray("\x07**DDR**"));
}

TEST_F(DriftDataFile, RangeFilesTakeTheirRecordSizeFromTheFirstRecord) {
  const QString name = Path("r.DDF");
  WriteFile(name, {1, 2}, _DriftsInLongitudeRanges, 3);
  // Three ranges make a record of 92 + 3 * 56 = 260 bytes. The size is the same for the whole
  // file, which is what lets a record be found by its index.
  EXPECT_EQ(QFileInfo(name).size(), 568 + 2 * (92 + 3 * 56));
  EXPECT_EQ(Get<int32_t>(FileBytes(name), 48), 3);
  EXPECT_EQ(Latitudes(name), std::vector<double>({1, 2}));
  TClassOriginalDriftDataFile f(kBody, name, false, false);
  ASSERT_TRUE(f.OpenDriftDataFileForWrite());
  TClassDriftDataRecord other = Ranges(3, 2);
  // A record with two ranges would be 204 bytes long and would shift everything behind it, so it
  // is refused; so is a record of another type.
  EXPECT_FALSE(f.AppendDriftDataRecord(other));
  TClassDriftDataRecord global = Global(3);
  EXPECT_FALSE(f.AppendDriftDataRecord(global));
  EXPECT_FALSE(f.SetDriftDataType(_GlobalDrift, 1, 1, 0, 0, false, 0)) << "the file has records";
  EXPECT_EQ(f.GetDefaultDataType(), _ovLongDriftInDefaultSystem);
  f.CloseDriftDataFile();
  // The refused calls must not have left any bytes behind, not even after closing.
  EXPECT_EQ(QFileInfo(name).size(), 568 + 2 * (92 + 3 * 56));
}

TEST_F(DriftDataFile, HeadersOfEveryVersionAndKind) {
  const QString name = Path("v.DDF");
  WriteFile(name, {5});
  const QByteArray good = FileBytes(name);
  struct Case {
    const char* what;
    int offset;
    int32_t value;
    bool valid;
  };
  const Case cases[] = {
      {"version 1", 12, 1, true},
      {"version 3", 12, 3, true},
      {"version 0", 12, 0, false},
      {"averages kind", 10, 1, false},
      {"other body", 16, int32_t(_Saturn), false},
  };
  for (const Case& c : cases) {
    QByteArray b = good;
    // The version is four bytes wide, but kind and body are single bytes. Writing four bytes at 10
    // would also change the data type and the version.
    if (c.offset == 12)
      Put<int32_t>(b, 12, c.value);
    else
      b[c.offset] = char(c.value);
    PutBytes(name, b);
    TClassOriginalDriftDataFile f(kBody, name, true, false);
    EXPECT_EQ(f.IsValid(), c.valid) << c.what;
    if (!c.valid) continue;
    // Versions 1 and 3 are accepted but reported as 2, the version that is written.
    EXPECT_EQ(f.GetHeader().mFileVersion, 2) << c.what;
    EXPECT_EQ(f.GetLength(), 1) << c.what;
    // For version 1 the image dates and the colour channel read as 0, even though this file has
    // values at those offsets.
    const bool v1 = c.value == 1;
    EXPECT_EQ(f.GetJulianDateImage1(), v1 ? 0 : 2455000.5) << c.what;
    EXPECT_EQ(f.GetUsedColourChannel(), v1 ? 0 : 4) << c.what;
  }
  QByteArray counted = good;
  // The stored count is not believed beyond what the file can hold: 7777 is claimed, but there is
  // room for one record.
  Put<int32_t>(counted, 44, 7777);
  PutBytes(name, counted);
  EXPECT_EQ(TClassOriginalDriftDataFile(kBody, name, true, false).GetLength(), 1) << "count bounded by the file";
  PutBytes(name, good);
  TClassDriftAveragesFile averages(kBody, name, true, false);
  // A file of the wrong kind is refused, yet its body can still be asked for.
  EXPECT_FALSE(averages.IsValid());
  EXPECT_EQ(averages.GetFilePlanet(), kBody);
  QFile::remove(name);
  PutBytes(name, QByteArray());
  TClassDriftAveragesFile empty(kBody, name, true, false);
  // An empty file counts as a new one. It takes the default type of its class, and its body is
  // unknown because there is no header to tell it.
  EXPECT_TRUE(empty.IsValid());
  EXPECT_EQ(empty.GetDriftDataType(), _GlobalDriftAverages);
  EXPECT_EQ(empty.GetFilePlanet(), _Unknown);
}

TEST_F(DriftDataFile, ARangeCountBeyond361IsDamage) {
  const QString name = Path("many.DDF");
  WriteFile(name, {1, 2}, _DriftsInLongitudeRanges, 3);
  const QByteArray good = FileBytes(name);
  const struct {
    int32_t ranges;
    // 361 is the last count accepted. A count of -1 would give a record size of 92 - 56 = 36
    // bytes, and 0x7fffffff one that does not fit in an int, so both must be caught before a size
    // is worked out.
    bool valid;
  } cases[] = {{361, true}, {362, false}, {-1, false}, {0x7fffffff, false}};
  for (const auto& c : cases) {
    QByteArray b = good;
    Put<int32_t>(b, 48, c.ranges);
    PutBytes(name, b);
    TClassOriginalDriftDataFile f(kBody, name, true, false);
    EXPECT_EQ(f.IsValid(), c.valid) << c.ranges;
    // 361 ranges make a record larger than the file: no whole record is left.
    EXPECT_EQ(f.GetLength(), 0) << c.ranges;
  }
  QFile::remove(name);
  TClassOriginalDriftDataFile f(kBody, name, false, true);
  ASSERT_TRUE(f.OpenDriftDataFileForWrite());
  ASSERT_TRUE(f.SetDriftDataType(_DriftsInLongitudeRanges, 2, 1, 2455000.5, 2455002.5, false, 4));
  TClassDriftDataRecord tooMany = Ranges(1, 362);
  // The refusal must not fix the record size of the still empty file, or the following record with
  // 361 ranges could not be appended.
  EXPECT_FALSE(f.AppendDriftDataRecord(tooMany));
  TClassDriftDataRecord most = Ranges(1, 361);
  EXPECT_TRUE(f.AppendDriftDataRecord(most));
  ASSERT_TRUE(f.CloseDriftDataFile());
  EXPECT_EQ(QFileInfo(name).size(), 568 + 92 + 361 * 56);
}

TEST_F(DriftDataFile, EveryTruncationIsRefusedOrReadsTheWholeRecordsLeft) {
  for (const int ranges : {0, 1}) {
    const QString name = Path("cut.DDF");
    WriteFile(name, {1, 2}, ranges ? _DriftsInLongitudeRanges : _GlobalDrift, ranges);
    const QByteArray full = FileBytes(name);
    const int rs = 92 + 56 * ranges;
    for (int size = 0; size < full.size(); ++size) {
      PutBytes(name, full.left(size));
      TClassOriginalDriftDataFile f(kBody, name, true, false);
      // Part of a header is damage, while no bytes at all is an empty file and valid.
      if (size > 0 && size < 568) {
        EXPECT_FALSE(f.IsValid()) << size;
        continue;
      }
      ASSERT_TRUE(f.IsValid()) << size;
      // Cut at 700 bytes with records of 92, there are 132 bytes behind the header: one whole
      // record and 40 extra bytes.
      const int whole = size == 0 ? 0 : (size - 568) / rs;
      ASSERT_EQ(f.GetLength(), whole) << size;
      // The reader tells what it found: the stored count of 2 against the
      // whole records held, and the bytes of a cut one.
      const TRecordCountCheck& check = f.GetCountCheck();
      // The two short formats make it visible which message was chosen and in which order the
      // values were filled in.
      const QString said = f.GetCountCheckMessage([](TStringID id) {
        return id == _RecordFileCountMismatch ? QStringLiteral("%s counts %s, holds %s") : QStringLiteral("%s cut %s");
      });
      if (size == 0 || size == full.size()) {
        EXPECT_EQ(check.mResult, TRecordCountCheck::kAgrees) << size;
        EXPECT_TRUE(said.isEmpty()) << size;
      } else {
        const int extra = (size - 568) % rs;
        EXPECT_EQ(check.mResult, TRecordCountCheck::kCountTooLarge) << size;
        EXPECT_EQ(check.mExtraBytes, extra) << size;
        QString want = QDir::toNativeSeparators(name) + " counts 2, holds " + QString::number(whole);
        // The second line appears only when a record was cut through. A cut exactly between two
        // records reports just the count.
        if (extra) want += "\n" + QDir::toNativeSeparators(name) + " cut " + QString::number(extra);
        EXPECT_EQ(said, want) << size;
      }
      ASSERT_TRUE(f.OpenDriftDataFileForRead());
      for (int i = 0; i < whole; ++i) EXPECT_NE(f.GetDriftDataRecord(i), nullptr) << size;
      // The index behind the last whole record gives null, although the header promises two
      // records and part of one may be there.
      EXPECT_EQ(f.GetDriftDataRecord(whole), nullptr) << size;
    }
  }
}

TEST_F(DriftDataFile, DeleteInsertCutAndTheLatitudeRange) {
  const QString name = Path("edit.DDF");
  WriteFile(name, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  {
    TClassOriginalDriftDataFile f(kBody, name, false, false);
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    TClassSelectionList ranges;
    ranges.AddRange(2, 3);
    ranges.AddRange(7, 9);
    // Both ranges refer to positions before the deletion. Of 0 to 9 there remain 0, 1, 4, 5 and 6,
    // so the largest latitude drops from 9 to 6.
    ASSERT_TRUE(f.DeleteDriftDataRecords(ranges));
    EXPECT_EQ(f.GetMaxPlanetocentricLatitude(), 6);
    TClassDriftDataRecord r = Global(-30);
    ASSERT_TRUE(f.InsertDriftDataRecordBefore(1, r));
    EXPECT_EQ(f.GetMinPlanetocentricLatitude(), -30);
    // Inserting needs an existing record to stand before, so the position equal to the length is
    // refused.
    EXPECT_FALSE(f.InsertDriftDataRecordBefore(f.GetLength(), r));
    ASSERT_TRUE(f.CloseDriftDataFile());
  }
  EXPECT_EQ(Latitudes(name), std::vector<double>({0, -30, 1, 4, 5, 6}));
  TClassOriginalDriftDataFile f(kBody, name, false, false);
  ASSERT_TRUE(f.OpenDriftDataFileForWrite());
  // Latitudes are compared with a small tolerance: 3e-05 away is the same drift, half a degree is
  // not.
  EXPECT_TRUE(f.DriftDataExist(Global(4 + 3e-05)));
  EXPECT_FALSE(f.DriftDataExist(Global(4.5)));
  // The file has six records, so cutting it to six is refused as no shortening. Cutting to 0 keeps
  // the header and resets the latitude range.
  EXPECT_FALSE(f.TrucateDriftDataFile(6));
  ASSERT_TRUE(f.TrucateDriftDataFile(0));
  EXPECT_EQ(f.GetLength(), 0);
  EXPECT_EQ(f.GetMinPlanetocentricLatitude(), 0);
  ASSERT_TRUE(f.CloseDriftDataFile());
  EXPECT_EQ(QFileInfo(name).size(), 568);
}

TEST_F(DriftDataFile, InterruptedDeleteLeavesTheOldOrTheNewFile) {
  const QString name = Path("crash.DDF");
  const std::vector<double> before = {0, 1, 2, 3}, after = {0, 3};
  // Each round rebuilds the file and lets the writing fail one call later than before, so every
  // write of the delete is the failing one once. The loop ends at the first round in which the
  // delete needs no more calls than were allowed.
  for (int n = 0;; ++n) {
    WriteFile(name, before);
    SetRecordWriteFailureAfter(n);
    bool ok = false;
    {
      TClassOriginalDriftDataFile f(kBody, name, false, false);
      TClassSelectionList r;
      r.AddRange(1, 2);
      ok = f.OpenDriftDataFileForWrite() && f.DeleteDriftDataRecords(r);
      // The close comes first in the condition, so it also runs after a failed delete.
      ok = f.CloseDriftDataFile() && ok;
    }
    // Taken before the failure is switched off and the file is read back, so that it belongs to
    // this delete.
    const int calls = RecordWriteCallsSinceReset();
    SetRecordWriteFailureAfter(-1);
    const std::vector<double> now = Latitudes(name);
    EXPECT_TRUE(now == before || now == after) << "failing after " << n;
    // Only the data file itself may be left. Hidden files are listed too, so a forgotten temporary
    // file would be noticed.
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << n;
    if (n >= calls) {
      EXPECT_TRUE(ok);
      EXPECT_EQ(now, after);
      break;
    }
  }
}

TEST_F(DriftDataFile, RenameTakesTheProtocolAlongOrIsUndone) {
  const QString name = Path("old.DDF");
  WriteFile(name, {1});
  {
    TClassOriginalDriftDataFile f(kBody, name, false, false);
    // The new name is given without folder and extension; both are kept from the old one. There is
    // no protocol yet, and that does not stop the renaming.
    ASSERT_TRUE(f.RenameFileTo("new"));
    EXPECT_EQ(f.GetFileName(), Path("new.DDF"));
    EXPECT_TRUE(QFileInfo::exists(Path("new.DDF")));
  }
  PutBytes(Path("new.ded"), "protocol");
  {
    TClassOriginalDriftDataFile f(kBody, Path("new.DDF"), false, false);
    ASSERT_TRUE(f.RenameFileTo("third"));
    EXPECT_TRUE(QFileInfo::exists(Path("third.ded")));
    EXPECT_FALSE(QFileInfo::exists(Path("new.ded")));
  }
  // A protocol that cannot move (its target is a folder) takes the data file back.
  ASSERT_TRUE(QDir(mDir.path()).mkdir("fourth.ded"));
  TClassOriginalDriftDataFile f(kBody, Path("third.DDF"), false, false);
  // Data file and protocol move together or not at all. The object must also go back to its old
  // name, since later calls use it to find the file.
  EXPECT_FALSE(f.RenameFileTo("fourth"));
  EXPECT_EQ(f.GetFileName(), Path("third.DDF"));
  EXPECT_TRUE(QFileInfo::exists(Path("third.DDF")));
  EXPECT_FALSE(QFileInfo::exists(Path("fourth.DDF")));
  EXPECT_TRUE(QFileInfo::exists(Path("third.ded")));
}

TEST_F(DriftDataFile, MeanDriftCorrectionIsZeroWithoutAReferenceProfile) {
  const QString name = Path("mars.DDF");
  TClassOriginalDriftDataFile f(_Mars, name, false, true);
  ASSERT_TRUE(f.OpenDriftDataFileForWrite());
  TClassDriftDataRecord r(_Mars, _GlobalDrift, 1, 1, 10, 10);
  ASSERT_TRUE(f.AppendDriftDataRecord(r));
  f.CloseDriftDataFile();
  // Mars has no profile to compare with, so the correction is 0 and not an error, even though the
  // file has a record.
  EXPECT_EQ(f.GetOptimumDeltaDriftInDegPerDay(), 0);
}

}  // namespace

#include "records/drift_file_body.h"
#include "records/single_drift_file.h"

namespace {

TEST_F(DriftDataFile, TheBodyOfEachDriftFileKindComesFromItsHeader) {
  const QString ddf = Path("b.DDF"), daf = Path("b.DAF"), sdf = Path("b.SDF");
  WriteFile(ddf, {1});
  {
    TClassDriftAveragesFile f(_Saturn, daf, false, true);
    ASSERT_TRUE(f.OpenDriftDataFileForWrite());
    // Neither this file nor the next one is closed explicitly. Leaving the scope has to complete
    // it before its header is read below.
    TClassDriftDataRecord r(_Saturn, _GlobalDriftAverages, 1, 1, 0, 0);
    ASSERT_TRUE(f.AppendDriftDataRecord(r));
  }
  {
    TClassSingleDriftFile f(_Mars, sdf, false, true);
    ASSERT_TRUE(f.OpenSingleDriftFileForWrite());
    TClassClipboardDriftData d(_Mars);
    ASSERT_TRUE(f.AppendSingleDriftRecord(d));
  }
  PutBytes(Path("empty.SDF"), QByteArray());
  // One byte less than a whole header.
  PutBytes(Path("cut.DDF"), FileBytes(ddf).left(567));
  struct Case {
    TDriftFileKind kind;
    QString name;
    bool read;
    TPlanet body;
  };
  const Case cases[] = {
      {TDriftFileKind::OriginalDriftData, ddf, true, kBody},
      {TDriftFileKind::DriftAverages, daf, true, _Saturn},
      {TDriftFileKind::SingleDrifts, sdf, true, _Mars},
      {TDriftFileKind::DriftAverages, ddf, false, _Unknown},
      {TDriftFileKind::SingleDrifts, ddf, false, _Unknown},
      {TDriftFileKind::SingleDrifts, Path("empty.SDF"), false, _Unknown},
      {TDriftFileKind::OriginalDriftData, Path("cut.DDF"), false, _Unknown},
      {TDriftFileKind::OriginalDriftData, Path("missing.DDF"), false, _Unknown},
  };
  for (const Case& c : cases) {
    // Starts as a body that none of the cases expects. A failed read must therefore set _Unknown
    // and may not leave the old value.
    TPlanet body = _Sun;
    EXPECT_EQ(ReadDriftFileBody(c.kind, c.name, body), c.read) << c.name.toStdString();
    EXPECT_EQ(body, c.body) << c.name.toStdString();
  }
}

}  // namespace

namespace {
TEST_F(DriftDataFile, AppendingSeveralRecordsIsAllOrNothing) {
  const QString name = Path("batch.ddf");
  WriteFile(name, {1});
  const QByteArray before = FileBytes(name);
  TClassOriginalDriftDataFile f(kBody, name, false, false);
  ASSERT_TRUE(f.OpenDriftDataFileForWrite());
  TClassDriftDataRecord a = Global(2), b = Global(3), averaged = Global(4, _GlobalDriftAverages);
  // The unsuitable record stands in the middle, so a loop that appended one by one would already
  // have written a.
  EXPECT_FALSE(f.AppendDriftDataRecords({&a, &averaged, &b})) << "a record of another type refuses the batch";
  // Lets the very first write fail, after the records themselves have passed the check.
  SetRecordWriteFailureAfter(0);
  EXPECT_FALSE(f.AppendDriftDataRecords({&a, &b}));
  SetRecordWriteFailureAfter(-1);
  // The count in memory must match the file again, or the close would write a header that promises
  // more records than there are.
  EXPECT_EQ(f.GetLength(), 1);
  ASSERT_TRUE(f.CloseDriftDataFile());
  EXPECT_EQ(FileBytes(name), before);

  TClassOriginalDriftDataFile g(kBody, name, false, false);
  ASSERT_TRUE(g.OpenDriftDataFileForWrite());
  // The same records go in without trouble now, so the refused attempts have not changed them. An
  // empty batch succeeds and adds nothing.
  EXPECT_TRUE(g.AppendDriftDataRecords({&a, &b}));
  EXPECT_TRUE(g.AppendDriftDataRecords({}));
  ASSERT_TRUE(g.CloseDriftDataFile());
  EXPECT_EQ(Latitudes(name), std::vector<double>({1, 2, 3}));
}
}  // namespace
