#include "settings/config_graphic.h"

#include "base/paths.h"
#include "old_parameter_bytes.h"
#include "settings_test_util.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

struct DataFolder : testutil::DataFolder {
  DataFolder() { QDir().mkpath(dir.path() + QStringLiteral("SELECTA/PARAMETR")); }
  QString Parameters(const QString& name) const { return dir.path() + QStringLiteral("SELECTA/PARAMETR/") + name; }
  void Write(const QString& name, const QByteArray& bytes) const {
    ASSERT_TRUE(dir.write(QStringLiteral("SELECTA/PARAMETR/") + name, bytes));
  }
};

// A chart parameter record of the given length (125, 129 or 137 bytes).
OldParameters ChartParameters(int length, bool printLayout = true) {
  OldParameters p(length);
  p.Double(4, 2450000.5);
  p.Double(12, 2460000.5);
  p.Single(38, 350.0f);
  p.Single(42, 20.0f);
  p.Raw(50, "80 00 00 00 00 80");  // drift -0.5 degrees per day
  p.Raw(56, "96 00 00 64 A1 15");  // JD 2451545.0
  p.Byte(71, '2');
  p.Byte(73, printLayout ? 1 : 0);
  p.Byte(77, 1);
  if (length >= 129) p.Single(125, 123.5f);
  if (length >= 137) {
    p.Single(129, -30.0f);
    p.Single(133, 40.0f);
  }
  return p;
}

// One 19-byte list entry.
QByteArray ListEntry(const QByteArray& name, const QByteArray& ext, int8_t colour, int8_t marker, int8_t shift = 0) {
  OldParameters e(19);
  e.Str(0, name);
  e.Str(9, ext);
  e.Byte(13, 1);
  e.Byte(14, uint8_t(colour));
  e.Byte(15, uint8_t(marker));
  e.Byte(16, 3);
  e.Byte(17, 1);
  e.Byte(18, uint8_t(shift));
  return e.mBytes;
}

QString Absolute(const QString& stored) { return QDir::cleanPath(RelativeToAbsolutePath(stored)); }

}  // namespace

TEST(ChartImport, LatestParameterFileGivesTheChartSettings) {
  DataFolder data;
  data.Write(QStringLiteral("CHART.GPD"), ChartParameters(137).mBytes);
  TClassConfigGraphic s(_Jupiter);
  ASSERT_TRUE(s.LoadData(data.Parameters(QStringLiteral("CHART.GPD"))));
  const TGraphicSettings& d = s.mData;
  const TObjectPositionModificationData& m = s.mModData.mData;
  EXPECT_EQ(d.mGRSVersion, 14);
  EXPECT_EQ(d.mType, _Date_Longitude);
  EXPECT_EQ(d.mWidth, 765);
  EXPECT_EQ(d.mHeight, 420);
  EXPECT_EQ(d.mGridColor, 0x808080u);
  EXPECT_EQ(d.mSiteBackgroundColor, 0xFFFFFFu);
  EXPECT_EQ(d.mGraphicBackgroundColor, 0xFFFFFFu);
  EXPECT_EQ(d.mScalesColor, 0u);
  EXPECT_TRUE(d.mUseSelectionsFiles && d.mUseMeansFiles && d.mDummyBoolean);
  EXPECT_FALSE(d.mWithTitelText || d.mWithLegend || d.mWithXAxisText || d.mWithGridX);
  EXPECT_EQ(s.mData2.mLatitudeType, _ML_Planetographisch);
  EXPECT_TRUE(s.mData3.mSaveObjectPositions);
  EXPECT_EQ(m.mModSystem, 2);
  EXPECT_EQ(m.mModLongNull, 123.5);
  EXPECT_EQ(m.mModDriftDegPerDay, -0.5);
  EXPECT_EQ(m.mModJDNull, 2451545.0);
  EXPECT_FALSE(m.mModUsePhaseCorrCMT || m.mModUsePhaseCorrMEA);
  EXPECT_EQ(m.mModPhaseCorrectionCMT, 0.0);
  EXPECT_EQ(m.mSelLongFrom, 350.0);
  EXPECT_EQ(m.mSelLongTo, 20.0);
  EXPECT_EQ(m.mSelLatFrom, -30.0);
  EXPECT_EQ(m.mSelLatTo, 40.0);
  EXPECT_FALSE(m.mSelJDFromMin);
  EXPECT_EQ(m.mSelJDFrom, 2450000.5);
  EXPECT_FALSE(m.mSelJDToMax);
  EXPECT_EQ(m.mSelJDTo, 2460000.5);
  // The folders of the old installation: the name cut before "SELECTA".
  EXPECT_EQ(Absolute(s.mSelectionsFilesDirRelativ_WIDE), data.dir.path() + QStringLiteral("SELCTDAT"));
  EXPECT_EQ(Absolute(s.mMeansFilesDirRelativ_WIDE), data.dir.path() + QStringLiteral("MITTLDAT"));
  EXPECT_TRUE(s.mDataFilesList.empty());  // no list beside it: a chart without data files
}

TEST(ChartImport, OlderShorterFilesTakeTheImpliedValues) {
  struct Case {
    int length;
    double l0;
  };
  for (const Case c : {Case{129, 123.5}, Case{125, 0.0}}) {
    DataFolder data;
    OldParameters p = ChartParameters(c.length, false);
    p.Double(4, 2000000.5);
    p.Byte(71, '9');
    p.Byte(77, 0);
    data.Write(QStringLiteral("OLD.GPD"), p.mBytes);
    TClassConfigGraphic s(_Jupiter);
    ASSERT_TRUE(s.LoadData(data.Parameters(QStringLiteral("OLD.GPD")))) << c.length;
    const TObjectPositionModificationData& m = s.mModData.mData;
    EXPECT_EQ(m.mSelLatFrom, -90.0) << c.length;
    EXPECT_EQ(m.mSelLatTo, 90.0) << c.length;
    EXPECT_EQ(m.mModLongNull, c.l0) << c.length;
    EXPECT_TRUE(m.mSelJDFromMin);
    EXPECT_EQ(m.mSelJDFrom, 2299238.5);
    EXPECT_EQ(m.mModSystem, 1);  // any character but "1" to "3" is system I
    EXPECT_EQ(s.mData.mType, _Longitude_Date);
    EXPECT_EQ(s.mData.mSiteBackgroundColor, 0u);  // the screen layout: black with white scales
    EXPECT_EQ(s.mData.mScalesColor, 0xFFFFFFu);
  }
}

TEST(ChartImport, ListEntriesTakeTheirLookAndDrawingOrder) {
  for (const bool printLayout : {true, false}) {
    DataFolder data;
    data.Write(QStringLiteral("CHART.GPD"), ChartParameters(137, printLayout).mBytes);
    QByteArray list =
        ListEntry("CHART", "SEL", 1, 4, -5) + ListEntry("B\x84", "WSE", 6, 12) + ListEntry("AVERAGE", "MIT", 3, 11);
    // A name's length byte beyond its field is held to the field.
    list[19] = char(200);
    data.Write(QStringLiteral("CHART.gdd"), list + "abc");  // 60 bytes: the cut entry is ignored
    TClassConfigGraphic s(_Jupiter);
    ASSERT_TRUE(s.LoadData(data.Parameters(QStringLiteral("CHART.GPD"))));
    ASSERT_EQ(s.mDataFilesList.size(), 3u);
    const TClassGraFilesListElement& first = *s.mDataFilesList[0];
    EXPECT_EQ(first.mFileName_WIDE, QStringLiteral("CHART.SEL"));
    EXPECT_EQ(first.mFileType, _ftPcKIRVASel);
    EXPECT_EQ(first.mData.mMarkerType, _SquareEmpty);
    EXPECT_EQ(first.mData.mMarkerColor, printLayout ? 0x000000u : 0xFFFFFFu);
    EXPECT_EQ(first.mData.mLongitudeShiftInDeg, -5.0);
    EXPECT_EQ(first.mData.mMarkerSize, 3);
    EXPECT_TRUE(first.mData.mUse && first.mData.mWithErrorIndicator);
    const TClassGraFilesListElement& second = *s.mDataFilesList[1];
    EXPECT_EQ(second.mFileName_WIDE.left(2), QStringLiteral("B\u00E4"));  // CP850 0x84
    EXPECT_EQ(second.mFileName_WIDE.size(), 8 + 4);
    EXPECT_EQ(second.mData.mMarkerType, _CircleFull);  // code 12 has no marker
    EXPECT_EQ(second.mData.mMarkerColor, 0x0075EAu);
    EXPECT_EQ(s.mDataFilesList[2]->mData.mMarkerType, _FWinkel);
    EXPECT_EQ(s.mDataFilesList[2]->mData.mMarkerColor, 0x00FF00u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(s.mDataFilesList[size_t(i)]->mData.mFilePositionIndex, i + 1);
    EXPECT_EQ(s.mData.mNumberOfDataFiles, 3);
  }
}

TEST(ChartImport, RefusedFilesLeaveTheSettingsAsTheyWere) {
  DataFolder data;
  data.Write(QStringLiteral("SHORT.GPD"), ChartParameters(137).mBytes.left(124));
  data.Write(QStringLiteral("RING.GPS"), ChartParameters(137).mBytes);
  TClassConfigGraphic s(_Jupiter);
  s.mData.mWidth = 1234;
  s.mSelectionsFilesDirRelativ_WIDE = QStringLiteral("mine");
  for (const char* name : {"SHORT.GPD", "MISSING.GPD", "RING.GPS"}) {
    EXPECT_FALSE(s.LoadData(data.Parameters(QString::fromLatin1(name)))) << name;
    EXPECT_EQ(s.mData.mWidth, 1234) << name;
    EXPECT_EQ(s.mSelectionsFilesDirRelativ_WIDE, QStringLiteral("mine")) << name;
  }
  TClassConfigGraphic saturn(_Saturn);
  ASSERT_TRUE(saturn.LoadData(data.Parameters(QStringLiteral("RING.GPS"))));
  EXPECT_EQ(saturn.mData.mWidth, 765);
}
