// The chart and map reference file: layout, round trips, old versions,
// refusals and the file-name rule.

#include <gtest/gtest.h>

#include <QtEndian>
#include <cstring>

#include "test_util.h"
#include "viewer_test_env.h"

namespace {

// Serves as the tests' equality check: two objects count as equal when their written bytes match.
// The expectation is non-fatal, so a failed write is reported and the bytes gathered so far still
// go back to the caller.
QByteArray Written(const TClassGraphicTransformation& t) {
  TBinaryWriter w;
  EXPECT_TRUE(t.WriteData(w));
  return w.Data();
}

// Copies through memcpy because some fields sit at odd offsets, such as the int at 325 and the
// double at 345, where a pointer cast would be an unaligned read. The value is taken in the host's
// byte order, and the caller must keep offset plus size inside b.
template <class T>
T At(const QByteArray& b, int offset) {
  T v;
  std::memcpy(&v, b.constData() + offset, sizeof v);
  return v;
}

// data() detaches a shared QByteArray first, so patching a copy such as v3 leaves the array it was
// copied from unchanged.
void PutInt(QByteArray& b, int offset, int32_t v) { std::memcpy(b.data() + offset, &v, sizeof v); }

// A position chart of Jupiter with three markers and both folders.
void FillChart(TClassGraphicTransformation& t) {
  TGraphicSettings g;
  g.mPlanet = _Jupiter;
  g.mType = _Longitude_Date;
  g.mWidth = 800;
  g.mHeight = 500;
  TGraphicSettings2 g2;
  g2.mInvertYAxis = true;
  g2.mLatitudeType = _ML_Planetographisch;
  TClassObjectPositionModification mod(_Jupiter);
  mod.mData.mModLongNull = 12.5;
  mod.mData.mSelJDFrom = 2460000.5;
  mod.mData.mSelJDTo = 2460100.5;
  // The settings go in before the plot area because SetDriftChartRect also looks at the time
  // range: it refuses when mSelJDFrom equals mSelJDTo. A failed ASSERT returns from this helper
  // only, and the calling test goes on.
  ASSERT_TRUE(t.SetDriftChartData(g, g2, mod));
  ASSERT_TRUE(t.SetDriftChartRect({40, 30, 760, 470}, 800, 500));
  t.mDriftChartSelectionsFilesDirRelativ_WIDE = "sel\\2024";
  t.mDriftChartMeansFilesDirRelativ_WIDE = "means";
  for (int i = 0; i < 3; ++i) {
    auto e = std::make_unique<TObjectPositionInfo>();
    e->mXCursor = 100 + i;
    e->mYCursor = 200 - i;
    e->mLongitudeShiftInDeg = 1.5f * float(i);
    e->mLatitudeShiftInDeg = -0.25f;
    // The kinds alternate 1, 2, 1 and the fill bytes run 0x20, 0x21, 0x22, so a swapped or
    // repeated marker shows up in the comparison.
    ASSERT_TRUE(e->SetRecordBlock(MakeRecordBlock(uint8_t(1 + i % 2), _Jupiter, uint8_t(0x20 + i))));
    // The one-digit number keeps each name at 9 characters. DamagedFilesAreRefused relies on that
    // equal length to compute where the markers start.
    e->mFileName = QString("file%1.wse").arg(i);
    e->mRecordNumber = 7 + i;
    t.AddObjectPosition(std::move(e));
  }
}

// An equirectangular map of Jupiter from two images.
void FillMap(TClassGraphicTransformation& t) {
  TMapComputationSettings m;
  m.mPlanet = _Jupiter;
  m.mMapProjectionType = _MP_QuadratischePlattkarte;
  m.mMapLongitudeLeft = 30.0;
  m.mMapLongitudeSystem = 2;
  TMapImageMeasurementList images;
  for (int i = 0; i < 2; ++i) {
    auto e = std::make_unique<TConfigMapComputationImageMeasurementSettings>(_Jupiter);
    // The two images adjoin: the first spans 10 to 100 degrees, the second 100 to 190.
    e->mData.mVonLaenge = 10.0 + 90 * i;
    e->mData.mBisLaenge = 100.0 + 90 * i;
    e->mImageMeasurementSettingsFileNameRelativ_WIDE = QString("img%1.ims").arg(i);
    e->mImageMeasurementConfig.mData.mJD = 2460000.25 + i;
    images.push_back(std::move(e));
  }
  TMapComputationSettings7 rot;
  rot.mModDriftDegPerDay = 0.5;
  ASSERT_TRUE(t.SetMap(m, rot, {10, 20, 730, 380}, 740, 400, images));
  t.SetMapDriftCorrection(true, 2460001.0);
}

}  // namespace

TEST(ReferenceFile, EmptyObjectIs572BytesWithTheDocumentedLayout) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  const QByteArray b = Written(t);
  // The fixed part runs to the image count at 325, and the offsets after it hold only while that
  // count is 0, since image entries follow it and push the rest back. The marker count at 568
  // takes the last 4 bytes, which gives 572.
  ASSERT_EQ(b.size(), 572);
  EXPECT_EQ(b.left(8), QByteArray("\x07**GTS**"));
  EXPECT_EQ(At<int32_t>(b, 8), 7);
  EXPECT_EQ(uint8_t(b[12]), _Jupiter);
  EXPECT_EQ(b.mid(40, 8), QByteArray("\x07**MCS**"));
  EXPECT_EQ(At<int32_t>(b, 48), 10);
  EXPECT_EQ(uint8_t(b[52]), _Jupiter);
  EXPECT_EQ(uint8_t(b[53]), _MP_Zylinderprojektion);  // Jupiter's default
  EXPECT_EQ(uint8_t(b[55]), _MO_SuedOben);
  EXPECT_EQ(At<double>(b, 60), 30.0);
  EXPECT_EQ(At<int32_t>(b, 108), 640);
  EXPECT_EQ(b.mid(128, 8), QByteArray("\x07**GRS**"));
  EXPECT_EQ(At<int32_t>(b, 136), 14);
  EXPECT_EQ(At<int32_t>(b, 156), 765);
  EXPECT_EQ(At<int32_t>(b, 160), 420);
  EXPECT_EQ(At<double>(b, 176), 50.0);
  EXPECT_EQ(At<int32_t>(b, 220), 3);  // modification block version
  EXPECT_EQ(At<double>(b, 244), 2451545.0);
  EXPECT_EQ(At<double>(b, 312), 2488068.5);
  EXPECT_EQ(uint8_t(b[324]), _ML_Planetographisch);  // its latitude type
  EXPECT_EQ(At<int32_t>(b, 325), 0);                 // N
  EXPECT_EQ(At<double>(b, 345), 2451545.0);          // map rotation system JD0
  EXPECT_EQ(uint8_t(b[353]), _ML_Planetographisch);  // chart latitude type
  EXPECT_EQ(b.mid(356, 8), QByteArray("\x07**DGS**"));
  EXPECT_EQ(At<int32_t>(b, 356 + 16), 3);  // Jupiter's default system
  EXPECT_EQ(At<double>(b, 356 + 56), -15.0);
  EXPECT_EQ(At<double>(b, 356 + 64), 10.0);
  EXPECT_EQ(At<double>(b, 356 + 144 + 20), -1000.0);
  EXPECT_EQ(uint8_t(b[540]), 0);
  EXPECT_EQ(At<double>(b, 544), -1.0);
  // The explicit size 8 keeps the four zero bytes. Without it the constructor would stop at the
  // first one and yield just 4 bytes to compare with.
  EXPECT_EQ(b.mid(552, 8), QByteArray("*WS*\0\0\0\0", 8));
  EXPECT_EQ(b.mid(560, 8), QByteArray("*WS*\0\0\0\0", 8));
  EXPECT_EQ(At<int32_t>(b, 568), 0);  // M
}

// Writing, reading and writing again must give the same bytes, which covers fields not named
// below. The single checks are still needed, because a field that both the writer and the reader
// skip would pass the byte comparison.
TEST(ReferenceFile, ChartAndMapRoundTripByteForByte) {
  for (bool map : {false, true}) {
    SCOPED_TRACE(map ? "map" : "chart");
    TClassGraphicTransformation t(_Jupiter, nullptr);
    map ? FillMap(t) : FillChart(t);
    const QByteArray first = Written(t);
    TClassGraphicTransformation back(_Jupiter, nullptr);
    TBinaryReader r(first);
    ASSERT_TRUE(back.ReadData(r));
    // Catches a reader that succeeds but stops short of the end, leaving trailing data unread.
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(Written(back), first);
    EXPECT_EQ(back.GetViewType(), map ? _Map : _DriftChart);
    if (map) {
      ASSERT_EQ(back.ImageMeasurements().size(), 2u);
      EXPECT_EQ(back.ImageMeasurements()[1]->mImageMeasurementSettingsFileNameRelativ_WIDE, "img1.ims");
      EXPECT_TRUE(back.IsCorrectedMapProjection());
      EXPECT_EQ(back.mData3.mMapReferenceJD, 2460001.0);
      EXPECT_EQ(back.mMapModifiedRotSystem.mModDriftDegPerDay, 0.5);
      EXPECT_EQ(At<int32_t>(first, 40 + 84), 2);  // the map block's image count
    } else {
      ASSERT_EQ(back.ObjectPositions().size(), 3u);
      // The last marker has i = 2, so x is 100 + 2 = 102, the shift 1.5 * 2 = 3.0, the record
      // number 7 + 2 = 9 and the record kind 1 + 2 % 2 = 1, a selection.
      const TObjectPositionInfo& e = *back.ObjectPositions()[2];
      EXPECT_EQ(e.mXCursor, 102);
      EXPECT_EQ(e.mLongitudeShiftInDeg, 3.0f);
      EXPECT_EQ(e.mFileName, "file2.wse");
      EXPECT_EQ(e.mRecordNumber, 9);
      EXPECT_EQ(e.RecordType(), _SelectionRecord);
      EXPECT_EQ(e.RecordBlock(), MakeRecordBlock(1, _Jupiter, 0x22));
      EXPECT_EQ(back.mDriftChartSelectionsFilesDirRelativ_WIDE, "sel\\2024");
      EXPECT_EQ(back.mGraModData.mData.mModLongNull, 12.5);
      EXPECT_TRUE(back.mDataDriftChart.mData2.mInvertYAxis);
    }
  }
}

TEST(ReferenceFile, EveryTruncationIsRefusedAndLeavesTheObjectAlone) {
  for (bool map : {false, true}) {
    TClassGraphicTransformation source(_Jupiter, nullptr);
    map ? FillMap(source) : FillChart(source);
    const QByteArray full = Written(source);
    TClassGraphicTransformation target(_Jupiter, nullptr);
    // The target holds the other kind of content, so a read that copied even part of the source
    // before failing would change its bytes.
    map ? FillChart(target) : FillMap(target);
    const QByteArray before = Written(target);
    // Runs from the empty file to one byte short of the full one; the full length is left out
    // because it must load. The fatal assertions stop at the first bad cut instead of reporting
    // thousands.
    for (qsizetype cut = 0; cut < full.size(); ++cut) {
      TBinaryReader r(full.left(cut));
      ASSERT_FALSE(target.ReadData(r)) << "cut at " << cut;
      ASSERT_EQ(Written(target), before) << "cut at " << cut;
    }
  }
}

TEST(ReferenceFile, DamagedFilesAreRefused) {
  TClassGraphicTransformation source(_Jupiter, nullptr);
  FillChart(source);
  const QByteArray good = Written(source);
  // Counts back from the end, where the markers lie: each takes 16 + 218 + 8 + 2 * 9 + 4 = 264
  // bytes, three take 792. The 2 * 9 is a name like file0.wse at two bytes a character. The marker
  // count is the int just before firstEntry.
  const qsizetype firstEntry = good.size() - 3 * (16 + 218 + 8 + 2 * 9 + 4);
  // Each case spoils one field and leaves the rest valid, so a refusal points to the check for
  // that field. For example, a marker count of 4 with three markers present runs past the end, and
  // setting the right edge to left + 1 leaves two pixel columns.
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  } cases[] = {
      {"mark", [](QByteArray& b) { b[3] = 'X'; }},
      {"version 0", [](QByteArray& b) { PutInt(b, 8, 0); }},
      {"other body", [](QByteArray& b) { b[12] = char(_Saturn); }},
      {"map block body above 9", [](QByteArray& b) { b[52] = char(200); }},
      {"chart block body above 9", [](QByteArray& b) { b[140] = char(11); }},
      {"kind out of range", [](QByteArray& b) { b[13] = char(9); }},
      {"image count beyond the file", [](QByteArray& b) { PutInt(b, 325, 0x7fffffff); }},
      {"negative image count", [](QByteArray& b) { PutInt(b, 325, -1); }},
      {"marker count beyond the file", [&](QByteArray& b) { PutInt(b, int(firstEntry) - 4, 4); }},
      {"negative marker count", [&](QByteArray& b) { PutInt(b, int(firstEntry) - 4, -3); }},
      {"record kind", [&](QByteArray& b) { b[firstEntry + 16 + 87] = char(3); }},
      {"record body above 9", [&](QByteArray& b) { b[firstEntry + 16 + 2] = char(10); }},
      {"plot area two pixels wide", [](QByteArray& b) { PutInt(b, 32, At<int32_t>(b, 24) + 1); }},
      {"time axis without width", [](QByteArray& b) { std::memcpy(b.data() + 312, b.constData() + 304, 8); }},
  };
  // Proves the offset arithmetic before the damage is done: if the marker layout changed, the
  // cases would otherwise hit the wrong bytes and could be refused for another reason.
  ASSERT_EQ(good.mid(firstEntry + 16, 218), MakeRecordBlock(1, _Jupiter, 0x20));
  for (const Case& c : cases) {
    QByteArray bad = good;
    c.damage(bad);
    TClassGraphicTransformation t(_Jupiter, nullptr);
    TBinaryReader r(bad);
    EXPECT_FALSE(t.ReadData(r)) << c.what;
    // A fresh object must still show its starting view type, so a refused file has not switched it
    // to a chart.
    EXPECT_EQ(t.GetViewType(), _NormalImage) << c.what;
  }
}

TEST(ReferenceFile, OlderAndNewerVersionsLoad) {
  TClassGraphicTransformation map(_Jupiter, nullptr);
  FillMap(map);
  const QByteArray v7 = Written(map);
  // Version 1: the head and a modification block of version 2 (no latitude byte).
  QByteArray v1 = v7.left(324);
  PutInt(v1, 8, 1);
  // The block's own version must drop to 2 as well, since version 3 adds the latitude byte at 324,
  // which the cut has just removed.
  PutInt(v1, 220, 2);
  // Versions 2 and 3 add the (here empty) image list.
  QByteArray v2 = v1 + QByteArray(4, '\0');
  PutInt(v2, 8, 2);
  // Same bytes as version 2 except for the number, yet version 3 is expected to load as a
  // corrected projection and version 2 is not: the flag follows from the version alone.
  QByteArray v3 = v2;
  PutInt(v3, 8, 3);
  // A number above the current 7 is accepted and read with the layout of version 7.
  QByteArray v8 = v7;
  PutInt(v8, 8, 8);
  struct Case {
    const char* what;
    QByteArray bytes;
    bool corrected;
  } cases[] = {{"1", v1, false}, {"2", v2, false}, {"3", v3, true}, {"8", v8, true}};
  for (const Case& c : cases) {
    TClassGraphicTransformation t(_Jupiter, nullptr);
    TBinaryReader r(c.bytes);
    ASSERT_TRUE(t.ReadData(r)) << c.what;
    EXPECT_EQ(t.IsCorrectedMapProjection(), c.corrected) << c.what;
    // The file's version is not kept: after loading, the object carries the current one.
    EXPECT_EQ(t.mData.mGTSVersion, 7) << c.what;
  }
  // Fields that a version 1 file does not hold must come out as defaults. The source map had two
  // images and a reference date of 2460001.0, but those bytes lay beyond the cut at 324.
  TClassGraphicTransformation old(_Jupiter, nullptr);
  TBinaryReader r(v1);
  ASSERT_TRUE(old.ReadData(r));
  EXPECT_TRUE(old.ImageMeasurements().empty());
  EXPECT_EQ(old.mMapModifiedRotSystem.mModJDNull, 2451545.0);
  EXPECT_FALSE(old.mData3.mIsMapWithDriftCorrection);
  EXPECT_EQ(old.mData3.mMapReferenceJD, -1.0);
  EXPECT_TRUE(old.ObjectPositions().empty());
}

TEST(ReferenceFile, SaveAndLoadThroughAFile) {
  testutil::TempFolder dir;
  TClassGraphicTransformation t(_Jupiter, nullptr);
  FillChart(t);
  const QString name = TClassGraphicTransformation::GetTransRefFilename(dir.file("chart.png"));
  EXPECT_TRUE(name.endsWith("chart_png.GTS"));
  ASSERT_TRUE(t.SaveData(name));
  TClassGraphicTransformation back(_Jupiter, nullptr);
  ASSERT_TRUE(back.LoadData(name));
  EXPECT_EQ(Written(back), Written(t));
  // An object is tied to the body it was built with, so it refuses Jupiter's data from a file and
  // from another object alike, and stays unchanged in its view type.
  TClassGraphicTransformation saturn(_Saturn, nullptr);
  EXPECT_FALSE(saturn.LoadData(name));
  EXPECT_FALSE(saturn.CopyData(t));
  EXPECT_EQ(saturn.GetViewType(), _NormalImage);
}

// The dot before the extension becomes an underscore and .GTS is appended, keeping the case of the
// extension. Dots in folder names do not count, as in my.maps, and a name that is nothing but an
// extension gives an empty result.
TEST(ReferenceFile, NameRule) {
  const struct {
    const char* picture;
    const char* reference;
  } cases[] = {
      {"D:\\maps\\jup_2024.png", "D:\\maps\\jup_2024_png.GTS"},
      {"map.png", "map_png.GTS"},
      {"map", "map.GTS"},
      {"C:\\png\\m.png", "C:\\png\\m_png.GTS"},
      {"C:\\my.maps\\m", "C:\\my.maps\\m.GTS"},
      {"/home/u/maps/m.PNG", "/home/u/maps/m_PNG.GTS"},
      {".png", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TClassGraphicTransformation::GetTransRefFilename(c.picture), c.reference);
}

TEST(ReferenceFile, SetOperationsRefuseAnotherBodyAndBadPlotAreas) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  TGraphicSettings g;
  // Just the settings name another body; the modification passed with them is Jupiter's, so the
  // refusal comes from the settings.
  g.mPlanet = _Mars;
  EXPECT_FALSE(t.SetDriftChartData(g, TGraphicSettings2(), TClassObjectPositionModification(_Jupiter)));
  TClassConfigDriftGraphic dg(_Saturn);
  EXPECT_FALSE(t.SetLongitudeDriftChartData(dg));
  EXPECT_EQ(t.GetViewType(), _NormalImage);

  FillChart(t);
  const TGraRect before = t.mData.mGraRect;
  EXPECT_FALSE(t.SetDriftChartRect({10, 10, 11, 300}, 800, 500));  // 2 columns
  EXPECT_FALSE(t.SetDriftChartRect({10, 10, 300, 11}, 800, 500));
  EXPECT_TRUE(t.SetDriftChartRect({10, 10, 12, 12}, 800, 500));  // 3 x 3 is the least
  // Puts the good area back, so that the refusal below can come only from the dates.
  EXPECT_TRUE(t.SetDriftChartRect(before, 800, 500));
  // With equal dates the time axis has no width, and the very area accepted a moment ago is now
  // refused.
  t.mGraModData.mData.mSelJDTo = t.mGraModData.mData.mSelJDFrom;
  EXPECT_FALSE(t.SetDriftChartRect(before, 800, 500));
}
