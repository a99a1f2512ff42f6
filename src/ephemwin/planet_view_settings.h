#pragma once
// The planet renderer's view settings taken from a configuration: every
// body's ephemeris-window settings and texture, the names of the bodies and
// their moons in the configuration's language, and the dialog font.

class TClassConfig;
struct TPlanetViewConfig;

void FillPlanetViewConfig(const TClassConfig& config, TPlanetViewConfig& view);
