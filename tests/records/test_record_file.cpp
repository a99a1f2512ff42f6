// Record files: the 812-byte header byte for byte, validity of stored headers,
// records by index, insertion, deletion, truncation and the date searches.

#include "record_bytes.h"
#include "record_file_fixtures.h"
#include "records/record_file_handle.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace recordfiles;
using recordbytes::Get;

namespace {
class RecordFile : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
};

// The cast is unchecked, so r must be a measurement record.
QByteArray MeasurementBytes(const TClassObjectPositionAbstract& r) {
  TBinaryWriter w;
  static_cast<const TClassObjectPositionMeasurement&>(r).WriteToMEAFile(w);
  return w.Data();
}
}  // namespace

TEST_F(RecordFile, NewFileWithOneRecordHoldsTheHeaderThenTheRecord) {
  const QString name = Path("obs.mea");
  {
    TClassObjectFileMEA file(kBody, name, false, true, false);
    ASSERT_TRUE(file.IsValid());
    file.SetHeaderName(QStringLiteral("A. Observer"));
    file.SetHeaderAddress(QStringLiteral("Street 1\r\nTown"));
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.AppendObject(*MakeRecord(name, kDay0 + 0.25)));
    ASSERT_TRUE(file.CloseObjectFile());
  }
  // Read after the block above, so the file object is gone and what counts is what reached the
  // disk.
  const QByteArray b = FileBytes(name);
  ASSERT_EQ(b.size(), 812 + 182);
  EXPECT_EQ(b.left(10), QByteArray("**TKOFHM**"));
  EXPECT_EQ(b[10], char(_odMeasurement));
  EXPECT_EQ(b[11], 0);
  // The format version, a 32-bit number; the body byte and three zero bytes follow it.
  EXPECT_EQ(Get<int32_t>(b, 12), 1);
  EXPECT_EQ(uint8_t(b[16]), kBody);
  EXPECT_EQ(b.mid(17, 3), QByteArray(3, '\0'));
  // With one record, the earliest date at 20 and the latest at 28 are both that record's date.
  EXPECT_EQ(Get<double>(b, 20), kDay0 + 0.25);
  EXPECT_EQ(Get<double>(b, 28), kDay0 + 0.25);
  EXPECT_EQ(b[36], 0) << "every append clears the sorted flag";
  EXPECT_EQ(b.mid(37, 3), QByteArray(3, '\0'));
  EXPECT_EQ(Get<int32_t>(b, 40), 1);
  EXPECT_EQ(Get<uint16_t>(b, 44), uint16_t('A'));
  // The name is stored in 16-bit units from offset 44. "A. Observer" has 11 characters, so the
  // last is unit 10 and unit 11 is the terminating zero.
  EXPECT_EQ(Get<uint16_t>(b, 44 + 2 * 10), uint16_t('r'));
  EXPECT_EQ(Get<uint16_t>(b, 44 + 2 * 11), 0);
  // The address starts at 106. "Street 1" fills units 0 to 7, so the line break is kept as units 8
  // and 9.
  EXPECT_EQ(Get<uint16_t>(b, 106 + 2 * 8), uint16_t('\r'));
  EXPECT_EQ(Get<uint16_t>(b, 106 + 2 * 9), uint16_t('\n'));
  EXPECT_EQ(b.mid(296, 516), QByteArray(516, '\0'));
  EXPECT_EQ(b.mid(812), MeasurementBytes(*MakeRecord(name, kDay0 + 0.25)));
}

TEST_F(RecordFile, EmptyFileHeaderKeepsTheDateSentinelsAndIsSorted) {
  for (const char* ext : {"mea", "cmt", "wse", "pav"}) {
    const QString name = Path(QStringLiteral("empty.") + ext);
    ASSERT_TRUE(WriteFixture(name, {}));
    {
      auto file = CreateObjectFileForName(kBody, name, false, true, false);
      EXPECT_EQ(FileBytes(name).size(), 0) << "an empty file is an empty file of any kind";
      // Without the changed flag there would be nothing to flush, as no record was added; with it
      // the header is written over the zero-byte file.
      file->SetChangedFlag(true);
      file->FlushData();
    }
    const QByteArray b = FileBytes(name);
    ASSERT_EQ(b.size(), 812) << ext;
    auto kind = CreateObjectFileForName(kBody, name, true, false, false);
    EXPECT_EQ(b[10], char(kind->GetObjectType())) << ext;
    // The earliest date starts far above and the latest far below any real date, so a minimum
    // above the maximum means that no date has been counted.
    EXPECT_EQ(Get<double>(b, 20), 1e100);
    EXPECT_EQ(Get<double>(b, 28), -1e100);
    // A file without records counts as sorted.
    EXPECT_EQ(b[36], 1);
    EXPECT_EQ(Get<int32_t>(b, 40), 0);
    EXPECT_TRUE(kind->IsValid());
    EXPECT_EQ(kind->GetLength(), 0);
  }
}

TEST_F(RecordFile, StoredHeadersAreAcceptedOnlyWithMarkerBodyTypeAndVersion) {
  const QString name = Path("h.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  const QByteArray good = FileBytes(name);
  // Each case changes one byte of a good header. filePlanet is what the object reports for the
  // file even when it refuses it: Saturn is named as found, while 200 is no body and gives
  // _Unknown. The last case writes a zero where a zero already stands and shows that the unaltered
  // header passes.
  struct Case {
    int offset;
    char value;
    bool valid;
    TPlanet filePlanet;
  } cases[] = {{12, 2, false, kBody},
               {16, char(_Saturn), false, _Saturn},
               {16, char(200), false, _Unknown},
               {10, char(_odSelection), false, kBody},
               {3, 'X', false, kBody},
               {296, 0, true, kBody}};
  for (const Case& c : cases) {
    // A fresh copy of the good bytes each time, so that only one byte differs per case.
    QByteArray b = good;
    b[c.offset] = c.value;
    PutBytes(name, b);
    TClassObjectFileMEA file(kBody, name, true, false, false);
    EXPECT_EQ(file.IsValid(), c.valid) << c.offset;
    EXPECT_EQ(file.GetLength(), c.valid ? 2 : 0) << c.offset;
    EXPECT_EQ(file.GetFilePlanet(), c.filePlanet) << c.offset;
  }
  // An invalid object never writes over the file of another body.
  QByteArray other = good;
  other[16] = char(_Saturn);
  PutBytes(name, other);
  {
    // Opened for writing and marked as changed, so only the failed validity check keeps it from
    // writing. The block ends before the bytes are compared, so a write on destruction would show
    // as well.
    TClassObjectFileMEA file(kBody, name, false, false, false);
    file.SetChangedFlag(true);
    EXPECT_FALSE(file.WriteFileData());
  }
  EXPECT_EQ(FileBytes(name), other);
}

TEST_F(RecordFile, DeletingTwoRangesOfTenRecordsKeepsTheOthersInOrder) {
  const QString name = Path("ten.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2, 3, 4, 5, 6, 7, 8, 9})));
  {
    TClassObjectFileMEA file(kBody, name, false, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    TClassSelectionList selection;
    // Both ends are included: indexes 2 and 3 go, and with index 6 three of the ten records,
    // leaving 7.
    selection.SetGlobalRange(2, 3);
    selection.SwitchIndex(6);
    ASSERT_TRUE(file.DeleteObjects(selection));
    EXPECT_EQ(file.GetLength(), 7);
    EXPECT_TRUE(file.IsSorted());
    // The first and last records stay, so the date range is the same as before.
    EXPECT_EQ(file.GetMinJulianDate(), kDay0);
    EXPECT_EQ(file.GetMaxJulianDate(), kDay0 + 9);
    // Indexes close up after the deletion: 0 and 1 stay, and the old index 4 becomes 2.
    auto r = file.GetObjectPosition(2);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetJulianDate(), kDay0 + 4) << "the open file object reads the new file";
    file.CloseObjectFile();
  }
  EXPECT_EQ(ReadDates(name), Days({0, 1, 4, 5, 7, 8, 9}));
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"ten.mea"}) << "no temporary file is left";
  TClassObjectFileMEA file(kBody, name, false, false, false);
  file.OpenObjectFile();
  // Three selections that are refused as a whole: an empty one, one that runs to index 7 when the
  // last is 6, and one whose ranges share indexes 2 and 3. The dates read at the end show that
  // nothing was removed.
  TClassSelectionList none;
  EXPECT_FALSE(file.DeleteObjects(none));
  TClassSelectionList beyond;
  beyond.SetGlobalRange(5, 7);
  EXPECT_FALSE(file.DeleteObjects(beyond));
  TClassSelectionList overlapping;
  overlapping.AddRange(1, 3);
  overlapping.AddRange(2, 4);
  EXPECT_FALSE(file.DeleteObjects(overlapping));
  file.CloseObjectFile();
  EXPECT_EQ(ReadDates(name), Days({0, 1, 4, 5, 7, 8, 9}));
}

TEST_F(RecordFile, SettingSeveralRecordsRewritesAllOfThemOrNone) {
  const QString name = Path("set.cmt");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2, 3})));
  {
    TClassObjectFileCMT file(kBody, name, false, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    file.SetSorted(true);
    // The call below takes plain pointers, so these owners must live until it returns.
    const auto a = MakeRecord(name, kDay0 + 1.5);
    const auto b = MakeRecord(name, kDay0 + 7);
    // The dates become 0, 1, 1.5 and 7, still rising, so the flag can stay.
    ASSERT_TRUE(file.SetObjectPositions({{2, a.get()}, {3, b.get()}}));
    EXPECT_TRUE(file.IsSorted()) << "still in order";
    EXPECT_EQ(file.GetMaxJulianDate(), kDay0 + 7);
    const auto early = MakeRecord(name, kDay0 - 5);
    // Index 1 drops to day -5, below index 0, which breaks the order and moves the earliest date.
    ASSERT_TRUE(file.SetObjectPositions({{1, early.get()}}));
    EXPECT_FALSE(file.IsSorted()) << "a record out of order clears the flag";
    EXPECT_EQ(file.GetMinJulianDate(), kDay0 - 5);
    // One index out of range: nothing of the call is written.
    EXPECT_FALSE(file.SetObjectPositions({{0, b.get()}, {4, b.get()}}));
    file.CloseObjectFile();
  }
  // Index 0 still has day 0: the refused call named it together with the bad index 4, and its
  // valid half was not written either.
  std::vector<double> expected = Days({0, -5});
  expected.push_back(kDay0 + 1.5);
  expected.push_back(kDay0 + 7);
  EXPECT_EQ(ReadDates(name), expected);
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"set.cmt"}) << "no temporary file is left";
}

TEST_F(RecordFile, InsertingPutsTheRecordBeforeTheIndex) {
  const QString name = Path("ins.cmt");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2})));
  TClassObjectFileCMT file(kBody, name, false, false, false);
  ASSERT_TRUE(file.OpenObjectFile());
  // The dates go from 0, 1, 2 to 10, 0, 1, 2, and the next insertion before index 2 gives 10, 0,
  // 20, 1, 2.
  EXPECT_TRUE(file.InsertObjectBefore(0, *MakeRecord(name, kDay0 + 10)));
  EXPECT_TRUE(file.InsertObjectBefore(2, *MakeRecord(name, kDay0 + 20)));
  // The length is now 5, so the valid indexes are 0 to 4. Inserting at the length is refused and
  // does not act as an append.
  EXPECT_FALSE(file.InsertObjectBefore(5, *MakeRecord(name, kDay0 + 30)));
  EXPECT_FALSE(file.InsertObjectBefore(-1, *MakeRecord(name, kDay0 + 30)));
  EXPECT_EQ(file.GetMaxJulianDate(), kDay0 + 20);
  EXPECT_FALSE(file.IsSorted());
  file.CloseObjectFile();
  EXPECT_EQ(ReadDates(name), Days({10, 0, 20, 1, 2}));
}

TEST_F(RecordFile, TruncatingAtZeroLeavesAnEmptySortedHeader) {
  const QString name = Path("t.mea");
  ASSERT_TRUE(WriteFixture(name, Days({3, 1, 2})));
  {
    TClassObjectFileMEA file(kBody, name, false, false, false);
    ASSERT_TRUE(file.OpenObjectFile());
    // The index must be below the length: with three records, cutting at 3 would remove nothing
    // and is refused.
    EXPECT_FALSE(file.TrucateObjectFile(3));
    ASSERT_TRUE(file.TrucateObjectFile(0));
    file.CloseObjectFile();
  }
  const QByteArray b = FileBytes(name);
  ASSERT_EQ(b.size(), 812);
  // Cutting every record also resets what was derived from them: count, date range and sorted
  // flag, although the old dates 3, 1, 2 were out of order.
  EXPECT_EQ(Get<int32_t>(b, 40), 0);
  EXPECT_EQ(Get<double>(b, 20), 1e100);
  EXPECT_EQ(Get<double>(b, 28), -1e100);
  EXPECT_EQ(b[36], 1);
}

TEST_F(RecordFile, OverwritingKeepsTheSortedFlagOnlyForTheSameDate) {
  const QString name = Path("o.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2})));
  TClassObjectFileMEA file(kBody, name, false, false, false);
  ASSERT_TRUE(file.OpenObjectFile());
  file.SetSorted(true);
  EXPECT_TRUE(file.SetObjectPosition(1, *MakeRecord(name, kDay0 + 1)));
  EXPECT_TRUE(file.IsSorted());
  // The dates 0, 1.5, 2 would still be in order, but a changed date alone clears the flag here.
  // SetObjectPositions differs: it keeps the flag when the new dates stay in order.
  EXPECT_TRUE(file.SetObjectPosition(1, *MakeRecord(name, kDay0 + 1.5)));
  EXPECT_FALSE(file.IsSorted());
  // Index 3 is the length, and overwriting does not extend the file.
  EXPECT_FALSE(file.SetObjectPosition(3, *MakeRecord(name, kDay0)));
  file.CloseObjectFile();
  EXPECT_EQ(ReadDates(name), (std::vector<double>{kDay0, kDay0 + 1.5, kDay0 + 2}));
}

TEST_F(RecordFile, NextIndexOfADateInSortedAndUnsortedFiles) {
  const QString sorted = Path("s.mea");
  const QString unsorted = Path("u.mea");
  ASSERT_TRUE(WriteFixture(sorted, Days({0, 1, 2})));
  ASSERT_TRUE(WriteFixture(unsorted, Days({2, 0, 1})));
  {
    // The flag is set through a writable object in its own block, so the header is on disk before
    // the read-only object below loads it.
    TClassObjectFileMEA f(kBody, sorted, false, false, false);
    f.SetSorted(true);
    f.SetChangedFlag(true);
    f.FlushData();
  }
  TClassObjectFileMEA s(kBody, sorted, true, false, false);
  ASSERT_TRUE(s.IsSorted());
  // The result is the first index whose date is not before the one asked for, so day 0.5 gives 1.
  // Past the last date a sorted file gives its last index: day 3 gives 2.
  const std::pair<double, int> sortedCases[] = {{-0.5, 0}, {0, 0}, {0.5, 1}, {1, 1}, {1.5, 2}, {2, 2}, {3, 2}};
  for (auto [d, expected] : sortedCases) EXPECT_EQ(s.GetIndexNextOfJulianDate(kDay0 + d), expected) << d;
  TClassObjectFileMEA u(kBody, unsorted, true, false, false);
  ASSERT_FALSE(u.IsSorted());
  // The stored days are 2, 0, 1. The result is the index of the smallest date not before the one
  // asked for: day 0.5 finds day 1 at index 2, day 1.5 finds day 2 at index 0. Unlike in a sorted
  // file, a date past the end gives -1.
  const std::pair<double, int> unsortedCases[] = {{0.5, 2}, {3, -1}, {-1, 1}, {1.5, 0}};
  for (auto [d, expected] : unsortedCases) EXPECT_EQ(u.GetIndexNextOfJulianDate(kDay0 + d), expected) << d;
  EXPECT_FALSE(s.IsOpen()) << "a search on a closed file closes it again";
}

TEST_F(RecordFile, ObjectExistFindsEqualRecordsInSortedAndUnsortedFiles) {
  const QString name = Path("e.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1, 2, 3, 4})));
  // The dates rise in both rounds and only the flag differs, so both ways of searching must find
  // the same record.
  for (bool sorted : {false, true}) {
    {
      TClassObjectFileMEA f(kBody, name, false, false, false);
      f.SetSorted(sorted);
      f.SetChangedFlag(true);
      f.FlushData();
    }
    TClassObjectFileMEA file(kBody, name, true, false, false);
    ASSERT_EQ(file.IsSorted(), sorted);
    // Neither a possible index nor the -1 of a failed search, so the value checked below must come
    // from the call.
    int at = -2;
    EXPECT_TRUE(file.ObjectExist(*MakeRecord(name, kDay0 + 3), 0.001, 0.1, 0.1, at));
    EXPECT_EQ(at, 3);
    // Day 3.5 lies half a day from both neighbours. The failed search must also replace the 3 left
    // in at by -1.
    EXPECT_FALSE(file.ObjectExist(*MakeRecord(name, kDay0 + 3.5), 0.001, 0.1, 0.1, at));
    EXPECT_EQ(at, -1);
  }
}

TEST_F(RecordFile, DateWindowBoundsAreValid) {
  // Both bounds belong to the valid range; a hundredth of a day outside either one is refused.
  EXPECT_TRUE(TClassObjectFileAbstract::IsJulianDateValid(2299238.5));
  EXPECT_TRUE(TClassObjectFileAbstract::IsJulianDateValid(2488069.5));
  EXPECT_FALSE(TClassObjectFileAbstract::IsJulianDateValid(2299238.49));
  EXPECT_FALSE(TClassObjectFileAbstract::IsJulianDateValid(2488069.51));
  const QString name = Path("w.mea");
  // Days 1000 and 3e6 lie outside the valid range, so the date range in the header takes in kDay0
  // alone.
  ASSERT_TRUE(WriteFixture(name, {1000.0, kDay0, 3e6}));
  TClassObjectFileMEA file(kBody, name, true, false, false);
  EXPECT_EQ(file.GetMinJulianDate(), kDay0);
  EXPECT_EQ(file.GetMaxJulianDate(), kDay0);
}

TEST_F(RecordFile, ReadPlanetTakesTheBodyOfTheFirstRecordOnlyWhenItIsABody) {
  const QString name = Path("p.mea");
  ASSERT_TRUE(WriteFixture(name, Days({0})));
  TClassObjectFileMEA file(kBody, name, true, false, false);
  // Starts as a value that neither call below gives, so both results are seen to be set by
  // ReadPlanet.
  TPlanet planet = _Sun;
  EXPECT_TRUE(file.ReadPlanet(QString(), planet));
  EXPECT_EQ(planet, kBody);
  QByteArray b = FileBytes(name);
  // Byte 2 of the first record holds its body. The header still names kBody, so the failure below
  // shows that the answer comes from the record, and that it is read from disk again at each call.
  b[812 + 2] = char(12);
  PutBytes(name, b);
  EXPECT_FALSE(file.ReadPlanet(QString(), planet));
  EXPECT_EQ(planet, _Unknown);
}

TEST_F(RecordFile, AttachAppendsTheSelectedRecordsOfAnotherFile) {
  const QString from = Path("from.mea");
  const QString to = Path("to.mea");
  ASSERT_TRUE(WriteFixture(from, Days({0, 1, 2, 3, 4, 5})));
  ASSERT_TRUE(WriteFixture(to, Days({10})));
  TClassObjectFileMEA source(kBody, from, true, false, false);
  TClassObjectFileMEA target(kBody, to, false, false, false);
  TClassSelectionList selection;
  // The order of selection matters: the range 4 to 5 comes first and index 1 is added after it, so
  // the records arrive as 4, 5, 1 and not by index.
  selection.SetGlobalRange(4, 5);
  selection.SwitchIndex(1);
  // The test opens neither file; the call has to do that itself, and the dates read next come from
  // disk.
  EXPECT_TRUE(target.AttachSelectedObjectsFrom(source, selection));
  EXPECT_EQ(ReadDates(to), Days({10, 4, 5, 1}));
  EXPECT_FALSE(target.AttachSelectedObjectsFrom(target, selection)) << "a file never takes from itself";
  // The same file on disk, but through an object made for Saturn. The bodies differ, so nothing is
  // taken.
  TClassObjectFileMEA otherBody(_Saturn, from, true, false, false);
  EXPECT_FALSE(target.AttachSelectedObjectsFrom(otherBody, selection));
}

TEST_F(RecordFile, KindsTakeOnlyTheirOwnExtensionsAndNameTheirBackups) {
  TClassObjectFileMEA wrong(kBody, Path("x.cmt"), false, true, false);
  EXPECT_FALSE(wrong.IsValid());
  // A refused object still gives a record size of 1, not 0, so dividing by it stays defined.
  EXPECT_EQ(wrong.GetRecordSize(), 1);
  // The create flag was set, yet a refused extension leaves no file behind.
  EXPECT_FALSE(QFile::exists(Path("x.cmt")));
  QString bak;
  EXPECT_FALSE(wrong.GetBakFileName(Path("x.cmt"), bak));
  // The backup extension is mostly the last two letters. wse takes ~WS because sse already has
  // ~SE, and mes and sme have ~ME and ~ES the other way round from what their endings suggest. All
  // twelve differ, so files of one base name do not share a backup. The extension may be in
  // capitals.
  const std::pair<const char*, const char*> cases[] = {{"a.mes", "a.~ME"}, {"a.SME", "a.~ES"}, {"a.mea", "a.~EA"},
                                                       {"a.zmp", "a.~MP"}, {"a.szm", "a.~ZM"}, {"a.cmt", "a.~MT"},
                                                       {"a.sel", "a.~EL"}, {"a.sse", "a.~SE"}, {"a.wse", "a.~WS"},
                                                       {"a.mit", "a.~IT"}, {"a.smi", "a.~MI"}, {"a.pav", "a.~AV"}};
  for (auto [name, expected] : cases) {
    auto file = CreateObjectFileForName(kBody, Path(name), true, false, false);
    ASSERT_TRUE(file) << name;
    ASSERT_TRUE(file->GetBakFileName(Path(name), bak)) << name;
    EXPECT_EQ(bak, Path(expected));
  }
  // Size does not tell the kind: sel and mit both have 81 bytes, wse and pav both 218.
  const std::pair<const char*, int> sizes[] = {{"a.mes", 70}, {"a.mea", 182}, {"a.zmp", 63}, {"a.cmt", 109},
                                               {"a.sel", 81}, {"a.wse", 218}, {"a.mit", 81}, {"a.pav", 218}};
  for (auto [name, size] : sizes)
    EXPECT_EQ(CreateObjectFileForName(kBody, Path(name), true, false, false)->GetRecordSize(), size);
}

TEST_F(RecordFile, CopyOfSameTypeTakesNameAddressAndOrderButNoRecords) {
  const QString name = Path("src.wse");
  ASSERT_TRUE(WriteFixture(name, Days({0, 1})));
  TClassObjectFileWSE source(kBody, name, false, false, false);
  source.SetHeaderName(QStringLiteral("Selection"));
  source.SetHeaderAddress(QStringLiteral("made from three files"));
  source.SetSorted(true);
  auto copy = source.CreateFileOfSameType(Path("copy.wse"), true);
  ASSERT_TRUE(copy && copy->IsValid());
  // The changed flag is already set, so the flush below writes the header although no record was
  // added.
  EXPECT_TRUE(copy->IsChanged());
  EXPECT_EQ(copy->GetLength(), 0);
  // The date range describes records, and none are copied, so it starts at the empty-file value
  // and not at the source's dates.
  EXPECT_EQ(copy->GetMinJulianDate(), 1e100);
  copy->FlushData();
  // Destroys the copy before the file is opened again, so the checks below see only what was
  // stored.
  copy.reset();
  TClassObjectFileWSE reread(kBody, Path("copy.wse"), true, false, false);
  EXPECT_EQ(reread.GetHeaderName(), QStringLiteral("Selection"));
  EXPECT_EQ(reread.GetHeaderAddress(), QStringLiteral("made from three files"));
  EXPECT_TRUE(reread.IsSorted());
}

// A scan reads on where the last read ended, mostly inside the buffer: the
// read-ahead grows to its largest, so the scan costs a few calls, whatever
// the record size.
TEST_F(RecordFile, ScanOfRecordsThatStraddleTheBufferCostsFewReadCalls) {
  const QString name = Path("scan.bin");
  // 182 does not divide the buffer sizes: record 22 starts at byte 4004 and ends at 4186, across
  // the first 4096.
  constexpr int kRecord = 182, kRecords = 5000;  // 910,000 bytes
  QByteArray bytes(kRecord * kRecords, Qt::Uninitialized);
  // A step of 7 runs through all 256 byte values before repeating, and each record starts 6 lower
  // than the one before (modulo 256), so a read that slips by a byte or a record is noticed.
  for (int i = 0; i < bytes.size(); ++i) bytes[i] = char(i * 7);
  {
    TRecordFileHandle out;
    ASSERT_TRUE(out.Open(name, TRecordFileHandle::kCreate));
    ASSERT_TRUE(out.Write(bytes));
  }
  TRecordFileHandle in;
  ASSERT_TRUE(in.Open(name, TRecordFileHandle::kRead));
  char record[kRecord];
  for (int i = 0; i < kRecords; ++i) {
    ASSERT_TRUE(in.Read(record, kRecord)) << i;
    ASSERT_EQ(QByteArray(record, kRecord), bytes.mid(i * kRecord, kRecord)) << i;
  }
  // The end of the data may cost one more call. The first three reads take 86,016 bytes and leave
  // 823,984, which need four reads of 256 KiB: seven calls, and one at the end makes eight.
  EXPECT_FALSE(in.Read(record, 1));
  // 4 KiB, 16 KiB, 64 KiB, then 256 KiB at a time.
  EXPECT_LE(in.ReadCalls(), 8);
  // A look-up elsewhere costs one call.
  const int64_t before = in.ReadCalls();
  // Record 10 starts at byte 1820, far behind the part held in the buffer at the end of the scan,
  // so it has to be fetched again.
  ASSERT_TRUE(in.Seek(int64_t(kRecord) * 10));
  ASSERT_TRUE(in.Read(record, kRecord));
  EXPECT_EQ(in.ReadCalls(), before + 1);
  EXPECT_EQ(QByteArray(record, kRecord), bytes.mid(10 * kRecord, kRecord));
}

// A scan that reads every record into one record gets what records read one
// by one get, in every kind: after a cut text (the flag goes again with the
// next record), after a refused record, in the old kinds too; and the records
// encode in place to the bytes the writer gives them, which for an unchanged
// record are its bytes in the file.
TEST_F(RecordFile, ReadingIntoOneRecordGivesWhatFreshRecordsGive) {
  struct Case {
    const char* name;
    int refuseAt, clampAt;  // offsets within a record: body byte or tag, a text's length byte
  };
  for (const Case& c : {Case{"obs.mea", 2, 11}, Case{"obs.mes", 0, 2}, Case{"obs.cmt", 2, 11}, Case{"obs.zmp", 0, 2},
                        Case{"obs.wse", 2, 32}, Case{"obs.sel", 0, 41}}) {
    const QString name = Path(c.name);
    ASSERT_TRUE(WriteFixture(name, Days({1, 2, 3, 4}))) << c.name;
    QByteArray bytes = FileBytes(name);
    auto file = CreateObjectFileForName(kBody, name, true, false, false);
    ASSERT_TRUE(file && file->IsValid()) << c.name;
    const int size = file->GetRecordSize();
    const int start = file->IsHeaderLess() ? 0 : kObjectFileHeaderSize;
    // Gives a text in record 0 a length of 255, more than its field holds, so the text is cut and
    // the record is still accepted.
    bytes[start + c.clampAt] = char(0xff);
    // Spoils record 2: a wrong tag in kinds without a header, another body in the others. Records
    // 1 and 3 stay whole and show what the bad record before each leaves behind.
    bytes[start + 2 * size + c.refuseAt] = char(file->IsHeaderLess() ? 'x' : _Saturn);
    PutBytes(name, bytes);

    struct Read {
      bool ok = false, clamped = false;
      double jd = 0;
      QByteArray encoded;
    };
    // Encodes through the writer and straight into a buffer of exactly one record, and requires
    // the same bytes from both.
    auto encode = [&](const TClassObjectPositionAbstract& r) {
      TBinaryWriter w;
      EXPECT_TRUE(file->EncodeObjectPosition(r, w)) << c.name;
      QByteArray into(size, '\0');
      EXPECT_TRUE(file->EncodeObjectPositionInto(r, into.data())) << c.name;
      EXPECT_EQ(into, w.Data()) << c.name;
      return into;
    };
    std::vector<Read> fresh, reused;
    ASSERT_TRUE(file->OpenObjectFileForRead() && file->SeekObjectFile(0)) << c.name;
    for (int i = 0; i < file->GetLength(); ++i) {
      // A refused record gives null, yet the file must still move on by one whole record, or
      // record 3 would be read from the wrong place.
      auto r = file->ReadObjectPosition(true);
      fresh.push_back(r ? Read{true, r->HadClampedText(), r->GetJulianDate(), encode(*r)} : Read{});
    }
    ASSERT_TRUE(file->SeekObjectFile(0)) << c.name;
    // Made by the file, so it is of the kind that the file reads. It lives through the whole loop,
    // so anything a read fails to reset shows up in the next record.
    const auto record = file->NewObjectPosition();
    for (int i = 0; i < file->GetLength(); ++i) {
      const bool ok = file->ReadObjectPositionInto(*record, true);
      reused.push_back(ok ? Read{true, record->HadClampedText(), record->GetJulianDate(), encode(*record)} : Read{});
    }
    EXPECT_FALSE(file->ReadObjectPositionInto(*record, true)) << c.name;  // at the end
    file->CloseObjectFile();

    ASSERT_EQ(reused.size(), 4u) << c.name;
    ASSERT_EQ(fresh.size(), 4u) << c.name;
    const bool expectOk[] = {true, true, false, true};
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(reused[i].ok, expectOk[i]) << c.name << i;
      EXPECT_EQ(reused[i].ok, fresh[i].ok) << c.name << i;
      EXPECT_EQ(reused[i].clamped, i == 0) << c.name << i;
      EXPECT_EQ(reused[i].clamped, fresh[i].clamped) << c.name << i;
      EXPECT_EQ(reused[i].jd, fresh[i].jd) << c.name << i;
      EXPECT_EQ(reused[i].encoded, fresh[i].encoded) << c.name << i;
    }
    // Only records 1 and 3 are compared with the file, since the bytes of 0 and 2 were altered
    // above.
    EXPECT_EQ(reused[1].encoded, bytes.mid(start + size, size)) << c.name;
    EXPECT_EQ(reused[3].encoded, bytes.mid(start + 3 * size, size)) << c.name;

    // A record of another kind is neither read into nor encoded.
    TClassObjectPositionPositionalAverages other(kBody, _PlanetEarth);
    // Larger than the largest record size listed above, 218 bytes; the call is expected to refuse
    // because of the kind, not for lack of room.
    char target[400];
    EXPECT_FALSE(file->EncodeObjectPositionInto(other, target)) << c.name;
    ASSERT_TRUE(file->OpenObjectFileForRead() && file->SeekObjectFile(0)) << c.name;
    EXPECT_FALSE(file->ReadObjectPositionInto(other, true)) << c.name;
    file->CloseObjectFile();
  }
}
