// The header-less record files: record counts from the file size, the
// "$Chron$" mark of sorted files, and the observer data kept in the old
// observer lists beside them.

#include "record_bytes.h"
#include "record_file_fixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace recordfiles;

namespace {
class OldRecordFile : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
};
// Seven bytes long, which is shorter than any record used here, so it can be told apart from a
// record by the rest left over when the file size is divided.
const QByteArray kChron("$Chron$");
}  // namespace

TEST_F(OldRecordFile, ChronTrailerMakesASortedFileWhoseRangeComesFromFirstAndLast) {
  const QString name = Path("ABC.mes");
  ASSERT_TRUE(WriteFixture(name, Days({0, 5, 2})));
  // Cutting to three records of 70 bytes removes whatever followed them, and the mark is then
  // added by hand. 217 bytes give 3 records and a rest of 7.
  PutBytes(name, FileBytes(name).left(3 * 70) + kChron);
  TClassObjectFileMEA file(kBody, name, true, false, false);
  ASSERT_TRUE(file.IsValid());
  EXPECT_EQ(file.GetLength(), 3);
  EXPECT_TRUE(file.IsSorted());
  EXPECT_EQ(file.GetMinJulianDate(), kDay0);
  // Day 5 lies in the middle, yet the maximum is day 2: the mark is believed, and just the outer
  // records are read.
  EXPECT_EQ(file.GetMaxJulianDate(), kDay0 + 2);
}

TEST_F(OldRecordFile, WithoutTrailerTheOrderComesFromAScanWhenTheListEntryExists) {
  const QString name = Path("ABC.mes");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2})));  // writes the list entry too
  ASSERT_TRUE(QFile::exists(Path("LIST_MES.BEO")));
  PutBytes(name, FileBytes(name).left(3 * 70));
  {
    TClassObjectFileMEA file(kBody, name, true, false, false);
    EXPECT_EQ(file.GetLength(), 3);
    EXPECT_TRUE(file.IsSorted());
  }
  QFile::remove(Path("LIST_MES.BEO"));
  TClassObjectFileMEA file(kBody, name, true, false, false);
  EXPECT_EQ(file.GetLength(), 3);
  // The records are in order, but without the list entry the file is not reported as sorted. The
  // range still comes out right.
  EXPECT_FALSE(file.IsSorted());
  EXPECT_EQ(file.GetMaxJulianDate(), kDay0 + 2);
}

TEST_F(OldRecordFile, AFileOfOnlyTheTrailerIsEmpty) {
  const QString name = Path("E.zmp");
  PutBytes(name, kChron);
  TClassObjectFileCMT file(kBody, name, true, false, false);
  EXPECT_TRUE(file.FileIsEmpty());
  EXPECT_EQ(file.GetLength(), 0);
}

TEST_F(OldRecordFile, ClosingBringsTheTrailerInLineWithTheSortedFlag) {
  const QString name = Path("S.sel");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  {
    TClassObjectFileWSE file(kBody, name, false, false, false);
    file.SetSorted(true);
    file.SetChangedFlag(true);
    file.FlushData();
  }
  EXPECT_TRUE(FileBytes(name).endsWith(kChron));
  EXPECT_EQ(FileBytes(name).size(), 2 * 81 + 7);
  {
    TClassObjectFileWSE file(kBody, name, false, false, false);
    ASSERT_TRUE(file.IsSorted());
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.AppendObject(*MakeRecord(name, kDay0 + 3)));
    file.CloseObjectFile();
  }
  // Day 3 would keep the order, yet the mark is not written again, so the size is three records of
  // 81 bytes and nothing more.
  EXPECT_EQ(FileBytes(name).size(), 3 * 81) << "the appended record replaces the trailer";
  EXPECT_EQ(ReadDates(name), Days({0, 1, 3}));
}

TEST_F(OldRecordFile, RecordsWithoutLatitudeGetTheOldLayoutsOwnMark) {
  struct Case {
    const char* name;
    int latitudeOffset;
  } cases[] = {{"NOLAT.mes", 53}, {"NOLAT.sel", 64}};
  for (const Case& c : cases) {
    const QString name = Path(c.name);
    auto record = MakeRecord(name, kDay0);
    // Selection records keep the latitude in their measurement source, so it is cleared there,
    // after the record has been made a measurement record.
    if (auto* sel = dynamic_cast<TClassObjectPositionSelection*>(record.get())) {
      TSelectionTail tail = sel->Selection();
      tail.mSelectionRecordType = _MeasurementRecord;
      sel->SetSelection(tail);
      TSelectionMeasurementSource source = sel->MeasurementSource();
      source.mLat = float(kNoLatitude);
      sel->SetMeasurementSource(source);
    }
    // Without this check a record that still had a latitude would make the rest of the test
    // meaningless.
    ASSERT_FALSE(record->HasOriginalLatitude()) << c.name;
    QFile::remove(name);
    {
      auto file = CreateObjectFileForName(kBody, name, false, true, false);
      ASSERT_TRUE(file->OpenObjectFile());
      ASSERT_TRUE(file->AppendObject(*record));
      ASSERT_TRUE(file->CloseObjectFile());
    }
    // 100 lies outside -90 to 90, so it cannot be a real latitude. Reading has to turn it back
    // into a missing one.
    EXPECT_EQ(recordbytes::Get<float>(FileBytes(name), c.latitudeOffset), 100.0f) << c.name;
    auto file = CreateObjectFileForName(kBody, name, true, false, false);
    ASSERT_TRUE(file->OpenObjectFile());
    const auto back = file->GetObjectPosition(0);
    ASSERT_TRUE(back) << c.name;
    EXPECT_FALSE(back->HasOriginalLatitude()) << c.name;
  }
}
