/*
 * Checks the text that image stamps show once their placeholders are replaced by values of an
 * ephemeris. Most tests build an ephemeris, overwrite fields of its parameter record by hand and
 * pass a short text through Fill, which wraps it as RTF, has the placeholders replaced and parses
 * the result back to plain text. Expectations therefore compare visible text; the raw RTF is
 * looked at only for escaping and for the empty result.
 */
#include <gtest/gtest.h>

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/rtf_codec.h"
#include "frame_test_util.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"
#include "settings/config.h"
#include "settings/image_stamps.h"

namespace {

class StampFilling : public ::testing::Test {
 protected:
  // The expected strings are written with a decimal point, so the separator is fixed before each
  // test.
  void SetUp() override { platform::SetDecimalSeparator(QChar(u'.')); }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }

  // An ephemeris whose record the test then sets by hand.
  static std::unique_ptr<TClassEphem> Ephem(TPlanet body, double jd, double lon, double lat) {
    auto e = std::make_unique<TClassEphem>(body, jd, lon, lat, _PlanetEarth, false);
    return e;
  }
  // The text goes in verbatim, so a brace or backslash in it would be read as RTF syntax. The
  // blank after \fs24 ends that control word and is not part of the text.
  static QString Rtf(const QString& text) {
    return QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs24 ") + text + QStringLiteral("\\par}");
  }
  static QString Plain(const QString& rtf) {
    TRtfDocument doc;
    EXPECT_TRUE(ParseRtf(rtf, doc)) << rtf.toStdString();
    return doc.PlainText();
  }
  QString Fill(const QString& text, const TClassEphem& e) {
    return Plain(TClassImageStamps::GetReplacedRTFString(Rtf(text), e, mConfig));
  }

  // Members are built in this order and destroyed in reverse, so the folder exists before the
  // config and outlasts it.
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
};

}  // namespace

TEST_F(StampFilling, LastTenthOfTheDayRollsOverToTheNextDay) {
  // 59.96 minutes round to 60.0, which carries into the hour, the day and so the date. The
  // hh:mm:ss form rolls over too, although 59.96 minutes are 59 minutes 57.6 seconds: its seconds
  // come from the rounded tenth of a minute.
  auto e = Ephem(_Jupiter, DateTimeToJD(2021, 8, 14, 23, 59.96, false), 10, 50);
  EXPECT_EQ(
      Fill(QStringLiteral("<DateUT [yyyy-mm-dd]>|<DateUT [yyyy Month dd]>|<TimeUT [hh:mm.m]>|<TimeUT [hh:mm:ss]>"), *e),
      QStringLiteral("2021-08-15|2021 August 15|00:00.0|00:00:00"));
  // Without a carry, 37.4 minutes become 37 minutes and 0.4 * 60 = 24 seconds.
  auto f = Ephem(_Jupiter, DateTimeToJD(2021, 8, 14, 21, 37.4, false), 10, 50);
  EXPECT_EQ(Fill(QStringLiteral("<TimeUT [hh:mm.m]> <TimeUT [hh:mm:ss]>"), *f), QStringLiteral("21:37.4 21:37:24"));
}

TEST_F(StampFilling, AnglesHaveTwoDecimalsForMoonAndSunOneForOthers) {
  struct Case {
    TPlanet body;
    const char* expected;
  } cases[] = {{_Moon, "12.35° 12.35° -3.20°"}, {_Sun, "12.35° 12.35° -3.20°"}, {_Jupiter, "12.3° 12.3° -3.2°"}};
  for (const Case& c : cases) {
    auto e = Ephem(c.body, 2459441.0, 10, 50);
    e->mParameter->mL1Deg = 12.3456;
    e->mParameter->mPhaseDeg = 12.3456;
    e->mParameter->mDejDeg = -3.2;
    EXPECT_EQ(
        Fill(QStringLiteral("<CentralMeridian1 [Degree]> <PhaseAngle [Degree]> <DeclinationOfEarth [Degree]>"), *e),
        QString::fromUtf8(c.expected))
        << int(c.body);
  }
}

TEST_F(StampFilling, ValuesTable) {
  auto e = Ephem(_Jupiter, 2459441.0, -0.5, 45.5);
  TClassEphemeridenParameter& p = *e->mParameter;
  p.mJuhoDeg = 32.5;  // halves to even
  p.mAequDurchmDegSec = 125.27;
  // The fraction is (1 + cos 60°) / 2 = 0.75.
  p.mPhaseDeg = 60;
  // The sign becomes a letter: a negative elongation shows as its amount with E.
  p.mElDeg = -120.04;
  p.mMagn = -2.44;
  p.mLsDeg = 101.6;
  p.mCarringtonRotation = 2247;
  struct Case {
    const char* placeholder;
    const char* value;
  } cases[] = {
      {"<Altitude [Degree]>", "32°"},
      {"<DiameterEquatorial [Seconds]>", "125.3\""},
      {"<DiameterEquatorial [Minutes/Seconds]>", "2' 5.3\""},
      {"<IlluminatedFraction>", "0.750"},
      {"<IlluminatedFraction [Percent]>", "75.0%"},
      {"<ElongationFromSun [Degree]>", "120.0° E"},
      {"<MagnitudeVisual [Mag]>", "-2.4"},
      {"<LongitudeOfSun [Degree]>", "102°"},
      {"<CarringtonRotationNumber>", "2247"},
      {"<JulianDate>", "2459441.00000"},
      {"<GeographicLongitude [Degree/Minutes]>", "-000°30'"},
      {"<GeographicLatitude [Degree/Minutes]>", "+45°30'"},
      {"<NoSuchPlaceholder>", "<NoSuchPlaceholder>"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fill(QString::fromUtf8(c.placeholder), *e), QString::fromUtf8(c.value)) << c.placeholder;
  }
}

TEST_F(StampFilling, EveryOccurrenceReplacedAndValuesEscaped) {
  auto e = Ephem(_Moon, 2459441.0, 10, 50);
  e->mParameter->mL1Deg = 1.0;
  const QString out = TClassImageStamps::GetReplacedRTFString(
      Rtf(QStringLiteral("A <CentralMeridian1 [Degree]> B <CentralMeridian1 [Degree]>")), *e, mConfig);
  EXPECT_TRUE(out.contains(QStringLiteral("1.00\\'b0"))) << out.toStdString();
  EXPECT_FALSE(out.contains(QChar(0x00B0)));
  EXPECT_EQ(Plain(out), QString::fromUtf8("A 1.00° B 1.00°"));
  // Without placeholders the text comes back as it was.
  EXPECT_EQ(Fill(QStringLiteral("no fields here"), *e), QStringLiteral("no fields here"));
}

TEST_F(StampFilling, InvalidEphemerisGivesEmptyText) {
  auto e = Ephem(_Jupiter, 2459441.0, 10, 50);
  // The text holds no placeholder, so the refusal does not depend on one being filled.
  e->mParameter->mLgeoDeg = 200;  // outside the site range
  EXPECT_TRUE(TClassImageStamps::GetReplacedRTFString(Rtf(QStringLiteral("x")), *e, mConfig).isEmpty());
}
