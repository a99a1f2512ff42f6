// The dialog that asks where a clicked point lies on the planet.

#include "settings/config.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "measurement/ui/point_coordinates_dialog.h"
#include "numerics/julian_date.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <gtest/gtest.h>
#include <numbers>

namespace {

// Types into the point dialog as a user would and checks, body by body, which entries it accepts
// and which coordinates it hands back. The fixture declares configuration, ephemeris and dialog in
// that order, so what the dialog is given is built before it and destroyed after it. Tests that
// read a result click CloseBtn first and then take the values from the dialog's members.
struct DialogFixture {
  TClassConfig config{false, true};
  TClassEphem ephem;
  TDialogCoordinatesForPoint dialog;
  DialogFixture(TPlanet planet, bool onlyLatitude)
      : ephem(planet, DateTimeToJD(2021, 8, 20, 0, 0, false), 15, 50, _PlanetEarth, true),
        dialog(nullptr, config, ephem, QStringLiteral("P1"), nullptr, onlyLatitude) {}
  void Type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    // Qt emits textEdited for user input only, not for setText, so it is sent by hand to reach
    // handlers of that signal.
    emit edit->textEdited(text);
  }
};

}  // namespace

TEST(PointCoordinatesDialog, LongitudeRangeDependsOnTheBody) {
  DialogFixture moon(_Moon, false);
  moon.Type(moon.dialog.EditLat, QStringLiteral("10"));
  // With a latitude of 10 in place the longitude alone decides: the Moon refuses 200 and takes
  // -10, Mars the reverse.
  moon.Type(moon.dialog.EditLong, QStringLiteral("200"));
  EXPECT_FALSE(moon.dialog.CloseBtn->isEnabled());
  moon.Type(moon.dialog.EditLong, QStringLiteral("-10"));
  EXPECT_TRUE(moon.dialog.CloseBtn->isEnabled());
  DialogFixture mars(_Mars, false);
  mars.Type(mars.dialog.EditLat, QStringLiteral("10"));
  mars.Type(mars.dialog.EditLong, QStringLiteral("200"));
  EXPECT_TRUE(mars.dialog.IsValid());
  mars.Type(mars.dialog.EditLong, QStringLiteral("-10"));
  EXPECT_FALSE(mars.dialog.IsValid());
}

TEST(PointCoordinatesDialog, SystemChoiceFollowsTheBody) {
  DialogFixture jupiter(_Jupiter, false);
  EXPECT_EQ(jupiter.dialog.SpinEditSystem->maximum(), 3);
  DialogFixture venus(_Venus, false);
  EXPECT_EQ(venus.dialog.SpinEditSystem->maximum(), 2);
  DialogFixture mars(_Mars, false);
  // The dialog is not shown here, so isVisible would be false in any case; isHidden tells whether
  // the widget itself was hidden.
  EXPECT_TRUE(mars.dialog.SpinEditSystem->isHidden());
}

TEST(PointCoordinatesDialog, MarsLatitudeTypedPlanetocentricIsProjectedPlanetographic) {
  DialogFixture mars(_Mars, false);
  const TClassEphemeridenParameter& e = *mars.ephem.mParameter;
  mars.Type(mars.dialog.EditLong, QString::number(e.mL01Deg, 'f', 6));
  mars.Type(mars.dialog.EditLat, QStringLiteral("40"));
  mars.dialog.CloseBtn->click();
  ASSERT_EQ(mars.dialog.result(), QDialog::Accepted);
  const double k = PolarRadiusFactor(_Mars);
  double x, y, z;
  // The expected point lies on the central meridian, with the typed 40 converted to planetographic
  // before projection. Six decimals in the longitude text cost at most 5e-7 degrees, about 1e-8
  // radii, well inside the tolerance.
  LonLatToDiskVector(e.mL01Deg, e.mL01Deg, CentricToGraphicLatitude(40, k), k, x, y, z, false,
                     e.mDejDeg * std::numbers::pi / 180);
  EXPECT_NEAR(mars.dialog.mXKarth, x, 1e-6);
  EXPECT_NEAR(mars.dialog.mYKarth, y, 1e-6);
}

TEST(PointCoordinatesDialog, LatitudeOnlyReturnsTheLatitudeAsTyped) {
  DialogFixture mars(_Mars, true);
  mars.Type(mars.dialog.EditLat, QStringLiteral("95"));
  EXPECT_FALSE(mars.dialog.CloseBtn->isEnabled());
  mars.Type(mars.dialog.EditLat, QStringLiteral("-33.5"));
  mars.dialog.CloseBtn->click();
  EXPECT_DOUBLE_EQ(mars.dialog.mLatitudeForPoint, -33.5);
  EXPECT_TRUE(mars.dialog.CheckKarthKoord->isHidden());
}

TEST(PointCoordinatesDialog, JupiterOffersItsMoons) {
  DialogFixture jupiter(_Jupiter, false);
  EXPECT_FALSE(jupiter.dialog.CheckSingularObjects->isHidden());
  jupiter.dialog.CheckSingularObjects->setChecked(true);
  // No coordinates are typed, and click() does nothing on a disabled button, so it is enabled by
  // hand.
  jupiter.dialog.CloseBtn->setEnabled(true);
  jupiter.dialog.CloseBtn->click();
  EXPECT_DOUBLE_EQ(jupiter.dialog.mXKarth, jupiter.ephem.mParameter->mXmon[0]);
}
