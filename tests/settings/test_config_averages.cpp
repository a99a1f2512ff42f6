/*
 * Checks how the settings for positional averages and for error computation are saved as a
 * versioned binary block and loaded again. A test points the data path at a temporary folder, puts
 * selection files there, fills a settings object and compares its bytes with a hand-written hex
 * table. Older blocks are made by cutting bytes off the end of a current one and lowering the
 * version number at offset 8. Refused blocks must leave the target object as it was.
 */
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"

#include "base/paths.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <QDir>

#include <gtest/gtest.h>

using testutil::Bytes;
using testutil::Hex;
using testutil::ReadAll;

namespace {
// Redirects the data path for the life of one test. The destructor also runs when a failed ASSERT
// leaves the test early, and its body resets the provider before the member dir is destroyed.
struct DataFolder {
  testutil::TempFolder dir;
  DataFolder() {
    const QString p = dir.path();
    // The path is captured by value because the provider outlives this constructor. Whatever
    // number is asked for, the same folder comes back.
    SetDataPathProvider([p](int) { return p; });
    QDir().mkpath(dir.file("sel"));
  }
  ~DataFolder() { SetDataPathProvider(nullptr); }
};

template <class E>
std::unique_ptr<E> Entry(TTaliskorFileType type, const QString& name, bool use = true) {
  auto e = std::make_unique<E>();
  e->mFileType = type;
  e->mFileName_WIDE = name;
  e->mUse = use;
  return e;
}
}  // namespace

TEST(ConfigPositionalAverages, LayoutAndRoundTrip) {
  DataFolder data;
  ASSERT_TRUE(data.dir.write("sel/a.wse", "x"));
  TClassConfigPositionalAverages p(_Saturn);
  p.mSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
  p.addSelDataFile(Entry<TClassPAVFilesListElement>(_ftTaliskorWse, QStringLiteral("a.wse")));
  p.mData2.mAveragingType = _atOpposition;
  p.mData3.mNilErrorValue = 2.0;
  p.mData4.mGenerateSingleDriftDataFile = true;
  const QByteArray b = Bytes(p);
  // A length byte 7 and the seven-character mark come first, then version 4 at offset 8, planet 6
  // at 12 padded to four bytes, the entry count at 16, and the doubles 20.0 and 10.0 at 20 and 28.
  EXPECT_EQ(b.left(40), Hex("07 2a2a5041532a2a 04000000 06 000000 01000000 0000000000003440 0000000000002440"
                            "01 00 0000"));
  // The tail is one byte for the averaging type, four for the minimum of 3 records, eight for 2.0
  // and one for the switch: 1 + 4 + 8 + 1 = 14. The next test chops exactly this tail to get
  // version 1.
  EXPECT_EQ(b.right(14), Hex("02 03000000 0000000000000040 01"));
  TClassConfigPositionalAverages back(_Saturn);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  // The planet must match the block's, or a cut block would be refused for its planet and the cut
  // itself would go untested.
  const auto make = [] { return std::make_unique<TClassConfigPositionalAverages>(_Saturn); };
  testutil::ExpectEveryTruncationRefused(b, make);
  testutil::ExpectEveryCorruptionSurvived(b, make);
}

TEST(ConfigPositionalAverages, VersionOneWithTwoEntries) {
  DataFolder data;
  ASSERT_TRUE(data.dir.write("sel/a.wse", "x"));
  ASSERT_TRUE(data.dir.write("sel/b.sel", "x"));
  TClassConfigPositionalAverages p(_Jupiter);
  p.mSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
  p.addSelDataFile(Entry<TClassPAVFilesListElement>(_ftTaliskorWse, QStringLiteral("a.wse")));
  p.addSelDataFile(Entry<TClassPAVFilesListElement>(_ftPcKIRVASel, QStringLiteral("b.sel"), false));
  p.mData2.mAveragingType = _atAll;
  p.mData3.mMinNumberOfRecordsForAveraging = 9;
  QByteArray v1 = Bytes(p);
  v1.chop(14);
  v1[8] = 1;
  TClassConfigPositionalAverages back(_Jupiter);
  // Set beforehand to show that loading resets a field the old block lacks, instead of leaving the
  // object's former value.
  back.mData4.mGenerateSingleDriftDataFile = true;
  ASSERT_TRUE(ReadAll(back, v1));
  ASSERT_EQ(back.mDataFilesList.size(), 2u);
  EXPECT_FALSE(back.mDataFilesList[1]->mUse);
  EXPECT_EQ(back.mData2.mAveragingType, _atDistanceInterval);
  EXPECT_EQ(back.mData3.mMinNumberOfRecordsForAveraging, 3);
  EXPECT_EQ(back.mData3.mNilErrorValue, 1.2);
  EXPECT_FALSE(back.mData4.mGenerateSingleDriftDataFile);
  // The object carries the current version after loading an old block, not the 1 it read.
  EXPECT_EQ(back.mData.mAVSVersion, 4);

  QByteArray v0 = v1;
  v0[8] = 0;
  EXPECT_FALSE(ReadAll(back, v0));
  // The two entries from the load before are still there, so the refused version 0 did not clear
  // the list.
  EXPECT_EQ(back.mDataFilesList.size(), 2u);
  TClassConfigPositionalAverages mars(_Mars);
  EXPECT_FALSE(ReadAll(mars, v1));
  EXPECT_FALSE(mars.CopyData(p));
}

TEST(ConfigPositionalAverages, ListRules) {
  DataFolder data;
  ASSERT_TRUE(data.dir.write("sel/a.wse", "x"));
  TClassConfigPositionalAverages p(_Jupiter);
  p.mSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
  p.addSelDataFile(Entry<TClassPAVFilesListElement>(_ftTaliskorWse, QStringLiteral("a.wse")));
  p.addSelDataFile(Entry<TClassPAVFilesListElement>(_ftTaliskorWse, QStringLiteral("missing.wse")));
  p.addSelDataFile(Entry<TClassPAVFilesListElement>(_ftUnknown, QString()));
  const QByteArray b = Bytes(p);
  // Of three entries added, the one without a file and the one of unknown type are gone once the
  // block is written, both from the count at offset 16 and from the object's own list.
  EXPECT_EQ(b.mid(16, 4), Hex("01000000"));
  EXPECT_EQ(p.mDataFilesList.size(), 1u);

  // Differs from the first entry in case alone. Its file is created before the save, so a missing
  // file cannot be what removes it; it goes as a duplicate, and the surviving mUse of true shows
  // that the first entry wins.
  p.addSelDataFile(Entry<TClassPAVFilesListElement>(_ftTaliskorWse, QStringLiteral("A.WSE"), false));
  ASSERT_TRUE(data.dir.write("sel/A.WSE", "x"));
  TClassConfigPositionalAverages back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, Bytes(p)));
  ASSERT_EQ(back.mDataFilesList.size(), 1u);
  EXPECT_TRUE(back.mDataFilesList[0]->mUse);
}

TEST(ConfigErrorComputation, LayoutVersionsAndRoundTrip) {
  DataFolder data;
  ASSERT_TRUE(data.dir.write("sel/x.wse", "x"));
  TClassConfigErrorComputation e(_Jupiter);
  e.mData.mStandardClass = QStringLiteral("ABC");
  e.mData.mStandardClassOrie = _NR;
  e.mSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
  e.addSelDataFile(Entry<TClassWEDFilesListElement>(_ftTaliskorWse, QStringLiteral("x.wse")));
  e.addSelDataFile(Entry<TClassWEDFilesListElement>(_ftTaliskorMea, QStringLiteral("x.wse")));  // not a selection
  e.mData2.mIgnoreCmtWithoutOrie = true;
  const QByteArray b = Bytes(e);
  EXPECT_EQ(b.left(28), Hex("07 2a2a4543532a2a 04000000 05 000000 01000000 4100 4200 4300 0000"));
  // The class text takes 34 bytes from offset 20, room for 16 UTF-16 characters and a terminator,
  // so this field stands at 54 however short the text is.
  EXPECT_EQ(b.mid(20 + 34, 2), Hex("02 00"));
  EXPECT_EQ(b.mid(88, 4), Hex("00 01 00 00"));
  EXPECT_EQ(b.right(1), Hex("01"));
  EXPECT_EQ(e.mDataFilesList.size(), 1u);

  TClassConfigErrorComputation back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(back.mData.mStandardClass, QStringLiteral("ABC"));
  EXPECT_EQ(Bytes(back), b);

  // The last byte is the switch that version 4 added. Without it the field loads as false, and
  // saving writes the full current length again.
  QByteArray v3 = b;
  v3.chop(1);
  v3[8] = 3;
  TClassConfigErrorComputation three(_Jupiter);
  ASSERT_TRUE(ReadAll(three, v3));
  EXPECT_FALSE(three.mData2.mIgnoreCmtWithoutOrie);
  EXPECT_EQ(Bytes(three).size(), b.size());

  // Tries a version below 3, a damaged mark and another planet's number. The loop's element type
  // is deduced from the first pair, which is why that one is spelled out.
  for (auto [offset, value] : {std::pair{8, char(2)}, {5, 'X'}, {12, char(6)}}) {
    QByteArray bad = b;
    bad[offset] = value;
    TClassConfigErrorComputation c(_Jupiter);
    c.mErrorComputationFileRelativ_WIDE = QStringLiteral("keep");
    EXPECT_FALSE(ReadAll(c, bad)) << offset;
    EXPECT_EQ(c.mErrorComputationFileRelativ_WIDE, QStringLiteral("keep"));
  }
  const auto make = [] { return std::make_unique<TClassConfigErrorComputation>(_Jupiter); };
  testutil::ExpectEveryTruncationRefused(b, make);
  testutil::ExpectEveryCorruptionSurvived(b, make);
}

// Every field of the head holds a value of its own (the switches alternate),
// so a field that moves or changes its width shows in the bytes.
TEST(ConfigErrorComputation, EveryFieldHasItsPlace) {
  DataFolder data;
  ASSERT_TRUE(data.dir.write("sel/x.wse", "x"));
  TClassConfigErrorComputation e(_Jupiter);
  TErrorComputationSettings& d = e.mData;
  d.mStandardClass = QStringLiteral("ABCDEFGHIJKLMNOP");
  d.mStandardClassOrie = _NR;
  d.mAllMeasurementsAreStandardClass = true;
  d.mDistanceInDays = 1.5;
  d.mIntervalInDays = 2.5;
  d.mStepInDeg = 3.5;
  d.mMaxShiftInDeg = 4.5;
  d.mWithWeightiness = true;
  d.mWithCulmination = false;
  d.mWithThreePhasesMeans = true;
  d.mAllMeasurementsAsOneClass = false;
  e.mSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
  e.addSelDataFile(Entry<TClassWEDFilesListElement>(_ftTaliskorWse, QStringLiteral("x.wse")));
  const QByteArray b = Bytes(e);
  // The 16 characters fill the text field up to its terminator at offset 52. The four doubles 1.5
  // to 4.5 follow from offset 56, and the four switches from 88.
  EXPECT_EQ(b.left(92), Hex("072a2a45 43532a2a 04000000 05000000 01000000 41004200 43004400 45004600"
                            "47004800 49004a00 4b004c00 4d004e00 4f005000 00000201 00000000 0000f83f"
                            "00000000 00000440 00000000 00000c40 00000000 00001240 01000100"));
  TClassConfigErrorComputation back(_Jupiter);
  ASSERT_TRUE(ReadAll(back, b));
  EXPECT_EQ(Bytes(back), b);
  EXPECT_EQ(back.mData.mStandardClass, QStringLiteral("ABCDEFGHIJKLMNOP"));
  EXPECT_EQ(back.mData.mMaxShiftInDeg, 4.5);
  EXPECT_TRUE(back.mData.mWithThreePhasesMeans);
}

// The search ignores case and gives the index of the first entry that does not sort before the
// name, or -1 if there is none. No data folder is set up, so adding an entry does not need its
// file.
TEST(ConfigErrorComputation, SortedInsertionOnOneElement) {
  TClassConfigErrorComputation e(_Jupiter);
  e.addSelDataFile(Entry<TClassWEDFilesListElement>(_ftTaliskorWse, QStringLiteral("M.wse")));
  EXPECT_EQ(e.getNextOfSelDataFileSorted(QStringLiteral("a.wse")), 0);
  EXPECT_EQ(e.getNextOfSelDataFileSorted(QStringLiteral("m.WSE")), 0);
  EXPECT_EQ(e.getNextOfSelDataFileSorted(QStringLiteral("z.wse")), -1);
}
