// The map's image-list commands, output names and the saving of a map with
// its side files.

#include "frame_test_util.h"
#include "map_fixture.h"

#include "astro/ephemeris_engine.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "imaging/image_t.h"
#include "maps/map_list.h"
#include "base/safe_file.h"
#include "maps/map_outputs.h"
#include "maps/quiet_image_services.h"
#include "numerics/julian_date.h"
#include "viewer/graphic_transformation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Appends an entry and keeps the separately stored count equal to the list's size. The list owns
// its entries through pointers, so the returned reference stays good when the list grows or is
// sorted, and the tests can tell entries apart by address.
TConfigMapComputationImageMeasurementSettings& AddEntry(TClassConfigMapComputation& map, double jd,
                                                        const QString& ims = QString()) {
  auto entry = std::make_unique<TConfigMapComputationImageMeasurementSettings>(map.GetPlanet());
  entry->mImageMeasurementConfig.mData.mJD = jd;
  entry->mImageMeasurementSettingsFileNameRelativ_WIDE = ims;
  map.mImageMeasurementList.push_back(std::move(entry));
  map.mData.mNumberOfImageMeasurements = int32_t(map.mImageMeasurementList.size());
  return *map.mImageMeasurementList.back();
}

// Reads the central meridian from the ephemeris at the entry's own time and observing place,
// without any drift modification. A system other than 1 or 2 falls through to the third.
double CM(const TConfigMapComputationImageMeasurementSettings& e, int system) {
  const TImageMeasurementSettings& d = e.mImageMeasurementConfig.mData;
  TClassEphem ephem(e.GetPlanet(), d.mJD, d.mGLongDeg, d.mGLatDeg, e.mImageMeasurementConfig.mData3.mObservingPlace,
                    false);
  return system == 1 ? ephem.mParameter->mL01Deg : system == 2 ? ephem.mParameter->mL02Deg : ephem.mParameter->mL03Deg;
}

// Gives the entry a drift modification that puts its central meridian at lon.
void CentreAt(TConfigMapComputationImageMeasurementSettings& e, double lon) {
  // With no drift per day, the modification is a constant offset, subtracted from the meridian: a
  // raw 250 with lon 190 gives an offset of 60. The offset is worked out for the entry's present
  // system and date, so both must be set before this call.
  e.mData3.mModDriftDegPerDay = 0;
  e.mData3.mModLongNull = CM(e, e.mData.mSystem) - lon;
}

}  // namespace

TEST(MapList, OptimalRangesShareTheCircleBetweenActiveImages) {
  TClassConfigMapComputation map(_Jupiter);
  auto& a = AddEntry(map, maptest::kJD);
  auto& b = AddEntry(map, maptest::kJD + 0.2);
  CentreAt(a, 190);
  CentreAt(b, 10);
  SetOptimalLongitudes(map);
  ASSERT_EQ(map.mImageMeasurementList.size(), 2u);
  // Sorted by centre: the image at 10 degrees first.
  EXPECT_EQ(map.mImageMeasurementList[0].get(), &b);
  // The borders lie midway between neighbouring centres: (10 + 190) / 2 = 100 and, across zero,
  // (190 + 370) / 2 = 280. The range of b therefore starts at 280 and runs over 0 to 100, with its
  // first bound larger than its second.
  EXPECT_NEAR(b.mData.mVonLaenge, 280, 1e-6);
  EXPECT_NEAR(b.mData.mBisLaenge, 100, 1e-6);
  EXPECT_NEAR(a.mData.mVonLaenge, 100, 1e-6);
  EXPECT_NEAR(a.mData.mBisLaenge, 280, 1e-6);
}

TEST(MapList, OptimalRangesLeaveASingleActiveImageAlone) {
  TClassConfigMapComputation map(_Jupiter);
  auto& a = AddEntry(map, maptest::kJD);
  auto& b = AddEntry(map, maptest::kJD + 0.2);
  CentreAt(a, 40);
  CentreAt(b, 200);
  b.mData.mActive = false;
  a.mData.mVonLaenge = 5;
  a.mData.mBisLaenge = 15;
  SetOptimalLongitudes(map);
  // Compared exactly, because a range that is left alone must not go through any arithmetic. The
  // range of b, which this test never sets, has to read as the whole circle.
  EXPECT_EQ(a.mData.mVonLaenge, 5);
  EXPECT_EQ(a.mData.mBisLaenge, 15);
  EXPECT_EQ(b.mData.mVonLaenge, 0);
  EXPECT_EQ(b.mData.mBisLaenge, 360);
}

TEST(MapList, SortByDatePutsTheLaterOfEqualDatesFirst) {
  TClassConfigMapComputation map(_Jupiter);
  auto& three = AddEntry(map, maptest::kJD + 3, "three.ims");
  auto& x = AddEntry(map, maptest::kJD + 1, "x.ims");
  auto& two = AddEntry(map, maptest::kJD + 2, "two.ims");
  auto& y = AddEntry(map, maptest::kJD + 1, "y.ims");
  SortByDate(map);
  // x and y share a date and x was added first, yet y is expected ahead of it. A sort that merely
  // kept the order of equal dates would fail here.
  const std::vector<const void*> want = {&y, &x, &two, &three};
  ASSERT_EQ(map.mImageMeasurementList.size(), 4u);
  for (size_t i = 0; i < want.size(); ++i)
    EXPECT_EQ(map.mImageMeasurementList[i].get(), want[i])
        << map.mImageMeasurementList[i]->mImageMeasurementSettingsFileNameRelativ_WIDE.toStdString();
}

TEST(MapList, SortByCentralMeridianUsesTheDriftCorrectedMeridian) {
  TClassConfigMapComputation map(_Jupiter);
  // All three entries have the same date, so their raw meridians are equal and only the offsets
  // from CentreAt can put them in order.
  auto& a = AddEntry(map, maptest::kJD);
  auto& b = AddEntry(map, maptest::kJD);
  auto& c = AddEntry(map, maptest::kJD);
  CentreAt(a, 300);
  CentreAt(b, 20);
  CentreAt(c, 150);
  EXPECT_NEAR(EntryCentralMeridian(b), 20, 1e-6);
  SortByCentralMeridian(map);
  EXPECT_EQ(map.mImageMeasurementList[0].get(), &b);
  EXPECT_EQ(map.mImageMeasurementList[1].get(), &c);
  EXPECT_EQ(map.mImageMeasurementList[2].get(), &a);
}

TEST(MapList, SystemChangeKeepsRangesAroundTheCentralMeridian) {
  TClassConfigMapComputation map(_Jupiter);
  auto& whole = AddEntry(map, maptest::kJD);
  whole.mData.mSystem = 2;
  whole.mData.mVonLaenge = 0;
  whole.mData.mBisLaenge = 360;
  auto& part = AddEntry(map, maptest::kJD);
  part.mData.mSystem = 2;
  const double cm2 = CM(part, 2), cm1 = CM(part, 1);
  // Adding 360 keeps the lower bound from going negative: a meridian of 10 gives 10 - 40 + 360 =
  // 330. The upper bound only needs the wrap at 360.
  part.mData.mVonLaenge = std::fmod(cm2 - 40 + 360, 360);
  part.mData.mBisLaenge = std::fmod(cm2 + 30, 360);
  ChangeLongitudeSystem(map, 1);
  EXPECT_EQ(whole.mData.mSystem, 1);
  // A whole circle stays whole: the second bound 359.95 behind the first.
  double span = std::fmod(whole.mData.mBisLaenge - whole.mData.mVonLaenge + 360, 360);
  // Modulo 360 a full turn would read as 0, so the 0.05 degrees held back keep a whole circle
  // distinct from an empty range.
  EXPECT_NEAR(span, 359.95, 1e-6);
  // The range keeps its reach of 40 degrees below and 30 above the central meridian, now counted
  // from the meridian of system 1. The added 720 keeps the argument of fmod positive.
  EXPECT_NEAR(std::fmod(part.mData.mVonLaenge - (cm1 - 40) + 720, 360), 0, 1e-6);
  EXPECT_NEAR(std::fmod(part.mData.mBisLaenge - (cm1 + 30) + 720, 360), 0, 1e-6);

  // With a map drift the ranges follow the drifting system.
  map.mData7.mModLongNull = 25;
  map.mData7.mModDriftDegPerDay = 0;
  // The system stays 1, but the call still has to move the ranges by the new offset: with cm1 at
  // 200, the lower bound goes from 160 to 135. The entry also takes over the map's offset, checked
  // below.
  ChangeLongitudeSystem(map, 1);
  EXPECT_NEAR(std::fmod(part.mData.mVonLaenge - (cm1 - 25 - 40) + 720, 360), 0, 1e-6);
  EXPECT_EQ(part.mData3.mModLongNull, 25);
}

TEST(MapList, OutputNameChecks) {
  struct Case {
    const char* name;
    bool valid;
    const char* chosen;  // what choosing it in the save dialog stores
  };
  // A blank name counts as valid. The extension is matched without regard to case, and an unknown
  // one is kept with .png added after it. A name that is nothing but an extension is refused and
  // is not altered either.
  const Case cases[] = {
      {"", true, ""},
      {"   ", true, "   "},
      {"/maps/map.png", true, "/maps/map.png"},
      {"/maps/map.FITS", true, "/maps/map.FITS"},
      {"/maps/map.xyz", false, "/maps/map.xyz.png"},
      {"/maps/.png", false, "/maps/.png"},
      {"/maps/map", false, "/maps/map.png"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsMapFileNameValid(c.name), c.valid) << c.name;
    if (QString(c.name).trimmed().isEmpty()) continue;
    EXPECT_EQ(WithMapImageExtension(c.name), QString(c.chosen)) << c.name;
  }
}

TEST(MapList, LongitudeTextsFollowTheBody) {
  struct Case {
    const char* text;
    int planet;
    bool ok;
    double value;
  };
  // The Moon takes negative longitudes, while the other bodies tried here refuse them. The bound
  // 360 itself is accepted, and blanks around a number are ignored.
  const Case cases[] = {
      {"-90", _Jupiter, false, 0},    {"-90", _Moon, true, -90},   {"360", _Jupiter, true, 360},
      {"400", _Jupiter, false, 0},    {"-179", _Moon, true, -179}, {"-179", _Mars, false, 0},
      {"12.5", _Jupiter, true, 12.5}, {" 7 ", _Jupiter, true, 7},  {"abc", _Jupiter, false, 0},
      {"", _Jupiter, false, 0},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_EQ(ReadMapLongitude(c.text, c.planet, v), c.ok) << c.text << " " << c.planet;
    // For a refused text only the return value is checked; what v then holds is left open.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value);
    }
  }
  double v = 0;
  EXPECT_TRUE(ReadMapLatitude("-90", v));
  EXPECT_FALSE(ReadMapLatitude("90.5", v));
}

TEST(MapList, AutomaticNamesFromDatesObserverAndInfo) {
  const double jd1 = DateTimeToJD(2023, 8, 15, 21, 34.5, false);
  const double jd2 = DateTimeToJD(2023, 8, 15, 22, 10.3, false);
  const double jd3 = DateTimeToJD(2023, 8, 16, 1, 2.0, false);
  const QString folder = QDir::cleanPath(QDir::tempPath() + "/obs") + "/";
  struct Case {
    std::vector<double> jds;
    const char* info;
    const char* want;
  };
  // The second case lists the later image first, yet the name starts with the earlier time. An end
  // on the same day adds only its time (_2210.3), one on another day its full date, and the info
  // text appears only when there is one.
  const Case cases[] = {
      {{jd1}, "", "2023-08-15-2134.5-ABC_MAP.png"},
      {{jd2, jd1}, "", "2023-08-15-2134.5_2210.3-ABC_MAP.png"},
      {{jd1, jd3}, "IR", "2023-08-15-2134.5_2023-08-16-0102.0-ABC-IR_MAP.png"},
  };
  for (const Case& c : cases) {
    TClassConfigMapComputation map(_Jupiter);
    for (double jd : c.jds) {
      auto& e = AddEntry(map, jd);
      e.mImageMeasurementConfig.mImageFileNameRelative_WIDE = folder + "img.png";
      e.mImageMeasurementConfig.mBeobachter_WIDE = "ABC";
      e.mImageMeasurementConfig.mBildInfo_WIDE = c.info;
    }
    // The expected name lies in the images' folder, not in the "/data/" passed in.
    EXPECT_EQ(GetAutomaticMapFileName(map, "/data/", ".png"), folder + c.want);
  }
  TClassConfigMapComputation empty(_Jupiter);
  EXPECT_TRUE(GetAutomaticMapFileName(empty, "/data/", ".png").isEmpty());
}

TEST(MapList, EphemerisOrientationOfAnImage) {
  struct Case {
    double rotation, frame;
    bool mirrored;
    TBildOrientierung want;
  };
  // The two angles add up: pi/2 + pi/2 = pi gives _SR, 0.3 - 0.2 = 0.1 gives _NR, and pi/2 + 0.1,
  // just past a quarter turn, gives _SR already. Mirroring changes only the second letter.
  const Case cases[] = {{0, 0, false, _NR},   {0, 0, true, _NV},       {M_PI / 2, M_PI / 2, false, _SR},
                        {M_PI, 0, true, _SV}, {0.3, -0.2, false, _NR}, {M_PI / 2 + 0.1, 0, false, _SR}};
  for (const Case& c : cases) {
    TClassConfigImageMeasurement ims(_Jupiter);
    ims.mData.mRotationswinkelInRad = c.rotation;
    ims.mData.mUmrandung_RotWinkelInRad = c.frame;
    ims.mData.mBildIstSeitenverkehrt = c.mirrored;
    EXPECT_EQ(MapEntryOrientation(ims), c.want) << c.rotation << " " << c.frame;
  }
}

TEST(MapList, RotationSystemsPerBody) {
  EXPECT_EQ(NumberOfRotationSystems(_Jupiter), 3);
  EXPECT_EQ(NumberOfRotationSystems(_Saturn), 3);
  EXPECT_EQ(NumberOfRotationSystems(_Venus), 2);
  EXPECT_EQ(NumberOfRotationSystems(_Moon), 1);
  EXPECT_EQ(NumberOfRotationSystems(_Mars), 1);
}

namespace {

// Each test gets a new fixture with its own temporary folder, so Files() lists only what that test
// wrote or left behind.
class MapOutputs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mMap.CreateImage(40, 20));
    // Packs two 16-bit channels into a point: (2, 3) becomes 2000 | 6000 << 16. The largest
    // values, 39000 and 38000, stay below 65536, so neither channel spills into the next, and most
    // need more than 8 bits.
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 40; ++x) mMap.SetPoint(x, y, int64_t(x * 1000) | (int64_t(y * 2000) << 16));
  }
  QString Path(const QString& name) const { return mDir.path() + "/" + name; }
  static QByteArray Read(const QString& f) {
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  static void Write(const QString& f, const QByteArray& b) {
    QFile file(f);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(b);
  }
  // Folders are listed too, since one test puts a folder where the transformation file belongs.
  QStringList Files() const { return QDir(mDir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

  QTemporaryDir mDir;
  // Must stay declared above mServices, which is constructed from it; members are initialised in
  // the order of their declaration.
  TClassConfig mConfig{false, false};
  TQuietImageServices mServices{mConfig, nullptr};
  ImageT mMap;
  TClassGraphicTransformation mTrans{_Jupiter, nullptr};
};

}  // namespace

TEST_F(MapOutputs, MapAndTransformationFileAreWrittenTogether) {
  const QString map = Path("jup.png");
  EXPECT_EQ(MapTransformationFileName(map), Path("jup_png.GTS"));
  EXPECT_EQ(MapXmlFileName(map), Path("jup.xml"));
  QString error;
  ASSERT_TRUE(SaveMapOutputs(&mServices, mMap, mTrans, map, {}, error)) << error.toStdString();
  EXPECT_TRUE(error.isEmpty());
  // Default options write no XML file, and no temporary file may remain beside the two outputs.
  EXPECT_EQ(Files(), QStringList({"jup.png", "jup_png.GTS"}));
  QImage back(map);
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.size(), QSize(40, 20));
  EXPECT_EQ(back.format(), QImage::Format_RGBX64);  // 48 bits kept

  TClassGraphicTransformation read(_Jupiter, nullptr);
  EXPECT_TRUE(read.LoadData(Path("jup_png.GTS")));

  TMapOutputOptions eight;
  eight.mSaveAs8BitImage = true;
  ASSERT_TRUE(SaveMapOutputs(&mServices, mMap, mTrans, Path("jup8.png"), eight, error));
  EXPECT_NE(QImage(Path("jup8.png")).format(), QImage::Format_RGBX64);
}

// The transformation file cannot take its place and the earlier map cannot
// be put back either (two renames refused in one folder): the copy of the
// earlier map stays, and the error says where it is.
TEST_F(MapOutputs, AnEarlierMapThatCannotBePutBackStaysAndIsNamed) {
  frametest::ProgramFolder texts;  // the shipped English messages
  const QString map = Path("jup.png"), gts = Path("jup_png.GTS");
  Write(map, "old map");
  Write(gts, "old gts");
  QString kept;
  // Returning true refuses a rename. The new transformation file is kept from its place, but its
  // earlier copy, known by ".old~", may return. For the map the return itself is refused, and the
  // copy's name is noted for the checks below.
  SetRenameRefusalForTests([&](const QString& from, const QString& to) {
    if (to == gts && !from.contains(QStringLiteral(".old~"))) return true;
    if (to == map && from.contains(QStringLiteral(".old~"))) {
      kept = from;
      return true;
    }
    return false;
  });
  QString error;
  const bool saved = SaveMapOutputs(&mServices, mMap, mTrans, map, {}, error);
  // The hook outlives this test unless cleared, and it refers to local variables. It is taken out
  // before the first ASSERT, which could leave the function early.
  SetRenameRefusalForTests(nullptr);
  EXPECT_FALSE(saved);
  ASSERT_FALSE(kept.isEmpty());
  EXPECT_EQ(error, FormatText(mConfig.GetIDString(_DlgMapComputationOutputsNotWritten), {map}) + QLatin1Char('\n') +
                       FormatText(mConfig.GetIDString(_FileEarlierKeptAside), {map, kept}));
  EXPECT_EQ(Read(kept), QByteArray("old map"));
  EXPECT_EQ(Read(gts), QByteArray("old gts"));
}

TEST_F(MapOutputs, FailureKeepsTheEarlierFilesAndLeavesNoTemporaryFile) {
  const QString map = Path("jup.png");
  Write(map, "old map");
  Write(Path("jup_png.GTS"), "old gts");
  // An empty map cannot be written.
  ImageT empty;
  QString error;
  EXPECT_FALSE(SaveMapOutputs(&mServices, empty, mTrans, map, {}, error));
  EXPECT_EQ(error, FormatText(mConfig.GetIDString(_DlgMapComputationOutputsNotWritten), {map}));
  // Guards the comparison above, which would also hold if the message text itself were empty.
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(Read(map), QByteArray("old map"));
  EXPECT_EQ(Read(Path("jup_png.GTS")), QByteArray("old gts"));
  EXPECT_EQ(Files(), QStringList({"jup.png", "jup_png.GTS"}));

  // The transformation file's place is taken by a folder: nothing is replaced.
  QFile::remove(Path("jup_png.GTS"));
  // This time the map itself can be written and only its companion fails, so the earlier map must
  // still be there afterwards.
  ASSERT_TRUE(QDir(mDir.path()).mkdir("jup_png.GTS"));
  EXPECT_FALSE(SaveMapOutputs(&mServices, mMap, mTrans, map, {}, error));
  EXPECT_EQ(Read(map), QByteArray("old map"));
  EXPECT_EQ(Files(), QStringList({"jup.png", "jup_png.GTS"}));
}
