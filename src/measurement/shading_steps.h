#pragma once
// One step of the two shading-correction values of the measurement window:
// the strength (0.01 .. 9.99 in hundredths) and the brightness-correction
// angle (0 .. 90 degrees).

#include <cstdint>

double StepShadingStrength(double value, bool up);
int32_t StepShadingAngle(int32_t value, bool up);
