// The viewer environment over the program's configuration.

#include <gtest/gtest.h>

#include "settings/config.h"
#include "viewer/graphic_transformation.h"
#include "viewer/ui/config_viewer_environment.h"

// Only Mars is set to degrees per month, so Jupiter shows that the unit is looked up per planet,
// and _Unknown must give false instead of failing. Date and time texts are compared with the
// configuration's own functions, which leaves their format free to change.
TEST(ConfigViewerEnvironment, AnswersFromTheConfiguration) {
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Mars;
  config.Data(_Mars).mDriftUnit = _DegreePerMonth;
  const TConfigViewerEnvironment env(config);
  EXPECT_EQ(env.CurrentPlanet(), _Mars);
  EXPECT_TRUE(env.DriftPerMonth(_Mars));
  EXPECT_FALSE(env.DriftPerMonth(_Jupiter));
  EXPECT_FALSE(env.DriftPerMonth(_Unknown));
  EXPECT_EQ(env.FullDateText(2451545.0), config.GetFullDatumStr(2451545.0));
  EXPECT_EQ(env.UTText(2451545.25), config.GetUTStr(2451545.25));
  double d1 = 0, d2 = 0, d3 = 0;
  EXPECT_TRUE(env.ReferenceDrift(_Jupiter, 10.0, d1, d2, d3));  // the zonal profiles
  EXPECT_FALSE(env.ReferenceDrift(_Mars, 10.0, d1, d2, d3));
  const TClassGraphicTransformation chart(&env);
  EXPECT_EQ(chart.GetPlanet(), _Mars);  // a transformation belongs to the current body
}
