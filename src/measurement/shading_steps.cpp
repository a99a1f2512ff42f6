#include "measurement/shading_steps.h"

#include <algorithm>
#include <cmath>

double StepShadingStrength(double value, bool up) {
  // Whole hundredths, so repeated steps do not drift away from the shown value.
  const double hundredths = std::round(value * 100) + (up ? 1 : -1);
  return std::clamp(hundredths, 1.0, 999.0) / 100;
}

int32_t StepShadingAngle(int32_t value, bool up) { return std::clamp(value + (up ? 1 : -1), 0, 90); }
