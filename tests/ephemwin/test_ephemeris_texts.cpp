/*
 * Checks the text blocks that describe a body's ephemeris. A TClassEphem computes the record
 * mParameter for a body, instant and place, and the text functions turn that record into lines
 * using templates from the configuration. Many expected lines are built here from the same string
 * ids and FormatValues, so those checks depend on values and layout and not on the wording. Other
 * tests use an empty or altered record to reach cases that an ordinary computation does not give.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <cmath>

#include "frame_test_util.h"
#include "app/batch_mode.h"
#include "settings/config.h"
#include "astro/ephemeris_engine.h"
#include "base/string_id.h"
#include "ephemwin/ephemeris_texts.h"
#include "ephemwin/value_format.h"
#include "platform/format_settings.h"

namespace {

constexpr double kLat = 48.5, kLon = -11.25;
// 2460431.5 is midnight, and 21.5 / 24 adds 21 h 30 min. The batch query below names the same
// instant as text.
constexpr double kJD = 2460431.5 + 21.5 / 24.0;  // 2024-05-01 21:30 UT

// Collects the signed decimals of a text in order. Whole numbers are skipped because a point with
// digits on both sides is required: "CM 2: 123.4" yields just 123.4. This works while the decimal
// separator is a point, which the fixture ensures.
std::vector<double> Numbers(const QString& text) {
  static const QRegularExpression number(QStringLiteral("[-+]?\\d+\\.\\d+"));
  std::vector<double> out;
  for (auto it = number.globalMatch(text); it.hasNext();) out.push_back(it.next().captured().toDouble());
  return out;
}

// Compares angles across the zero line: 359.98 and 0.01 differ by 359.97, which remainder folds to
// -0.03, so the result is 0.03.
double AngleDifference(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

class EphemerisTexts : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetDecimalSeparator(QLatin1Char('.')); }
  void TearDown() override { platform::SetDecimalSeparator(QChar()); }
  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
};

TEST_F(EphemerisTexts, CentralMeridiansMatchTheBatchQuery) {
  // The last column is the number of rotation systems for which a central meridian is shown; both
  // the text and the batch answer must hold exactly that many decimals.
  const struct {
    TPlanet body;
    const char* name;
    int systems;
  } cases[] = {{_Sun, "Sun", 1},       {_Mercury, "Mercury", 1}, {_Venus, "Venus", 2},
               {_Moon, "Moon", 1},     {_Mars, "Mars", 1},       {_Jupiter, "Jupiter", 3},
               {_Saturn, "Saturn", 3}, {_Uranus, "Uranus", 1},   {_Neptune, "Neptune", 1}};
  for (const auto& c : cases) {
    const TBatchOutcome o = EvaluateCommandLineBatch(
        {QString::fromLatin1(c.name), "/GEOLAT:48.5", "/GEOLONG:-11.25", "/GETCM:2024-05-01_21:30:00"}, _Unknown,
        StandardBatchServices());
    ASSERT_EQ(o.mKind, TBatchOutcome::Answered) << c.name << o.mError.toStdString();
    TClassEphem e(c.body, kJD, kLon, kLat, _PlanetEarth, true);
    ASSERT_TRUE(e.mParameter->mPlanetenEphemeridenGueltig) << c.name;
    const std::vector<double> shown = Numbers(GetCentralMeridianText(*e.mParameter, mConfig));
    const std::vector<double> batch = Numbers(o.mLine);
    ASSERT_EQ(shown.size(), size_t(c.systems)) << c.name;
    ASSERT_EQ(batch.size(), size_t(c.systems)) << c.name << o.mLine.toStdString();
    const double record[] = {e.mParameter->mL1Deg, e.mParameter->mL2Deg, e.mParameter->mL3Deg};
    // A value rounded to two decimals is off by at most 0.005 and one rounded to one decimal by at
    // most 0.05; the extra 0.0001 or 0.001 absorbs floating point error. Two texts that differ by
    // one unit in the last digit would already fail.
    const double tolerance = c.body == _Sun || c.body == _Moon ? 0.0051 : 0.051;
    for (int s = 0; s < c.systems; ++s) {
      EXPECT_LE(AngleDifference(shown[s], batch[s]), tolerance) << c.name << " system " << s + 1;
      EXPECT_LE(AngleDifference(shown[s], record[s]), tolerance) << c.name << " system " << s + 1;
    }
  }
}

TEST_F(EphemerisTexts, PhysicalEphemeridesCarryTheRecordsValues) {
  TClassEphem e(_Jupiter, kJD, kLon, kLat, _PlanetEarth, true);
  const TClassEphemeridenParameter& p = *e.mParameter;
  // Starts with old content to show that the function clears the phases for a body that has none,
  // and does not leave the text of the body shown before.
  QString phases = QStringLiteral("old");
  const QString text = GetPhysicalEphemeridesText(p, mConfig, phases);
  EXPECT_TRUE(phases.isEmpty());
  EXPECT_TRUE(text.startsWith(mConfig.GetIDString(_DlgEphem23)));
  for (const QString& line : {FormatValues(mConfig.GetIDString(_DlgEphem66), {p.mMagn}),
                              FormatValues(mConfig.GetIDString(_DlgEphem61), {p.mPoswDeg}),
                              FormatValues(mConfig.GetIDString(_DlgEphem67), {p.mDsjDeg})}) {
    EXPECT_TRUE(text.contains(line + QLatin1Char('\n'))) << line.toStdString();
  }
  const QString jdLine = FormatValues(mConfig.GetIDString(_DlgEphem79a), {p.mJd});
  // The giants' last line has no line end of its own: one line feed before the date.
  EXPECT_TRUE(text.endsWith(FormatValues(mConfig.GetIDString(_DlgEphem69), {p.mLsDeg}) + QLatin1Char('\n') + jdLine));
  TClassEphem venus(_Venus, kJD, kLon, kLat, _PlanetEarth, true);
  // For Venus a blank line separates the date. Only the first six characters of the template are
  // compared, because the line in the text already has its value filled in.
  EXPECT_TRUE(GetPhysicalEphemeridesText(*venus.mParameter, mConfig, phases)
                  .contains(QStringLiteral("\n\n") + mConfig.GetIDString(_DlgEphem79a).left(6)));
}

TEST_F(EphemerisTexts, MarsEndsWithoutTheBlankLineAndTheMoonListsItsPhases) {
  TClassEphem mars(_Mars, kJD, kLon, kLat, _PlanetEarth, true);
  QString phases;
  const QString marsText = GetPhysicalEphemeridesText(*mars.mParameter, mConfig, phases);
  EXPECT_FALSE(marsText.contains(QStringLiteral("\n\n") + mConfig.GetIDString(_DlgEphem79a).left(6)));
  TClassEphem moon(_Moon, kJD, kLon, kLat, _PlanetEarth, true);
  // Here the phases matter and not the returned text: the Moon fills the second output with four
  // lines.
  GetPhysicalEphemeridesText(*moon.mParameter, mConfig, phases);
  const QStringList lines = phases.split(QLatin1Char('\n'));
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[2], FormatValues(mConfig.GetIDString(_DlgEphem78), {mConfig.JD2Dat(moon.mParameter->mJd_vm, true)}));
}

TEST_F(EphemerisTexts, ElongationSaysOnWhichSideOfTheSunTheBodyStands) {
  // 2024-05-01: the Moon wanes (new moon on 8 May) in the morning sky, west of
  // the Sun; Mars, too, is a morning object.
  for (TPlanet body : {_Moon, _Mars}) {
    TClassEphem e(body, kJD, kLon, kLat, _PlanetEarth, true);
    QString phases;
    const QString text = GetPhysicalEphemeridesText(*e.mParameter, mConfig, phases);
    // A positive mElDeg goes with "west of the Sun" here; the two are checked together so that
    // sign and wording cannot drift apart.
    EXPECT_GT(e.mParameter->mElDeg, 0) << int(body);
    EXPECT_TRUE(text.contains(QStringLiteral(" west of the Sun\n"))) << text.toStdString();
  }
}

TEST_F(EphemerisTexts, HourlyListOnlyForBodiesThatHaveOne) {
  const struct {
    TPlanet body;
    bool show;
  } cases[] = {{_Sun, true},      {_Venus, true}, {_Mars, true},    {_Jupiter, true}, {_Saturn, true},
               {_Mercury, false}, {_Moon, false}, {_Uranus, false}, {_Pluto, false}};
  for (const auto& c : cases) {
    TClassEphem e(c.body, kJD, kLon, kLat, _PlanetEarth, false);
    // The list is computed by a call of its own, which has to come before its lines are asked for.
    e.Berechne_ZM_Liste_Genau();
    QStringList lines;
    bool show = false;
    // True means that the record could be used, even for a body without a list; whether there is
    // one to display is told by show alone.
    EXPECT_TRUE(GetCentralMeridianListLines(*e.mParameter, mConfig, lines, show));
    EXPECT_EQ(show, c.show) << int(c.body);
    if (!c.show) {
      EXPECT_TRUE(lines.isEmpty()) << int(c.body);
    }
    // Non-empty lists are demanded for these two; the other bodies with a list may return no lines
    // at this instant and place.
    if (c.body == _Sun || c.body == _Saturn) {
      EXPECT_FALSE(lines.isEmpty()) << int(c.body);
    }
    for (const QString& line : lines) {
      // "UT " is three characters long, so this picks the character right after it: "21:00 UT +35"
      // gives "+".
      const QString sign = line.mid(line.indexOf(QStringLiteral("UT ")) + 3, 1);
      EXPECT_TRUE(sign == QLatin1String("+") || sign == QLatin1String("-")) << line.toStdString();
    }
  }
}

TEST_F(EphemerisTexts, InvalidRecordsGiveEmptyBlocks) {
  // A default constructed record holds no valid ephemeris. The functions must notice that
  // themselves and return nothing rather than format meaningless values.
  TClassEphemeridenParameter p;
  QStringList lines;
  // Starts as true so that the check below proves the function resets it even when it returns
  // false.
  bool show = true;
  QString phases;
  EXPECT_TRUE(GetCentralMeridianText(p, mConfig).isEmpty());
  EXPECT_TRUE(GetAltitudeAzimuthText(p, mConfig).isEmpty());
  EXPECT_FALSE(GetCentralMeridianListLines(p, mConfig, lines, show));
  EXPECT_FALSE(show);
  EXPECT_TRUE(GetPhysicalEphemeridesText(p, mConfig, phases).isEmpty());
  EXPECT_TRUE(GetCoordinatesText(p, mConfig).isEmpty());
  EXPECT_TRUE(GetMoonCoordinatesText(p, mConfig).isEmpty());
}

TEST_F(EphemerisTexts, SpacecraftPlaceHasNoHorizonTexts) {
  // The texts ask only the record's place; the spacecraft's own table is not shipped.
  TClassEphem e(_Jupiter, kJD, kLon, kLat, _PlanetEarth, true);
  e.mParameter->mObservingPlace = _SpaceCraftNewHorizons;
  QStringList lines;
  bool show = true;
  QString phases;
  EXPECT_TRUE(GetAltitudeAzimuthText(*e.mParameter, mConfig).isEmpty());
  EXPECT_FALSE(GetCentralMeridianListLines(*e.mParameter, mConfig, lines, show));
  // Seen from a spacecraft, the block begins with seven line feeds, where the one computed for
  // Earth above begins with the _DlgEphem23 text.
  EXPECT_TRUE(GetPhysicalEphemeridesText(*e.mParameter, mConfig, phases).startsWith(QString(7, QLatin1Char('\n'))));
  EXPECT_TRUE(GetCoordinatesText(*e.mParameter, mConfig).startsWith(mConfig.GetIDString(_DlgEphem07_BO)));
}

TEST_F(EphemerisTexts, MoonPositionsNameFrontBackAndTransits) {
  TClassEphem e(_Jupiter, kJD, kLon, kLat, _PlanetEarth, true);
  // A copy is changed, so the values can be set by hand while the rest stays a valid computed
  // record.
  TClassEphemeridenParameter p = *e.mParameter;
  ASSERT_TRUE(p.mPlanetenMondEphemeridenGueltig);
  // The sign of mZmon decides the side: negative is in front of the planet, positive behind it.
  // With a longitude of 1000 the line ends after the planet's name, without the coordinates that
  // Io's line carries.
  p.mZmon[0] = -5, p.mLmon[0] = 12.5, p.mBmon[0] = -3.25;  // Io in transit
  p.mZmon[1] = 5, p.mLmon[1] = 1000;                       // Europa behind
  const QStringList lines = GetMoonCoordinatesText(p, mConfig).split(QLatin1Char('\n'));
  // Four lines precede the moons, so Io is at index 4 and Europa at 5.
  const QString io = lines[4], europa = lines[5];
  EXPECT_TRUE(io.contains(mConfig.GetIDString(_DlgEphem02) + mConfig.PlanetName(_Jupiter))) << io.toStdString();
  EXPECT_TRUE(io.endsWith(FormatValues(mConfig.GetIDString(_DlgEphem95), {12.5, -3.25})));
  EXPECT_TRUE(europa.endsWith(mConfig.GetIDString(_DlgEphem03) + mConfig.PlanetName(_Jupiter)));
  EXPECT_EQ(GetMoonEphemeridesText(p, mConfig).count(QLatin1Char('\n')), 4 + 4);
}

// Seconds that round up to 60 carry into the minutes, and 60 minutes into
// the degrees or hours.
TEST_F(EphemerisTexts, RoundedSecondsCarry) {
  const double deg = 3.14159265358979323846 / 180.0;
  // Degrees round to whole seconds: 19 53 59.7 becomes 19 54 0, and 19 59 59.6 carries twice to 20
  // 0 0, while 59.4 stays at 59. Hours round to tenths, so 59.96 carries but 59.94 stays 59.9.
  // Hour rows are multiplied by 15 because an hour is 15 degrees.
  const struct {
    double degrees;
    bool hours;
    const char *units, *minutes, *seconds;
  } rows[] = {
      {-(19 + 53.0 / 60 + 59.7 / 3600), false, "-19", "54", " 0"},
      {-(19 + 59.0 / 60 + 59.6 / 3600), false, "-20", " 0", " 0"},
      {(12 + 59.0 / 60 + 59.4 / 3600), false, " 12", "59", "59"},
      {-(0 + 59.0 / 60 + 59.6 / 3600), false, "-1", " 0", " 0"},
      {(5 + 59.0 / 60 + 59.96 / 3600) * 15, true, "  6", " 0", " 0.0"},
      {(5 + 12.0 / 60 + 59.96 / 3600) * 15, true, "  5", "13", " 0.0"},
      {(23 + 59.0 / 60 + 59.94 / 3600) * 15, true, " 23", "59", "59.9"},
  };
  for (const auto& r : rows) {
    const QString text =
        r.hours ? FormatRadiansAsHMS(r.degrees * deg, mConfig) : FormatRadiansAsDMS(r.degrees * deg, mConfig);
    // The units are padded to three characters, so "-1" is expected as " -1".
    const QString expected = FormatValues(mConfig.GetIDString(r.hours ? _DlgEphem102 : _DlgEphem103),
                                          {QString::fromLatin1(r.units).rightJustified(3),
                                           QString::fromLatin1(r.minutes), QString::fromLatin1(r.seconds)});
    EXPECT_EQ(text, expected) << r.degrees;
  }
}

TEST_F(EphemerisTexts, AnglesAsHoursAndDegrees) {
  const double deg = 3.14159265358979323846 / 180.0;
  // Half a degree below zero has 0 whole degrees, and an integer zero carries no sign. The minus
  // must still be shown as " -0", or the angle would read as positive.
  EXPECT_EQ(FormatRadiansAsDMS(-0.5 * deg, mConfig),
            FormatValues(mConfig.GetIDString(_DlgEphem103),
                         {QStringLiteral(" -0"), QStringLiteral("30"), QStringLiteral(" 0")}));
  EXPECT_EQ(FormatRadiansAsDMS(-5.5 * deg, mConfig).left(3), QStringLiteral(" -5"));
  // 15.5 hours are 232.5 degrees and must come back as 15 h 30 min 0.0 s.
  EXPECT_EQ(FormatRadiansAsHMS(15.5 * 15 * deg, mConfig),
            FormatValues(mConfig.GetIDString(_DlgEphem102),
                         {QStringLiteral(" 15"), QStringLiteral("30"), QStringLiteral(" 0.0")}));
}

}  // namespace
