// Old observer lists: the 161-byte entries, reading and writing them through
// the header of an old data file, renaming, sorting, and the from-to text.

#include "record_bytes.h"
#include "record_file_fixtures.h"

#include "platform/codepage.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace recordfiles;

namespace {
// GoogleTest builds a new fixture for each test, so each one gets its own temporary folder. That
// matters because a list lies beside its data file under a name fixed by the file type, and tests
// sharing a folder would see each other's entries.
class ObserverList : public ::testing::Test {
 protected:
  QString Path(const QString& name) const { return mDir.filePath(name); }
  QTemporaryDir mDir;
};

// Decodes the list in steps of 161 bytes and stops before an incomplete entry at the end. Leftover
// bytes are therefore not reported, and a test that cares about them has to compare the raw bytes.
std::vector<TObserverListEntry> Entries(const QString& listName) {
  const QByteArray b = FileBytes(listName);
  std::vector<TObserverListEntry> out;
  for (qsizetype at = 0; at + kObserverListEntrySize <= b.size(); at += kObserverListEntrySize)
    out.push_back(DecodeObserverListEntry(b.constData() + at));
  return out;
}

// Builds an entry with empty address lines. The code is stored just as given, so a test can put
// lower-case or CP850 codes into a list, which the header writing shown below would store
// differently.
TObserverListEntry Entry(const QByteArray& code, const QByteArray& name = "Name", int32_t count = 1) {
  TObserverListEntry e;
  e.mCode.SetBytes(code);
  e.mName.SetBytes(name);
  e.mNumberOfRecords = count;
  e.mVonBis.SetBytes(" 1. 1.2000 -  2. 1.2000");
  return e;
}
}  // namespace

TEST_F(ObserverList, FirstHeaderWriteCreatesTheListWithOneEntry) {
  const QString name = Path("abc.mes");
  {
    TClassObjectFileMEA file(kBody, name, false, true, false);
    // Nothing has been written yet, so the lookup fails. The observer code comes from the file
    // name and the list name from its extension: abc.mes leads to ABC in LIST_MES.BEO.
    EXPECT_FALSE(file.ReadOldObserverListEntry(file.GetObserverCode(), file.GetOldObserverListName()));
    file.SetHeaderName(QStringLiteral("Jürgen Beobachter"));
    file.SetHeaderAddress(QStringLiteral("Weg 1\r\n12345 Stadt"));
    ASSERT_TRUE(file.OpenObjectFile());
    ASSERT_TRUE(file.AppendObject(*MakeRecord(name, 2451545.0)));
    // This date is 31 days after the first, which moves the end of the range from 1 January to 1
    // February 2000.
    ASSERT_TRUE(file.AppendObject(*MakeRecord(name, 2451576.0)));
    file.CloseObjectFile();
  }
  const QByteArray b = FileBytes(Path("LIST_MES.BEO"));
  ASSERT_EQ(b.size(), 161);
  // Each text is a length byte followed by a field of fixed width. The literal is split after the
  // length because a hex escape takes in all hex digits that follow, and A, B and C are hex digits
  // too.
  EXPECT_EQ(b.left(4), QByteArray("\x03"
                                  "ABC",
                                  4));
  // The name starts at 9, after one length byte and eight places for the code. Its length 0x11 is
  // 17 characters, with the umlaut counted as one byte.
  EXPECT_EQ(b.mid(9, 18), QByteArray("\x11"
                                     "J\x81rgen Beobachter"))
      << "names are stored in CP850";
  EXPECT_EQ(b.mid(40, 6), QByteArray("\x05"
                                     "Weg 1"));
  EXPECT_EQ(b.mid(71, 12), QByteArray("\x0b"
                                      "12345 Stadt"));
  // The third address line is empty, so its length byte is 0. The next field still starts at 133,
  // as 102 + 31, because widths do not depend on the text.
  EXPECT_EQ(b[102], 0);
  EXPECT_EQ(recordbytes::Get<int32_t>(b, 133), 2);
  // The range is always 23 characters (0x17): two dates of ten, padded with blanks, and three for
  // the separator. With its length byte it fills 137 to 160, the end of the entry.
  EXPECT_EQ(b.mid(137, 24), QByteArray("\x17"
                                       " 1. 1.2000 -  1. 2.2000"));

  TClassObjectFileMEA reread(kBody, name, true, false, false);
  EXPECT_EQ(reread.GetHeaderName(), QStringLiteral("Jürgen Beobachter"));
  // Reading ends each filled line with a line break, so the address comes back with one more break
  // than was set. The empty third line adds none.
  EXPECT_EQ(reread.GetHeaderAddress(), QStringLiteral("Weg 1\r\n12345 Stadt\r\n"));
  EXPECT_EQ(reread.GetLength(), 2);
}

TEST_F(ObserverList, AnEmptyFileWritesTheHashRangeAndReadingItKeepsTheRange) {
  const QString name = Path("E.zmp");
  {
    TClassObjectFileCMT file(kBody, name, false, true, false);
    file.SetHeaderName(QStringLiteral("Empty"));
    file.SetChangedFlag(true);
    file.FlushData();
  }
  const auto entries = Entries(Path("LIST_ZMP.BEO"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].mVonBis.Bytes(), QByteArray("##.##.#### - ##.##.####"));
  TClassObjectFileCMT file(kBody, name, true, false, false);
  // The entry counts as read although its range holds no dates.
  EXPECT_TRUE(file.ReadOldObserverListEntry(file.GetObserverCode(), file.GetOldObserverListName()));
  EXPECT_EQ(file.GetHeaderName(), QStringLiteral("Empty"));
  // The limits stay inverted, with the minimum above the maximum, so the first real date would
  // replace both.
  EXPECT_EQ(file.GetMinJulianDate(), 1e100);
  EXPECT_EQ(file.GetMaxJulianDate(), -1e100);
}

TEST_F(ObserverList, UpdateInPlaceKeepsCodeCaseAndOrderWhileARenameSorts) {
  const QString list = Path("LIST_MES.BEO");
  // The entries are out of order on purpose: an update has to leave them so, while a rename has to
  // sort them.
  PutBytes(list, EncodeObserverListEntry(Entry("zz")) + EncodeObserverListEntry(Entry("abc")));
  {
    TClassObjectFileMEA file(kBody, Path("ABC.mes"), false, true, false);
    file.SetHeaderName(QStringLiteral("New name"));
    file.SetChangedFlag(true);
    file.FlushData();
  }
  auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].mCode.Bytes(), QByteArray("zz"));
  // ABC.mes finds the entry abc regardless of case, and the stored spelling survives; only the
  // other fields are renewed.
  EXPECT_EQ(entries[1].mCode.Bytes(), QByteArray("abc"));
  EXPECT_EQ(entries[1].mName.Bytes(), QByteArray("New name"));
  TClassObjectFileMEA file(kBody, Path("ABC.mes"), false, true, false);
  EXPECT_TRUE(file.RenameOldObserverListEntry(QStringLiteral("abc"), QStringLiteral("b1"), list));
  entries = Entries(list);
  ASSERT_EQ(entries.size(), 2u);
  // The new code is stored in upper case, and the sort brings it in front of zz.
  EXPECT_EQ(entries[0].mCode.Bytes(), QByteArray("B1"));
  EXPECT_EQ(entries[1].mCode.Bytes(), QByteArray("zz"));
  EXPECT_EQ(FolderEntries(mDir.path()), (QStringList{"ABC.mes", "LIST_MES.BEO"}));
}

TEST_F(ObserverList, SortPutsUmlautCodesBesideTheirPlainLetters) {
  const QString list = Path("LIST_SME.BEO");
  const QByteArray muellerOem = platform::UnicodeToOem(QStringLiteral("MÜLLER"));
  // The 20 extra bytes are less than one entry. They must neither stop the sort nor become a fifth
  // entry.
  PutBytes(list, EncodeObserverListEntry(Entry("MZ")) + EncodeObserverListEntry(Entry(muellerOem)) +
                     EncodeObserverListEntry(Entry("MAIER")) + EncodeObserverListEntry(Entry("MULLER")) +
                     QByteArray(20, 'x'));
  TClassObjectFileMEA file(kBody, Path("x.sme"), true, false, false);
  ASSERT_TRUE(file.SortOldObserverList(list));
  const auto entries = Entries(list);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].mCode.Bytes(), QByteArray("MAIER"));
  EXPECT_EQ(entries[1].mCode.Bytes(), QByteArray("MULLER"));
  // In CP850 the umlaut is a byte above all plain letters, so comparing bytes would put this code
  // after MZ. The sort has to compare it as a U, with the plain spelling first.
  EXPECT_EQ(entries[2].mCode.Bytes(), muellerOem);
  EXPECT_EQ(entries[3].mCode.Bytes(), QByteArray("MZ"));
  EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"LIST_SME.BEO"}) << "no temporary or backup file remains";
}

TEST_F(ObserverList, LongAddressesAndNamesAreCutToTheEntry) {
  const QString name = Path("L.mes");
  {
    TClassObjectFileMEA file(kBody, name, false, true, false);
    file.SetHeaderName(QString(40, QLatin1Char('n')));
    // The first line has 35 characters for a field of 30, and the fourth line has no field at all,
    // so it is lost.
    file.SetHeaderAddress(QString(35, QLatin1Char('a')) + "\r\nb\r\nc\r\nd");
    file.SetChangedFlag(true);
    file.FlushData();
  }
  const auto e = Entries(Path("LIST_MES.BEO"));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].mName.Bytes(), QByteArray(30, 'n'));
  EXPECT_EQ(e[0].mAddress1.Bytes(), QByteArray(30, 'a'));
  EXPECT_EQ(e[0].mAddress2.Bytes(), QByteArray("b"));
  EXPECT_EQ(e[0].mAddress3.Bytes(), QByteArray("c"));
}

TEST_F(ObserverList, TemporaryFilesNeverWriteTheList) {
  const QString list = Path("LIST_MES.BEO");
  PutBytes(list, EncodeObserverListEntry(Entry("T")));
  const QByteArray before = FileBytes(list);
  TClassObjectFileMEA file(kBody, Path("T.mes"), false, true, true);
  // The write is refused before the list is touched: the entry for T exists and would otherwise be
  // updated.
  EXPECT_FALSE(file.WriteOldObserverListEntry(QStringLiteral("T"), list));
  EXPECT_EQ(FileBytes(list), before);
}

TEST_F(ObserverList, CodesLongerThanAnEntryStillFindTheirEntry) {
  const QString name = Path("LONGNAME12.mes");
  // The ten characters of LONGNAME12 are stored as the eight of LONGNAME. The search must shorten
  // the code in the same way, or the second and third runs would not recognise the entry of the
  // first.
  for (int i = 0; i < 3; ++i) {
    TClassObjectFileMEA file(kBody, name, false, true, false);
    file.SetHeaderName(QStringLiteral("Run %1").arg(i));
    file.SetChangedFlag(true);
    file.FlushData();
  }
  const auto e = Entries(Path("LIST_MES.BEO"));
  ASSERT_EQ(e.size(), 1u) << "every header write used to add an entry";
  EXPECT_EQ(e[0].mCode.Bytes(), QByteArray("LONGNAME"));
  EXPECT_EQ(e[0].mName.Bytes(), QByteArray("Run 2"));
  TClassObjectFileMEA file(kBody, name, true, false, false);
  EXPECT_EQ(file.GetHeaderName(), QStringLiteral("Run 2"));
}

TEST_F(ObserverList, AnUnreadableListIsReportedAndNeverOverwritten) {
  ASSERT_TRUE(QDir(mDir.path()).mkdir("LIST_MES.BEO"));  // exists, cannot be read as a list
  TClassObjectFileMEA file(kBody, Path("U.mes"), false, true, false);
  EXPECT_TRUE(file.ObserverListUnreadable());
  // A list that cannot be read must not be taken for a missing one, since a new list would then
  // replace all its entries with a single one.
  EXPECT_FALSE(file.WriteOldObserverListEntry(file.GetObserverCode(), file.GetOldObserverListName()));
  EXPECT_TRUE(QFileInfo(Path("LIST_MES.BEO")).isDir());
}

TEST_F(ObserverList, FromToTextsParseAndFormat) {
  TClassObjectFileMEA file(kBody, Path("f.mes"), true, false, false);
  // 2451910.25 is 18 hours on 31 December 2000. The time of day is dropped, so the text names just
  // the day.
  EXPECT_EQ(file.GetOldVonBisString(2451545.0, 2451910.25), QStringLiteral(" 1. 1.2000 - 31.12.2000"));
  EXPECT_EQ(file.GetOldVonBisString(1e100, -1e100), QStringLiteral("##.##.#### - ##.##.####"));
  double lo = 0, hi = 0;
  EXPECT_TRUE(file.GetOldVonBisJD(QStringLiteral(" 1. 1.2000 - 31.12.2000"), lo, hi));
  EXPECT_EQ(lo, 2451544.5);
  // Both limits are read back as the start of their day. A record made later on 31 December thus
  // lies above this upper limit.
  EXPECT_EQ(hi, 2451909.5);
  // The value 7 marks both variables, so the checks can tell a limit that was written from one
  // left alone.
  lo = hi = 7;
  EXPECT_FALSE(file.GetOldVonBisJD(QStringLiteral(" 2. 1.2000 - ##.##.####"), lo, hi));
  EXPECT_EQ(lo, 2451545.5) << "the first date is taken even when the second does not parse";
  EXPECT_EQ(hi, 7);
  // Dates without the padding blanks are refused, as the text is read by fixed columns.
  EXPECT_FALSE(file.GetOldVonBisJD(QStringLiteral("1.1.2000 - 2.1.2000"), lo, hi));
}

TEST_F(ObserverList, AddressSplitsIntoAtMostThreeLines) {
  const QString name = Path("a.mes");
  TClassObjectFileMEA file(kBody, name, true, false, false);
  struct Case {
    const char* address;
    const char* l1;
    const char* l2;
    const char* l3;
  } cases[] = {{"one", "one", "", ""},
               {"a\r\nb", "a", "b", ""},
               {"a\r\nb\r\nc\r\nd", "a", "b", "c"},
               {"\r\n\r\nc", "", "", "c"}};
  for (const Case& c : cases) {
    file.SetHeaderAddress(QString::fromLatin1(c.address));
    QString l1, l2, l3;
    file.GetSplitedAddressStrings(l1, l2, l3);
    EXPECT_EQ(l1, QLatin1String(c.l1));
    EXPECT_EQ(l2, QLatin1String(c.l2));
    EXPECT_EQ(l3, QLatin1String(c.l3));
  }
}

TEST_F(ObserverList, AnInterruptedSortLeavesTheOldOrTheSortedList) {
  const QString list = Path("LIST_ZMP.BEO");
  const QByteArray before = EncodeObserverListEntry(Entry("B")) + EncodeObserverListEntry(Entry("A"));
  const QByteArray sorted = EncodeObserverListEntry(Entry("A")) + EncodeObserverListEntry(Entry("B"));
  TClassObjectFileCMT file(kBody, Path("x.zmp"), true, false, false);
  for (int n = 0; n < 4; ++n) {
    PutBytes(list, before);
    // Each round lets a different number of writes pass before one fails, so the sort is stopped
    // at successive steps.
    SetRecordWriteFailureAfter(n);
    const bool ok = file.SortOldObserverList(list);
    // The failure is switched off again at once, since it would otherwise reach the file work that
    // follows.
    SetRecordWriteFailureAfter(-1);
    // The result has to agree with the bytes: true with the old order is as wrong as false with
    // the sorted one.
    EXPECT_EQ(FileBytes(list), ok ? sorted : before) << n;
    EXPECT_EQ(FolderEntries(mDir.path()), QStringList{"LIST_ZMP.BEO"}) << n;
  }
}
