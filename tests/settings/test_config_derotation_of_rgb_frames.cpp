/*
 * Checks the binary block, defaults and output names of the settings for derotating separate red,
 * green, blue and luminance images. Filled gives an object with non-default values, and AsVersion
 * writes it by hand as any version from 4 up, so that loading can be compared with what that
 * version really holds. Fields a version lacks must take the defaults of the planet, not values
 * left over from elsewhere. The oldest layout also loses its nested result block on loading.
 */
#include "settings/config_derotation_of_rgb_frames.h"

#include "base/paths.h"
#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <cstring>

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Ics = TClassConfigDeRotationOfRGBFrames;

// Copies the bytes instead of casting the pointer, because the doubles in the head begin at offset
// 28, which is not a multiple of eight.
double DoubleAt(const QByteArray& b, qsizetype offset) {
  double v = 0;
  std::memcpy(&v, b.constData() + offset, 8);
  return v;
}

std::unique_ptr<Ics> Filled(TPlanet planet) {
  auto c = std::make_unique<Ics>(planet);
  c->mData.mImageSizeInPixel = 720;
  c->mData.mImageFileType = _itFITS;
  c->mData.mOptimizeOutlineFrames = true;
  c->mData.mLDCorValRed = 0.25;
  c->mData.mLDCorValBlue = 0.5;
  c->mData.mLDCorValGreen = 0.75;
  c->mData.mLDCorValLumin = 2.0;
  c->mData.mResultImageMeasurementIsValid = true;
  c->mData2.mGammaValBlue = 1.5;
  // Has to stay at or below 1, since larger weights are limited and the round trip would no longer
  // give equal bytes.
  c->mData2.mWeightingValLumin = 0.6;
  c->mLuminChannel = _Green_Channel;
  c->mStretchLuminToMaximumDynamic = true;
  c->mTimeReference = _trBlueImage;
  c->mOutputNamingConvention = _ncPVOL;
  c->mOptimizeOutlineFramesType = _TransScaleOpt;
  c->mData8.mYOffsetLumin = -1.5f;
  c->mData9.mCorrectMoonsAndShadows = true;
  c->mData9.mPixelRadiusPSF = 3;
  // Neither the 2 of Venus nor the 1 of Mars, so a default cannot be mistaken for this value.
  c->mReferenceSystem = 3;
  c->mDeRotatePlanetaryRings = false;
  c->mResultImageMeasurementConfig.mBildInfo_WIDE = QStringLiteral("rgb result");
  c->mRedChannelImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("r.ims");
  c->mGreenChannelImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("g.ims");
  c->mBlueChannelImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("b.ims");
  c->mLuminChannelImageMeasurementSettingsFileRelativ_WIDE = QStringLiteral("l.ims");
  c->mImageFileName_WIDE = QStringLiteral("rgb.fits");
  return c;
}

QByteArray AsVersion(const Ics& c, int version) {
  // The head has 64 bytes in each version written here, and the version number is the one thing
  // changed in it. The result block and the eight texts follow whatever the version.
  QByteArray head = BytesOf(c).left(64);
  head[8] = char(version);
  TBinaryWriter w;
  w.WriteBytes(head);
  c.mResultImageMeasurementConfig.WriteData(w);
  for (const QString* s : {&c.mRedChannelImageMeasurementSettingsFileRelativ_WIDE,
                           &c.mGreenChannelImageMeasurementSettingsFileRelativ_WIDE,
                           &c.mBlueChannelImageMeasurementSettingsFileRelativ_WIDE,
                           &c.mLuminChannelImageMeasurementSettingsFileRelativ_WIDE, &c.mDestinationDirRelativ_WIDE,
                           &c.mImageFileName_WIDE, &c.mObserver_WIDE, &c.mImageInfo_WIDE})
    w.WriteTaggedWide(*s);
  // The colour order changes between records: red, blue, green here and in the head, but red,
  // green, blue in the offsets of version 12. Copying one loop for the other would swap two
  // channels without changing any length.
  if (version >= 5)
    for (double v :
         {c.mData2.mGammaValRed, c.mData2.mGammaValBlue, c.mData2.mGammaValGreen, c.mData2.mWeightingValLumin})
      w.Write(v);
  if (version >= 6) w.Write(uint8_t(c.mLuminChannel));
  // There is no step for version 8, as it adds no item to this layout. What differs is how the
  // result block is treated: version 4 drops it, version 8 keeps it.
  if (version >= 7) w.Write(c.mStretchLuminToMaximumDynamic);
  if (version >= 9) w.Write(uint8_t(c.mTimeReference));
  if (version >= 10) w.Write(uint8_t(c.mOutputNamingConvention));
  if (version >= 11) w.Write(uint8_t(c.mOptimizeOutlineFramesType));
  if (version >= 12)
    for (float v : {c.mData8.mXOffsetRed, c.mData8.mYOffsetRed, c.mData8.mXOffsetGreen, c.mData8.mYOffsetGreen,
                    c.mData8.mXOffsetBlue, c.mData8.mYOffsetBlue, c.mData8.mXOffsetLumin, c.mData8.mYOffsetLumin})
      w.Write(v);
  if (version >= 13) {
    w.Write(c.mData9.mCorrectMoonsAndShadows);
    // The radius is a four-byte number, so three zeros after the one-byte switch keep the record
    // at eight bytes.
    w.WriteZeros(3);
    w.Write(c.mData9.mPixelRadiusPSF);
  }
  if (version >= 14) w.Write(c.mReferenceSystem);
  if (version >= 15) w.Write(c.mDeRotatePlanetaryRings);
  return w.Data();
}
}  // namespace

TEST(ConfigDeRotationOfRGBFrames, HeadLayout) {
  const auto c = Filled(_Saturn);
  const QByteArray b = BytesOf(*c);
  // The size 720 is 0x2d0, stored as d0 02 00 00. After the image type 7 come the two switches of
  // the fit, three unused bytes and two of padding, which puts the first double at 28.
  EXPECT_EQ(b.left(28), Hex("07 2a2a4943532a2a 0f000000 06 01 0000 d0020000 07 00 01 00 00 00 0000"));
  EXPECT_EQ(DoubleAt(b, 28), 0.25);
  EXPECT_EQ(DoubleAt(b, 36), 0.5);  // blue before green
  EXPECT_EQ(DoubleAt(b, 44), 0.75);
  EXPECT_EQ(DoubleAt(b, 52), 2.0);
  EXPECT_EQ(b.mid(60, 4), Hex("01 000000"));
  // Proves the hand-written layout against the real save, so the older versions built from it can
  // be trusted up to their own conditions.
  EXPECT_EQ(b, AsVersion(*c, 15));
  // Channel, stretch, time reference, naming, fit type, offsets, moons, system, rings.
  EXPECT_EQ(b.right(5 + 32 + 8 + 4 + 1), Hex("03 01 03 01 04 00000000 00000000 00000000 00000000 00000000"
                                             "00000000 00000000 0000c0bf 01 000000 03000000 03000000 00"));
}

// Every field of the head and of the two later records holds a value of its
// own, so a field that moves or changes its width shows in the bytes.
TEST(ConfigDeRotationOfRGBFrames, EveryFieldHasItsPlace) {
  const auto c = Filled(_Saturn);
  TDeRotationOfRGBFramesSettings& d = c->mData;
  d.mNorthAtTop = false;
  d.mImageSizeInPixel = 0x11;
  d.mImageFileType = _itFITS;
  d.mSaveOptimizedImageMeasurements = true;
  d.mOptimizeOutlineFrames = false;
  // The unused bytes also get values, because they must survive loading and saving unchanged.
  d.mUnusedByte1 = 0x12;
  d.mUnusedByte2 = 0x13;
  d.mUnusedByte3 = 0x14;
  d.mLDCorValRed = 1.5;
  d.mLDCorValBlue = 2.5;
  d.mLDCorValGreen = 3.5;
  d.mLDCorValLumin = 4.5;
  d.mResultImageMeasurementIsValid = true;
  // Filled in stored order: red, blue, green, then the weight. The 0.125 keeps the weight below
  // its limit of 1.
  c->mData2 = {5.5, 6.5, 7.5, 0.125};
  c->mData9.mCorrectMoonsAndShadows = true;
  c->mData9.mPixelRadiusPSF = 0x15;
  const QByteArray b = BytesOf(*c);
  EXPECT_EQ(b.left(Ics::kHeadSize), Hex("072a2a49 43532a2a 0f000000 06000000 11000000 07010012 13140000 00000000"
                                        "0000f83f 00000000 00000440 00000000 00000c40 00000000 00001240 01000000"));
  // Counting back from the end, 32 bytes of doubles are followed by five single bytes, 32 bytes of
  // offsets, the eight-byte moon record, the reference system and the ring switch.
  EXPECT_EQ(b.right(32 + 5 + 32 + 8 + 4 + 1).left(32),
            Hex("00000000 00001640 00000000 00001a40 00000000 00001e40 00000000 0000c03f"));
  EXPECT_EQ(b.right(8 + 4 + 1).left(8), Hex("01000000 15000000"));

  Ics back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_EQ(back.mData.mUnusedByte3, 0x14);
  EXPECT_EQ(back.mData.mLDCorValGreen, 3.5);
  EXPECT_EQ(back.mData2.mGammaValGreen, 7.5);
  EXPECT_EQ(back.mData9.mPixelRadiusPSF, 0x15);
}

TEST(ConfigDeRotationOfRGBFrames, Defaults) {
  EXPECT_FALSE(Ics(_Jupiter).mData.mNorthAtTop);
  // The Moon starts with north at the top, as Saturn does in the first layout test, while Jupiter
  // does not.
  EXPECT_TRUE(Ics(_Moon).mData.mNorthAtTop);
  EXPECT_EQ(Ics(_Venus).mReferenceSystem, 2);
  const Ics mars(_Mars);
  EXPECT_EQ(mars.mReferenceSystem, 1);
  EXPECT_EQ(mars.mLuminChannel, _Rank_Value);
  EXPECT_EQ(mars.mOptimizeOutlineFramesType, _TransRotScaleOpt);
  EXPECT_EQ(mars.mData.mLDCorValLumin, 1.0);
}

TEST(ConfigDeRotationOfRGBFrames, RoundTrip) {
  const auto src = Filled(_Saturn);
  Ics dst(_Saturn);
  bool all = false;
  ASSERT_TRUE(ReadInto(dst, BytesOf(*src), &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(dst.mResultImageMeasurementConfig.mBildInfo_WIDE, QStringLiteral("rgb result"));
  EXPECT_EQ(BytesOf(dst), BytesOf(*src));
}

TEST(ConfigDeRotationOfRGBFrames, Version4LoadsDefaultsAndDropsResult) {
  const auto src = Filled(_Venus);
  Ics dst(_Venus);
  bool all = false;
  // Version 4 ends after the eight texts, so none of the later records is in the block.
  ASSERT_TRUE(ReadInto(dst, AsVersion(*src, 4), &all));
  EXPECT_TRUE(all);
  EXPECT_EQ(dst.mData2.mGammaValBlue, 1.0);
  EXPECT_EQ(dst.mData2.mWeightingValLumin, 1.0);
  EXPECT_EQ(dst.mLuminChannel, _Rank_Value);
  EXPECT_FALSE(dst.mStretchLuminToMaximumDynamic);
  EXPECT_EQ(dst.mTimeReference, _trAutomatic);
  EXPECT_EQ(dst.mOutputNamingConvention, _ncTaliskor);
  EXPECT_EQ(dst.mOptimizeOutlineFramesType, _TransRotScaleOpt);
  EXPECT_EQ(dst.mData8.mYOffsetLumin, 0.0f);
  EXPECT_FALSE(dst.mData9.mCorrectMoonsAndShadows);
  EXPECT_EQ(dst.mData9.mPixelRadiusPSF, 10);
  // The default for Venus, although the source object holds 3.
  EXPECT_EQ(dst.mReferenceSystem, 2);
  EXPECT_TRUE(dst.mDeRotatePlanetaryRings);
  // The helper did write the result block and a set flag in the head. The loader has to step over
  // the block to reach the texts behind it, then clears both the flag and the content.
  EXPECT_FALSE(dst.mData.mResultImageMeasurementIsValid);
  EXPECT_TRUE(dst.mResultImageMeasurementConfig.mBildInfo_WIDE.isEmpty());
  // Head values and texts are in version 4 already, so they arrive as the source had them. The
  // file name is also a sign that the dropped block was skipped by the right length.
  EXPECT_EQ(dst.mData.mLDCorValGreen, 0.75);
  EXPECT_EQ(dst.mImageFileName_WIDE, QStringLiteral("rgb.fits"));
}

TEST(ConfigDeRotationOfRGBFrames, Version8KeepsResult) {
  const auto src = Filled(_Mars);
  Ics dst(_Mars);
  ASSERT_TRUE(ReadInto(dst, AsVersion(*src, 8)));
  EXPECT_TRUE(dst.mData.mResultImageMeasurementIsValid);
  EXPECT_EQ(dst.mResultImageMeasurementConfig.mBildInfo_WIDE, QStringLiteral("rgb result"));
  // Added in version 7 and thus read, while the time reference of version 9 is still the default.
  EXPECT_TRUE(dst.mStretchLuminToMaximumDynamic);
  EXPECT_EQ(dst.mTimeReference, _trAutomatic);
  EXPECT_EQ(dst.mReferenceSystem, 1);
  EXPECT_TRUE(dst.mDeRotatePlanetaryRings);
}

TEST(ConfigDeRotationOfRGBFrames, RefusedFilesAndLimitedWeighting) {
  const QByteArray good = BytesOf(*Filled(_Jupiter));
  QByteArray v3 = good;
  v3[8] = 3;
  QByteArray otherMark = good;
  // Turns the mark into that of the settings for derotating images. The planet and the version
  // still fit, so it is the mark alone that has to be refused.
  otherMark[5] = 'M';
  for (const QByteArray& bad : {v3, otherMark, BytesOf(*Filled(_Saturn))}) {
    Ics target(_Jupiter);
    EXPECT_FALSE(ReadInto(target, bad));
    EXPECT_EQ(BytesOf(target), BytesOf(Ics(_Jupiter)));
  }
  Ics saturn(_Saturn);
  EXPECT_FALSE(saturn.CopyData(*Filled(_Jupiter)));
  // A refused copy must change nothing, so the source's rgb.fits has not arrived.
  EXPECT_TRUE(saturn.mImageFileName_WIDE.isEmpty());

  auto heavy = Filled(_Jupiter);
  // Comes back as 1.0 after saving and loading. The limit is applied silently, and the block is
  // not refused for it.
  heavy->mData2.mWeightingValLumin = 1.7;
  Ics dst(_Jupiter);
  ASSERT_TRUE(ReadInto(dst, BytesOf(*heavy)));
  EXPECT_EQ(dst.mData2.mWeightingValLumin, 1.0);
}

TEST(ConfigDeRotationOfRGBFrames, FullImageFileNameAndReadPlanet) {
  testutil::TempFolder dir;
  const QString root = dir.path();
  SetDataPathProvider([root](int) { return root; });
  Ics c(_Jupiter);
  c.mDestinationDirRelativ_WIDE = QStringLiteral("a\\b");
  EXPECT_TRUE(c.getFullImageFileName().isEmpty());
  c.mImageFileName_WIDE = QStringLiteral("x.png");
  // Backslashes inside the stored folder are converted as well, not just the one at its end. Both
  // spellings of the folder give the same path.
  EXPECT_EQ(c.getFullImageFileName(), root + QStringLiteral("a/b/x.png"));
  c.mDestinationDirRelativ_WIDE = QStringLiteral("a\\b\\");
  EXPECT_EQ(c.getFullImageFileName(), root + QStringLiteral("a/b/x.png"));

  const QString name = dir.file(QStringLiteral("s.ics"));
  ASSERT_TRUE(Filled(_Saturn)->SaveData(name));
  TPlanet planet = _Unknown;
  // The Jupiter object cannot load this file, but it can still report the planet in it.
  EXPECT_TRUE(c.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Saturn);
  SetDataPathProvider(TDataPathProvider());
}

TEST(ConfigDeRotationOfRGBFrames, EveryCutIsRefused) {
  // The factory has to match the planet in the block, otherwise the planet check would refuse it
  // before the cut mattered.
  comptest::ExpectEveryCutRefused<Ics>(BytesOf(*Filled(_Pluto)), [] { return std::make_unique<Ics>(_Pluto); });
}

TEST(ConfigDeRotationOfRGBFrames, EveryCorruptedByteIsSurvived) {
  testutil::ExpectEveryCorruptionSurvived(BytesOf(*Filled(_Pluto)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigDeRotationOfRGBFrames>(_Pluto));
  });
}
