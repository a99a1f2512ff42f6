/*
 * Checks the settings for derotating video streams: the binary block and its older versions, the
 * XML description, and what is derived from the settings, namely the reference time, the output
 * type and the output names. The reference time is the middle of the recording's start and end,
 * and the names are built from it, so without a valid pair of times there are no names. The output
 * type depends on the properties of the input video, which are read from its header on disk. Tests
 * that need full paths set a data path provider first and reset it at the end.
 */
#include "settings/config_derotation_of_video_streams.h"

#include "base/paths.h"
#include "imaging/ser_file.h"
#include "numerics/julian_date.h"

#include "component_settings_test_util.h"
#include "settings_test_util.h"
#include "test_util.h"

#include <QXmlStreamReader>

#include <cstring>

using comptest::BytesOf;
using comptest::Hex;
using comptest::ReadInto;

namespace {
using Drs = TClassConfigDeRotationOfVideoStreams;

// Returns a settings object by value, unlike the Filled helpers for the other derotation settings.
// The image file name is the one text left at its default.
Drs Filled(TPlanet planet) {
  Drs c(planet);
  c.mData.mSourceVideoFromJD = 2455059.39583;
  c.mData.mSourceVideoToJD = 2455059.40208;
  c.mData.mDeRotationOutputType = _drStackedImage_and_Video;
  c.mData.mCorrectMoonsAndShadows = true;
  c.mData.mDoNotCorrectPlanetaryRotation = true;
  c.mData.mPixelRadiusPSF = 7;
  c.mData.mReferenceSystem = 3;
  c.mData2.mImageFileType = _itFITS;
  c.mData2.mOutputNamingConvention = _ncPVOL;
  c.mData3.mDeRotatePlanetaryRings = false;
  c.mSourceVideoFileNameRelativ_WIDE = QStringLiteral("v\\cap.ser");
  c.mSourceImageMesurementSettigsFileNameRelativ_WIDE = QStringLiteral("v\\cap.ims");
  c.mDarkFrameFileNameRelativ_WIDE = QStringLiteral("dark.fits");
  c.mFlatFrameFileNameRelativ_WIDE = QStringLiteral("flat.fits");
  c.mOffsFrameFileNameRelativ_WIDE = QStringLiteral("offs.fits");
  c.mDestinationDirRelativ_WIDE = QStringLiteral("out\\");
  c.mObserver_WIDE = QStringLiteral("A-B");
  c.mImageInfo_WIDE = QStringLiteral("L");
  return c;
}

// The block as a file of an older version writes it: the 52-byte record, then
// the items that version has.
QByteArray AsVersion(const Drs& c, int version, uint8_t byte38, uint8_t byte39) {
  // The record is 52 bytes long in the versions written here. Bytes 38 and 39 hold the radius and
  // the reference system, and they are parameters so that a test can put values there which an old
  // version must not take over.
  QByteArray head = BytesOf(c).left(52);
  head[8] = char(version);
  head[38] = char(byte38);
  head[39] = char(byte39);
  TBinaryWriter w;
  w.WriteBytes(head);
  w.WriteTaggedWide(c.mSourceVideoFileNameRelativ_WIDE);
  w.WriteTaggedWide(c.mSourceImageMesurementSettigsFileNameRelativ_WIDE);
  // Calibration frames arrived in two steps: dark and flat with version 2, the offset frame with
  // version 3. A version 2 block therefore has four texts and a version 3 block five.
  if (version >= 2) {
    w.WriteTaggedWide(c.mDarkFrameFileNameRelativ_WIDE);
    w.WriteTaggedWide(c.mFlatFrameFileNameRelativ_WIDE);
  }
  if (version >= 3) w.WriteTaggedWide(c.mOffsFrameFileNameRelativ_WIDE);
  if (version >= 4) {
    w.Write(uint8_t(c.mData2.mImageFileType));
    w.Write(uint8_t(c.mData2.mOutputNamingConvention));
    for (const QString* s :
         {&c.mDestinationDirRelativ_WIDE, &c.mImageFileName_WIDE, &c.mObserver_WIDE, &c.mImageInfo_WIDE})
      w.WriteTaggedWide(*s);
  }
  // Versions 5 and 6 have no step here because they add no bytes. They differ from 4 in which of
  // the bytes 38 and 39 the loader accepts.
  if (version >= 7) w.Write(c.mData3.mDeRotatePlanetaryRings);
  return w.Data();
}
}  // namespace

TEST(ConfigDeRotationOfVideoStreams, RecordLayout) {
  const QByteArray b = BytesOf(Filled(_Jupiter));
  EXPECT_EQ(b.left(16), Hex("07 2a2a4452532a2a 07000000 05 000000"));
  double jd = 0;
  // The end time stands at offset 24, behind the 16 bytes checked above and the eight-byte start
  // time.
  std::memcpy(&jd, b.constData() + 24, 8);
  EXPECT_EQ(jd, 2455059.40208);
  // From offset 32: output type 2, five switches of which the third and fourth are on, radius 7
  // and reference system 3. The remaining twelve bytes of the record are zero.
  EXPECT_EQ(b.mid(32, 20), Hex("02 00 00 01 01 00 07 03 000000000000000000 000000"));
  // A stored text begins with a four-byte tag, so finding it at 52 confirms the length of the
  // record.
  EXPECT_EQ(b.mid(52, 4), Hex("2a57532a"));
  EXPECT_EQ(b.right(1), Hex("00"));
  // Nine texts cost eight bytes each when empty, the image type and naming convention one byte
  // each, and the ring switch one more. With the ten bytes of the default info text this gives
  // 137.
  EXPECT_EQ(BytesOf(Drs(_Jupiter)).size(), 52 + 9 * 8 + 2 + 2 * 5 + 1);  // "DeRot" is 5 units
}

// Every field of the record holds a value of its own (the switches
// alternate), so a field that moves or changes its width shows in the bytes.
TEST(ConfigDeRotationOfVideoStreams, EveryFieldHasItsPlace) {
  Drs c(_Saturn);
  TDeRotationOfVideoStreamsSettings& d = c.mData;
  d.mSourceVideoFromJD = 1.5;
  d.mSourceVideoToJD = 2.5;
  // Any value apart from the default will do here, and the cast avoids depending on an
  // enumerator's name.
  d.mDeRotationOutputType = static_cast<TDeRotationOutputType>(1);
  d.mCorrectionForAltazimuthMount = true;
  d.mAcurateSingleFrameCalibration = false;
  d.mCorrectMoonsAndShadows = true;
  d.mDoNotCorrectPlanetaryRotation = false;
  d.mSaveVideoWithBayerMosaic = true;
  d.mPixelRadiusPSF = 0x11;
  // Not a real choice of system, but the loader keeps the number as it is, so the byte can be
  // recognised.
  d.mReferenceSystem = 0x12;
  const QByteArray b = BytesOf(c);
  EXPECT_EQ(b.left(Drs::kHeadSize), Hex("072a2a44 52532a2a 07000000 06000000 00000000 0000f83f 00000000 00000440"
                                        "01010001 00011112 00000000 00000000 00000000"));

  Drs back(_Saturn);
  ASSERT_TRUE(ReadInto(back, b));
  EXPECT_EQ(BytesOf(back), b);
  EXPECT_EQ(back.mData.mSourceVideoToJD, 2.5);
  EXPECT_TRUE(back.mData.mSaveVideoWithBayerMosaic);
  EXPECT_EQ(back.mData.mReferenceSystem, 0x12);
}

TEST(ConfigDeRotationOfVideoStreams, DefaultsAndRoundTrip) {
  const Drs venus(_Venus);
  EXPECT_EQ(venus.mData.mReferenceSystem, 2);
  EXPECT_EQ(Drs(_Mars).mData.mReferenceSystem, 1);
  EXPECT_EQ(venus.mImageInfo_WIDE, QStringLiteral("DeRot"));
  EXPECT_EQ(venus.mData.mDeRotationOutputType, _drNone);
  EXPECT_TRUE(venus.mData3.mDeRotatePlanetaryRings);

  const Drs src = Filled(_Saturn);
  Drs dst(_Saturn);
  ASSERT_TRUE(ReadInto(dst, BytesOf(src)));
  EXPECT_EQ(BytesOf(dst), BytesOf(src));
}

// An empty info text that was saved must stay empty. The default DeRot is meant for blocks that do
// not hold the text, not for those that hold it with no characters.
TEST(ConfigDeRotationOfVideoStreams, SavedEmptyInfoReadsEmpty) {
  Drs src = Filled(_Saturn);
  src.mImageInfo_WIDE.clear();
  Drs dst(_Saturn);
  ASSERT_TRUE(ReadInto(dst, BytesOf(src)));
  EXPECT_TRUE(dst.mImageInfo_WIDE.isEmpty());
}

TEST(ConfigDeRotationOfVideoStreams, OlderVersions) {
  struct Case {
    int version;
    TPlanet planet;
    uint8_t psf;
    uint8_t system;
    bool rings;
    bool hasCalibration;
    const char* info;
  } cases[] = {
      {1, _Mars, 10, 1, true, false, "DeRot"}, {1, _Venus, 10, 2, true, false, "DeRot"},
      {5, _Mars, 99, 1, true, true, "L"},      {6, _Jupiter, 99, 7, true, true, "L"},
      {7, _Jupiter, 99, 7, false, true, "L"},  {9, _Jupiter, 99, 7, false, true, "L"},
  };
  for (const Case& c : cases) {
    Drs dst(c.planet);
    bool all = false;
    // Each block carries 99 and 7 in bytes 38 and 39. Version 1 ignores both and gives radius 10
    // with the planet's own system, version 5 takes the 99 but not the 7, and versions from 6 take
    // both.
    ASSERT_TRUE(ReadInto(dst, AsVersion(Filled(c.planet), c.version, 99, 7), &all)) << c.version;
    EXPECT_TRUE(all);
    // Whatever was read, the object ends up as version 7. The case of version 9 shows that a newer
    // number is accepted and lowered.
    EXPECT_EQ(dst.mData.mDRSVersion, 7);
    EXPECT_EQ(dst.mData.mPixelRadiusPSF, c.psf) << c.version;
    EXPECT_EQ(dst.mData.mReferenceSystem, c.system) << c.version;
    // Filled switches the rings off, so true means that the block had no such byte and the default
    // was used.
    EXPECT_EQ(dst.mData3.mDeRotatePlanetaryRings, c.rings) << c.version;
    EXPECT_EQ(dst.mDarkFrameFileNameRelativ_WIDE.isEmpty(), !c.hasCalibration) << c.version;
    EXPECT_EQ(dst.mImageInfo_WIDE, QString::fromLatin1(c.info)) << c.version;
    if (c.version == 1) {
      EXPECT_EQ(dst.mData2.mImageFileType, _itPNG);
      EXPECT_EQ(dst.mData2.mOutputNamingConvention, _ncTaliskor);
      EXPECT_TRUE(dst.mObserver_WIDE.isEmpty());
    }
  }
}

TEST(ConfigDeRotationOfVideoStreams, OtherBodyRefusedButNamedByReadPlanet) {
  testutil::TempFolder dir;
  const QString name = dir.file(QStringLiteral("x.drs"));
  ASSERT_TRUE(Filled(_Saturn).SaveData(name));
  Drs jupiter(_Jupiter);
  EXPECT_FALSE(jupiter.LoadData(name));
  // The failed load must leave the object equal to a fresh one for Jupiter.
  EXPECT_EQ(BytesOf(jupiter), BytesOf(Drs(_Jupiter)));
  TPlanet planet = _Unknown;
  EXPECT_TRUE(jupiter.ReadPlanet(name, planet));
  EXPECT_EQ(planet, _Saturn);
  EXPECT_FALSE(jupiter.CopyData(Filled(_Saturn)));
}

TEST(ConfigDeRotationOfVideoStreams, ReferenceTime) {
  struct Case {
    double from, to;
    bool ok;
    double ref;
  } cases[] = {{2455000.0, 2455000.5, true, 2455000.25},
               {2455000.0, 0.0, false, 0},
               {0.0, 2455000.0, false, 0},
               {2455000.5, 2455000.0, false, 0},
               {2455000.0, 2455000.0, true, 2455000.0}};
  for (const Case& c : cases) {
    Drs s(_Jupiter);
    s.mData.mSourceVideoFromJD = c.from;
    s.mData.mSourceVideoToJD = c.to;
    double ref = -1;
    // Zero stands for a time that is not set, so either one missing gives no result, and neither
    // does an end before the start. Equal times are valid. For 2455000.0 and 2455000.5 the result
    // is 2455000.25, which a double holds exactly.
    EXPECT_EQ(s.GetOutputJD(ref), c.ok);
    if (c.ok) {
      EXPECT_EQ(ref, c.ref);
    }
  }
}

TEST(ConfigDeRotationOfVideoStreams, VideoTypeAndSizeLimit) {
  Drs s(_Jupiter);
  struct Case {
    const char* name;
    TVideoType type;
  } cases[] = {{"v\\a.avi", _vtAVI}, {"v\\a.SER", _vtSER}, {"a.ser.bak", _vtNone}, {"", _vtNone}};
  for (const Case& c : cases) {
    s.mSourceVideoFileNameRelativ_WIDE = QString::fromLatin1(c.name);
    // The last extension decides, whatever its case, so a.ser.bak is not taken for a video.
    EXPECT_EQ(s.GetInputVideoType(), c.type) << c.name;
  }
  // In colour a pixel takes three bytes: 640 x 480 x 3 x 2400 is 2,211,840,000, above 2^31 =
  // 2,147,483,648, while 2300 frames give 2,119,680,000. In mono one byte is enough, so 6900
  // frames give that same lower size and 7000 frames give 2,150,400,000.
  EXPECT_TRUE(Drs::isUncompressedFileSizeGreaterThan2GB(640, 480, 2400, false));
  EXPECT_FALSE(Drs::isUncompressedFileSizeGreaterThan2GB(640, 480, 2300, false));
  EXPECT_FALSE(Drs::isUncompressedFileSizeGreaterThan2GB(640, 480, 6900, true));
  EXPECT_TRUE(Drs::isUncompressedFileSizeGreaterThan2GB(640, 480, 7000, true));
}

TEST(ConfigDeRotationOfVideoStreams, XmlDescription) {
  testutil::TempFolder dir;
  const QString name = dir.file(QStringLiteral("x.drs.xml"));
  ASSERT_TRUE(Filled(_Jupiter).SaveAsXMLFile(name, QStringLiteral("1.2.3")));
  const QByteArray xml = dir.read(QStringLiteral("x.drs.xml"));
  EXPECT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
  QXmlStreamReader r(xml);
  QStringList names, values;
  QString rootVersion;
  // The root and the element below it are entered by continuing, as the next start element is then
  // their first child. Reading the text of a leaf moves past its end tag. The loop stops at the
  // end of the inner element, once there is no further child.
  while (r.readNextStartElement()) {
    if (r.name() == QLatin1String("Taliskor")) {
      rootVersion = r.attributes().value(QStringLiteral("Version")).toString();
      continue;
    }
    if (r.name() == QLatin1String("SettingsOfDeRotationOfVideoStreams")) continue;
    names << r.name().toString();
    values << r.readElementText();
  }
  EXPECT_EQ(rootVersion, QStringLiteral("1.2.3"));
  ASSERT_EQ(names.size(), 17);
  EXPECT_EQ(names.first(), QStringLiteral("Body"));
  EXPECT_EQ(values[0], QStringLiteral("Jupiter"));
  // No data path is set in this test, so the end of the path is compared and not its front.
  EXPECT_TRUE(values[1].endsWith(QStringLiteral("v/cap.ser")));
  EXPECT_EQ(values[6], QStringLiteral("2455059.39583"));
  EXPECT_EQ(values[8], QStringLiteral("StackedImage_and_Video"));
  // The XML states the positive sense, the reverse of the stored mDoNotCorrectPlanetaryRotation,
  // which is true here.
  EXPECT_EQ(values[9], QStringLiteral("False"));  // rotation correction switched off
  // The radius 7 is written padded with zeros to five digits.
  EXPECT_EQ(values[14], QStringLiteral("00007"));
  EXPECT_EQ(names.last(), QStringLiteral("ReferenceSystem"));
  EXPECT_EQ(values.last(), QStringLiteral("3"));
}

TEST(ConfigDeRotationOfVideoStreams, EveryCutIsRefused) {
  // Loading into a settings object for Pluto leaves the cut as the only reason for a refusal.
  comptest::ExpectEveryCutRefused<Drs>(BytesOf(Filled(_Pluto)), [] { return std::make_unique<Drs>(_Pluto); });
}

TEST(ConfigDeRotationOfVideoStreams, EveryCorruptedByteIsSurvived) {
  // A changed byte may still give a valid block with another value, so the load may succeed or
  // fail here, in contrast to the cut blocks above.
  testutil::ExpectEveryCorruptionSurvived(BytesOf(Filled(_Pluto)), [] {
    return std::unique_ptr<TClassSerializeableAbstract>(std::make_unique<TClassConfigDeRotationOfVideoStreams>(_Pluto));
  });
}

TEST(ConfigDeRotationOfVideoStreams, OutputNames) {
  testutil::TempFolder dir;
  const QString root = dir.path();
  SetDataPathProvider([root](int) { return root; });
  Drs s(_Jupiter);
  // Half way between 21:30 and 21:39 is 21:34.5, which the names show as 2134_5.
  s.mData.mSourceVideoFromJD = DateTimeToJD(2009, 8, 15, 21, 30.0, false);
  s.mData.mSourceVideoToJD = DateTimeToJD(2009, 8, 15, 21, 39.0, false);
  s.mObserver_WIDE = QStringLiteral("A-B");
  s.mImageInfo_WIDE = QStringLiteral("L");
  s.mSourceVideoFileNameRelativ_WIDE = QStringLiteral("v\\cap.avi");
  // The hyphen in the observer's text becomes an underscore, because hyphens separate the parts of
  // this name.
  EXPECT_EQ(s.GetOutputImageFileName(), QStringLiteral("2009-08-15-2134_5-A_B-L"));
  // With no destination folder set, the image goes to the folder of the source video. Once a
  // destination is set, it takes precedence.
  EXPECT_EQ(s.GetOutputStackedImageFileName(), root + QStringLiteral("v/2009-08-15-2134_5-A_B-L.png"));
  s.mDestinationDirRelativ_WIDE = QStringLiteral("out");
  s.mData2.mImageFileType = _itFITS;
  EXPECT_EQ(s.GetOutputStackedImageFileName(), root + QStringLiteral("out/2009-08-15-2134_5-A_B-L.fits"));
  s.mData2.mImageFileType = _itJPEG;
  // JPEG is not an output format for the stacked image, so there is no path at all. The name
  // without extension does not depend on the type.
  EXPECT_TRUE(s.GetOutputStackedImageFileName().isEmpty());
  s.mData2.mOutputNamingConvention = _ncPVOL;
  // The PVOL form starts with a letter, joins its parts with underscores and puts the info before
  // the observer.
  EXPECT_EQ(s.GetOutputImageFileName(), QStringLiteral("j2009-08-15-2134_5_L_A_B"));
  Drs mars(_Mars);
  mars.mData = s.mData;
  // Assigning mData also copied Jupiter's number, so the planet has to be put back for the object
  // to count as Mars.
  mars.mData.mPlanet = _Mars;
  mars.mData2 = s.mData2;
  mars.mImageInfo_WIDE.clear();
  // The Mars name has no leading letter although the PVOL convention was copied too. Empty texts
  // leave no separator behind.
  EXPECT_EQ(mars.GetOutputImageFileName(), QStringLiteral("2009-08-15-2134_5"));
  s.mData.mSourceVideoToJD = 0;
  EXPECT_TRUE(s.GetOutputImageFileName().isEmpty());
  EXPECT_TRUE(s.GetOutputStackedImageFileName().isEmpty());
  SetDataPathProvider(TDataPathProvider());
}

TEST(ConfigDeRotationOfVideoStreams, TypedTextsStayInTheOutputFolder) {
  TClassConfigDeRotationOfVideoStreams v(_Jupiter);
  v.mData.mSourceVideoFromJD = DateTimeToJD(2009, 8, 15, 21, 30, false);
  v.mData.mSourceVideoToJD = DateTimeToJD(2009, 8, 15, 21, 39, false);
  v.mObserver_WIDE = QStringLiteral("a/../b");
  v.mImageInfo_WIDE = QStringLiteral("x\\y");
  // Both kinds of slash become underscores, so a typed text cannot name another folder. The dots
  // may stay, as they mean nothing special without a separator.
  EXPECT_EQ(v.GetOutputImageFileName(), QStringLiteral("2009-08-15-2134_5-a_.._b-x_y"));
  v.mData.mSourceVideoToJD = 0;
  EXPECT_TRUE(v.GetOutputImageFileName().isEmpty());
  EXPECT_TRUE(v.GetOutputVideoFileName(false, true).isEmpty());
}

TEST(ConfigDeRotationOfVideoStreams, OutputVideoTypeFollowsColourSizeAndSerVersion) {
  using V = TClassConfigDeRotationOfVideoStreams;
  const bool over2400 = V::isUncompressedFileSizeGreaterThan2GB(640, 480, 2400, false);
  const bool over2300 = V::isUncompressedFileSizeGreaterThan2GB(640, 480, 2300, false);
  EXPECT_TRUE(over2400);
  EXPECT_FALSE(over2300);
  struct Case {
    TVideoType input;
    bool mono, over, serV2;
    TVideoType expected;
  } cases[] = {
      {_vtAVI, true, false, true, _vtSER},
      {_vtSER, true, true, false, _vtSER},
      {_vtAVI, false, over2300, true, _vtAVI},
      {_vtAVI, false, false, false, _vtSER_RGB_Split},
      {_vtAVI, false, over2400, true, _vtSER_RGB_Split},
      {_vtSER, false, false, true, _vtSER_RGB_Split},
  };
  // Mono gives SER whatever the other flags are in these cases. Colour from AVI stays AVI while it
  // is below the size limit and the last flag is set; otherwise it is split into colour channels,
  // and so is colour from SER.
  for (const Case& c : cases) EXPECT_EQ(V::OutputVideoTypeFor(c.input, true, c.mono, c.over, c.serV2), c.expected);
  EXPECT_EQ(V::OutputVideoTypeFor(_vtAVI, false, false, false, true), _vtAVI);
}

TEST(ConfigDeRotationOfVideoStreams, InputPropertiesComeFromTheVideoHeader) {
  testutil::TempFolder dir;
  const QString root = dir.path();
  SetDataPathProvider([root](int) { return root; });
  // Value-initialised, so the header fields not set below are zero.
  TSER_Header header{};
  header.mColorID = 0;
  header.mImageWidth = 64;
  header.mImageHeight = 48;
  header.mPixelDepth = 8;
  {
    // The inner scope destroys the writer before the settings read the file, so the header is
    // complete on disk by then.
    TClassSERFile ser(root + QStringLiteral("/cap.ser"));
    ASSERT_TRUE(ser.OpenForWrite(header));
    ASSERT_TRUE(ser.Close());
  }
  Drs s(_Jupiter);
  s.mData.mSourceVideoFromJD = DateTimeToJD(2009, 8, 15, 21, 30, false);
  s.mData.mSourceVideoToJD = DateTimeToJD(2009, 8, 15, 21, 39, false);
  s.mSourceVideoFileNameRelativ_WIDE = QStringLiteral("cap.ser");
  // Both start with the opposite of the expected result, so a call that leaves them alone would
  // fail the test.
  bool mono = false, big = true;
  ASSERT_TRUE(s.GetInputVideoProperties(false, mono, big));
  EXPECT_TRUE(mono);
  EXPECT_FALSE(big);
  EXPECT_EQ(s.GetOutputVideoType(false, true), _vtSER);
  // The source lies directly in the root, so the output does too. The observer is empty and leaves
  // no gap, and DeRot is the default info text.
  EXPECT_EQ(s.GetOutputVideoFileName(false, true), root + QStringLiteral("2009-08-15-2134_5-DeRot.ser"));
  s.mSourceVideoFileNameRelativ_WIDE = QStringLiteral("gone.avi");
  EXPECT_FALSE(s.GetInputVideoProperties(false, mono, big));
  // The file does not exist, so its properties cannot be read, and the type falls back on the
  // extension of the source name.
  EXPECT_EQ(s.GetOutputVideoType(false, true), _vtAVI);
  EXPECT_EQ(s.GetOutputVideoFileName(false, true), root + QStringLiteral("2009-08-15-2134_5-DeRot.avi"));
  SetDataPathProvider(TDataPathProvider());
}
