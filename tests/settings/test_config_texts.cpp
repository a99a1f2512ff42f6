/*
 * Checks the texts TClassConfig builds for names, dates, times, coordinates and column headings,
 * and the parsing of typed texts back into numbers. The results depend on shared state: the
 * separators held by the platform layer, the language object, and the language and planet in
 * mGlobalData. The fixture sets the separators before each test and clears them afterwards, while
 * single tests change them or the language midway and expect the next call to follow. Tables of
 * cases pair an input with the exact text or value, and the failing rows also fix what happens to
 * the output argument.
 */
#include <gtest/gtest.h>

#include "settings/config.h"
#include "frame_test_util.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"
#include "settings/config_selection.h"

#include <cmath>

namespace {

// Separators fixed for the test: date "/", time ":", decimal "." unless a
// test sets others.
class ConfigTexts : public ::testing::Test {
 protected:
  // Runs after mConfig has been built, so the configuration has to look up the separators when a
  // text is asked for, not in its constructor.
  void SetUp() override { Separators(u'/', u':', u'.'); }
  // Zero becomes a null QChar, which takes the test's separators away again so that later tests in
  // the same process do not inherit them.
  void TearDown() override { Separators(0, 0, 0); }
  static void Separators(char16_t date, char16_t time, char16_t decimal) {
    platform::SetDateSeparator(date ? QChar(date) : QChar());
    platform::SetTimeSeparator(time ? QChar(time) : QChar());
    platform::SetDecimalSeparator(decimal ? QChar(decimal) : QChar());
  }
  // Seconds are passed as a fraction of min: 10:05:30.25 is h = 10 and min = 5 + 30.25 / 60. The
  // false at the end selects the Gregorian calendar.
  static double JD(int y, int mo, int d, int h, double min) { return DateTimeToJD(y, mo, d, h, min, false); }

  // Declared before mConfig because members are built in this order and destroyed in reverse: the
  // program folder is there before the configuration and outlives it.
  frametest::ProgramFolder mProgram;
  TClassConfig mConfig{false, false};
};

TEST(ConfigTextsWithoutLanguage, GivesQuestionMarks) {
  // The language object is global, so it is kept here and put back at the end; otherwise the tests
  // that follow would see question marks too.
  TClassLanguage* previous = GetLanguageObject();
  SetLanguageObject(nullptr);
  TClassConfig config(false, false);
  EXPECT_EQ(config.GetIDString(_MainMenu2), QStringLiteral("?"));
  EXPECT_EQ(config._EphFnktMonthStrEnglish(3), QStringLiteral("?"));
  SetLanguageObject(previous);
}

// Out-of-range requests have two different answers: moon and planet names come back empty, while
// month and weekday names come back as "?". Moons count from 1, and weekdays run from 1 to 7 with
// Sunday as 7, so Saturday is 6.
TEST_F(ConfigTexts, TextsAndNames) {
  EXPECT_EQ(mConfig.GetIDString(_MainMenu2), QStringLiteral("&Program"));
  EXPECT_EQ(mConfig.GetIDStringWithoutUnderline(_MainMenu2), QStringLiteral("Program"));
  EXPECT_EQ(mConfig.PlanetName(_Jupiter), QStringLiteral("Jupiter"));
  EXPECT_EQ(mConfig.PlanetName(_Unknown), QString());
  EXPECT_EQ(mConfig.GetMainCaptionStr(_Mars), mConfig.GetIDString(_MainCaptionStrTaliskor) + QStringLiteral("Mars"));
  EXPECT_EQ(mConfig.MondName(_Saturn, 8), QStringLiteral("Iapetus"));
  EXPECT_EQ(mConfig.MondName(_Jupiter, 5), QString());
  EXPECT_EQ(mConfig.MondName(_Mars, 0), QString());
  EXPECT_EQ(mConfig.MondName(_Venus, 1), QString());
  EXPECT_EQ(mConfig.MondName(_Neptune, 1), mConfig.GetIDString(_NeptunMond1Name));
  EXPECT_EQ(mConfig._EphFnktMonthStrShort(5), QStringLiteral("May"));
  EXPECT_EQ(mConfig._EphFnktMonthStr(13), QStringLiteral("?"));
  EXPECT_EQ(mConfig._EphFnktWeekDayStr(0), QStringLiteral("?"));
  EXPECT_EQ(mConfig._EphFnktWeekDayStrShort(7), mConfig.GetIDString(_Sunday_Short));
  EXPECT_EQ(TClassConfig::_EphDayOfWeek(2451545.0), 6);  // 2000 January 1 was a Saturday

  // IsOtherPlanet compares with the planet set here, and _Unknown does not count as another
  // planet. The wording for latitude depends on the same field, which is why it is switched to
  // Mars below.
  mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
  EXPECT_TRUE(mConfig.IsOtherPlanet(_Saturn));
  EXPECT_FALSE(mConfig.IsOtherPlanet(_Jupiter));
  EXPECT_FALSE(mConfig.IsOtherPlanet(_Unknown));
  EXPECT_EQ(mConfig.GetSortingCriterionDescription(_scLatitude), QStringLiteral("Latitude (or region)"));
  mConfig.mGlobalData.mApplicationPlanet = _Mars;
  EXPECT_EQ(mConfig.GetSortingCriterionDescription(_scLatitude), QStringLiteral("Latitude"));
  EXPECT_EQ(mConfig.GetSortingCriterionDescription(TSortingCriterion(40)), QString());
  EXPECT_EQ(TClassConfig::GetObservingPlaceDescription(_SpaceCraftNewHorizons), QStringLiteral("(New Horizons)"));
  EXPECT_EQ(TClassConfig::GetObservingPlaceDescription(_PlanetEarth), QString());
}

TEST(ConfigTextsPadded, PlanetNamesTrimmedUnlessDigitsFixed) {
  // The language file is altered while the folder is being set up, so config, built afterwards,
  // meets the padded name. The second argument of PlanetName decides whether the padding stays.
  frametest::ProgramFolder program([](QByteArray& xml) {
    xml.replace("id=\"_EphFnktNameJupiter\" text=\"Jupiter\"", "id=\"_EphFnktNameJupiter\" text=\" Jupiter  \"");
  });
  TClassConfig config(false, false);
  EXPECT_EQ(config.PlanetName(_Jupiter, false), QStringLiteral("Jupiter"));
  EXPECT_EQ(config.PlanetName(_Jupiter, true), QStringLiteral(" Jupiter  "));
}

// The expected texts fit 16 sections of 22.5 degrees centred on their directions, numbered by
// (azimuth + 11.25) / 22.5 cut to a whole number. 90 gives 4.5, so 4, west; 355 gives 16.3, so 16,
// south again; 371.25 gives exactly 17, which has no name. -20 gives -0.4, which is cut to 0 and
// so is still south.
TEST_F(ConfigTexts, CompassSectionsCountFromSouthThroughWest) {
  struct {
    double azimut;
    QString text;
  } const cases[] = {
      {0.0, QStringLiteral("S")},
      {355.0, QStringLiteral("S")},
      {11.24, QStringLiteral("S")},
      {90.0, QStringLiteral("W")},
      {180.0, mConfig.GetIDString(_Azimuth_North)},
      {270.0, mConfig.GetIDString(_Azimuth_East)},
      {371.25, QStringLiteral("?")},
      {-20.0, QStringLiteral("S")},
      {1e300, QStringLiteral("?")},
  };
  for (const auto& c : cases) EXPECT_EQ(mConfig.AzimutStr(c.azimut), c.text) << c.azimut;
  // The section number is checked directly as well, just past both ends of the range. The 1e300
  // row above needs a range check before the conversion, since turning such a double into an int
  // is undefined in C++.
  EXPECT_EQ(mConfig._EphFnktAzimutStr(17), QStringLiteral("?"));
  EXPECT_EQ(mConfig._EphFnktAzimutStr(-1), QStringLiteral("?"));
}

TEST_F(ConfigTexts, MenuShortCutLanguageFollowsTheLanguage) {
  // Indexed by the numeric value of TProgrammSprache, so the entries have to stay in the order of
  // that enum.
  const TMenuLang expected[kLanguageCount] = {_mlENG, _mlFRE, _mlGER, _mlPOR, _mlSPA, _mlJAP, _mlCHN_SIMP, _mlCHN_TRAD};
  for (int l = 0; l < kLanguageCount; ++l) {
    mConfig.mGlobalData.mSprache = TProgrammSprache(l);
    EXPECT_EQ(mConfig.GetMenuItemShortCutLang(), expected[l]);
  }
  // A language value outside the list falls back to the default, and likewise an unknown key gives
  // 0 further down.
  mConfig.mGlobalData.mSprache = TProgrammSprache(9);
  EXPECT_EQ(mConfig.GetMenuItemShortCutLang(), _mlDefault);
  EXPECT_EQ(TClassConfig::GetFunctionKey(_DlgMeasurementZoomIncKey), 107);
  EXPECT_EQ(TClassConfig::GetFunctionKey(_DlgMeasurementZoomDecKey), 109);
  EXPECT_EQ(TClassConfig::GetFunctionKey(TKeyID(9)), 0);
}

TEST_F(ConfigTexts, DatesAndTimesAsShown) {
  // Midnight at the start of 1 May, so the cases add a time of day as hours / 24.
  const double may1 = JD(2024, 5, 1, 0, 0.0);
  // A date has to be rounded like the time shown beside it. 23:59.97 becomes 24:00.0 in tenths of
  // a minute, so the time reads 00:00.0 and the date moves to 2 May. With whole seconds, 59.995
  // minutes are 59 min 59.7 s, which carries over in the same way. The 24 UT form goes the other
  // way: midnight on 2 May is shown as the end of 1 May. Decimal days round halves to the even
  // digit, so 0.25 gives .2 and 0.15 also gives .2.
  struct {
    QString got;
    const char* expected;
  } const cases[] = {
      {mConfig.GetDatumStr(2451545.0), "2000/01/01"},
      {mConfig.GetUTStr(2451545.0), "12:00.0"},
      {mConfig.GetUTStr(may1 + (13 + 7.26 / 60) / 24), "13:07.3"},         // rounded to the tenth of a minute
      {mConfig.GetDatumStr(may1 + (23 + 59.97 / 60) / 24), "2024/05/02"},  // 24:00.0 is the next day
      {mConfig.GetUTStr(may1 + (23 + 59.97 / 60) / 24), "00:00.0"},
      {mConfig.GetDatumStrForIntSec(may1 + (23 + 59.995 / 60) / 24), "2024/05/02"},
      {mConfig.GetUTStrForIntSec(may1 + (7 + 8 / 60.0 + 9.4 / 3600) / 24), "07:08:09"},
      {mConfig.GetUTStrForDblSec(JD(2000, 1, 1, 10, 5 + 30.25 / 60)), "10:05:30.25"},
      {mConfig.GetUTStrForDblSec(JD(2000, 1, 1, 10, 59 + 59.999 / 60)), "11:00:00.00"},
      {mConfig.GetDatumStrForDblSec(JD(2000, 1, 1, 10, 59 + 59.999 / 60)), "2000/01/01"},
      {mConfig.GetDatumStr_24UT(may1 + 1.0), "2024/05/01"},
      {mConfig.GetFullDatumStr(may1), "2024 May 01"},
      {mConfig.GetFullDatumAndDecimalDayStr(may1 + (23 + 59 / 60.0) / 24), "2024 May 02.0"},
      {mConfig.GetFullDatumAndDecimalDayStr(may1 + (1 + 12 / 60.0) / 24), "2024 May 01.0"},  // 0.5 -> 0
      {mConfig.GetFullDatumAndDecimalDayStr(may1 + 6.0 / 24), "2024 May 01.2"},              // 2.5 -> 2
      {mConfig.GetFullDatumAndDecimalDayStr(may1 + (3 + 36 / 60.0) / 24), "2024 May 01.2"},  // 1.5 -> 2
      {mConfig.JD2Dat(may1 + (13 + 7 / 60.0) / 24, true), "2024/05/01  13:07"},
      {mConfig.JD2Dat(may1 + (9 + 7 / 60.0) / 24, false), "2024/05/01   9 h UT"},
      {mConfig.JD2Dat(-0.5, true), ""},
      {mConfig.GetDatumStr(DateTimeToJD(1500, 3, 1, 0, 0, true), true), "1500/03/01"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

TEST_F(ConfigTexts, FormsFollowTheLocaleSeparators) {
  // Changes the date and decimal separators and keeps the colon, so a form that has one of them
  // fixed in its text stands out.
  Separators(u'.', u':', u',');
  EXPECT_EQ(mConfig.GetDateFormatString(), QStringLiteral("%.4d.%.2d.%.2d"));
  // The tenth of a minute is an integer of its own in this format, so the decimal separator is
  // plain text between two numbers.
  EXPECT_EQ(mConfig.GetUTFormatString(), QStringLiteral("%.2d:%.2d,%.1d"));
  EXPECT_EQ(mConfig.GetDatumStr(2451545.0), QStringLiteral("2000.01.01"));
  EXPECT_EQ(mConfig.GetUTStr(2451545.0), QStringLiteral("12:00,0"));
  EXPECT_EQ(mConfig.GetUTMask(), QStringLiteral("!99:99,9;1; "));
  EXPECT_EQ(mConfig.GetDateWildCardMask(), QStringLiteral("****.**.**"));
  EXPECT_EQ(mConfig.GetDateBlankMask(), QStringLiteral("    .  .  "));
  EXPECT_EQ(mConfig.GetUTWildCardMask(), QStringLiteral("**:**,*"));
  EXPECT_EQ(mConfig.GetUTBlankMask(), QStringLiteral("  :  , "));
  // The form with seconds uses the time separator twice and has no decimal separator.
  EXPECT_EQ(mConfig.GetUTSecBlankMask(), QStringLiteral("  :  :  "));
  EXPECT_EQ(mConfig.GetUTSecMaskDescr(), QStringLiteral("[hh:mm:ss]"));
  // The hundredths of seconds keep their point.
  EXPECT_EQ(mConfig.GetUTStrForDblSec(JD(2000, 1, 1, 10, 5 + 30.25 / 60)), QStringLiteral("10:05:30.25"));
  // 2451545.0 is noon, half a day after midnight, hence ",5".
  EXPECT_EQ(mConfig.GetFullDatumAndDecimalDayStr(2451545.0), QStringLiteral("2000 Jan 01,5"));
}

// The letters for year, day, tenth and degree follow the language, while the separators come from
// the fixture. The Japanese and Chinese rows have a plain + and a different degree character, so
// the two signs must not be unified. Language 11 does not exist and gives English letters, with
// blanks instead of separators in the date and time.
TEST_F(ConfigTexts, HeadingsByLanguage) {
  struct {
    int language;
    const char* date;
    const char* time;
    const char* longitude;
  } const cases[] = {
      {_ENGLISH, "[yyyy/mm/dd]", "[hh:mm.t]", "[±ddd°mm']"},
      {_FRENCH, "[aaaa/mm/jj]", "[hh:mm.d]", "[±ddd°mm']"},
      {_GERMAN, "[jjjj/mm/tt]", "[hh:mm.z]", "[±ggg°mm']"},
      {_PORTUGESE, "[aaaa/mm/dd]", "[hh:mm.d]", "[±ggg°mm']"},
      {_SPANISH, "[aaaa/mm/dd]", "[hh:mm.d]", "[±ggg°mm']"},
      {_JAPANESE, "[yyyy/mm/dd]", "[hh:mm.t]", "[+ddd˚mm']"},
      {_CHINESE_TRAD, "[yyyy/mm/dd]", "[hh:mm.t]", "[+ddd˚mm']"},
      {11, "[yyyy mm dd]", "[hh mm t]", "[±ddd°mm']"},
  };
  for (const auto& c : cases) {
    mConfig.mGlobalData.mSprache = TProgrammSprache(c.language);
    EXPECT_EQ(mConfig.GetDateMaskDescr(), QString::fromUtf8(c.date)) << c.language;
    EXPECT_EQ(mConfig.GetUTMaskDescr(), QString::fromUtf8(c.time)) << c.language;
    EXPECT_EQ(mConfig.GetGeographicLongitudeMaskDescr(), QString::fromUtf8(c.longitude)) << c.language;
  }
  mConfig.mGlobalData.mSprache = _SPANISH;
  // Latitude has two degree letters where longitude has three, as it ends at 90.
  EXPECT_EQ(mConfig.GetGeographicLatitudeMaskDescr(), QStringLiteral("[±gg°mm']"));
}

// The runs of blanks are part of the expected column layout, so widths matter as much as words.
// The MEA and CMT headings have an ID column that MES and ZMP lack; MEA and MES end with latitude
// columns, ZMP and CMT with instrument and magnitude.
TEST_F(ConfigTexts, ColumnHeadingsOfPositionLines) {
  mConfig.mGlobalData.mSprache = _ENGLISH;
  EXPECT_EQ(mConfig.GetMEAPositionsMask(),
            QStringLiteral(
                "[BMV CCCCCC RR ID                yyyy/mm/dd hh:mm.t    L1    L2    L3 +/- S  Lat. +/-         ]"));
  EXPECT_EQ(mConfig.GetMESPositionsMask(),
            QStringLiteral("[BMV CCCCCC RR  yyyy/mm/dd hh:mm.t    L1    L2    L3 +/- S  Lat. +/-         ]"));
  EXPECT_EQ(mConfig.GetZMPPositionsMask(),
            QStringLiteral("[BMV CCCCCC RR  yyyy/mm/dd hh:mm.t    L1    L2    L3 +/- S  Instr Mag  Or]"));
  mConfig.mGlobalData.mSprache = _SPANISH;
  EXPECT_EQ(
      mConfig.GetCMTPositionsMask(),
      QStringLiteral("[BMV CCCCCC RR ID                aaaa/mm/dd hh:mm.d    L1    L2    L3 +/- S  Instr Ampl Or]"));
  mConfig.mGlobalData.mSprache = _FRENCH;
  EXPECT_EQ(mConfig.GetZMPPositionsMask(),
            QStringLiteral("[LPV DDDDDD RR  aaaa/mm/jj hh:mm.d    L1    L2    L3 +/- S  Instr Gros Or]"));
  // The date and time inside the heading follow the separators too: jjjj.mm.tt hh:mm,z.
  Separators(u'.', u':', u',');
  mConfig.mGlobalData.mSprache = _GERMAN;
  EXPECT_EQ(mConfig.GetMESPositionsMask(),
            QStringLiteral("[HMS CCCCCC RR  jjjj.mm.tt hh:mm,z    L1    L2    L3 +/- S     B +/-         ]"));
  EXPECT_EQ(
      mConfig.GetCMTPositionsMask(),
      QStringLiteral("[HMS CCCCCC RR ID                jjjj.mm.tt hh:mm,z    L1    L2    L3 +/- S  Instr Verg Or]"));
  // A language without a heading gives an empty text, not the English one.
  mConfig.mGlobalData.mSprache = TProgrammSprache(8);
  EXPECT_EQ(mConfig.GetMEAPositionsMask(), QString());
}

// The result is a fraction of a day: 12:30.5 is 12.5083 hours, or about 0.5212. Tenths of a minute
// and whole seconds are both accepted, but a blank in a digit's place or an absent last part is
// refused.
TEST_F(ConfigTexts, TimeTextsReadBack) {
  struct {
    const char* text;
    bool ok;
    double hours;
  } const cases[] = {
      {"12:30.5", true, 12 + 30.5 / 60},
      {"00:00.0", true, 0.0},
      {"23:59.9", true, 23 + 59.9 / 60},
      {"12:30:30", true, 12 + 30 / 60.0 + 30 / 3600.0},
      {"07:05:59", true, 7 + 5 / 60.0 + 59 / 3600.0},
      {"24:00.0", false, 0},
      {"12:60.0", false, 0},
      {"12:30:60", false, 0},
      {"1 :30.5", false, 0},
      {"12:30. ", false, 0},
      {"12:30", false, 0},
      {"", false, 0},
      {"ab:cd.e", false, 0},
  };
  for (const auto& c : cases) {
    // 99 cannot be a valid result. After a failure jd must be 0, unlike in the date functions,
    // which leave it alone.
    double jd = 99.0;
    EXPECT_EQ(mConfig.GetJD_FromUTStr(QString::fromUtf8(c.text), jd), c.ok) << c.text;
    EXPECT_NEAR(jd, c.hours / 24.0, 1e-12) << c.text;
  }
  // The parser has to accept the separator that the output uses at that moment.
  Separators(u'/', u':', u',');
  double jd = 0;
  EXPECT_TRUE(mConfig.GetJD_FromUTStr(QStringLiteral("12:30,5"), jd));
  EXPECT_NEAR(jd, (12 + 30.5 / 60) / 24, 1e-12);
}

// A blank day counts as 1, and so does a blank month if the day is blank too; a day without a
// month is refused. limits restricts the years: 1500 passes without it and fails with it, and 2100
// is already too late.
TEST_F(ConfigTexts, DateTextsReadBack) {
  struct {
    const char* text;
    bool limits;
    bool ok;
    int y, m, d;
  } const cases[] = {
      {"2024/05/17", true, true, 2024, 5, 17}, {"2024/  /  ", true, true, 2024, 1, 1},
      {"2024/05/  ", true, true, 2024, 5, 1},  {"2024/  /07", true, false, 0, 0, 0},
      {"1500/01/01", true, false, 0, 0, 0},    {"1500/01/01", false, true, 1500, 1, 1},
      {"2023/02/29", true, false, 0, 0, 0},    {"2024/02/29", true, true, 2024, 2, 29},
      {"2100/01/01", true, false, 0, 0, 0},    {"20x4/01/01", true, false, 0, 0, 0},
      {"2024", true, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    // The zeros for y, m and d in failing rows are not used, because the expected value is then
    // this -7.
    double jd = -7.0;
    EXPECT_EQ(mConfig.GetJD_FromDatumStr(QString::fromUtf8(c.text), jd, c.limits, false), c.ok) << c.text;
    // A failed read leaves the date untouched.
    EXPECT_EQ(jd, c.ok ? JD(c.y, c.m, c.d, 0, 0.0) : -7.0) << c.text;
  }
  double jd = 0;
  ASSERT_TRUE(mConfig.GetJD_12UT_FromDatumStr(QStringLiteral("2000/01/01"), jd));
  EXPECT_EQ(jd, 2451545.0);
  // 24 UT is the end of the named day, half a day after noon: 2451545.0 becomes 2451545.5.
  ASSERT_TRUE(mConfig.GetJD_24UT_FromDatumStr(QStringLiteral("2000/01/01"), jd));
  EXPECT_EQ(jd, 2451545.5);
  // The shift to 24 UT must not be applied when parsing fails, so 3.0 has to stay exactly 3.0.
  jd = 3.0;
  EXPECT_FALSE(mConfig.GetJD_24UT_FromDatumStr(QStringLiteral("1500/01/01"), jd));
  EXPECT_EQ(jd, 3.0);
  // The Julian calendar has 29 February 1900.
  EXPECT_TRUE(mConfig.GetJD_FromDatumStr(QStringLiteral("1900/02/29"), jd, true, true));
  // In the Gregorian calendar 1900 is no leap year, since it divides by 100 but not by 400.
  EXPECT_FALSE(mConfig.GetJD_FromDatumStr(QStringLiteral("1900/02/29"), jd, true, false));
}

// The sign has to be taken from the text and not from the degrees: "-000 30" has degrees 0 and
// must still give -0.5. Each digit place must be filled, minutes end at 59, and the limit applies
// to the whole value, so "+180 00" passes and "+180 30" does not.
TEST_F(ConfigTexts, GeographicCoordinatesReadBack) {
  struct {
    const char* text;
    bool latitude;
    bool ok;
    double value;
  } const cases[] = {
      {"-000 30", false, true, -0.5},  {"+012 30", false, true, 12.5}, {"-012 30", false, true, -12.5},
      {"+180 00", false, true, 180.0}, {"+180 30", false, false, 0.0}, {"+012  3", false, false, 0.0},
      {"+ 12 30", false, false, 0.0},  {"+012 60", false, false, 0.0}, {"+181 00", false, false, 0.0},
      {"+012", false, false, 0.0},     {"+45 15", true, true, 45.25},  {"-00 45", true, true, -0.75},
      {"+90 01", true, false, 0.0},    {"+91 00", true, false, 0.0},
  };
  for (const auto& c : cases) {
    // A failure must replace the 99 with 0.
    double v = 99.0;
    const QString text = QString::fromUtf8(c.text);
    const bool ok =
        c.latitude ? mConfig.GetGeographicLatitudeFromText(text, v) : mConfig.GetGeographicLongitudeFromText(text, v);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_DOUBLE_EQ(v, c.value) << c.text;
  }
}

TEST_F(ConfigTexts, GeographicCoordinatesAsText) {
  struct {
    double value;
    bool latitude;
    bool ok;
    const char* text;
  } const cases[] = {
      {-0.004, false, true, "+000 00"},  // the sign follows the rounded minutes
      {-0.01, false, true, "-000 01"},  {12.5, false, true, "+012 30"},      {-179.99, false, true, "-179 59"},
      {180.0, false, true, "+180 00"},  {-180.5, false, false, "unchanged"}, {-45.25, true, true, "-45 15"},
      {90.0, true, true, "+90 00"},     {90.1, true, false, "unchanged"},
  };
  for (const auto& c : cases) {
    // A value out of range leaves the text alone, whereas the parser above sets its output to 0.
    QString text = QStringLiteral("unchanged");
    const bool ok = c.latitude ? mConfig.GetTextFromGeographicLatitude(c.value, text)
                               : mConfig.GetTextFromGeographicLongitude(c.value, text);
    EXPECT_EQ(ok, c.ok) << c.value;
    EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.value;
  }
  // What is written reads back to the same minute.
  for (double l = -179.75; l <= 180.0; l += 7.25) {
    // The loop visits multiples of a quarter degree, which are whole minutes, so writing them
    // loses nothing and the tight tolerance below can hold.
    QString text;
    double back = 0;
    ASSERT_TRUE(mConfig.GetTextFromGeographicLongitude(l, text));
    ASSERT_TRUE(mConfig.GetGeographicLongitudeFromText(text, back)) << text.toStdString();
    EXPECT_NEAR(back, l, 1e-9) << text.toStdString();
  }
  EXPECT_EQ(mConfig.GetGeographicLongitudeMask(), QStringLiteral("!#999\\ 99;1; "));
  // The format has a * where the finished texts have + or -.
  EXPECT_EQ(mConfig.GetGeographicLatitudeFormatString(), QStringLiteral("*%.2d %.2d"));
}

}  // namespace
