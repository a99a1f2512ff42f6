/*
 * Checks how observer, date, time and filter are read from image file names, and how a FITS header
 * overrides the time. Analyse makes the call and gathers its outputs in an Info, which Expect
 * compares with a table row, deriving the Julian date from the row's own date fields. The table
 * covers the naming conventions and their rejections. Later tests deal with early years, the
 * locale's decimal separator and real files in a temporary folder.
 */
#include "imaging/image_file_names.h"

#include "fits_test_util.h"
#include "numerics/julian_date.h"
#include "platform/format_settings.h"
#include "test_util.h"

#include <gtest/gtest.h>

namespace {

struct NameCase {
  const char* name;
  bool result;
  QString observer;
  int year, month, day, hour;
  double minutes;
  QString filter;
};

// The zero defaults differ from the -1 expected after a rejection, so a numeric field that the
// call leaves unwritten shows up as a failure.
struct Info {
  bool result = false;
  QString observer, filter;
  int year = 0, month = 0, day = 0, hour = 0;
  double minutes = 0, jd = 0;
};

// The year is input as well as output: names without a year keep the one passed in here, while a
// full date replaces it.
Info Analyse(const QString& name, int year = 2021) {
  Info i;
  i.year = year;
  // An arbitrary start value that no row expects, so the test notices if the call does not set the
  // Julian date.
  i.jd = 12345;
  i.result = GetImageInfoFromFileName(name, i.observer, i.year, i.month, i.day, i.hour, i.minutes, i.jd, i.filter);
  return i;
}

void Expect(const NameCase& c, const Info& i) {
  EXPECT_EQ(i.result, c.result);
  EXPECT_EQ(i.observer, c.observer);
  EXPECT_EQ(i.filter, c.filter);
  EXPECT_EQ(i.year, c.year);
  EXPECT_EQ(i.month, c.month);
  EXPECT_EQ(i.day, c.day);
  EXPECT_EQ(i.hour, c.hour);
  EXPECT_NEAR(i.minutes, c.minutes, 1e-12);
  // A rejected name must report -1 here too, not the start value set in Analyse.
  const double jd = c.result ? DateTimeToJD(c.year, c.month, c.day, c.hour, c.minutes, false) : -1.0;
  EXPECT_DOUBLE_EQ(i.jd, jd);
}

}  // namespace

TEST(ImageFileNames, SixConventionsAndTheirRejections) {
  // After a rejection both texts are empty and every number is -1, including the year that the
  // caller passed in.
  const NameCase kNone = {"", false, "", -1, -1, -1, -1, -1, ""};
  auto none = [&](const char* name) {
    NameCase c = kNone;
    c.name = name;
    return c;
  };
  // The digits of "31520305" are month 3, day 15, hour 20, minute 30 and tenths 5, giving 30.5
  // minutes. Letters replace the month number from October on, so "o012359m" is 1 October, 23:59,
  // with the trailing m read as the methane filter. In convention 5 the last time field holds
  // seconds: 20-30-15 becomes 30 + 15 / 60 = 30.25 minutes.
  const std::vector<NameCase> cases = {
      // 1: year-less short names (the caller's year 2021 stays)
      {"3152030G.png", true, "", 2021, 3, 15, 20, 30.0, "Green"},
      {"/data/obs/3152030.bmp", true, "", 2021, 3, 15, 20, 30.0, ""},
      {"31520305", true, "", 2021, 3, 15, 20, 30.5, ""},
      {"3152030X.jpg", true, "", 2021, 3, 15, 20, 30.0, ""},
      {"o012359m.tif", true, "", 2021, 10, 1, 23, 59.0, "Methane"},
      {"D311200i", true, "", 2021, 12, 31, 12, 0.0, "Infrared"},
      none("2292030.png"),  // 29 February is never valid without a year
      none("A152030"),
      none("3152430"),
      // 2a: date and time alone
      {"2021-03-04-2030.png", true, "", 2021, 3, 4, 20, 30.0, ""},
      {"2021-03-04-20305.ser", true, "", 2021, 3, 4, 20, 30.5, ""},
      {"2021-03-04-2030xyz", true, "", 2021, 3, 4, 20, 30.0, ""},
      // 2b: observer first, the rest is the filter
      {"Obs-2021-03-04-2030-R-G-B.png", true, "Obs", 2021, 3, 4, 20, 30.0, "R-G-B"},
      // 3: observer after the time
      {"2021-03-04-2030-Obs.png", true, "Obs", 2021, 3, 4, 20, 30.0, ""},
      {"2021-03-04-2030.5-Obs-IR-742.fits", true, "Obs", 2021, 3, 4, 20, 30.5, "IR-742"},
      {"2021--03-04-2030.-Obs.png", true, "Obs", 2021, 3, 4, 20, 30.0, ""},
      none("2021-03-04-2030123-Obs"),  // convention 3 takes times of 4-6 characters
      // 4: underscores, numeric or named month
      {"20210304_2030_Obs_R.png", true, "Obs", 2021, 3, 4, 20, 30.0, "R"},
      {"2021MAR04_2030_Obs_R.png", true, "Obs", 2021, 3, 4, 20, 30.0, "R"},
      {"2021dec24_0001.7_Obs_B_x_y.png", true, "Obs", 2021, 12, 24, 0, 1.7, "B"},
      none("2021MRZ04_2030_Obs_R"),
      none("202103041_2030_Obs_R"),
      // 5: seconds, filter before observer
      {"x2021-03-04_20-30-15_R_Obs.avi", true, "Obs", 2021, 3, 4, 20, 30.25, "R"},
      {"x2021-03-04_20-30-15_R_Obs_extra_more.avi", true, "Obs", 2021, 3, 4, 20, 30.25, "R_extra_more"},
      {"12021-03-04_20-30_L_Ann", true, "Ann", 2021, 3, 4, 20, 30.0, "L"},
      none("x2021-03-04_20-30-60_R_Obs"),
      none("x2021-03-04_2030_R_Obs"),
      // 6: compact date with hyphens
      {"20210304-2030-Obs-R.png", true, "Obs", 2021, 3, 4, 20, 30.0, "R"},
      {"20210304utc-20305-Obs", true, "Obs", 2021, 3, 4, 20, 30.5, ""},
      none("20210304-20-Obs"),
      // years outside 1583..2099, impossible times and dates
      none("2100-03-04-2030"),
      none("1582-12-31-2030"),
      none("2021-03-04-2430"),
      none("2021-03-04-2060"),
      none("2021-02-29-2030"),
      {"2020-02-29-2030", true, "", 2020, 2, 29, 20, 30.0, ""},
      none("Jupiter.png"),
      none(""),
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    Expect(c, Analyse(c.name));
  }
}

TEST(ImageFileNames, YearLessNamesNeedAYearFor1684OrLater) {
  // The name is still accepted and the year kept; only the Julian date is withheld, as -1. The
  // next year, 1684, is the first to get one.
  const Info early = Analyse("3152030", 1683);
  EXPECT_TRUE(early.result);
  EXPECT_EQ(early.year, 1683);
  EXPECT_EQ(early.jd, -1.0);
  const Info late = Analyse("3152030", 1684);
  EXPECT_DOUBLE_EQ(late.jd, DateTimeToJD(1684, 3, 15, 20, 30, false));
}

TEST(ImageFileNames, DecimalCommaOfTheLocale) {
  platform::SetDecimalSeparator(u',');
  const Info i = Analyse("2021-03-04-2030,5-Obs.png");
  const Info five = Analyse("x2021-03-04_20-30,5_R_Obs.png");  // convention 5 keeps its text
  // The separator is shared state, so the default is put back before the checks and before other
  // tests run.
  platform::SetDecimalSeparator(QChar());
  EXPECT_TRUE(i.result);
  EXPECT_EQ(i.observer, "Obs");
  EXPECT_DOUBLE_EQ(i.minutes, 30.5);
  EXPECT_FALSE(five.result);
}

// The FITS header's time replaces the name's, and the date fields follow it.
TEST(ImageFileNames, FitsHeaderGivesTheTime) {
  using namespace fitstest;
  testutil::TempFolder dir;
  std::vector<QByteArray> cards = Cards16(1, 1);
  cards.push_back(Str("DATE-OBS", "2022-11-30"));
  cards.push_back(Str("TIME-OBS", "23:59:45"));
  cards.push_back(Str("OBSERVER", "Header Obs"));
  cards.push_back(EndCard());
  // The same bytes are stored under three names, so differences between the results below come
  // from the name alone.
  const QByteArray file = Header(cards) + Data16({1});
  ASSERT_TRUE(dir.write("plain.fits", file));
  ASSERT_TRUE(dir.write("2021-03-04-2030-Obs-R.FTS", file));
  ASSERT_TRUE(dir.write("2021-03-04-2030-Obs-R.png", file));
  // The 45 seconds of TIME-OBS are 0.75 minutes, hence 59.75.
  const double headerJD = DateTimeToJD(2022, 11, 30, 23, 59.75, false);

  const Info plain = Analyse(dir.file("plain.fits"));
  EXPECT_TRUE(plain.result);
  EXPECT_DOUBLE_EQ(plain.jd, headerJD);
  EXPECT_EQ(plain.year, 2022);
  EXPECT_EQ(plain.month, 11);
  EXPECT_EQ(plain.day, 30);
  EXPECT_EQ(plain.hour, 23);
  // A double holding a Julian date near 2.46 million moves in steps of about 4.7e-10 days, or 7e-7
  // minutes, so minutes taken from it cannot be compared more tightly.
  EXPECT_NEAR(plain.minutes, 59.75, 1e-6);
  EXPECT_TRUE(plain.observer.isEmpty());
  EXPECT_TRUE(plain.filter.isEmpty());

  const Info named = Analyse(dir.file("2021-03-04-2030-Obs-R.FTS"));
  EXPECT_DOUBLE_EQ(named.jd, headerJD);
  // Name and header disagree on purpose: the date comes from the header, but observer and filter
  // stay those of the name, even though the header has an OBSERVER card.
  EXPECT_EQ(named.year, 2022);
  EXPECT_EQ(named.observer, "Obs");
  EXPECT_EQ(named.filter, "R");

  // Not a FITS name: the header is not read.
  const Info png = Analyse(dir.file("2021-03-04-2030-Obs-R.png"));
  EXPECT_DOUBLE_EQ(png.jd, DateTimeToJD(2021, 3, 4, 20, 30, false));

  // A FITS file without a time in its header, or no file at all, adds nothing.
  std::vector<QByteArray> noTime = Cards16(1, 1);
  noTime.push_back(EndCard());
  ASSERT_TRUE(dir.write("x.fit", Header(noTime) + Data16({1})));
  EXPECT_FALSE(Analyse(dir.file("x.fit")).result);
  // Neither name nor header gives a time, so the start value must be replaced by -1.
  EXPECT_EQ(Analyse(dir.file("x.fit")).jd, -1.0);
  EXPECT_FALSE(Analyse(dir.file("missing.fits")).result);

  QString header;
  ASSERT_TRUE(GetFITSHeaderOfFile(dir.file("plain.fits"), header));
  EXPECT_EQ(header.count(u'\n'), 9);
  EXPECT_TRUE(header.startsWith(QString::fromLatin1(Num("SIMPLE", "T")) + "\n"));
  // The added "x" makes a path at which no file was written.
  EXPECT_FALSE(GetFITSHeaderOfFile(dir.file("2021-03-04-2030-Obs-R.png") + "x", header));
}
