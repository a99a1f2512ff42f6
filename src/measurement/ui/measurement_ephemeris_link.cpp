/*
 * Hands the measured moment, geographic position and image orientation to the ephemeris window of
 * a body. The values are written into the body's settings before the window is built, because the
 * window receives just the config, the body and the place. A local event loop then holds the
 * caller until the window is destroyed.
 */
#include "measurement/ui/measurement_ephemeris_link.h"

#include "settings/config.h"
#include "astro/config_ephem.h"
#include "astro/ephemeris_parameter.h"
#include "ephemwin/ui/ephemeris_window.h"

#include <QEventLoop>
#include <QPointer>

void TakeMomentIntoEphemerisSettings(TClassConfig& config, TPlanet planet, const TClassEphemeridenParameter& e,
                                     TBildOrientierung orientation) {
  TEphemData& d = config.Data(planet).mEphemConfig->mData;
  d.mJD = e.mJd;
  d.mGLongDeg = e.mLgeoDeg;
  d.mGLatDeg = e.mBgeoDeg;
  d.mOrientierung = orientation;
}

void ShowEphemerisWindowModal(QWidget* parent, TClassConfig& config, TPlanet planet, TObservingPlace place,
                              const TClassEphemeridenParameter& e, TBildOrientierung orientation) {
  TakeMomentIntoEphemerisSettings(config, planet, e, orientation);
  QPointer<TDialogEphemeriden> window = new TDialogEphemeriden(parent, config, planet, place, true);
  // Closing must delete the window, because the loop below waits for its destroyed signal. Without
  // this attribute a closed window would merely be hidden and exec would not return.
  window->setAttribute(Qt::WA_DeleteOnClose);
  QEventLoop loop;
  QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
  window->show();
  loop.exec();
}
