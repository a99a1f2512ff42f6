#pragma once
// The picture the measurement window shows with its shading correction: the
// map engine's disc corrections for the image's outline, ephemeris and the
// window's strength and angle limit (the Moon's large-scale brightness
// flattened, the other bodies corrected after Lambert).

#include "measurement/image_view.h"

class TClassConfig;

// A corrector over the configuration (kept by reference; it must outlive the
// corrector).
TShadingCorrector MapEngineShadingCorrector(TClassConfig& config);
