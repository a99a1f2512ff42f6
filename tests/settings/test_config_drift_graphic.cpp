/*
 * Checks the settings of the drift chart: their stored bytes, the list of data files with its
 * drawing order, and the test whether a file on disk fits the chart. A block consists of a
 * 144-byte head, two reserved strings, the file elements and other variable parts, and it ends
 * with a 40-byte second record, one more string and the data point text. Tests therefore count
 * from the front for the head and the first element, and from the back for the second record. The
 * later tests write real chart files into a temporary folder and compare their body, kind, channel
 * and system with the settings.
 */
#include "settings/config_drift_graphic.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"
#include "records/drift_data_files.h"
#include "records/single_drift_file.h"

#include <QFile>

#include <cstring>

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Element = TClassDriftGraFilesListElement;
using Dgs = TClassConfigDriftGraphic;

// Uses a byte copy because some doubles start at offsets that are not multiples of 8, for example
// 4 in the second record.
double DoubleAt(const QByteArray& b, qsizetype offset) {
  double v = 0;
  std::memcpy(&v, b.constData() + offset, 8);
  return v;
}

// Derives the file type from the extension, so the name passed in also decides the stored kind
// byte; the file itself need not exist.
std::unique_ptr<Element> MakeElement(const char* name, bool use, int32_t index) {
  auto e = std::make_unique<Element>();
  e->mFilePathAndNameRelative_WIDE = QString::fromLatin1(name);
  e->mFileType = GetFileTypeFromFileName(e->mFilePathAndNameRelative_WIDE);
  e->mData.mUse = use;
  e->mData.mFilePositionIndex = index;
  return e;
}

// Sets values that differ from the defaults in the head, the second record, the texts and the
// elements, so lost parts show up after reading. The first element is in use with position 2, the
// second is unused with position 1, so list order and drawing order differ.
std::unique_ptr<Dgs> Filled(TPlanet planet) {
  auto c = std::make_unique<Dgs>(planet);
  c->mData.mDataType = _dgdDriftsInLongitudeRanges;
  c->mData.mWidthInPixel = 800;
  c->mData2.mWithDataPointText = true;
  c->mData2.mInvertYAxis = true;
  c->mDummyWideString_2 = QStringLiteral("reserved");
  c->mTitelText.mText_WIDE = QStringLiteral("Drifts 2024");
  c->mDataPointText.mFont_WIDE = QStringLiteral("Courier New");
  c->mDriftGraphicFileNameRelativ_WIDE = QStringLiteral("charts\\d.png");
  c->mDataFilesList.push_back(MakeElement("dd\\a.ddf", true, 2));
  c->mDataFilesList.push_back(MakeElement("dd\\b.sdf", false, 1));
  c->mDataFilesList[0]->mData.mDeltaDriftInDegPerDay = -0.5;
  c->mDataFilesList[0]->mData.mMarkerTypeSingleValues = _svmWinkelUnterkante;
  return c;
}

QByteArray TextBytes(const TClassTextInfo& t) { return BytesOf(t); }
}  // namespace

TEST(ConfigDriftGraphic, HeadLayoutAndBodyDefaults) {
  const QByteArray b = BytesOf(Dgs(_Jupiter));
  // Offset 12 holds body, chart kind and colour channel in single bytes plus padding; offset 16
  // the longitude system 3; offset 20 the element count, zero here. The pixel size at offset 32 is
  // 680 by 500 (hex 2a8 and 1f4).
  EXPECT_EQ(b.left(40), Hex("07 2a2a4447532a2a 03000000 05 00 00 00 03000000 00000000 00 02 0000"
                            "03000000 a8020000 f4010000"));
  EXPECT_EQ(DoubleAt(b, 40), -90.0);
  // The drift range runs from -15 to +10 degrees per day, while the speed range below runs the
  // opposite way.
  EXPECT_EQ(DoubleAt(b, 56), -15.0);
  EXPECT_EQ(DoubleAt(b, 64), 10.0);
  EXPECT_EQ(DoubleAt(b, 80), 360.0);
  EXPECT_EQ(b.mid(88, 8), Hex("ffffff00 fffbf000"));
  // From offset 120: grid colour, two grid flags with two padding bytes, scale size 10, scale
  // colour, and eight single-byte flags that end the head at 144.
  EXPECT_EQ(b.mid(120, 24), Hex("c0c0c000 00 00 0000 0a000000 00000000 00 01 00 01 01 00 00 00"));

  const Dgs jupiter(_Jupiter);
  // Speed has the opposite sign of drift, so the lower speed limit belongs to the upper drift
  // limit. With 14.441384 m/s per degree per day at Jupiter's equator, 10 degrees give 144.41 and
  // 15 give 216.62; both limits are rounded away from zero, to 145 and 217.
  EXPECT_EQ(jupiter.mData2.mFromDriftInMeterPerSecond, -145.0);  // speed of +10 deg/day
  EXPECT_EQ(jupiter.mData2.mToDriftInMeterPerSecond, 217.0);     // speed of -15 deg/day
  EXPECT_EQ(jupiter.mData2.mLatitudeType, _ML_Planetographisch);
  const Dgs moon(_Moon);
  // The Moon's longitudes are centred on zero, unlike Jupiter's, which end at 360.
  EXPECT_EQ(moon.mData.mFromLongitudeInDeg, -180.0);
  EXPECT_EQ(moon.mData.mToLongitudeInDeg, 180.0);
  EXPECT_EQ(moon.mData.mDataLongitudeSystem, 1);
  EXPECT_EQ(moon.mData2.mLatitudeType, _ML_Planetozentrisch);
  EXPECT_EQ(jupiter.mXAxisText.mData.mSize, 10);
  EXPECT_TRUE(jupiter.mXAxisText.mData.mIsBold);
  EXPECT_EQ(jupiter.mDataPointText.mData.mSize, 7);
}

TEST(ConfigDriftGraphic, ElementAndSecondRecordLayout) {
  const auto dgs = Filled(_Saturn);
  const QByteArray b = BytesOf(*dgs);
  // The first reserved string is empty and takes 8 bytes, the second has 8 characters and takes 8
  // + 16, so the first element starts at 176.
  const qsizetype first = 144 + 8 + (8 + 16);  // two reserved strings
  // An element has an 84-byte record followed by one byte for the file kind.
  const QByteArray e = b.mid(first, 84 + 1);
  EXPECT_EQ(e.left(24), Hex("07 2a2a4447462a2a 04000000 01 000000 02000000 00 00 00 00"));
  EXPECT_EQ(DoubleAt(e, 24), -0.5);
  // Marker type, colour and size come first, then one byte each for the error indicator and the
  // min-max marker type, padded to offset 48.
  EXPECT_EQ(e.mid(32, 16), Hex("02 000000 00000000 02000000 00 03 0000"));
  EXPECT_EQ(e.mid(48, 37), Hex("00800000 ff000000 00000000 02000000 0f 000000 02000000 01 000000"
                               "00000000 03000000 20"));  // kind 32: drift data

  const QByteArray tail = TextBytes(dgs->mDataPointText);
  // Found from the end, since the elements and texts before it vary in length: behind it come only
  // an empty string of 8 bytes and the data point text.
  const QByteArray r2 = b.mid(b.size() - tail.size() - 8 - 40, 40);
  EXPECT_EQ(r2.left(4), Hex("00 01 00 00"));
  EXPECT_EQ(DoubleAt(r2, 4), 10.0);
  // Latitude type, the two axis inversion flags and a padding byte; only the Y axis is inverted in
  // Filled.
  EXPECT_EQ(r2.mid(36), Hex("01 00 01 00"));
  EXPECT_EQ(b.right(tail.size()), tail);
}

// Every stored field of the head, of an element and of the second record
// holds a value of its own, so a field that moves or changes its width shows
// in the bytes.
TEST(ConfigDriftGraphic, EveryFieldHasItsPlace) {
  Dgs c(_Saturn);
  TDriftGraphicSettings& d = c.mData;
  d.mDataType = _dgdDriftsInLongitudeRanges;
  d.mDataColourChannel = _Blaukanal;
  d.mDataLongitudeSystem = 0x11;
  d.mGraphicTypeNormal = _Drift_Latitude;
  d.mOutputDriftType = _odtDriftInDegPerMonth;
  d.mOutputDriftSystem = 0x12;
  d.mWidthInPixel = 0x13;
  d.mHeightInPixel = 0x14;
  d.mFromLatidudeInDeg = 1.5;
  d.mToLatidudeInDeg = 2.5;
  d.mFromDriftInDegPerDay = 3.5;
  d.mToDriftInDegPerDay = 4.5;
  d.mFromLongitudeInDeg = 5.5;
  d.mToLongitudeInDeg = 6.5;
  d.mSiteBackgroundColor = 0x15;
  d.mDriftGraphicBackgroundColor = 0x16;
  d.mGridWidthForDriftInDegPerDay = 7.5;
  d.mGridWidthForLogitudeInDeg = 8.5;
  d.mGridWidthForLatitudeInDeg = 9.5;
  d.mGridColor = 0x17;
  // Flags can only be true or false, so neighbours alternate; a shift by one byte then turns 01 00
  // 01 00 into another pattern.
  d.mWithGridX = true;
  d.mWithGridY = false;
  d.mScaleSizeInPixel = 0x18;
  d.mScalesColor = 0x19;
  d.mWithTitelText = true;
  d.mWithLimits = false;
  d.mWithLegend = true;
  d.mWithXAxisText = false;
  d.mWithYAxisText = true;
  d.mWithCopyrightText = false;
  d.mDummyBool_1 = true;
  d.mDummyBool_2 = false;
  TDriftGraphicSettings2& d2 = c.mData2;
  d2.mDummyBool_3 = true;
  d2.mWithDataPointText = false;
  d2.mGraphicTypeLongitudeRanges = _Drift_Longitude;
  d2.mGridWidthForDriftInDegPerMonth = 10.5;
  d2.mGridWidthForDriftInMeterPerSecond = 11.5;
  d2.mFromDriftInMeterPerSecond = 12.5;
  d2.mToDriftInMeterPerSecond = 13.5;
  d2.mLatitudeType = _ML_Planetographisch;
  d2.mInvertXAxis = false;
  d2.mInvertYAxis = true;
  // Position 0x21 is no valid drawing order for a single element, but it serves as a distinct
  // value and reading does not reject it.
  auto element = MakeElement("a.ddf", true, 0x21);
  TDriftGraFileData& e = element->mData;
  e.mWithDriftDataPointText = false;
  e.mWithLongDataPointText = true;
  e.mWithLatDataPointText = false;
  e.mWithNameDataPointText = true;
  e.mDeltaDriftInDegPerDay = 14.5;
  e.mMarkerTypeGlobalDrift = _gdmCaroFull;
  e.mMarkerColorGlobalDrift = 0x22;
  e.mMarkerSizeGlobalDrift = 0x23;
  e.mWithErrorIndicatorGlobalDrift = true;
  e.mMarkerTypeMinMax = _mmmBalkenMitLinie;
  e.mMarkerColorMin = 0x24;
  e.mMarkerColorMax = 0x25;
  e.mMarkerColorMinMaxBar = 0x26;
  e.mMarkerSizeMinMax = 0x27;
  e.mMarkerTypeSingleValues = _svmCaroEmpty;
  e.mMarkerSizeSingleValues = 0x28;
  e.mSingleValuesWithPolygon = false;
  e.mSingleValuesPolygonStyle = 0x29;
  e.mSingleValuesPolygonWidth = 0x2a;
  c.mDataFilesList.push_back(std::move(element));

  const QByteArray b = BytesOf(c);
  // Both reserved strings are empty here, so the first element starts at 144 + 16 = 160.
  const qsizetype first = 144 + 2 * 8;  // two empty reserved strings
  const QByteArray tail = TextBytes(c.mDataPointText);
  const qsizetype second = b.size() - tail.size() - 8 - 40;
  // The 01 at offset 20 is not assigned above; it is the element count, taken from the list with
  // its one entry.
  EXPECT_EQ(b.left(144), Hex("072a2a44 47532a2a 03000000 06010300 11000000 01000000 01010000 12000000"
                             "13000000 14000000 00000000 0000f83f 00000000 00000440 00000000 00000c40"
                             "00000000 00001240 00000000 00001640 00000000 00001a40 15000000 16000000"
                             "00000000 00001e40 00000000 00002140 00000000 00002340 17000000 01000000"
                             "18000000 19000000 01000100 01000100"));
  // The four text flags at offset 20 alternate from false, giving 00 01 00 01, and the final 20 is
  // the kind byte that MakeElement derived from the .ddf name.
  EXPECT_EQ(b.mid(first, 84 + 1), Hex("072a2a44 47462a2a 04000000 01000000 21000000 00010001 00000000 00002d40"
                                      "04000000 22000000 23000000 01050000 24000000 25000000 26000000 27000000"
                                      "04000000 28000000 00000000 29000000 2a000000 20"));
  EXPECT_EQ(b.mid(second, 40), Hex("01000100 00000000 00002540 00000000 00002740 00000000 00002940 00000000"
                                   "00002b40 01000100"));

  Dgs back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_EQ(back.mData.mScalesColor, 0x19);
  EXPECT_EQ(back.mData.mGridWidthForLatitudeInDeg, 9.5);
  EXPECT_EQ(back.mData2.mToDriftInMeterPerSecond, 13.5);
  EXPECT_TRUE(back.mData2.mInvertYAxis);
  ASSERT_EQ(back.mDataFilesList.size(), 1u);
  EXPECT_EQ(back.mDataFilesList[0]->mData.mMarkerTypeSingleValues, _svmCaroEmpty);
  EXPECT_EQ(back.mDataFilesList[0]->mData.mSingleValuesPolygonWidth, 0x2a);
}

TEST(ConfigDriftGraphic, RoundTrip) {
  const auto src = Filled(_Saturn);
  Dgs dst(_Saturn);
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src)));
  ASSERT_EQ(dst.mDataFilesList.size(), 2u);
  // The file type of the second element comes back as single-drift data, so the elements keep
  // their own kinds and order.
  EXPECT_EQ(dst.mDataFilesList[1]->mFileType, _ftTaliskorSdf);
  EXPECT_EQ(dst.mTitelText.mText_WIDE, QStringLiteral("Drifts 2024"));
  EXPECT_EQ(dst.mData.mNumberOfDataFiles, 2);
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST(ConfigDriftGraphic, Version1KeepsSecondRecordDefaults) {
  auto src = Filled(_Jupiter);
  QByteArray v3 = BytesOf(*src);
  // Size of everything behind the elements and texts that version 1 shares with version 3: the
  // second record, an empty string and the data point text.
  const qsizetype part6 = 40 + 8 + 2 * 0 + TextBytes(src->mDataPointText).size();
  QByteArray v1 = v3.left(v3.size() - part6);
  // The version byte must change together with the length, because a version 3 block without its
  // tail would count as cut.
  v1[8] = 1;
  Dgs dst(_Jupiter);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, v1, &all));
  EXPECT_TRUE(all);
  // Filled had switched on the data point text and the Y inversion, so the false values come from
  // the defaults of a target that got no second record.
  EXPECT_FALSE(dst.mData2.mWithDataPointText);
  EXPECT_FALSE(dst.mData2.mInvertYAxis);
  EXPECT_EQ(dst.mData2.mFromDriftInMeterPerSecond, -145.0);
  EXPECT_TRUE(dst.mDummyWideString_3.isEmpty());
  EXPECT_EQ(dst.mDataPointText.mFont_WIDE, QStringLiteral("Tahoma"));
  EXPECT_EQ(dst.mData.mWidthInPixel, 800);
  // Saving writes version 3 with the tail, whatever version was read.
  EXPECT_EQ(BytesOf(dst).mid(8, 4), Hex("03000000"));
}

TEST(ConfigDriftGraphic, ElementVersions) {
  const auto src = Filled(_Mars);
  // Start of the first element, 176, plus 8 for its mark gives 184. The second element keeps
  // version 4, so the block mixes element versions.
  const qsizetype versionAt = 144 + 8 + (8 + 16) + 8;
  QByteArray v3 = BytesOf(*src);
  v3[versionAt] = 3;
  Dgs dst(_Mars);
  ASSERT_TRUE(ReadInto(dst, v3));
  // Element version 3 has the same length as version 4 and is raised to 4 in memory.
  EXPECT_EQ(dst.mDataFilesList[0]->mData.mVersion, 4);
  QByteArray v2 = v3;
  v2[versionAt] = 2;
  Dgs untouched(_Mars);
  // One element with a refused version makes the whole read fail, and no element is left in the
  // target's list.
  EXPECT_FALSE(ReadInto(untouched, v2));
  EXPECT_TRUE(untouched.mDataFilesList.empty());
  EXPECT_FALSE(ReadInto(untouched, BytesOf(*Filled(_Venus))));
}

TEST(ConfigDriftGraphic, DrawingIndex) {
  TDriftGraFilesList list;
  list.push_back(MakeElement("a.ddf", true, -1));
  list.push_back(MakeElement("b.ddf", false, -1));
  list.push_back(MakeElement("c.ddf", true, -1));
  EXPECT_FALSE(Dgs::IsDrawingIndexConsistent(list));
  // Numbers the used elements first in list order, then the unused ones: use flags true, false,
  // true give positions 1, 3, 2.
  Dgs::ResetDrawingIndex(list);
  EXPECT_EQ(list[0]->mData.mFilePositionIndex, 1);
  EXPECT_EQ(list[1]->mData.mFilePositionIndex, 3);
  EXPECT_EQ(list[2]->mData.mFilePositionIndex, 2);
  EXPECT_TRUE(Dgs::IsDrawingIndexConsistent(list));
  // Setting a position swaps it with its holder: element 0 goes from 1 to 3, and element 1, which
  // held 3, takes over 1. The numbering stays free of gaps and duplicates.
  Dgs::SetDrawingIndex(list, 0, 3);
  EXPECT_EQ(list[0]->mData.mFilePositionIndex, 3);
  EXPECT_EQ(list[1]->mData.mFilePositionIndex, 1);
  // Position 7 is beyond the three entries, so the call changes nothing.
  Dgs::SetDrawingIndex(list, 0, 7);
  EXPECT_EQ(list[0]->mData.mFilePositionIndex, 3);
  EXPECT_TRUE(Dgs::IsDrawingIndexConsistent(TDriftGraFilesList()));
}

TEST(ConfigDriftGraphic, ParameterCopyKeepsIdentity) {
  auto a = MakeElement("x\\a.ddf", true, 1);
  a->mIsValid = true;
  a->mDataType = _feMinMaxDrift;
  auto b = MakeElement("y\\b.sdf", false, 4);
  b->mData.mMarkerColorMax = 0x123456;
  // Copies the display parameters and the position index but leaves name, file type, use flag,
  // validity and detected kind of the target alone. The index arrives as 4, so after such a copy
  // the drawing order of a list may need to be rebuilt.
  a->CopyOnlyParameterData(*b);
  EXPECT_TRUE(a->mData.mUse);
  EXPECT_EQ(a->mData.mFilePositionIndex, 4);
  EXPECT_EQ(a->mData.mMarkerColorMax, 0x123456);
  EXPECT_EQ(a->mFileType, _ftTaliskorDdf);
  EXPECT_EQ(a->mFilePathAndNameRelative_WIDE, QStringLiteral("x\\a.ddf"));
  EXPECT_TRUE(a->mIsValid);
  EXPECT_EQ(a->mDataType, _feMinMaxDrift);
  EXPECT_LT(CompareDriftGraFilesByName(*a, *b), 0);
  // Comparison ignores both the folder and the case of the name, so files of the same name in two
  // folders count as equal.
  EXPECT_EQ(CompareDriftGraFilesByName(*MakeElement("p\\A.DDF", 0, 0), *MakeElement("q\\a.ddf", 0, 0)), 0);
}

TEST(ConfigDriftGraphic, DeltaDriftPerMonth) {
  Dgs s(_Jupiter);
  s.mData.mOutputDriftType = _odtDriftInDegPerMonth;
  // The monthly unit is 30 days: 0.1 * 30 = 3.000, and the text 3 becomes 3 / 30 = 0.1 again.
  EXPECT_EQ(s.GetDeltaDriftString(0.1), QStringLiteral("+3.000"));
  double d = 0;
  ASSERT_TRUE(s.GetDeltaDriftInDegPerDayFromString(QStringLiteral("3"), d));
  EXPECT_DOUBLE_EQ(d, 0.1);
}

TEST(ConfigDriftGraphic, EveryCutIsRefused) {
  // The factory must build the body used in the bytes, Neptune, or the mismatch alone would cause
  // the refusal.
  comptest::ExpectEveryCutRefused<Dgs>(BytesOf(*Filled(_Neptune)), [] { return std::make_unique<Dgs>(_Neptune); });
}

TEST(ConfigDriftGraphic, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(*Filled(_Neptune)), [] {
    // The conversion to the base class pointer is spelled out so that the lambda returns that type
    // and not a pointer to the derived class.
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigDriftGraphic>(_Neptune));
  });
}

// The indices of a list of n elements must be the numbers 1 to n, once each. The first three cases
// all add up to 6, just like 1 + 2 + 3, so a check by sum alone would accept them; order does not
// matter, as 3, 1, 2 shows.
TEST(ConfigDriftGraphic, DrawingIndexMustBeAPermutation) {
  const struct {
    std::vector<int32_t> indices;
    bool consistent;
  } cases[] = {{{1, 1, 4}, false}, {{2, 2, 2}, false}, {{0, 3, 3}, false},
               {{3, 1, 2}, true},  {{1}, true},        {{2}, false}};
  for (const auto& c : cases) {
    TDriftGraFilesList list;
    for (int32_t i : c.indices) list.push_back(MakeElement("a.ddf", true, i));
    EXPECT_EQ(Dgs::IsDrawingIndexConsistent(list), c.consistent) << ::testing::PrintToString(c.indices);
  }
}

namespace {
// A drift-data or drift-averages file with one record (header only for
// single-drift files).
void WriteChartFile(const QString& name, TPlanet body, TDriftDataType type, int32_t currentSystem, uint8_t channel) {
  QFile::remove(name);
  // Odd type values are averages. The class follows the type and not the file name, which lets a
  // test put plain drift data under a .daf name.
  const bool averages = type % 2 == 1;
  std::unique_ptr<TClassDriftDataFile> f;
  if (averages)
    f = std::make_unique<TClassDriftAveragesFile>(body, name, false, true);
  else
    f = std::make_unique<TClassOriginalDriftDataFile>(body, name, false, true);
  ASSERT_TRUE(f->OpenDriftDataFileForWrite());
  // Type, body and both system numbers are passed the same way to the file and to its record, so
  // the two agree.
  ASSERT_TRUE(f->SetDriftDataType(type, 3, currentSystem, 2460000.5, 2460002.5, false, channel));
  TClassDriftDataRecord r(body, type, 3, currentSystem, 10, 11);
  if (DriftDataFamily(type) == 2)
    r.mListDriftsInLongitudeRanges.push_back(
        TClassDriftInLongutudeRange::Create(0, 120, 0.5, -0.5, 1.25, _ovLongDriftInCurrentSystem));
  else
    r.SetGlobalDriftData(0.5, -0.5, 0, 0, 0, 0);
  ASSERT_TRUE(f->AppendDriftDataRecord(r));
  ASSERT_TRUE(f->CloseDriftDataFile());
}
}  // namespace

TEST(ConfigDriftGraphic, FileCheckFitsKindChannelAndSystem) {
  testutil::TempFolder dir;
  WriteChartFile(dir.file("global.ddf"), _Jupiter, _GlobalDrift, 1, 4);
  WriteChartFile(dir.file("minmax.ddf"), _Jupiter, _MinMaxDrift, 1, 4);
  WriteChartFile(dir.file("ranges1.ddf"), _Jupiter, _DriftsInLongitudeRanges, 1, 4);
  WriteChartFile(dir.file("ranges2.ddf"), _Jupiter, _DriftsInLongitudeRanges, 2, 4);
  WriteChartFile(dir.file("ranges2.daf"), _Jupiter, _DriftsInLongitudeRangesAverages, 2, 4);
  WriteChartFile(dir.file("global.daf"), _Jupiter, _GlobalDriftAverages, 1, 4);
  WriteChartFile(dir.file("saturn.ddf"), _Saturn, _GlobalDrift, 1, 4);
  WriteChartFile(dir.file("red.ddf"), _Jupiter, _GlobalDrift, 1, 1);
  // Plain drift data under the extension for averages: the check below refuses it and reports an
  // unknown kind.
  WriteChartFile(dir.file("original.daf"), _Jupiter, _GlobalDrift, 1, 4);
  {
    // The inner block destroys the writer before the cases below open its file.
    TClassSingleDriftFile sdf(_Jupiter, dir.file("single.sdf"), false, true);
    ASSERT_TRUE(sdf.WriteFileData());
  }
  const struct {
    const char* file;
    TDriftGraphicDataType chart;
    TBildKanal channel;
    bool valid;
    TDriftDataTypeFileListElement kind;
  } cases[] = {
      {"global.ddf", _dgdDriftVersusLatitute, _Farbbild, true, _feGlobalDrift},
      {"minmax.ddf", _dgdDriftVersusLatitute, _Farbbild, true, _feMinMaxDrift},
      {"global.daf", _dgdDriftVersusLatitute, _Farbbild, true, _feGlobalDrift},
      {"single.sdf", _dgdDriftVersusLatitute, _Farbbild, true, _feSingleDrifts},
      {"ranges1.ddf", _dgdDriftVersusLatitute, _Farbbild, false, _feDriftsInLongitudeRanges},
      {"ranges1.ddf", _dgdDriftsInLongitudeRanges, _Farbbild, true, _feDriftsInLongitudeRanges},
      {"ranges2.ddf", _dgdDriftsInLongitudeRanges, _Farbbild, false, _feDriftsInLongitudeRanges},
      {"ranges2.daf", _dgdDriftsInLongitudeRanges, _Farbbild, false, _feDriftsInLongitudeRanges},
      {"global.ddf", _dgdDriftsInLongitudeRanges, _Farbbild, false, _feGlobalDrift},
      {"single.sdf", _dgdDriftsInLongitudeRanges, _Farbbild, false, _feSingleDrifts},
      {"global.ddf", _dgdDriftVersusLatitute, _Graubild, true, _feGlobalDrift},
      {"red.ddf", _dgdDriftVersusLatitute, _Graubild, false, _feGlobalDrift},
      {"red.ddf", _dgdDriftVersusLatitute, _Rotkanal, true, _feGlobalDrift},
      {"saturn.ddf", _dgdDriftVersusLatitute, _Farbbild, false, _feUnknown},
      {"original.daf", _dgdDriftVersusLatitute, _Farbbild, false, _feUnknown},
      {"missing.ddf", _dgdDriftVersusLatitute, _Farbbild, false, _feUnknown},
      {"global.txt", _dgdDriftVersusLatitute, _Farbbild, false, _feUnknown},
  };
  // A fitting file needs the chart's kind, channel and body, and ranges with current system 2 fail
  // against the 1 set here. The kind is still reported when only chart, channel or system do not
  // fit, but stays unknown for another body, a contradicting extension or an absent file. Files
  // with channel 4 pass for both _Farbbild and _Graubild, while channel 1 fails for _Graubild.
  for (const auto& c : cases) {
    Dgs settings(_Jupiter);
    settings.mData.mDataType = c.chart;
    settings.mData.mDataColourChannel = c.channel;
    settings.mData.mDataLongitudeSystem = 1;
    // Starts as unknown, which is also the value expected where no kind can be determined.
    TDriftDataTypeFileListElement kind = _feUnknown;
    EXPECT_EQ(settings.isValidFile(dir.file(c.file), kind), c.valid) << c.file << " chart " << int(c.chart);
    EXPECT_EQ(kind, c.kind) << c.file << " chart " << int(c.chart);
  }
}

TEST(ConfigDriftGraphic, UsedFilesAreCountedByKindAndMarked) {
  testutil::TempFolder dir;
  WriteChartFile(dir.file("a.ddf"), _Jupiter, _GlobalDrift, 1, 4);
  WriteChartFile(dir.file("b.daf"), _Jupiter, _MinMaxDriftAverages, 1, 4);
  WriteChartFile(dir.file("c.ddf"), _Jupiter, _DriftsInLongitudeRanges, 1, 4);
  Dgs settings(_Jupiter);
  settings.mDataFilesList.push_back(MakeElement("a.ddf", true, 1));
  settings.mDataFilesList.push_back(MakeElement("b.daf", true, 2));
  settings.mDataFilesList.push_back(MakeElement("c.ddf", true, 3));     // wrong kind for this chart
  settings.mDataFilesList.push_back(MakeElement("gone.sdf", true, 4));  // missing
  settings.mDataFilesList.push_back(MakeElement("a.ddf", false, 5));    // not in use: untouched
  // Preset to true so that a pass over unused elements would be noticed: the file would be valid
  // too, but the kind would no longer be unknown.
  settings.mDataFilesList[4]->mIsValid = true;
  // Starting at -1 shows that the counters are set by the call, even the one for single drifts
  // that ends at zero.
  int nDDF = -1, nDAF = -1, nSDF = -1;
  // Looks up the relative names in the given folder, checks the elements in use, and stores
  // validity and kind in them. Only valid files are counted: c.ddf gets its kind but not a place
  // in the count, and the absent single-drift file adds nothing.
  settings.getNumberOfUsedDriftDataFiles(dir.path(), nDDF, nDAF, nSDF);
  EXPECT_EQ(nDDF, 1);
  EXPECT_EQ(nDAF, 1);
  EXPECT_EQ(nSDF, 0);
  const bool valid[] = {true, true, false, false, true};
  const TDriftDataTypeFileListElement kinds[] = {_feGlobalDrift, _feMinMaxDrift, _feDriftsInLongitudeRanges, _feUnknown,
                                                 _feUnknown};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(settings.mDataFilesList[i]->mIsValid, valid[i]) << i;
    EXPECT_EQ(settings.mDataFilesList[i]->mDataType, kinds[i]) << i;
  }
}
