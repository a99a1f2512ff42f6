#pragma once
// The ephemeris window opened from the measurement side for the moment, the
// site and the image orientation being measured.

#include "astro/observing_place.h"
#include "base/planet.h"
#include "numerics/image_orientation.h"

class QWidget;
class TClassConfig;
class TClassEphemeridenParameter;

// Puts the moment and site of the ephemeris record and the orientation into
// the body's ephemeris-window settings of config.
void TakeMomentIntoEphemerisSettings(TClassConfig& config, TPlanet planet, const TClassEphemeridenParameter& e,
                                     TBildOrientierung orientation);

// Does that, then shows the ephemeris window for the body and place over
// parent and returns when the user has closed it.
void ShowEphemerisWindowModal(QWidget* parent, TClassConfig& config, TPlanet planet, TObservingPlace place,
                              const TClassEphemeridenParameter& e, TBildOrientierung orientation);
