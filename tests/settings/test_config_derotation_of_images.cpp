/*
 * Checks the binary block, the defaults and the file names of the settings for derotating a series
 * of images. Filled builds an object whose values mostly differ from the defaults, and AsVersion
 * writes the same object by hand in the layout of a chosen version. Comparing the hand-written
 * version 12 with the real save confirms the helper, which the tests for older versions then rely
 * on. The rest covers what must be refused, what is limited on the way through a file, and how
 * output paths are joined.
 */
#include "settings/config_derotation_of_images.h"

#include "base/paths.h"
#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Icm = TClassConfigDeRotationOfImages;
using Element = TClassDeRotationOfImagesListElement;

std::unique_ptr<Icm> Filled(TPlanet planet) {
  auto c = std::make_unique<Icm>(planet);
  c->mData.mImageSizeInPixel = 800;
  c->mData.mImageFileType = _itTIFF;
  c->mData.mStretchLuminToMaximumDynamic = true;
  c->mOutputNamingConvention = _ncPVOL;
  c->mSaveAllDerotatedImages = true;
  // Differs from the default of -1.0, so a version that lacks the field can be told from one that
  // holds it.
  c->mJDRef = 2455059.4;
  c->mOptimizeOutlineFrames = true;
  c->mOptimizeOutlineFramesType = _TransRotScaleOpt;
  c->mSaveOptimizedImageMeasurements = true;
  c->mReferenceSystem = 3;
  c->mData9.mCorrectMoonsAndShadows = true;
  c->mData9.mPixelRadiusPSF = 4;
  c->mDeRotatePlanetaryRings = false;
  c->mResultImageMeasurementConfig.mBeobachter_WIDE = QStringLiteral("result");
  // The two entries get opposite flags: the one with weight 0.3 is the reference for the fit, the
  // one with 1.0 the reference for time. A loader that mixes up the two flags or the order of
  // entries would show.
  for (double w : {0.3, 1.0}) {
    auto e = std::make_unique<Element>();
    e->mData.mWeightingVal = w;
    e->mData.mLDCorVal = 1.7;
    e->mIsTimeReferenceImage = w == 1.0;
    e->mIsOptReferenceImage = w != 1.0;
    e->mImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("img\\%1.ims").arg(w);
    c->mImageMeasurementList.push_back(std::move(e));
  }
  c->mDestinationDirRelativ_WIDE = QStringLiteral("out");
  c->mImageFileName_WIDE = QStringLiteral("r.tif");
  c->mObserver_WIDE = QStringLiteral("AB");
  c->mImageInfo_WIDE = QStringLiteral("RGB");
  return c;
}

// The block as a file of an older version holds it.
QByteArray AsVersion(const Icm& c, int version) {
  // The 28 bytes up to and including the entry count are the same in the versions written here,
  // apart from the number at offset 8. That number is little-endian, so changing its lowest byte
  // is enough.
  QByteArray head = BytesOf(c).left(28);
  head[8] = char(version);
  TBinaryWriter w;
  w.WriteBytes(head);
  // Unlike the later single settings, which are appended at the end, this byte sits between the
  // head and the nested measurement block.
  if (version >= 3) w.Write(uint8_t(c.mOutputNamingConvention));
  c.mResultImageMeasurementConfig.WriteData(w);
  for (const auto& e : c.mImageMeasurementList) {
    w.Write(e->mData.mWeightingVal);
    w.Write(e->mData.mLDCorVal);
    // The two flags were added inside each list entry, so an entry's length depends on the
    // version. A loader that ignores this would look for the following text at the wrong offset.
    if (version >= 2) w.Write(e->mIsTimeReferenceImage);
    if (version >= 7) w.Write(e->mIsOptReferenceImage);
    w.WriteTaggedWide(e->mImageMeasurementSettingsFileRelativ_WIDE);
  }
  for (const QString* s :
       {&c.mDestinationDirRelativ_WIDE, &c.mImageFileName_WIDE, &c.mObserver_WIDE, &c.mImageInfo_WIDE})
    w.WriteTaggedWide(*s);
  if (version >= 4) w.Write(c.mSaveAllDerotatedImages);
  if (version >= 5) w.Write(c.mJDRef);
  if (version >= 6) w.Write(c.mOptimizeOutlineFrames);
  if (version >= 8) w.Write(uint8_t(c.mOptimizeOutlineFramesType));
  if (version >= 9) w.Write(c.mSaveOptimizedImageMeasurements);
  if (version >= 10) w.Write(c.mReferenceSystem);
  if (version >= 11) {
    w.Write(c.mData9.mCorrectMoonsAndShadows);
    // Padding that brings the switch to four bytes before the four-byte radius.
    w.WriteZeros(3);
    w.Write(c.mData9.mPixelRadiusPSF);
  }
  if (version >= 12) w.Write(c.mDeRotatePlanetaryRings);
  return w.Data();
}
}  // namespace

TEST(ConfigDeRotationOfImages, LayoutMatchesTheVersion12Table) {
  const auto c = Filled(_Saturn);
  const QByteArray b = BytesOf(*c);
  // The size 800 is 0x320, stored as 20 03 00 00. The count of 2 comes from the list's length, as
  // Filled does not set it. Byte 28 is the naming convention.
  EXPECT_EQ(b.left(29), Hex("07 2a2a49434d2a2a 0c000000 06 01 0000 20030000 06 01 00 00 02000000 01"));
  EXPECT_EQ(b, AsVersion(*c, 12));
  // The last 13 bytes are the reference system, the padded switch, the radius 4 and the ring
  // switch, 4 + 4 + 4 + 1.
  EXPECT_EQ(b.right(13), Hex("03000000 01 000000 04000000 00"));
}

// With the switches set otherwise than above, each of them shows in its own
// byte of the head.
TEST(ConfigDeRotationOfImages, EveryHeadFieldHasItsPlace) {
  Icm c(_Saturn);
  c.mData.mNorthAtTop = true;
  c.mData.mImageSizeInPixel = 0x11;
  c.mData.mImageFileType = _itFITS;
  c.mData.mStretchLuminToMaximumDynamic = false;
  c.mData.mResultImageMeasurementIsValid = true;
  const QByteArray b = BytesOf(c);
  EXPECT_EQ(b.left(Icm::kHeadSize), Hex("072a2a49 434d2a2a 0c000000 06010000 11000000 07000100 00000000"));
  Icm back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_FALSE(back.mData.mStretchLuminToMaximumDynamic);
  EXPECT_TRUE(back.mData.mResultImageMeasurementIsValid);
}

TEST(ConfigDeRotationOfImages, DefaultsPerBody) {
  // North at top and the reference system depend on the planet given to the constructor, so a test
  // has to compare with defaults of the same planet.
  EXPECT_FALSE(Icm(_Jupiter).mData.mNorthAtTop);
  EXPECT_TRUE(Icm(_Saturn).mData.mNorthAtTop);
  EXPECT_EQ(Icm(_Venus).mReferenceSystem, 2);
  EXPECT_EQ(Icm(_Mars).mReferenceSystem, 1);
  const Icm mars(_Mars);
  EXPECT_EQ(mars.mJDRef, -1.0);
  EXPECT_EQ(mars.mOptimizeOutlineFramesType, _TransOpt);
  EXPECT_EQ(mars.mData9.mPixelRadiusPSF, 10);
  EXPECT_TRUE(mars.mDeRotatePlanetaryRings);
}

TEST(ConfigDeRotationOfImages, RoundTrip) {
  const auto src = Filled(_Saturn);
  Icm dst(_Saturn);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src), &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(dst.mData.mNumberOfImageMeasurements, 2);
  // The nested block comes back although the head marks the result as not valid, so the loader
  // here does not use that flag to drop it.
  EXPECT_EQ(dst.mResultImageMeasurementConfig.mBeobachter_WIDE, QStringLiteral("result"));
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST(ConfigDeRotationOfImages, OlderVersions) {
  const auto src = Filled(_Mars);
  Icm v1(_Mars);
  bool all = false;
  ASSERT_TRUE(ReadInto(v1, AsVersion(*src, 1), &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(v1.mOutputNamingConvention, _ncTaliskor);
  // The source has both flags set on these entries, but version 1 holds neither, so they load as
  // false.
  EXPECT_FALSE(v1.mImageMeasurementList[1]->mIsTimeReferenceImage);
  EXPECT_FALSE(v1.mImageMeasurementList[0]->mIsOptReferenceImage);
  EXPECT_FALSE(v1.mSaveAllDerotatedImages);
  EXPECT_EQ(v1.mJDRef, -1.0);
  // The source says 3, so the 1 is the default for Mars and not a value taken from the block.
  EXPECT_EQ(v1.mReferenceSystem, 1);
  EXPECT_EQ(v1.mData9.mPixelRadiusPSF, 10);
  EXPECT_TRUE(v1.mDeRotatePlanetaryRings);
  EXPECT_EQ(v1.mImageFileName_WIDE, QStringLiteral("r.tif"));

  Icm v6(_Mars);
  ASSERT_TRUE(ReadInto(v6, AsVersion(*src, 6), &all));
  EXPECT_TRUE(all);
  EXPECT_TRUE(v6.mOptimizeOutlineFrames);
  EXPECT_TRUE(v6.mImageMeasurementList[1]->mIsTimeReferenceImage);
  // Version 6 has the time flag (from 2) and the fit switch (from 6), but not the fit flag (from
  // 7) or the fit type (from 8). The switch is therefore on while the type stays at its default.
  EXPECT_FALSE(v6.mImageMeasurementList[0]->mIsOptReferenceImage);
  EXPECT_EQ(v6.mOptimizeOutlineFramesType, _TransOpt);
  EXPECT_EQ(v6.mJDRef, 2455059.4);

  QByteArray v13 = BytesOf(*src);
  v13[8] = 13;
  Icm later(_Mars);
  // A newer version loads even with unknown bytes behind the known items. Saving the object
  // afterwards gives a plain version 12 block.
  ASSERT_TRUE(ReadInto(later, v13 + QByteArray("trailing")));
  EXPECT_EQ(BytesOf(later), BytesOf(*src));
}

TEST(ConfigDeRotationOfImages, WeightsAreLimitedToOne) {
  auto src = Filled(_Mars);
  // A weight above 1 comes back as 1.0 after saving and loading, 0.3 is kept, and mLDCorVal has no
  // such limit, as 1.7 passes unchanged.
  src->mImageMeasurementList[1]->mData.mWeightingVal = 2.5;
  Icm dst(_Mars);
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src)));
  EXPECT_EQ(dst.mImageMeasurementList[0]->mData.mWeightingVal, 0.3);
  EXPECT_EQ(dst.mImageMeasurementList[1]->mData.mWeightingVal, 1.0);
  EXPECT_EQ(dst.mImageMeasurementList[1]->mData.mLDCorVal, 1.7);
}

TEST(ConfigDeRotationOfImages, OtherBodyRefusedButNamedByReadPlanet) {
  testutil::TempFolder dir;
  const QString name = dir.file(QStringLiteral("s.icm"));
  ASSERT_TRUE(Filled(_Saturn)->SaveData(name));
  Icm jupiter(_Jupiter);
  EXPECT_FALSE(jupiter.LoadData(name));
  // A refused file leaves the object with exactly the bytes of a fresh one.
  EXPECT_EQ(BytesOf(jupiter), BytesOf(Icm(_Jupiter)));
  TPlanet planet = _Unknown;
  // Reading the planet works through an object of any planet, so a caller can find out which one
  // to create before loading.
  EXPECT_TRUE(jupiter.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Saturn);
  EXPECT_FALSE(jupiter.CopyData(*Filled(_Saturn)));
  QByteArray zero = BytesOf(*Filled(_Jupiter));
  zero[8] = 0;
  EXPECT_FALSE(ReadInto(jupiter, zero));
}

TEST(ConfigDeRotationOfImages, FullImageFileName) {
  testutil::TempFolder dir;
  const QString root = dir.path();
  SetDataPathProvider([root](int) { return root; });
  Icm c(_Jupiter);
  // Without an image name there is no path at all, not just the folder.
  EXPECT_TRUE(c.getFullImageFileName().isEmpty());
  c.mImageFileName_WIDE = QStringLiteral("x.png");
  c.mDestinationDirRelativ_WIDE = QStringLiteral("out");
  // A missing separator after the folder is added, a backslash at its end is not doubled, and the
  // result uses forward slashes. With an empty folder the name follows the root directly.
  EXPECT_EQ(c.getFullImageFileName(), root + QStringLiteral("out/x.png"));
  c.mDestinationDirRelativ_WIDE = QStringLiteral("out\\");
  EXPECT_EQ(c.getFullImageFileName(), root + QStringLiteral("out/x.png"));
  EXPECT_EQ(c.getFullImageFileNameFromImageFileName(QStringLiteral("y.fits")), root + QStringLiteral("out/y.fits"));
  c.mDestinationDirRelativ_WIDE.clear();
  EXPECT_EQ(c.getFullImageFileName(), root + QStringLiteral("x.png"));
  SetDataPathProvider(TDataPathProvider());
}

TEST(ConfigDeRotationOfImages, EveryCutIsRefused) {
  // The factory uses the block's planet; any other would be refused for that reason and hide a cut
  // that wrongly loads.
  comptest::ExpectEveryCutRefused<Icm>(BytesOf(*Filled(_Neptune)), [] { return std::make_unique<Icm>(_Neptune); });
}

TEST(ConfigDeRotationOfImages, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(*Filled(_Neptune)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigDeRotationOfImages>(_Neptune));
  });
}
