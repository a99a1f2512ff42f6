#include <gtest/gtest.h>

#include "base/system_helpers.h"
#include "numerics/clock_time.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"

#include <QDateTime>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Runs a test under a POSIX time-zone rule and restores the previous one.
class TimeZoneRule : public ::testing::Test {
 protected:
  void Use(const char* rule) {
    setenv("TZ", rule, 1);
    tzset();
  }
  void SetUp() override {
    const char* old = std::getenv("TZ");
    mHadTz = old != nullptr;
    if (mHadTz) mOldTz = old;
  }
  void TearDown() override {
    if (mHadTz) {
      setenv("TZ", mOldTz.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  bool mHadTz = false;
  std::string mOldTz;
};

constexpr double kSecond = 1.0 / 86400.0;
// Central Europe: UT+1, summer UT+2 from the last Sunday of March to the last of October.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

TEST_F(TimeZoneRule, ClockAsJulianDate) {
  Use("XXX-3");  // three hours east, no daylight saving
  const double before = 2440587.5 + QDateTime::currentMSecsSinceEpoch() / 86400000.0;
  const double ut = JDNowUT();
  const double local = JDNowLocal();
  const double after = 2440587.5 + QDateTime::currentMSecsSinceEpoch() / 86400000.0;
  EXPECT_GE(ut, before - 1e-3 * kSecond);
  EXPECT_LE(ut, after + 1e-3 * kSecond);
  // The local clock read as if it were UT; whole seconds only.
  EXPECT_NEAR(local - ut, 3.0 / 24.0, 1.5 * kSecond);
  const double secondsOfDay = Frac(local + 0.5) * 86400.0;
  EXPECT_NEAR(secondsOfDay, std::nearbyint(secondsOfDay), 1e-4);
}

TEST_F(TimeZoneRule, SummerAddsOneHourMoreThanWinter) {
  Use(kCentralEurope);
  const double winter = DateTimeToJD(2021, 1, 15, 12, 0, false);
  const double summer = DateTimeToJD(2021, 7, 15, 12, 0, false);
  EXPECT_NEAR(UTJDToLocalJD(winter) - winter, 1.0 / 24.0, 1e-3 * kSecond);
  EXPECT_NEAR(UTJDToLocalJD(summer) - summer, 2.0 / 24.0, 1e-3 * kSecond);
  EXPECT_NEAR(LocalJDToUTJD(UTJDToLocalJD(summer)), summer, 1e-3 * kSecond);
  EXPECT_NEAR(LocalJDToUTJD(DateTimeToJD(2021, 1, 15, 13, 0, false)), winter, 1e-3 * kSecond);
}

TEST_F(TimeZoneRule, ConversionKeepsWholeSeconds) {
  Use(kCentralEurope);
  // 23:30:59.6 UT on 31 December rounds to the second and crosses into the new year.
  const double jd = DateTimeToJD(2020, 12, 31, 23, 30 + 59.6 / 60.0, false);
  EXPECT_NEAR(UTJDToLocalJD(jd), DateTimeToJD(2021, 1, 1, 0, 31, false), 1e-3 * kSecond);
}

TEST_F(TimeZoneRule, DateThePlatformCannotTakeComesBackUnchanged) {
  Use(kCentralEurope);
  // Year 0 (1 BC) has no calendar date on the platform; absurd values neither.
  const double yearZero = DateTimeToJD(0, 6, 1, 12, 0, false);
  EXPECT_EQ(UTJDToLocalJD(yearZero), yearZero);
  EXPECT_EQ(LocalJDToUTJD(yearZero), yearZero);
  EXPECT_EQ(UTJDToLocalJD(1e300), 1e300);
  EXPECT_TRUE(std::isnan(UTJDToLocalJD(std::nan(""))));
}

}  // namespace
