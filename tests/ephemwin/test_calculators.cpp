/*
 * Checks the path length and latitude arithmetic on planetary bodies, first as plain functions and
 * then through the latitude, distance and calendar calculator windows. A window test puts the body
 * into mConfig, constructs the window, types with setText and reads the outcome from the partner
 * edits, a label or the clipboard. No event loop runs between typing and reading, so the edits
 * have to recalculate synchronously. The last test covers a window's lifetime instead: whether Esc
 * closes it depends on a setting in the same configuration.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <cmath>
#include <memory>

#include "frame_test_util.h"
#include "ephemwin/calculators.h"
#include "ephemwin/ui/calculator_windows.h"
#include "ephemwin/ui/calendar_calculator.h"
#include "platform/format_settings.h"
#include "settings/config.h"

namespace {

TEST(Calculators, PathLengthOnTheSpheroid) {
  // The Moon, 0 to 90 on the equator: 90 one-degree chords, a little short of the arc.
  EXPECT_NEAR(PathLengthOnPlanet(_Moon, 0, 0, 90, 0), 2728.60, 0.005);
  // A one-degree chord is shorter than its arc by about 1.3e-5 of its length. Over 2728.635 km
  // that adds up to 0.035 km, which gives the 2728.60 above, and the tolerance of 0.005 is tight
  // enough to tell chords from arc.
  EXPECT_NEAR(M_PI / 2 * 1737.103, 2728.64, 0.005);
  // The shorter way round: 350 to 10 is 20 degrees.
  EXPECT_NEAR(PathLengthOnPlanet(_Jupiter, 350, 10, 10, 10), PathLengthOnPlanet(_Jupiter, 0, 10, 20, 10), 1e-6);
  // 20 degrees are 0.349 radians, just under the bound of 0.36. The long way round, 340 degrees,
  // would come to 5.93 radii.
  EXPECT_LT(PathLengthOnPlanet(_Jupiter, 350, 0, 10, 0), 71492 * 0.36);
  // Closer than half a degree: one straight chord.
  const double chord = 2 * std::sin(0.4 / 2 * M_PI / 180) * 1737.103;
  EXPECT_NEAR(PathLengthOnPlanet(_Moon, 10, 0, 10.4, 0), chord, 1e-9);
  // Along a meridian of an oblate body the path is shorter than on its equatorial sphere.
  EXPECT_LT(PathLengthOnPlanet(_Saturn, 0, 0, 0, 90), M_PI / 2 * 60268);
  // A quarter meridian of the flattened body lies between two quarter circles, one of radius 60268
  // and one of 60268 / 1.1086013, about 54364.
  EXPECT_GT(PathLengthOnPlanet(_Saturn, 0, 0, 0, 90), M_PI / 2 * 60268 / 1.1086013);
}

TEST(Calculators, LatitudeConversionsAndNumbers) {
  // On a flattened body the graphic latitude exceeds the centric one between equator and pole,
  // here by 3.83 degrees. The Moon counts as a sphere below, so 33 stays 33.
  EXPECT_NEAR(CentricToGraphicOnBody(_Jupiter, 45), 48.83, 0.005);
  EXPECT_NEAR(GraphicToCentricOnBody(_Jupiter, CentricToGraphicOnBody(_Jupiter, 30)), 30, 1e-9);
  // The tangent grows without bound towards the pole, yet 90 has to come back exactly, hence no
  // tolerance.
  EXPECT_EQ(GraphicToCentricOnBody(_Jupiter, 90), 90);
  EXPECT_NEAR(CentricToGraphicOnBody(_Moon, 33), 33, 1e-12);
  double v = 0;
  EXPECT_TRUE(ReadCalculatorNumber(QStringLiteral(" 12.5 "), v));
  EXPECT_EQ(v, 12.5);
  // Blanks around a number are accepted, but trailing letters or a null string make the whole text
  // invalid; it is not read up to the first bad character.
  EXPECT_FALSE(ReadCalculatorNumber(QStringLiteral("12x"), v));
  EXPECT_FALSE(ReadCalculatorNumber(QString(), v));
}

// Members are built in this order and destroyed in reverse, so the program folder exists before
// the configuration is constructed and outlasts it.
class CalculatorWindows : public ::testing::Test {
 protected:
  void Body(TPlanet p) { mConfig.mGlobalData.mApplicationPlanet = p; }

  frametest::ProgramFolder mFolder;
  TClassConfig mConfig{false, false};
  frametest::FixedSeparators mSeparators;
};

TEST_F(CalculatorWindows, LatitudeCalculatorFollowsEitherEdit) {
  Body(_Jupiter);
  // The window is a local of the test body, so it is destroyed before the fixture's mConfig, which
  // it was given.
  auto w = std::make_unique<TDialogLatitudeCalculator>(mConfig);
  EXPECT_EQ(w->EditPlanetocentricLatitude->text(), QStringLiteral("+0.0"));
  EXPECT_EQ(w->EditPlanetographicLatitude->text(), QStringLiteral("+0.0"));
  // Each row types into one edit and names the text expected in the other. Centric 45 gives 48.83,
  // shown as +48.8; typing 48.8 on the graphic side gives about 44.97, shown as +45.0. A latitude
  // beyond 90 or a text that is no number empties the other edit.
  const struct {
    bool centric;
    const char* typed;
    const char* other;
  } cases[] = {
      {true, "45", "+48.8"}, {false, "90", "+90.0"}, {true, "-90", "-90.0"},
      {true, "90.5", ""},    {false, "abc", ""},     {false, "48.8", "+45.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    QLineEdit* typed = c.centric ? w->EditPlanetocentricLatitude : w->EditPlanetographicLatitude;
    QLineEdit* other = c.centric ? w->EditPlanetographicLatitude : w->EditPlanetocentricLatitude;
    typed->setText(QString::fromLatin1(c.typed));
    EXPECT_EQ(other->text(), QString::fromLatin1(c.other));
    // The typed edit must keep "45" and not turn into "+45.0": filling the partner edit may not
    // start a conversion back, or the text would change under the user's cursor.
    EXPECT_EQ(typed->text(), QString::fromLatin1(c.typed));
  }
  w->EditPlanetographicLatitude->setText(QStringLiteral("+12.3"));
  w->BtnCopyPGLat->click();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("+12.3"));
}

TEST_F(CalculatorWindows, DistanceCalculator) {
  Body(_Moon);
  auto w = std::make_unique<TDialogDistanceCalculator>(mConfig);
  EXPECT_TRUE(w->RadioLatCentric->isChecked());
  EXPECT_EQ(w->DistanceKm(), 0.0);
  w->EditLongitude2->setText(QStringLiteral("90"));
  EXPECT_NEAR(w->DistanceKm(), 2728.60, 0.005);
  EXPECT_EQ(w->LabelDistance->text(), QStringLiteral("Distance: 2729 km"));
  // 400 is no valid longitude, so the label is emptied while the last valid distance is kept for
  // copying.
  w->EditLongitude1->setText(QStringLiteral("400"));
  EXPECT_TRUE(w->LabelDistance->text().isEmpty());
  EXPECT_NEAR(w->DistanceKm(), 2728.60, 0.005);  // the last distance stays
  w->BtnCopyResult->click();
  // The copy is the kept distance rounded to whole kilometres, without the unit, even though the
  // label is empty now.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("2729"));
  w->EditLongitude1->setText(QStringLiteral("x"));
  EXPECT_TRUE(w->LabelDistance->text().isEmpty());

  Body(_Jupiter);
  auto j = std::make_unique<TDialogDistanceCalculator>(mConfig);
  EXPECT_TRUE(j->RadioLatGraphic->isChecked());
  j->EditLatitude1->setText(QStringLiteral("45"));
  j->EditLatitude2->setText(QStringLiteral("45"));
  j->EditLongitude1->setText(QStringLiteral("350"));
  j->EditLongitude2->setText(QStringLiteral("10"));
  const double graphic = j->DistanceKm();
  EXPECT_NEAR(graphic, PathLengthOnPlanet(_Jupiter, 350, 45, 10, 45), 1e-6);
  j->RadioLatCentric->setChecked(true);
  // PathLengthOnPlanet works on graphic latitudes, so centric entries are converted first. Centric
  // 45 becomes graphic 48.83, a parallel nearer the pole and therefore shorter, which is why the
  // graphic reading of 45 gives the longer path.
  const double graphic45 = CentricToGraphicOnBody(_Jupiter, 45);
  EXPECT_NEAR(j->DistanceKm(), PathLengthOnPlanet(_Jupiter, 350, graphic45, 10, graphic45), 1e-6);
  EXPECT_GT(graphic, j->DistanceKm());
  j->EditLatitude2->setText(QStringLiteral("90.5"));
  EXPECT_TRUE(j->LabelDistance->text().isEmpty());
}

TEST_F(CalculatorWindows, CalendarCalculatorConvertsEveryWay) {
  Body(_Jupiter);
  auto w = std::make_unique<TDialogCalendarCalculator>(mConfig);
  const TCalendarTexts zero = ZeroCalendarTexts(mConfig);
  EXPECT_EQ(zero.mDate, QStringLiteral("0000-00-00"));
  EXPECT_EQ(zero.mTime, QStringLiteral("00:00.0"));
  EXPECT_EQ(w->EditGreCalDate->text(), zero.mDate);
  EXPECT_EQ(w->EditUTJulCal->text(), zero.mTime);

  // JD 2451545 is noon of 2000-01-01. The Julian calendar is 13 days behind at that time, hence
  // 1999-12-19.
  w->EditJulianDate->setText(QStringLiteral("2451545"));
  EXPECT_EQ(w->EditGreCalDate->text(), QStringLiteral("2000-01-01"));
  EXPECT_EQ(w->EditUTGreCal->text(), QStringLiteral("12:00.0"));
  EXPECT_EQ(w->EditJulCalDate->text(), QStringLiteral("1999-12-19"));
  EXPECT_EQ(w->EditUTJulCal->text(), QStringLiteral("12:00.0"));
  // Both calendars name the same day, so the weekday, a Saturday, must agree although the dates
  // differ.
  EXPECT_EQ(w->LabWeekDayGreCal->text(), QLatin1Char('(') + mConfig._EphFnktWeekDayStrShort(6) + QLatin1Char(')'));
  EXPECT_EQ(w->LabWeekDayJulCal->text(), w->LabWeekDayGreCal->text());

  // JD 1721059.5 begins the year 0 and 5373484.5 the year 10000 in the Gregorian calendar. The
  // first two values lie just outside the years 0 to 9999 that fit a four-digit date; they are
  // treated like a text that is no number.
  for (const char* outside : {"1721059.4", "5373484.5", "text"}) {
    SCOPED_TRACE(outside);
    w->EditJulianDate->setText(QString::fromLatin1(outside));
    EXPECT_EQ(w->EditGreCalDate->text(), zero.mDate);
    EXPECT_EQ(w->EditJulCalDate->text(), zero.mDate);
    EXPECT_TRUE(w->LabWeekDayGreCal->text().isEmpty());
  }

  // The time goes in first, so that the date completes a valid pair and triggers the conversion.
  // 1582-10-15 is ten days ahead of the Julian calendar.
  w->EditUTGreCal->setText(QStringLiteral("00:00.0"));
  w->EditGreCalDate->setText(QStringLiteral("1582-10-15"));
  EXPECT_EQ(w->EditJulCalDate->text(), QStringLiteral("1582-10-05"));
  EXPECT_EQ(w->EditJulianDate->text(), QStringLiteral("2299160.50000"));
  EXPECT_FALSE(w->LabWeekDayGreCal->text().isEmpty());

  w->EditJulCalDate->setText(QStringLiteral("1999-12-19"));
  w->EditUTJulCal->setText(QStringLiteral("12:00.0"));
  EXPECT_EQ(w->EditGreCalDate->text(), QStringLiteral("2000-01-01"));
  EXPECT_EQ(w->EditJulianDate->text(), QStringLiteral("2451545.00000"));

  // A Gregorian date without a valid time empties the JD.
  w->EditUTGreCal->setText(QStringLiteral("25:00.0"));
  EXPECT_TRUE(w->EditJulianDate->text().isEmpty());
  EXPECT_EQ(w->EditJulCalDate->text(), zero.mDate);
}

TEST_F(CalculatorWindows, EscClosesOnlyWhenTheSettingsSaySo) {
  Body(_Mars);
  // Held by a plain pointer because closing is expected to delete the window; an owning pointer
  // would delete it a second time. The QPointer turns null when that happens.
  auto* w = new TDialogCalendarCalculator(mConfig);
  QPointer<QWidget> alive(w);
  w->show();
  // Changed after the window is shown, so the setting has to be read when the key arrives and not
  // when the window is built.
  mConfig.mGlobalData9.mCloseWindowWithESCKey = false;
  QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &esc);
  QApplication::processEvents();
  ASSERT_TRUE(alive);
  EXPECT_TRUE(w->isVisible());
  mConfig.mGlobalData9.mCloseWindowWithESCKey = true;
  QKeyEvent esc2(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(w, &esc2);
  EXPECT_TRUE(testutil::WaitFor([&] { return alive.isNull(); }));
}

}  // namespace
