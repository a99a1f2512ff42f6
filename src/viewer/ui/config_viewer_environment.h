/*
 * Lets the viewer reach settings through the TViewerEnvironment interface without depending on
 * TClassConfig itself.
 */
#pragma once
// The viewer's environment answered by the program's configuration.

#include "viewer/viewer_environment.h"

class TClassConfig;

class TConfigViewerEnvironment : public TViewerEnvironment {
 public:
  explicit TConfigViewerEnvironment(const TClassConfig& config) : mConfig(config) {}

  TPlanet CurrentPlanet() const override;
  QString Text(TStringID id) const override;
  QString FullDateText(double jd) const override;
  QString UTText(double jd) const override;
  QString FullDateAndDecimalDayText(double jd) const override;
  bool DriftPerMonth(TPlanet planet) const override;

 private:
  // A reference and not a copy: the configuration has to outlive this object.
  const TClassConfig& mConfig;
};
