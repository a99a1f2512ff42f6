#include "settings/config_map_computation.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <cstring>

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Mcs = TClassConfigMapComputation;
using Entry = TConfigMapComputationImageMeasurementSettings;

double DoubleAt(const QByteArray& b, qsizetype offset) {
  double v = 0;
  std::memcpy(&v, b.constData() + offset, 8);
  return v;
}

std::unique_ptr<Entry> MakeEntry(TPlanet planet, const char* ims) {
  auto e = std::make_unique<Entry>(planet);
  e->mImageMeasurementSettingsFileNameRelativ_WIDE = QString::fromLatin1(ims);
  e->mData.mColorChannel = _Blaukanal;
  e->mData.mHelligkeit = -12;
  e->mData.mBisBreite = 45.0;
  e->mData2.mSCBrightnessCorrAngleDeg = 70;
  e->mData3.mModDriftDegPerDay = 0.125;
  e->mImageMeasurementConfig.mBeobachter_WIDE = QStringLiteral("observer");
  e->mImageMeasurementConfig.mData.mJD = 2460000.25;
  return e;
}

std::unique_ptr<Mcs> Filled(TPlanet planet) {
  auto c = std::make_unique<Mcs>(planet);
  c->mData.mMapWidth = 1200;
  c->mData.mMapWithGrid = true;
  c->mMapFileNameRelativ_WIDE = QStringLiteral("maps\\m.png");
  c->mWithAutomaticBrightnessCorrection = false;
  c->mData2.mWithLegend = true;
  c->mData2.mImageSharpness = 2;
  c->mLegendText.mText_WIDE = QStringLiteral("legend");
  c->mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection = true;
  c->mData4.mPolarProjectionWithRing = true;
  c->mData5.mApplyDriftCorrection = true;
  c->mData6.mApplyMapShifting = true;
  c->mData6.mMapShiftingReferenceJD = 2460100.5;
  c->mMapShiftDataFileNameRelativ_WIDE = QStringLiteral("shift.dat");
  c->mData7.mModLongNull = 12.0;
  c->mData8.mTileOverlappingDeg = 5.0;
  c->mImageMeasurementList.push_back(MakeEntry(planet, "a.ims"));
  c->mImageMeasurementList.push_back(MakeEntry(planet, "b.ims"));
  return c;
}

// An entry as entry version 2 writes it: without the two later records.
QByteArray EntryVersion2(const Entry& e) {
  QByteArray b = BytesOf(e);
  b.chop(4 + 24);
  b[8] = 2;
  return b;
}
}  // namespace

TEST(ConfigMapComputation, HeadLayoutAndBodyDefaults) {
  const QByteArray b = BytesOf(Mcs(_Jupiter));
  EXPECT_EQ(b.left(20), Hex("07 2a2a4d43532a2a 0a000000 05 00 01 01 00 000000"));
  EXPECT_EQ(DoubleAt(b, 20), 30.0);
  EXPECT_EQ(b.mid(36, 36), Hex("80808000 01 000000 0a000000 00000000 01 000000 0a000000 ffffff00 ffffff00"
                               "80020000"));
  EXPECT_EQ(DoubleAt(b, 72), 0.0);
  EXPECT_EQ(b.mid(80, 8), Hex("02000000 00000000"));
  EXPECT_EQ(b.mid(88, 8), Hex("2a57532a 00000000"));  // no map file yet

  const Mcs moon(_Moon);
  EXPECT_EQ(moon.mData.mMapProjectionType, _MP_QuadratischePlattkarte);
  EXPECT_EQ(moon.mData.mMapLatitudes, _ML_Planetozentrisch);
  EXPECT_EQ(moon.mData.mMapOrientation, _MO_NordOben);
  EXPECT_EQ(moon.mData.mMapLongitudeSystem, 1);
  EXPECT_EQ(moon.mData.mMapLongitudeLeft, -180.0);
  EXPECT_EQ(moon.mMapTextFontName_WIDE, QStringLiteral("Courier New"));
  EXPECT_EQ(moon.mLegendText.mFont_WIDE, QStringLiteral("Courier New"));
  EXPECT_EQ(moon.mLegendText.mData.mSize, 9);
  const Entry moonEntry(_Moon);
  EXPECT_EQ(moonEntry.mData.mVonLaenge, -180.0);
  EXPECT_EQ(moonEntry.mData.mBisLaenge, 180.0);
  EXPECT_EQ(Entry(_Saturn).mData.mSystem, 2);
}

TEST(ConfigMapComputation, EntryLayout) {
  const auto e = MakeEntry(_Mars, "a.ims");
  const QByteArray b = BytesOf(*e);
  EXPECT_EQ(b.left(20), Hex("07 2a2a4d43492a2a 04000000 01 03 0000 f4ffffff"));
  EXPECT_EQ(DoubleAt(b, 20), 1.0);
  EXPECT_EQ(b.mid(36, 4), Hex("00 000000"));
  EXPECT_EQ(DoubleAt(b, 56), 360.0);
  EXPECT_EQ(b.mid(64, 4), Hex("01000000"));
  EXPECT_EQ(DoubleAt(b, 76), 45.0);
  EXPECT_EQ(b.mid(84, 8), Hex("2a57532a 0a000000"));
  const QByteArray ims = BytesOf(e->mImageMeasurementConfig);
  EXPECT_EQ(b.mid(84 + 18, ims.size()), ims);
  EXPECT_EQ(b.mid(84 + 18 + ims.size(), 4), Hex("46000000"));
  EXPECT_EQ(DoubleAt(b, 84 + 18 + ims.size() + 4 + 8), 0.125);
  EXPECT_EQ(b.size(), 84 + 18 + ims.size() + 4 + 24);
}

// Every stored field of the head, of the later records and of an entry holds
// a value of its own, so a field that moves or changes its width shows in the
// bytes.
TEST(ConfigMapComputation, EveryFieldHasItsPlace) {
  Mcs c(_Saturn);
  TMapComputationSettings& d = c.mData;
  d.mMapProjectionType = _MP_Polarprojektion;
  d.mMapLatitudes = _ML_Planetographisch;
  d.mMapOrientation = _MO_SuedOben;
  d.mMapWithGrid = true;
  d.mMapGridWidthForLongitudes = 1.5;
  d.mMapGridWidthForLatitudes = 2.5;
  d.mMapGridColor = 0x11;
  d.mMapWithScales = false;
  d.mMapScaleSize = 0x12;
  d.mMapScalesColor = 0x13;
  d.mMapWithText = true;
  d.mMapTextSize = 0x14;
  d.mMapBkColor = 0x15;
  d.mMapSiteBkColor = 0x16;
  d.mMapWidth = 0x17;
  d.mMapLongitudeLeft = 3.5;
  d.mMapLongitudeSystem = 0x18;
  c.mMapFileNameRelativ_WIDE.clear();
  c.mMapTextFontName_WIDE.clear();
  c.mWithAutomaticBrightnessCorrection = true;
  c.mData2.mWithTitelText = true;
  c.mData2.mWithLegend = false;
  c.mData2.mWithCopyrightText = true;
  c.mData2.mImageSharpness = 0x19;
  c.mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection = true;
  c.mData4.mPolarProjectionWithRing = false;
  c.mData5.mApplyDriftCorrection = true;
  c.mData6.mApplyMapShifting = true;
  c.mData6.mMapShiftingReferenceJD = 4.5;
  c.mMapShiftDataFileNameRelativ_WIDE.clear();
  c.mData7.mModLongNull = 5.5;
  c.mData7.mModDriftDegPerDay = 6.5;
  c.mData7.mModJDNull = 7.5;
  c.mData8.mTileOverlappingDeg = 8.5;
  const QByteArray b = BytesOf(c);
  EXPECT_EQ(b.left(Mcs::kHeadSize), Hex("072a2a4d 43532a2a 0a000000 06020101 01000000 00000000 0000f83f 00000000"
                                        "00000440 11000000 00000000 12000000 13000000 01000000 14000000 15000000"
                                        "16000000 17000000 00000000 00000c40 18000000 00000000"));
  EXPECT_EQ(b.mid(Mcs::kHeadSize + 2 * 8, 1 + 8), Hex("01010001 00190000 00"));
  EXPECT_EQ(b.right(3 + 12 + 8 + 24 + 8), Hex("01000101 00000000 00000000 0012402a 57532a00 00000000 00000000 00164000"
                                              "00000000 001a4000 00000000 001e4000 00000000 002140"));

  Entry e(_Saturn);
  e.mData.mActive = false;
  e.mData.mColorChannel = _Gruenkanal;
  e.mData.mHelligkeit = 0x21;
  e.mData.mKontrast = 9.5;
  e.mData.mGamma = 10.5;
  e.mData.mRandabschattungskorrektur = true;
  e.mData.mRandabschattungsMasz = 11.5;
  e.mData.mVonLaenge = 12.5;
  e.mData.mBisLaenge = 13.5;
  e.mData.mSystem = 0x22;
  e.mData.mVonBreite = 14.5;
  e.mData.mBisBreite = 15.5;
  e.mData2.mSCBrightnessCorrAngleDeg = 0x23;
  e.mData3.mModLongNull = 16.5;
  e.mData3.mModDriftDegPerDay = 17.5;
  e.mData3.mModJDNull = 18.5;
  const QByteArray entry = BytesOf(e);
  EXPECT_EQ(entry.left(Entry::kRecordSize),
            Hex("072a2a4d 43492a2a 04000000 00020000 21000000 00000000 00002340 00000000"
                "00002540 01000000 00000000 00002740 00000000 00002940 00000000 00002b40"
                "22000000 00000000 00002d40 00000000 00002f40"));
  EXPECT_EQ(entry.right(4 + 24), Hex("23000000 00000000 00803040 00000000 00803140 00000000 00803240"));

  Mcs back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_EQ(back.mData.mMapLongitudeSystem, 0x18);
  EXPECT_EQ(back.mData2.mImageSharpness, 0x19);
  EXPECT_EQ(back.mData6.mMapShiftingReferenceJD, 4.5);
  EXPECT_EQ(back.mData7.mModJDNull, 7.5);
  Entry entryBack(_Saturn);
  ASSERT_TRUE(ReadInto(entryBack, entry));
  EXPECT_EQ(BytesOf(entryBack), entry);
  EXPECT_EQ(entryBack.mData.mBisBreite, 15.5);
  EXPECT_EQ(entryBack.mData3.mModJDNull, 18.5);
}

TEST(ConfigMapComputation, RoundTrip) {
  const auto src = Filled(_Saturn);
  Mcs dst(_Saturn);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src), &all));
  EXPECT_TRUE(all);
  ASSERT_EQ(dst.mImageMeasurementList.size(), 2u);
  EXPECT_EQ(dst.mImageMeasurementList[1]->mImageMeasurementConfig.mBeobachter_WIDE, QStringLiteral("observer"));
  EXPECT_EQ(dst.mData.mNumberOfImageMeasurements, 2);
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST(ConfigMapComputation, SavedEmptyFontNameReadsEmpty) {
  auto src = Filled(_Mars);
  src->mMapTextFontName_WIDE.clear();
  Mcs dst(_Mars);
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src)));
  EXPECT_TRUE(dst.mMapTextFontName_WIDE.isEmpty());
}

TEST(ConfigMapComputation, Version2WithVersion2Entries) {
  const auto src = Filled(_Jupiter);
  QByteArray head = BytesOf(*src).left(88);
  head[8] = 2;
  TBinaryWriter w;
  w.WriteBytes(head);
  w.WriteTaggedWide(src->mMapFileNameRelativ_WIDE);
  w.WriteTaggedWide(src->mMapTextFontName_WIDE);
  for (const auto& e : src->mImageMeasurementList) w.WriteBytes(EntryVersion2(*e));

  Mcs dst(_Jupiter);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, w.Data(), &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(dst.mData.mMapWidth, 1200);
  EXPECT_TRUE(dst.mWithAutomaticBrightnessCorrection);
  EXPECT_FALSE(dst.mData2.mWithLegend);
  EXPECT_FALSE(dst.mData3.mUsePhotometricPlanarisationForLimbDarkeningCorrection);
  EXPECT_FALSE(dst.mData4.mPolarProjectionWithRing);
  EXPECT_FALSE(dst.mData5.mApplyDriftCorrection);
  EXPECT_FALSE(dst.mData6.mApplyMapShifting);
  EXPECT_EQ(dst.mData7.mModLongNull, 0.0);
  EXPECT_EQ(dst.mData7.mModJDNull, 2451545.0);
  EXPECT_EQ(dst.mData8.mTileOverlappingDeg, 0.0);
  ASSERT_EQ(dst.mImageMeasurementList.size(), 2u);
  const Entry& e = *dst.mImageMeasurementList[0];
  EXPECT_EQ(e.mData2.mSCBrightnessCorrAngleDeg, 65);
  EXPECT_EQ(e.mData3.mModDriftDegPerDay, 0.0);
  EXPECT_EQ(e.mData3.mModJDNull, 2451545.0);
  EXPECT_EQ(e.mData.mMCIVersion, 4);
  EXPECT_EQ(BytesOf(dst).mid(8, 4), Hex("0a000000"));

  QByteArray v11 = BytesOf(*src);
  v11[8] = 11;
  ASSERT_TRUE(ReadInto(dst, v11));
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST(ConfigMapComputation, RefusedFilesLeaveObjectUnchanged) {
  const QByteArray good = BytesOf(*Filled(_Jupiter));
  QByteArray v1 = good;
  v1[8] = 1;
  QByteArray otherMark = good;
  otherMark[3] = 'X';
  QByteArray entryVersion1 = good;
  entryVersion1[88 + 8 + 20 + 8 + 22 + 8] = 1;
  QByteArray projection4 = good;
  projection4[13] = 4;
  for (const QByteArray& bad : {v1, otherMark, entryVersion1, projection4}) {
    Mcs target(_Jupiter);
    EXPECT_FALSE(ReadInto(target, bad));
    EXPECT_EQ(BytesOf(target), BytesOf(Mcs(_Jupiter)));
  }
  auto saturn = Filled(_Saturn);
  const QByteArray before = BytesOf(*saturn);
  EXPECT_FALSE(ReadInto(*saturn, good));
  EXPECT_FALSE(saturn->CopyData(*Filled(_Jupiter)));
  EXPECT_EQ(BytesOf(*saturn), before);
}

TEST(ConfigMapComputation, ModifiedRotationalSystem) {
  struct Case {
    double offset, drift;
    bool modified;
  } cases[] = {{0.0005, 5e-9, false}, {0.002, 0, true}, {0, 2e-8, true}, {-0.002, 0, true}};
  for (const Case& c : cases) {
    Mcs m(_Jupiter);
    m.mData7.mModLongNull = c.offset;
    m.mData7.mModDriftDegPerDay = c.drift;
    EXPECT_EQ(m.IsModifiedRotationalSystem(), c.modified);
    Entry e(_Jupiter);
    e.mData3.mModLongNull = c.offset;
    e.mData3.mModDriftDegPerDay = c.drift;
    EXPECT_EQ(e.IsModifiedRotationalSystem(), c.modified);
  }
}

TEST(ConfigMapComputation, FileAndReadPlanet) {
  testutil::TempFolder dir;
  const QString name = dir.file(QStringLiteral("m.mcs"));
  ASSERT_TRUE(Filled(_Saturn)->SaveData(name));
  Mcs loaded(_Saturn);
  ASSERT_TRUE(loaded.LoadData(name));
  EXPECT_EQ(loaded.mImageMeasurementList.size(), 2u);
  TPlanet planet = _Sun;
  EXPECT_TRUE(loaded.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Saturn);
  EXPECT_FALSE(loaded.ReadPlanet(dir.file(QStringLiteral("missing.mcs")), planet));
  EXPECT_EQ(planet, _Unknown);
}

TEST(ConfigMapComputation, EveryCutIsRefused) {
  comptest::ExpectEveryCutRefused<Mcs>(BytesOf(*Filled(_Neptune)), [] { return std::make_unique<Mcs>(_Neptune); });
}

TEST(ConfigMapComputation, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(*Filled(_Neptune)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigMapComputation>(_Neptune));
  });
}

namespace {
TEST(ConfigMapComputation, EntryTakesItsMeasurementsValuesAndGivesThemBack) {
  Entry e(_Jupiter);
  TClassConfigImageMeasurement& ims = e.mImageMeasurementConfig;
  ims.mData.mColorChannel = _Rotkanal;
  ims.mData.mGamma = 1.4;
  ims.mData.mKontrast = 2.5;
  ims.mData2.mWithShadingCorrection = true;
  ims.mData2.mShadingMasz = 0.75;
  ims.mData4.mSCBrightnessCorrAngleDeg = 80;
  // The entry keeps the brightness as a whole number, rounded half away from zero.
  const struct {
    double brightness;
    int32_t kept;
  } cases[] = {{12.4, 12}, {12.5, 13}, {-12.5, -13}, {-0.4, 0}};
  for (const auto& c : cases) {
    ims.mData.mHelligkeit = c.brightness;
    e.TakeImageMeasurementValues();
    EXPECT_EQ(e.mData.mHelligkeit, c.kept) << c.brightness;
  }
  EXPECT_EQ(e.mData.mColorChannel, _Rotkanal);
  EXPECT_DOUBLE_EQ(e.mData.mGamma, 1.4);
  EXPECT_DOUBLE_EQ(e.mData.mKontrast, 2.5);
  EXPECT_TRUE(e.mData.mRandabschattungskorrektur);
  EXPECT_DOUBLE_EQ(e.mData.mRandabschattungsMasz, 0.75);
  EXPECT_EQ(e.mData2.mSCBrightnessCorrAngleDeg, 80);

  TClassConfigImageMeasurement other(_Jupiter);
  e.PutImageMeasurementValues(other);
  EXPECT_EQ(other.mData.mColorChannel, _Rotkanal);
  EXPECT_DOUBLE_EQ(other.mData.mHelligkeit, 0.0);  // the rounded -0.4
  EXPECT_DOUBLE_EQ(other.mData.mGamma, 1.4);
  EXPECT_DOUBLE_EQ(other.mData.mKontrast, 2.5);
  EXPECT_TRUE(other.mData2.mWithShadingCorrection);
  EXPECT_DOUBLE_EQ(other.mData2.mShadingMasz, 0.75);
  EXPECT_EQ(other.mData4.mSCBrightnessCorrAngleDeg, 80);
}
}  // namespace
