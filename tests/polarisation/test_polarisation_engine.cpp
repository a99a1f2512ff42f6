// The polarisation engine: reference time, result names, whole runs on
// painted polarised discs and the runs it refuses.

#include "polarisation_fixture.h"

#include "fingerprint.h"
#include "frame_test_util.h"

#include "base/progress.h"
#include "base/text_format.h"
#include "imaging/image_t.h"
#include "imaging/polarisation_pixels.h"
#include "maps/polarisation/polarisation_engine.h"

#include <QFile>

#include <gtest/gtest.h>

using poltest::kJ;
using poltest::TPolarisationFixture;

namespace {

// Bundles what one engine run needs. `progress` is declared before `engine` because members are
// built in that order and the engine's constructor is given the progress object. The result images
// outlive a call of Compute: null at first, they are handed back in on the next call, so a second
// Compute on the same TRun meets the images of the first.
struct TRun {
  TProgress progress;
  TClassPolarisationComputation engine;
  std::unique_ptr<ImageT> images[3];
  QString ret;
  // The description record is computed here, so a test can ask for reference time, file names or
  // preview without calling Compute. Compute does not depend on the list as it stood at
  // construction: the last test builds its kept run on an empty list and fills it afterwards.
  explicit TRun(TClassConfig& config) : engine(config, progress) { engine.calculateImageDescriptionRecord(); }
  bool Compute() { return engine.getPolarisationImage(images[0], images[1], images[2], ret); }
  // Index 0 is the degree of polarisation, 1 its standard deviation and 2 the angle. The image
  // must exist, so call this only after a successful Compute. At 120 pixels it reads (60, 60),
  // half a pixel from the disc centre at 59.5 and well inside the painted disc.
  int64_t Centre(int i) const {
    int64_t p = 0;
    images[i]->GetPoint(images[i]->Width() / 2, images[i]->Height() / 2, p);
    return p;
  }
};

}  // namespace

TEST(PolarisationEngine, ReferenceTimeIsTheMeanOfTheLoadableImages) {
  TPolarisationFixture f;
  f.Add("a", kJ, 0);
  f.Add("b", kJ + 0.1, 45);
  auto broken = std::make_unique<TClassPolarisationComputationListElement>();
  // An entry whose settings file does not exist. It must not pull on the mean, which stays (kJ +
  // kJ + 0.1) / 2 = kJ + 0.05.
  broken->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(f.Path("missing.ims"));
  f.Settings().mImageMeasurementList.push_back(std::move(broken));
  TRun run(f.Config());
  double ref = 0, lo = 0, hi = 0;
  ASSERT_TRUE(run.engine.getReferenceJDInfo(ref, lo, hi));
  // Near a Julian date of 2.46 million, neighbouring doubles lie about 4.7e-10 days apart, so this
  // tolerance allows roughly two rounding steps.
  EXPECT_NEAR(ref, kJ + 0.05, 1e-9);
  EXPECT_DOUBLE_EQ(lo, kJ);
  EXPECT_DOUBLE_EQ(hi, kJ + 0.1);

  TPolarisationFixture empty;
  TRun none(empty.Config());
  EXPECT_FALSE(none.engine.getReferenceJDInfo(ref, lo, hi));
  // The bounds are written even when the call returns false: lo and hi still held the first
  // fixture's times. With nothing to count, lo ends up above hi, so a caller must look at the
  // return value before using them as a range.
  EXPECT_DOUBLE_EQ(lo, 2488069.5);
  EXPECT_DOUBLE_EQ(hi, 2299238.5);
  EXPECT_FALSE(none.engine.isValid());
  EXPECT_TRUE(none.engine.getImageFileName(_pfntPolarisation).isEmpty());
}

// The single image is taken at 21:34.5, which one convention writes as decimal minutes (2134_5)
// and the other with seconds (21-34-30). The PVOL rows also show a body prefix for Jupiter and
// Saturn but none for Mars. An empty info text leaves its hyphen standing before the suffix, and
// the JPEG type yields an empty name.
TEST(PolarisationEngine, ResultNamesFollowTheConventionBodyAndType) {
  struct Case {
    TPlanet planet;
    TNamingConvention convention;
    TImageFileType type;
    TPolarisationFileNameType kind;
    const char* info;
    const char* name;
  } cases[] = {
      {_Jupiter, _ncTaliskor, _itPNG, _pfntPolarisation, "IR", "2023-05-17-2134_5-OBS-IR_Polarization.png"},
      {_Jupiter, _ncPVOL, _itPNG, _pfntPolarisation, "IR", "j2023-05-17_21-34-30_IR-Polarization_OBS.png"},
      {_Jupiter, _ncTaliskor, _itPNG, _pfntBase, "", "2023-05-17-2134_5-OBS.png"},
      {_Jupiter, _ncTaliskor, _itFITS, _pfntPolarisationAngle, "", "2023-05-17-2134_5-OBS-_PolarizationAngle.fits"},
      {_Jupiter, _ncTaliskor, _itTIFF, _pfntPolarisationStandardDeviation, "IR",
       "2023-05-17-2134_5-OBS-IR_PolarizationStdDev.tif"},
      {_Mars, _ncPVOL, _itPNG, _pfntBase, "", "2023-05-17_21-34-30_OBS.png"},
      {_Saturn, _ncPVOL, _itPNG, _pfntBase, "", "s2023-05-17_21-34-30_OBS.png"},
      {_Jupiter, _ncTaliskor, _itJPEG, _pfntPolarisation, "IR", ""},
  };
  for (const Case& c : cases) {
    TPolarisationFixture f(c.planet);
    // With one image the reference time is that image's own time, so the expected names can be
    // written out by hand.
    f.Add("a", kJ, 0);
    f.Settings().mObserver_WIDE = QStringLiteral("OBS");
    f.Settings().mImageInfo_WIDE = QString::fromLatin1(c.info);
    f.Settings().mData.mOutputNamingConvention = c.convention;
    f.Settings().mData.mImageFileType = c.type;
    TRun run(f.Config());
    EXPECT_EQ(run.engine.getImageFileName(c.kind), QString::fromLatin1(c.name)) << c.name;
  }
}

TEST(PolarisationEngine, FourPolarisedImagesGiveTheSetDegreeAndAngle) {
  TPolarisationFixture f;
  for (int i = 0; i < 4; ++i) f.Add(QStringLiteral("p%1").arg(i), kJ + i / 1440.0, 45.0 * i);
  TRun run(f.Config());
  ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
  EXPECT_TRUE(run.ret.isEmpty());
  // A completed run must bring the progress to its very end.
  EXPECT_EQ(run.progress.Position(), run.progress.Maximum());
  // a = 20000, m = 6000, o = 0.6: P = m / a, psi = (pi/2 - o) / 2.
  EXPECT_NEAR(PolarisationValueFromPixel(run.Centre(0)), 0.3, 0.005);
  // The painted brightness a + m sin(2 theta + o) peaks where 2 theta + o = pi/2, so theta =
  // (1.5708 - 0.6) / 2 = 0.485 rad, about 27.8 degrees.
  EXPECT_NEAR(PolarisationAngleFromPixel(run.Centre(2)), (M_PI / 2 - 0.6) / 2, 0.01);
  // Four readings for three unknowns leave one to spare, so a deviation can be computed. The discs
  // follow the sine law up to rounding to whole greys, hence nearly zero.
  EXPECT_NEAR(PolarisationValueFromPixel(run.Centre(1)), 0.0, 0.005);
  // The sky in a corner is unpolarised.
  int64_t sky = 0;
  // The sky is painted 1000 at each polariser angle, so nothing varies with the angle and the
  // degree is exactly 0.
  run.images[0]->GetPoint(1, 1, sky);
  EXPECT_EQ(sky, 0);
  const TClassConfigPolarisationComputation& s = f.Settings();
  EXPECT_TRUE(s.mData.mResultImageMeasurementIsValid);
  EXPECT_DOUBLE_EQ(s.mResultImageMeasurementConfig.mData.mUmrandung_xOrg, 59.5);
  EXPECT_DOUBLE_EQ(s.mResultImageMeasurementConfig.mData.mUmrandung_rOrg, 45);
  // The images lie 0, 1, 2 and 3 minutes after kJ, whose mean is 1.5 minutes.
  EXPECT_NEAR(s.mResultImageMeasurementConfig.mData.mJD, kJ + 1.5 / 1440.0, 1e-9);
}

// The polariser angles are read in the image as shown; the frame's rotation
// turns them into the common view: added for a plain image, subtracted for a
// mirrored one, whose rotation runs the other way.
TEST(PolarisationEngine, TheFramesRotationTurnsTheAngleByItsSenseInTheImage) {
  struct Case {
    bool mirrored;
    double rotationDeg;
    double shiftDeg;  // of the fitted angle against an unturned frame
  } cases[] = {{false, 20, 20}, {true, 20, -20}, {false, -15, -15}, {true, -15, 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.mirrored << " " << c.rotationDeg);
    TPolarisationFixture f;
    for (int i = 0; i < 4; ++i) {
      f.Add(QStringLiteral("p%1").arg(i), kJ + i / 1440.0, 45.0 * i);
      const QString file = f.Path(QStringLiteral("p%1.ims").arg(i));
      TClassConfigImageMeasurement ims(_Jupiter);
      // Only the outline's rotation and the mirror flag in the settings file change; the picture
      // stays as painted. This must happen before TRun is built, so that the engine reads the
      // changed file.
      ASSERT_TRUE(ims.LoadData(file));
      ims.mData.mUmrandung_RotWinkelInRad = c.rotationDeg * M_PI / 180;
      ims.mData.mBildIstSeitenverkehrt = c.mirrored;
      ASSERT_TRUE(ims.SaveData(file));
    }
    TRun run(f.Config());
    ASSERT_TRUE(run.Compute()) << run.ret.toStdString();
    // The disc is painted with o = 0.6 in the image's own angles.
    const double expected = (M_PI / 2 - 0.6) / 2 + c.shiftDeg * M_PI / 180;
    // For a plain image turned by 20 degrees this is 27.8 + 20 = 47.8 degrees, for a mirrored one
    // 7.8. All four expected angles lie between 0 and 180 degrees, so no wrap has to be allowed
    // for.
    EXPECT_NEAR(PolarisationAngleFromPixel(run.Centre(2)), expected, 0.01);
  }
}

TEST(PolarisationEngine, RunsThatCannotBeFittedAreRefusedAndMarkNothingValid) {
  frametest::ProgramFolder texts;
  struct Case {
    const char* what;
    std::vector<double> angles;
    bool removePictures;
    TStringID message;
  } cases[] = {
      {"two images", {0, 60}, false, _DlgPolarisationTooFewAngles},
      {"one angle modulo 180", {0, 180, 0, 180}, false, _DlgPolarisationTooFewAngles},
      {"two different angles of three", {0, 45, 45}, false, _DlgPolarisationTooFewAngles},
      {"two different angles of four", {0, 0, 90, 90}, false, _DlgPolarisationTooFewAngles},
      {"no picture loads", {0, 45, 90}, true, _DlgPolarisationNoImageLoaded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPolarisationFixture f;
    for (size_t i = 0; i < c.angles.size(); ++i) f.Add(QStringLiteral("p%1").arg(i), kJ, c.angles[i]);
    if (c.removePictures)
      for (size_t i = 0; i < c.angles.size(); ++i) QFile::remove(f.Path(QStringLiteral("p%1.png").arg(i)));
    // Set beforehand, so that finding it false afterwards proves the refused run cleared it.
    f.Settings().mData.mResultImageMeasurementIsValid = true;
    TRun run(f.Config());
    EXPECT_FALSE(run.Compute());
    // The message may carry placeholders that are filled in at run time, so only the fixed text
    // before the first percent sign is compared.
    const QString head = f.Config().GetIDString(c.message).section(QLatin1Char('%'), 0, 0);
    EXPECT_TRUE(run.ret.startsWith(head)) << run.ret.toStdString();
    if (c.removePictures) {
      EXPECT_TRUE(run.ret.contains(QStringLiteral("p2.png"))) << run.ret.toStdString();
    }
    EXPECT_FALSE(f.Settings().mData.mResultImageMeasurementIsValid);
    EXPECT_FALSE(run.images[0]);
  }
}

// Inputs that do not load are named in the warnings, settings files first,
// then pictures in list order; the rest still make a run or, too few, a refusal.
TEST(PolarisationEngine, InputsThatDoNotLoadAreLeftOutWithAWarningEach) {
  frametest::ProgramFolder texts;
  struct Case {
    const char* what;
    std::vector<double> angles;
    bool ok;
    TStringID message;  // of a refusal
  } cases[] = {
      {"three usable remain", {0, 45, 90, 135}, true, _DlgPolarisationTooFewAngles},
      {"two usable remain", {0, 45, 90}, false, _DlgPolarisationTooFewAngles},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TPolarisationFixture f;
    for (size_t i = 0; i < c.angles.size(); ++i) {
      f.Add(QStringLiteral("p%1").arg(i), kJ, c.angles[i]);
      // The broken entry goes in second, ahead of p1. The angle counts in the table leave it out,
      // since it never loads.
      if (i == 0) {
        auto broken = std::make_unique<TClassPolarisationComputationListElement>();
        broken->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(f.Path("missing.ims"));
        f.Settings().mImageMeasurementList.push_back(std::move(broken));
      }
    }
    // Only the picture goes; p1.ims still loads, so this input fails at the later stage. Angles 0,
    // 90 and 135 remain in the first case, which is enough, but just 0 and 90 in the second.
    ASSERT_TRUE(QFile::remove(f.Path("p1.png")));
    TRun run(f.Config());
    EXPECT_EQ(run.Compute(), c.ok) << run.ret.toStdString();
    EXPECT_EQ(run.engine.Warnings(),
              QStringList({FormatText(f.Config().GetIDString(_DlgDeRotationImsLeftOut), {f.Path("missing.ims")}),
                           FormatText(f.Config().GetIDString(_DlgDeRotationImageLeftOut), {f.Path("p1.png")})}));
    EXPECT_EQ(run.progress.Maximum(), int64_t(c.angles.size()) + 1);
    EXPECT_EQ(f.Settings().mData.mResultImageMeasurementIsValid, c.ok);
    EXPECT_EQ(bool(run.images[0]), c.ok);
    EXPECT_EQ(run.ret, c.ok ? QString() : f.Config().GetIDString(c.message));
  }

  // An empty list has a refusal message of its own, gives no warnings and leaves the progress
  // maximum at 0, but it still clears the valid flag.
  TPolarisationFixture empty;
  empty.Settings().mData.mResultImageMeasurementIsValid = true;
  TRun none(empty.Config());
  EXPECT_FALSE(none.Compute());
  EXPECT_EQ(none.ret, empty.Config().GetIDString(_DlgDeRotationNoInput));
  EXPECT_TRUE(none.engine.Warnings().isEmpty());
  EXPECT_EQ(none.progress.Maximum(), 0);
  EXPECT_FALSE(empty.Settings().mData.mResultImageMeasurementIsValid);
}

TEST(PolarisationEngine, AStopEndsTheRunWithoutResults) {
  TPolarisationFixture f;
  for (int i = 0; i < 3; ++i) f.Add(QStringLiteral("p%1").arg(i), kJ, 60.0 * i);
  TRun run(f.Config());
  // Requested before the run starts, so Compute must honour a stop that is already pending. Angles
  // 0, 60 and 120 could be fitted, so the stop alone accounts for the missing result.
  run.progress.RequestStop();
  EXPECT_FALSE(run.Compute());
  EXPECT_FALSE(run.images[0]);
  EXPECT_FALSE(f.Settings().mData.mResultImageMeasurementIsValid);
}

TEST(PolarisationEngine, PreviewIsDrawnOnlyWithALoadableImage) {
  TPolarisationFixture f;
  TRun empty(f.Config());
  QImage bitmap;
  EXPECT_FALSE(empty.engine.getPreviewImage(bitmap, 100));
  f.Add("a", kJ, 0);
  // A second run is built after the image was added. The preview needs no Compute, and its size
  // follows the argument, not the 120 pixels of the picture.
  TRun run(f.Config());
  ASSERT_TRUE(run.engine.getPreviewImage(bitmap, 100));
  EXPECT_EQ(bitmap.size(), QSize(100, 100));
  EXPECT_EQ(bitmap.pixelColor(35, 35), QColor(192, 192, 192));  // the disc, away from the meridian
  EXPECT_EQ(bitmap.pixelColor(2, 2), QColor(Qt::black));
}

// One engine's runs of set after set (other angles and scaling, a size
// change between) give the caller's kept images exactly what a fresh engine
// gives fresh images, and results the caller took away stay as they were.
TEST(PolarisationEngine, RunsOfManySetsGiveWhatFreshRunsGiveAndLeaveTakenResultsAlone) {
  struct Set {
    std::vector<double> anglesDeg;
    int size;
    double maximum;
  } sets[] = {
      {{0, 60, 120}, 120, 1.0},
      {{0, 45, 90, 135}, 120, 0.5},
      {{10, 70, 130}, 96, 1.0},
      {{0, 50, 100, 150}, 96, 0.8},
  };
  TPolarisationFixture f;
  TRun kept(f.Config());
  std::unique_ptr<ImageT> taken[3];
  uint64_t takenPrint = 0;
  for (size_t i = 0; i < std::size(sets); ++i) {
    SCOPED_TRACE(i);
    TClassConfigPolarisationComputation& s = f.Settings();
    // Emptied first, because Add appends and takes the stored count from the list's length;
    // otherwise the earlier sets would join the fit.
    s.mImageMeasurementList.clear();
    for (size_t k = 0; k < sets[i].anglesDeg.size(); ++k)
      f.Add(QStringLiteral("s%1p%2").arg(i).arg(k), kJ + double(k) / 1440.0, sets[i].anglesDeg[k]);
    // Changes the size of the results only; the fixture goes on painting its inputs at 120 pixels.
    s.mData.mImageSizeInPixel = sets[i].size;
    s.mData2.mMaximumPolarisationValueInDestImage = sets[i].maximum;
    ASSERT_TRUE(kept.Compute()) << kept.ret.toStdString();
    // Built anew for each set on the same settings, with null images, as the reference for the
    // kept run.
    TRun fresh(f.Config());
    ASSERT_TRUE(fresh.Compute()) << fresh.ret.toStdString();
    for (int k = 0; k < 3; ++k) {
      ASSERT_EQ(kept.images[k]->Width(), sets[i].size);
      EXPECT_EQ(ImageFingerprint(*kept.images[k]), ImageFingerprint(*fresh.images[k])) << k;
      EXPECT_EQ(kept.images[k]->BildName, fresh.images[k]->BildName);
    }
    if (i == 0) {
      // The caller takes the first results away and gives no images next time.
      for (int k = 0; k < 3; ++k) takenPrint = ImageFingerprint(*kept.images[k], takenPrint);
      // Moving leaves the kept pointers null, so the second set has to create new images. The
      // third then meets 120-pixel images that must become 96, and the fourth overwrites images of
      // the right size.
      for (int k = 0; k < 3; ++k) taken[k] = std::move(kept.images[k]);
    }
  }
  // Chained from 0 in the same order as takenPrint. A difference would mean that one of the three
  // later runs wrote into images the caller already owned.
  uint64_t print = 0;
  for (int k = 0; k < 3; ++k) print = ImageFingerprint(*taken[k], print);
  EXPECT_EQ(print, takenPrint);
}
