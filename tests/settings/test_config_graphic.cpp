/*
 * Checks how the chart settings are stored, read and kept in step with the data files on disk. The
 * fixture points the data path at a temporary folder and builds a filled object, which the tests
 * serialize, compare with literal bytes, alter and read back. Others work on the list of data
 * files directly: sorted search, drawing order and counts. Files on disk matter even to the layout
 * tests, because writing leaves out entries whose file is missing from a folder that exists.
 */
#include "settings/config_graphic.h"

#include "base/paths.h"
#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <QDir>

#include <cstring>

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Grs = TClassConfigGraphic;

// The data folder of every body is a temporary folder with a selections and a
// means folder; the chart's data files exist there unless a test removes them.
class ConfigGraphic : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString root = mDir.path();
    // The provider ignores the body it is asked for, so one folder serves all planets. It must be
    // set before an object is written, since writing looks up the data files. The lambda holds its
    // own copy of the path.
    SetDataPathProvider([root](int) { return root; });
    QDir(root).mkpath(QStringLiteral("sel"));
    QDir(root).mkpath(QStringLiteral("avg"));
    for (const char* f : {"sel/a.wse", "sel/b.wse", "sel/old.sel", "avg/m.pav"}) Touch(f);
  }
  // The provider outlives a single test, so it is reset here, while mDir still exists; otherwise a
  // later test could be sent to a deleted folder.
  void TearDown() override { SetDataPathProvider(TDataPathProvider()); }

  // A failed assertion leaves only this helper, not the function that called it.
  void Touch(const char* relative) { ASSERT_TRUE(mDir.write(QString::fromLatin1(relative), "x")); }

  static std::unique_ptr<TClassGraFilesListElement> Entry(const char* name, bool use) {
    auto e = std::make_unique<TClassGraFilesListElement>();
    e->mFileName_WIDE = QString::fromLatin1(name);
    // The type follows from the extension and decides which folder the entry belongs to: .wse to
    // the selections, .pav to the means.
    e->mFileType = GetFileTypeFromFileName(e->mFileName_WIDE);
    e->mData.mUse = use;
    return e;
  }

  // Tests rely on the order built here: entry 0 is a.wse and used, entry 1 is m.pav and unused,
  // and the only help line is a latitude line. Changing a value or a name's length also shifts the
  // expected bytes and offsets below.
  static std::unique_ptr<Grs> Filled(TPlanet planet) {
    auto c = std::make_unique<Grs>(planet);
    c->mData.mType = _Date_Latitude;
    c->mData.mWidth = 1024;
    c->mData.mUseSelectionsFiles = true;
    c->mData2.mInvertXAxis = true;
    c->mData3.mSaveObjectPositions = false;
    c->mModData.mData.mModDriftDegPerDay = 0.5;
    c->mSelectionsFilesDirRelativ_WIDE = QStringLiteral("sel");
    // One folder name ends in a separator and the other does not; files must be found in both. The
    // backslash also counts as a character in the offsets of RefusedFilesLeaveObjectUnchanged.
    c->mMeansFilesDirRelativ_WIDE = QStringLiteral("avg\\");
    c->mTitelText.mText_WIDE = QStringLiteral("GRS 2024");
    c->mGraphicFileNameRelativ_WIDE = QStringLiteral("charts\\c.png");
    c->mDataFilesList.push_back(Entry("a.wse", true));
    c->mDataFilesList.push_back(Entry("m.pav", false));
    c->mDataFilesList[0]->mData.mLatitudeShiftInDeg = -1.25;
    c->mDataFilesList[1]->mDataPointText.mData.mSize = 11;
    auto line = std::make_unique<TClassGraHelpLinesListElement>(_Latitude);
    line->mData.mB0 = 12.5;
    line->mData.mUse = true;
    c->mHelpLinesList.push_back(std::move(line));
    return c;
  }

  // Copying the bytes avoids reading a double from an address that may not be aligned for it. The
  // caller must leave at least eight bytes after the offset.
  static double DoubleAt(const QByteArray& b, qsizetype offset) {
    double v = 0;
    std::memcpy(&v, b.constData() + offset, 8);
    return v;
  }

  testutil::TempFolder mDir;
};

// Measured rather than written as a number, so the expected size of a new chart follows the text
// record if that changes.
qsizetype TextSize() { return BytesOf(TClassTextInfo()).size(); }
}  // namespace

TEST_F(ConfigGraphic, NewObjectLayout) {
  const QByteArray b = BytesOf(Grs(_Jupiter));
  // The 92-byte head comes first, followed by 105 bytes of rotation data. Each empty string costs
  // 8 bytes for its mark and length. The final 3 + 1 bytes are the two blocks that older versions
  // lack.
  EXPECT_EQ(b.size(), 92 + 105 + 3 * 8 + 6 * TextSize() + 8 + 3 + 1);
  // Offset 8 holds version 14 (0x0e) and offset 12 the body, 5 for Jupiter. Offsets 16 and 20 hold
  // the numbers of data files and help lines, both 0 here. The size at offset 28 is 680 by 380.
  EXPECT_EQ(b.left(48), Hex("07 2a2a4752532a2a 0e000000 05 000000 00000000 00000000 00 00 0000"
                            "a8020000 7c010000 ffffff00 fffbf000 02 000000"));
  EXPECT_EQ(DoubleAt(b, 48), 50.0);
  EXPECT_EQ(DoubleAt(b, 56), 10.0);
  EXPECT_EQ(b.mid(64, 28), Hex("c0c0c000 00 00 0000 0a000000 00000000 0000000000000000000000 00"));
  EXPECT_EQ(b.right(4), Hex("01 00 00 01"));  // Jupiter: planetographic; positions saved
  EXPECT_EQ(BytesOf(Grs(_Mars)).right(4), Hex("00 00 00 01"));
}

TEST_F(ConfigGraphic, EntryLayout) {
  const auto c = Filled(_Saturn);
  const QByteArray b = BytesOf(*c->mDataFilesList[0]);
  // A new entry has position index -1 (ffffffff), meaning no drawing index has been given to it
  // yet.
  EXPECT_EQ(b.left(44), Hex("07 2a2a4746442a2a 02000000 01 000000 ffffffff 02 000000 00000000 02000000"
                            "00 00 0000 c0c0c000 00 00 00 00"));
  EXPECT_EQ(DoubleAt(b, 52), -1.25);
  // The record ends at offset 60. One byte of file type follows, then the string header with
  // length 10 for the five characters of "a.wse".
  EXPECT_EQ(b.mid(60, 1 + 8), Hex("09 2a57532a 0a000000"));
  const QByteArray line = BytesOf(*c->mHelpLinesList[0]);
  ASSERT_EQ(line.size(), 94);
  EXPECT_EQ(line.left(32), Hex("07 2a2a47484c2a2a 05000000 01 000000 c0c0c000 00000000 01000000 01 000000"));
  EXPECT_EQ(line.mid(48, 4), Hex("01000000"));
  // The four-byte system number at offset 48 is followed directly by this double, so it starts at
  // 52, not at a multiple of eight. Padding inserted there would change the format.
  EXPECT_EQ(DoubleAt(line, 52), 12.5);
  EXPECT_EQ(DoubleAt(line, 84), 2488069.5);
  EXPECT_EQ(line.right(2), Hex("00 00"));
}

// Every stored field of the head, of an entry and of a help line holds a
// value of its own, so a field that moves or changes its width shows in the
// bytes.
TEST_F(ConfigGraphic, EveryFieldHasItsPlace) {
  const auto c = Filled(_Saturn);
  TGraphicSettings& d = c->mData;
  d.mType = _Longitude_Latitude;
  d.mShowTimAsJD = true;
  d.mWidth = 0x11;
  d.mHeight = 0x12;
  d.mSiteBackgroundColor = 0x13;
  d.mGraphicBackgroundColor = 0x14;
  d.mGridWidthForTime = _10Years;
  d.mGridWidthForLogitude = 1.5;
  d.mGridWidthForLatitude = 2.5;
  d.mGridColor = 0x15;
  d.mWithGridX = false;
  d.mWithGridY = true;
  d.mScaleSize = 0x16;
  d.mScalesColor = 0x17;
  d.mWithTitelText = true;
  d.mWithModRotSystemText = false;
  d.mWithUsedLongLatIntervalls = true;
  d.mWithLegend = false;
  d.mWithXAxisText = true;
  d.mWithYAxisText = false;
  d.mWithDataPointText = true;
  d.mWithCopyrightText = false;
  d.mUseSelectionsFiles = true;
  d.mUseMeansFiles = false;
  d.mDummyBoolean = true;
  TGraFileData& e = c->mDataFilesList[0]->mData;
  e.mUse = false;
  e.mFilePositionIndex = 0x21;
  e.mMarkerType = static_cast<TGraphicMarkerType>(4);
  e.mMarkerColor = 0x22;
  e.mMarkerSize = 0x23;
  e.mWithErrorIndicator = true;
  e.mWithChronPolygon = false;
  e.mPolygonColor = 0x24;
  e.mWithJDDataPointText = true;
  e.mWithLongDataPointText = false;
  e.mWithLatDataPointText = true;
  e.mLongitudeShiftInDeg = 3.5;
  e.mLatitudeShiftInDeg = 4.5;
  TGraHelpLineData& l = c->mHelpLinesList[0]->mData;
  l.mUse = true;
  l.mLineColor = 0x31;
  l.mLineStyle = 0x32;
  l.mLineWidth = 0x33;
  l.mType = _Latitude;
  l.mL0 = 5.5;
  l.mDriftL_DegPerDay = 6.5;
  l.mSystem = 0x34;
  l.mB0 = 7.5;
  l.mDriftB_DegPerDay = 8.5;
  l.mJD0 = 9.5;
  l.mJDmin = 10.5;
  l.mJDmax = 11.5;
  c->mHelpLinesList[0]->mData2.mLongDriftDataValid = true;

  const QByteArray b = BytesOf(*c);
  // The counts 2 and 1 at offsets 16 and 20 are not set by this test; they come from the lengths
  // of the two lists.
  EXPECT_EQ(b.left(Grs::kHeadSize), Hex("072a2a47 52532a2a 0e000000 06000000 02000000 01000000 04010000 11000000"
                                        "12000000 13000000 14000000 04000000 00000000 0000f83f 00000000 00000440"
                                        "15000000 00010000 16000000 17000000 01000100 01000100 01000100"));
  EXPECT_EQ(BytesOf(*c->mDataFilesList[0]).left(TClassGraFilesListElement::kRecordSize),
            Hex("072a2a47 46442a2a 02000000 00000000 21000000 04000000 22000000 23000000"
                "01000000 24000000 01000100 00000000 00000c40 00000000 00001240"));
  EXPECT_EQ(BytesOf(*c->mHelpLinesList[0]),
            Hex("072a2a47 484c2a2a 05000000 01000000 31000000 32000000 33000000 01000000"
                "00000000 00001640 00000000 00001a40 34000000 00000000 00001e40 00000000"
                "00002140 00000000 00002340 00000000 00002540 00000000 00002740 0100"));

  Grs back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_EQ(back.mData.mGridWidthForTime, _10Years);
  EXPECT_TRUE(back.mData.mDummyBoolean);
  EXPECT_EQ(back.mDataFilesList[0]->mData.mLatitudeShiftInDeg, 4.5);
  EXPECT_EQ(back.mHelpLinesList[0]->mData.mSystem, 0x34);
  EXPECT_EQ(back.mHelpLinesList[0]->mData.mJDmax, 11.5);
}

TEST_F(ConfigGraphic, RoundTrip) {
  const auto src = Filled(_Saturn);
  Grs dst(_Saturn);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src), &all));
  EXPECT_TRUE(all);
  ASSERT_EQ(dst.mDataFilesList.size(), 2u);
  EXPECT_EQ(dst.mDataFilesList[1]->mDataPointText.mData.mSize, 11);
  ASSERT_EQ(dst.mHelpLinesList.size(), 1u);
  EXPECT_EQ(dst.mHelpLinesList[0]->mData.mType, _Latitude);
  EXPECT_EQ(dst.mModData.mData.mModDriftDegPerDay, 0.5);
  EXPECT_EQ(dst.mData.mNumberOfHelpLines, 1);
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST_F(ConfigGraphic, OlderVersions) {
  const auto src = Filled(_Uranus);
  const QByteArray v14 = BytesOf(*src);
  // Version 12 ends before both trailing blocks, 3 + 1 bytes. The missing values must take the
  // defaults of the body, so the inverted axis and the unsaved positions set by Filled do not
  // appear.
  QByteArray v12 = v14.left(v14.size() - 4);
  v12[8] = 12;
  Grs dst(_Uranus);
  ASSERT_TRUE(ReadInto(dst, v12));
  EXPECT_EQ(dst.mData2.mLatitudeType, _ML_Planetographisch);
  EXPECT_FALSE(dst.mData2.mInvertXAxis);
  EXPECT_TRUE(dst.mData3.mSaveObjectPositions);
  EXPECT_EQ(dst.mData.mWidth, 1024);
  EXPECT_EQ(BytesOf(dst).size(), v14.size());

  // Version 13 has the three-byte block but not the last byte, so the inverted axis is read while
  // saving of positions falls back to its default.
  QByteArray v13 = v14.left(v14.size() - 1);
  v13[8] = 13;
  ASSERT_TRUE(ReadInto(dst, v13));
  EXPECT_TRUE(dst.mData2.mInvertXAxis);
  EXPECT_TRUE(dst.mData3.mSaveObjectPositions);

  QByteArray v20 = v14;
  // A version above 14 is read like 14 and written back as 14, whereas 11 lies below the oldest
  // accepted version.
  v20[8] = 20;
  ASSERT_TRUE(ReadInto(dst, v20));
  EXPECT_EQ(BytesOf(dst), v14);

  QByteArray v11 = v12;
  v11[8] = 11;
  EXPECT_FALSE(ReadInto(dst, v11));
}

TEST_F(ConfigGraphic, RefusedFilesLeaveObjectUnchanged) {
  const QByteArray good = BytesOf(*Filled(_Jupiter));
  // Offset of the first entry in the file. The folder names "sel" and "avg\" add 2 * 3 and 2 * 4
  // bytes to their headers, which gives 92 + 105 + 14 + 16 + 8 = 235; the entry's own version is 8
  // bytes further on.
  const qsizetype entry = 92 + 105 + 8 + 2 * 3 + 8 + 2 * 4 + 8;
  QByteArray entryVersion3 = good;
  entryVersion3[entry + 8] = 3;
  QByteArray helpLinesTooMany = good;
  // The head now promises two help lines where only one follows.
  helpLinesTooMany[20] = 2;
  QByteArray type6 = good;
  type6[24] = 6;
  for (const QByteArray& bad : {entryVersion3, helpLinesTooMany, type6}) {
    Grs target(_Jupiter);
    EXPECT_FALSE(ReadInto(target, bad));
    // A fault deep in the file, after the head has already been read, must not leave a half-filled
    // object behind.
    EXPECT_EQ(BytesOf(target), BytesOf(Grs(_Jupiter)));
  }
  auto saturn = Filled(_Saturn);
  const QByteArray before = BytesOf(*saturn);
  EXPECT_FALSE(ReadInto(*saturn, good));
  EXPECT_FALSE(saturn->CopyData(*Filled(_Jupiter)));
  EXPECT_EQ(BytesOf(*saturn), before);
}

TEST_F(ConfigGraphic, HelpLineVersion4TakesFlagsFromType) {
  for (TGraphicHelpLineType type : {_Longitude, _Latitude}) {
    TClassGraHelpLinesListElement line(type);
    // Version 4 stops after the 92-byte record, without the two drift flags. The reader sets the
    // flag that matches the line type and raises the version to 5. The target starts as a
    // longitude line, so the latitude pass also shows that the type comes from the bytes.
    QByteArray v4 = BytesOf(line).left(92);
    v4[8] = 4;
    TClassGraHelpLinesListElement read(_Longitude);
    ASSERT_TRUE(ReadInto(read, v4));
    EXPECT_EQ(read.mData.mType, type);
    EXPECT_EQ(read.mData2.mLongDriftDataValid, type == _Longitude);
    EXPECT_EQ(read.mData2.mLatDriftDataValid, type == _Latitude);
    EXPECT_EQ(read.mData.mVersion, 5);
  }
  TClassGraHelpLinesListElement line(_Latitude);
  line.mData.mDriftB_DegPerDay = 0.25;
  line.mData.mB0 = -10.0;
  // The latitude moves from mB0 by the daily drift: -10 + 0.25 * 8 = -8, counted from the
  // reference date 2451545.0 of a new line.
  EXPECT_DOUBLE_EQ(line.getLatFromJD(2451545.0 + 8), -8.0);
}

TEST_F(ConfigGraphic, DuplicateNamesAreKeptOnce) {
  // The file must exist under this spelling too; on a case-sensitive file system the entry would
  // otherwise be dropped on writing and the reader would never meet the duplicate.
  Touch("sel/A.WSE");
  auto src = Filled(_Jupiter);
  src->mDataFilesList.push_back(Entry("A.WSE", false));
  Grs dst(_Jupiter);
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src)));
  ASSERT_EQ(dst.mDataFilesList.size(), 2u);
  // Names are compared without regard to case and the first entry wins, so the used a.wse stays
  // and the unused A.WSE is discarded.
  EXPECT_EQ(dst.mDataFilesList[0]->mFileName_WIDE, QStringLiteral("a.wse"));
  EXPECT_TRUE(dst.mDataFilesList[0]->mData.mUse);
}

TEST_F(ConfigGraphic, WritingDropsEntriesWhoseFilesAreGone) {
  auto src = Filled(_Jupiter);
  src->mDataFilesList.push_back(Entry("gone.wse", true));
  src->mDataFilesList.push_back(Entry("b.wse", true));
  src->mDataFilesList.push_back(Entry("notes.txt", true));
  const QByteArray b = BytesOf(*src);
  // Five entries are in the list, but gone.wse and notes.txt are not written. The stored count
  // must match the three that are, or the reader would look for entries that do not follow.
  EXPECT_EQ(b.mid(16, 4), Hex("03000000"));
  Grs dst(_Jupiter);
  ASSERT_TRUE(ReadInto(dst, b));
  ASSERT_EQ(dst.mDataFilesList.size(), 3u);
  EXPECT_EQ(dst.mDataFilesList[2]->mFileName_WIDE, QStringLiteral("b.wse"));
  src->SynchronizeDataFilesList();
  EXPECT_EQ(src->mDataFilesList.size(), 3u);
}

TEST_F(ConfigGraphic, SavingWithAFolderOfflineKeepsItsEntries) {
  auto src = Filled(_Jupiter);  // a.wse in "sel", m.pav in "avg"
  // This folder is never created. A missing folder says nothing about its files, so its entries
  // stay, even later.pav, which never existed. The folder "sel" can be read, so gone.wse is
  // dropped.
  src->mMeansFilesDirRelativ_WIDE = QStringLiteral("unmounted");
  src->mDataFilesList.push_back(Entry("later.pav", true));
  src->mDataFilesList.push_back(Entry("gone.wse", true));
  const QByteArray b = BytesOf(*src);
  EXPECT_EQ(b.mid(16, 4), Hex("03000000"));  // a.wse and both averages
  src->SynchronizeDataFilesList();
  QStringList names;
  for (const auto& e : src->mDataFilesList) names << e->mFileName_WIDE;
  EXPECT_EQ(names, QStringList({"a.wse", "m.pav", "later.pav"}));
}

TEST_F(ConfigGraphic, SortedSearchAndInsertion) {
  Grs g(_Jupiter);
  // Plain adding appends, so the names must already be in order here for the sorted search to
  // work.
  for (const char* n : {"B", "D"}) g.addGraDataFile(Entry(n, false));
  // The result is the index of the first entry whose name is not less than the one sought,
  // ignoring case: "C" falls between B and D and gives 1. -1 means that no such entry exists, so a
  // new one belongs at the end.
  struct Case {
    const char* name;
    int at;
  } cases[] = {{"A", 0}, {"B", 0}, {"C", 1}, {"D", 1}, {"E", -1}, {"b", 0}};
  for (const Case& c : cases) EXPECT_EQ(g.getNextOfGraDataFileSorted(QString::fromLatin1(c.name)), c.at) << c.name;
  g.addGraDataFileSorted(Entry("C", false));
  g.addGraDataFileSorted(Entry("A", false));
  g.addGraDataFileSorted(Entry("E", false));
  QStringList order;
  for (const auto& e : g.mDataFilesList) order << e->mFileName_WIDE;
  EXPECT_EQ(order.join(QString()), QStringLiteral("ABCDE"));
  for (const char* n : {"A", "b", "C", "d", "E"})
    EXPECT_NE(g.getGraDataFileSorted(QString::fromLatin1(n)), nullptr) << n;
  EXPECT_EQ(g.getGraDataFileSorted(QStringLiteral("F")), nullptr);
  EXPECT_EQ(Grs(_Mars).getNextOfGraDataFileSorted(QStringLiteral("A")), -1);

  // The lower-case name must reach the existing entry C and replace its data.
  auto update = Entry("c", true);
  update->mData.mMarkerSize = 9;
  g.setGraDataFileSorted(*update);
  EXPECT_EQ(g.getGraDataFile(QStringLiteral("C"))->mData.mMarkerSize, 9);
}

TEST_F(ConfigGraphic, DrawingIndex) {
  TGraFilesList list;
  list.push_back(Entry("a.wse", true));
  list.push_back(Entry("b.wse", false));
  list.push_back(Entry("c.wse", true));
  // Used entries are numbered first, in list order, then the unused ones: a gets 1, c gets 2 and b
  // gets 3. The numbers start at 1, unlike the list positions.
  Grs::ResetDrawingIndex(list);
  EXPECT_EQ(list[0]->mData.mFilePositionIndex, 1);
  EXPECT_EQ(list[1]->mData.mFilePositionIndex, 3);
  EXPECT_EQ(list[2]->mData.mFilePositionIndex, 2);
  EXPECT_TRUE(Grs::IsDrawingIndexConsistent(list));
  // The second argument is a list position, the third a drawing index. The two entries swap: a
  // takes 3, b takes the 1 that a held, and c keeps 2.
  Grs::SetDrawingIndex(list, 0, 3);
  EXPECT_EQ(list[0]->mData.mFilePositionIndex, 3);
  EXPECT_EQ(list[1]->mData.mFilePositionIndex, 1);
  EXPECT_EQ(list[2]->mData.mFilePositionIndex, 2);
  // With three entries 7 is out of range, and a stays at 3.
  Grs::SetDrawingIndex(list, 0, 7);
  EXPECT_EQ(list[0]->mData.mFilePositionIndex, 3);
}

TEST_F(ConfigGraphic, CountsOfFilesAndLines) {
  auto g = Filled(_Jupiter);
  int all = -1, used = -1;
  // The first number counts files in the folder, listed in the chart or not; the second counts
  // entries marked as used.
  g->getNumberOfSelectionsFiles(all, used);
  EXPECT_EQ(all, 3);  // a.wse, b.wse and, for Jupiter, old.sel
  EXPECT_EQ(used, 1);
  g->getNumberOfMeansFiles(all, used);
  EXPECT_EQ(all, 1);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(g->GetUsedSelectionsFileNames(), QStringList{QStringLiteral("a.wse")});
  EXPECT_TRUE(g->GetUsedMeansFileNames().isEmpty());
  EXPECT_EQ(g->getNumberOfUsedHelpLines(), 1);  // date against latitude, one latitude line
  g->mData.mType = _Date_Longitude;
  // The only line is a latitude line, so it does not count on a chart of longitude against date,
  // nor on one without a time axis, though it is still marked as used.
  EXPECT_EQ(g->getNumberOfUsedHelpLines(), 0);
  g->mData.mType = _Longitude_Latitude;
  EXPECT_EQ(g->getNumberOfUsedHelpLines(), 0);
}

TEST_F(ConfigGraphic, MoonLimitsAndFiles) {
  const Grs moon(_Moon);
  EXPECT_EQ(moon.mModData.mData.mSelLongFrom, -180.0);
  EXPECT_EQ(moon.mModData.mData.mSelLongTo, 180.0);
  EXPECT_EQ(moon.mXAxisText.mData.mSize, 10);
  EXPECT_TRUE(moon.mXAxisText.mData.mIsBold);

  const QString name = mDir.file(QStringLiteral("c.grs"));
  ASSERT_TRUE(Filled(_Saturn)->SaveData(name));
  Grs loaded(_Saturn);
  EXPECT_TRUE(loaded.LoadData(name));
  EXPECT_EQ(loaded.mTitelText.mText_WIDE, QStringLiteral("GRS 2024"));
  // The content is identical; the extension alone makes LoadData refuse the copy.
  ASSERT_TRUE(QFile::copy(name, mDir.file(QStringLiteral("c.ses"))));
  Grs other(_Saturn);
  EXPECT_FALSE(other.LoadData(mDir.file(QStringLiteral("c.ses"))));
  // Starts with a body that is not in the file, so the result must come from reading it.
  TPlanet planet = _Sun;
  EXPECT_TRUE(other.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Saturn);
}

TEST_F(ConfigGraphic, EveryCutIsRefused) {
  // The object must be for the same body as the bytes, because a file for another body is refused
  // anyway and the cuts would prove nothing. Cuts past the version field still say 14, so losing
  // even the last byte is an error, unlike the shorter records in OlderVersions, whose version is
  // lowered as well.
  comptest::ExpectEveryCutRefused<Grs>(BytesOf(*Filled(_Neptune)), [] { return std::make_unique<Grs>(_Neptune); });
}

TEST_F(ConfigGraphic, EveryCorruptedByteIsSurvived) {
  // Neptune again on both sides, so that damage behind the head is reached instead of each read
  // ending at the body check.
  testutil::ExpectEveryCorruptionSurvived(BytesOf(*Filled(_Neptune)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigGraphic>(_Neptune));
  });
}
