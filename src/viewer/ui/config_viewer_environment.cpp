/*
 * Passes the viewer's questions about body, texts, dates and drift unit on to the configuration,
 * so a changed setting shows at the next call.
 */
#include "viewer/ui/config_viewer_environment.h"

#include "settings/config.h"

TPlanet TConfigViewerEnvironment::CurrentPlanet() const { return mConfig.mGlobalData.mApplicationPlanet; }
QString TConfigViewerEnvironment::Text(TStringID id) const { return mConfig.GetIDString(id); }
QString TConfigViewerEnvironment::FullDateText(double jd) const { return mConfig.GetFullDatumStr(jd); }
QString TConfigViewerEnvironment::UTText(double jd) const { return mConfig.GetUTStr(jd); }
QString TConfigViewerEnvironment::FullDateAndDecimalDayText(double jd) const {
  return mConfig.GetFullDatumAndDecimalDayStr(jd);
}
// The body is tested first, so Data() is asked just for a real one; otherwise the answer is false.
bool TConfigViewerEnvironment::DriftPerMonth(TPlanet planet) const {
  return IsRealPlanet(planet) && mConfig.Data(planet).mDriftUnit == _DegreePerMonth;
}
