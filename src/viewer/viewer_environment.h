#pragma once
// What the chart and map transformation needs of the program's configuration:
// the current body, language texts, date and time texts, the drift unit of a
// body and the zonal reference drifts. The frame implements it over the
// global configuration (viewer/ui/config_viewer_environment.h); tests give
// their own.

#include <QString>

#include "base/planet.h"
#include "base/string_id.h"

class TViewerEnvironment {
 public:
  virtual ~TViewerEnvironment() = default;

  virtual TPlanet CurrentPlanet() const = 0;
  virtual QString Text(TStringID id) const = 0;
  // "yyyy Mon dd" with the short month name of the language.
  virtual QString FullDateText(double jd) const = 0;
  // Hours, minutes and tenths of a minute.
  virtual QString UTText(double jd) const = 0;
  // "yyyy Mon dd.d".
  virtual QString FullDateAndDecimalDayText(double jd) const = 0;
  // Drifts of this body are shown per 30 days (else per day).
  virtual bool DriftPerMonth(TPlanet planet) const = 0;
  // Reference drifts in degrees per day in systems I..III at a planetocentric
  // latitude; false where the body has no profile.
  virtual bool ReferenceDrift(TPlanet planet, double latitudeCentric, double& d1, double& d2, double& d3) const;
};
