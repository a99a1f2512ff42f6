/*
 * Gives each animation mode its timer interval and time step, and works out the date one tick
 * leads to.
 */
#include "ephemwin/ephemeris_animation.h"

int AnimationIntervalMs(TAnimationsTyp mode) {
  switch (mode) {
    case _NoAnimation: return 0;
    case _RealTime: return 6000;
    // At 25 ticks a second the fast modes cover 250 minutes per second, the slow ones 25.
    default: return 40;
  }
}

double AnimationStepDays(TAnimationsTyp mode) {
  switch (mode) {
    case _BackHigh: return -kStepTenMinutes;
    case _BackLo: return -kStepOneMinute;
    case _ForwardLo: return kStepOneMinute;
    case _ForwardHigh: return kStepTenMinutes;
    default: return 0;
  }
}

bool AnimationNextJD(TAnimationsTyp mode, bool jdValid, double jd, double nowUT, double& next) {
  if (mode == _NoAnimation) return false;
  if (mode == _RealTime) {
    next = nowUT;
    return true;
  }
  if (!jdValid) return false;
  next = jd + AnimationStepDays(mode);
  return true;
}
