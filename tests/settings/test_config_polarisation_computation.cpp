/*
 * Checks reading and writing of the polarisation settings, including blocks in the layouts of
 * versions 1 and 2, and the building of full image paths. Filled supplies an object with three
 * measurement entries; AsVersion rebuilds its bytes field by field in an older layout, and the
 * Layout test ties that helper to the real writer by comparing version 3. Bodies, versions and
 * counts that don't fit are refused with the target unchanged. The path test swaps a process-wide
 * data path provider and has to put it back.
 */
#include "settings/config_polarisation_computation.h"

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
using Pcs = TClassConfigPolarisationComputation;

// Values differ from the defaults so that a field lost on the way shows: size 640 against 500,
// maximum 0.25 against 1.0. The angles 0, 45 and 90 also name the entry files, such as pol\45.ims.
std::unique_ptr<Pcs> Filled(TPlanet planet) {
  auto c = std::make_unique<Pcs>(planet);
  c->mData.mImageSizeInPixel = 640;
  c->mData.mImageFileType = _itFITS;
  c->mData.mResultImageMeasurementIsValid = true;
  c->mData.mOutputNamingConvention = _ncPVOL;
  c->mData2.mMaximumPolarisationValueInDestImage = 0.25;
  c->mResultImageMeasurementConfig.mBildInfo_WIDE = QStringLiteral("pol");
  for (double angle : {0.0, 45.0, 90.0}) {
    auto e = std::make_unique<TClassPolarisationComputationListElement>();
    e->mData.mLDCorVal = 0.5;
    e->mData2.mAngleSensorYAxisToPolarisationAxisInDeg = angle;
    e->mImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("pol\\%1.ims").arg(angle);
    c->mImageMeasurementList.push_back(std::move(e));
  }
  c->mDestinationDirRelativ_WIDE = QStringLiteral("out\\");
  c->mImageFileName_WIDE = QStringLiteral("p.fits");
  c->mObserver_WIDE = QStringLiteral("AB");
  return c;
}

// The block as an older version wrote it.
QByteArray AsVersion(const Pcs& c, int version) {
  // The head takes 32 bytes in all three versions, so it comes from the current writer with just
  // the version byte at offset 8 changed.
  QByteArray head = BytesOf(c).left(32);
  head[8] = char(version);
  TBinaryWriter w;
  w.WriteBytes(head);
  // Version 3 carries the maximum value, and versions 2 and up carry an angle per entry. In
  // version 1 an entry is its correction value and file name.
  if (version >= 3) w.Write(c.mData2.mMaximumPolarisationValueInDestImage);
  c.mResultImageMeasurementConfig.WriteData(w);
  for (const auto& e : c.mImageMeasurementList) {
    w.Write(e->mData.mLDCorVal);
    if (version >= 2) w.Write(e->mData2.mAngleSensorYAxisToPolarisationAxisInDeg);
    w.WriteTaggedWide(e->mImageMeasurementSettingsFileRelativ_WIDE);
  }
  for (const QString* s :
       {&c.mDestinationDirRelativ_WIDE, &c.mImageFileName_WIDE, &c.mObserver_WIDE, &c.mImageInfo_WIDE})
    w.WriteTaggedWide(*s);
  return w.Data();
}
}  // namespace

TEST(ConfigPolarisationComputation, Layout) {
  const auto c = Filled(_Jupiter);
  const QByteArray b = BytesOf(*c);
  // In the head, 80020000 is 640 (0x280) in little-endian order, and 03000000 at offset 24 is the
  // number of entries.
  EXPECT_EQ(b.left(32), Hex("07 2a2a5043532a2a 03000000 05 00 0000 80020000 07 01 0000 03000000 01 000000"));
  double v = 0;
  std::memcpy(&v, b.constData() + 32, 8);
  EXPECT_EQ(v, 0.25);
  const QByteArray ims = BytesOf(c->mResultImageMeasurementConfig);
  EXPECT_EQ(b.mid(40, ims.size()), ims);
  // 32 bytes of head and 8 of maximum value put the nested settings at 40; the first entry follows
  // them directly.
  std::memcpy(&v, b.constData() + 40 + ims.size() + 8, 8);
  EXPECT_EQ(v, 0.0);  // angle of the first image, behind its 8-byte correction value
  EXPECT_EQ(b, AsVersion(*c, 3));
}

TEST(ConfigPolarisationComputation, Defaults) {
  EXPECT_FALSE(Pcs(_Jupiter).mData.mNorthAtTop);
  for (TPlanet p : {_Sun, _Mars, _Saturn, _Pluto}) EXPECT_TRUE(Pcs(p).mData.mNorthAtTop) << int(p);
  const Pcs mars(_Mars);
  EXPECT_EQ(mars.mData.mImageSizeInPixel, 500);
  EXPECT_EQ(mars.mData.mImageFileType, _itPNG);
  EXPECT_EQ(mars.mData2.mMaximumPolarisationValueInDestImage, 1.0);
}

TEST(ConfigPolarisationComputation, RoundTrip) {
  const auto src = Filled(_Saturn);
  Pcs dst(_Saturn);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src), &all));
  EXPECT_TRUE(all);
  ASSERT_EQ(dst.mImageMeasurementList.size(), 3u);
  EXPECT_EQ(dst.mImageMeasurementList[2]->mData2.mAngleSensorYAxisToPolarisationAxisInDeg, 90.0);
  EXPECT_EQ(dst.mResultImageMeasurementConfig.mBildInfo_WIDE, QStringLiteral("pol"));
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST(ConfigPolarisationComputation, OlderVersions) {
  const auto src = Filled(_Mars);
  Pcs dst(_Mars);
  ASSERT_TRUE(ReadInto(dst, AsVersion(*src, 1)));
  // Fields the old layout lacks get their defaults, 1.0 and 0.0, not the 0.25 and the angles of
  // src.
  EXPECT_EQ(dst.mData2.mMaximumPolarisationValueInDestImage, 1.0);
  for (const auto& e : dst.mImageMeasurementList) EXPECT_EQ(e->mData2.mAngleSensorYAxisToPolarisationAxisInDeg, 0.0);
  // An old block is upgraded in memory: writing it again gives version 3.
  EXPECT_EQ(BytesOf(dst).mid(8, 4), Hex("03000000"));

  ASSERT_TRUE(ReadInto(dst, AsVersion(*src, 2)));
  EXPECT_EQ(dst.mData2.mMaximumPolarisationValueInDestImage, 1.0);
  EXPECT_EQ(dst.mImageMeasurementList[1]->mData2.mAngleSensorYAxisToPolarisationAxisInDeg, 45.0);
}

TEST(ConfigPolarisationComputation, RefusedFilesLeaveObjectUnchanged) {
  auto twoOfThree = Filled(_Mars);
  twoOfThree->mImageMeasurementList.pop_back();
  QByteArray countThree = BytesOf(*twoOfThree);
  countThree[24] = 3;
  QByteArray version0 = BytesOf(*twoOfThree);
  version0[8] = 0;
  for (const QByteArray& bad : {countThree, version0, BytesOf(*Filled(_Venus))}) {
    Pcs target(_Mars);
    EXPECT_FALSE(ReadInto(target, bad));
    EXPECT_EQ(BytesOf(target), BytesOf(Pcs(_Mars)));
  }
  testutil::TempFolder dir;
  const QString venus = dir.file(QStringLiteral("v.pcs"));
  ASSERT_TRUE(Filled(_Venus)->SaveData(venus));
  TPlanet planet = _Unknown;
  EXPECT_TRUE(Pcs(_Mars).ReadPlanet(venus, planet));
  EXPECT_EQ(planet, _Venus);
  QByteArray otherKind = dir.read(QStringLiteral("v.pcs"));
  // Byte 4 lies inside the tag, so this becomes a block of another kind; ReadPlanet refuses it and
  // resets planet from _Venus to _Unknown.
  otherKind[4] = 'M';
  ASSERT_TRUE(dir.write(QStringLiteral("k.pcs"), otherKind));
  EXPECT_FALSE(Pcs(_Mars).ReadPlanet(dir.file(QStringLiteral("k.pcs")), planet));
  EXPECT_EQ(planet, _Unknown);
}

TEST(ConfigPolarisationComputation, FullImageNames) {
  testutil::TempFolder dir;
  const QString root = dir.path();
  SetDataPathProvider([root](int) { return root; });
  Pcs p(_Jupiter);
  p.mDestinationDirRelativ_WIDE = QStringLiteral("out");
  EXPECT_TRUE(p.getFullImageFilePath().isEmpty());
  EXPECT_TRUE(p.getFullImageFileName().isEmpty());
  p.mImageFileName_WIDE = QStringLiteral("x.png");
  EXPECT_EQ(p.getFullImageFilePath(), root + QStringLiteral("out/"));
  EXPECT_EQ(p.getFullImageFileName(), root + QStringLiteral("out/x.png"));
  // A trailing backslash gives the same path as none: the separator becomes one slash.
  p.mDestinationDirRelativ_WIDE = QStringLiteral("out\\");
  EXPECT_EQ(p.getFullImageFileName(), root + QStringLiteral("out/x.png"));
  // The provider outlives the test and holds the path of a temporary folder, so it must be reset
  // here.
  SetDataPathProvider(TDataPathProvider());
}

TEST(ConfigPolarisationComputation, EveryCutIsRefused) {
  comptest::ExpectEveryCutRefused<Pcs>(BytesOf(*Filled(_Uranus)), [] { return std::make_unique<Pcs>(_Uranus); });
}

TEST(ConfigPolarisationComputation, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(*Filled(_Uranus)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigPolarisationComputation>(_Uranus));
  });
}
