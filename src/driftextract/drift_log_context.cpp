/*
 * Sets the version and body at once, but wraps texts, names and dates in callbacks that query the
 * configuration each time they are called.
 */
#include "driftextract/drift_log_context.h"

#include "settings/config.h"

TDriftLogContext DriftLogContextOf(const TClassConfig& c, TPlanet body) {
  TDriftLogContext context;
  context.programVersion = TClassConfig::GetApplicationVersionString();
  context.currentPlanet = body;
  context.text = [&c](TStringID id) { return c.GetIDString(id); };
  context.planetName = [&c](TPlanet p) { return c.PlanetName(p); };
  // Date and time come from the same jd, joined by two spaces.
  context.dateTimeText = [&c](double jd) { return c.GetDatumStr(jd) + QStringLiteral("  ") + c.GetUTStr(jd); };
  context.fullDateText = [&c](double jd) { return c.GetFullDatumStr(jd); };
  context.utText = [&c](double jd) { return c.GetUTStr(jd); };
  context.fullDateAndDecimalDayText = [&c](double jd) { return c.GetFullDatumAndDecimalDayStr(jd); };
  return context;
}
