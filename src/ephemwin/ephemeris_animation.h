#pragma once
// The time steps of the ephemeris window: the step buttons and keys, and the
// five animation modes with their timer intervals and what each tick does.

#include <cstdint>

enum TAnimationsTyp : uint8_t { _BackHigh = 0, _BackLo, _RealTime, _NoAnimation, _ForwardLo, _ForwardHigh };

inline constexpr double kStepTenMinutes = 1.0 / 144.0;
inline constexpr double kStepOneMinute = 1.0 / 1440.0;
inline constexpr double kStepOneDay = 1.0;

// Timer interval in milliseconds: 40 for the four stepping modes, 6000 for
// real time, 0 (timer off) without animation.
int AnimationIntervalMs(TAnimationsTyp mode);
// Julian-date step of one tick of a stepping mode (negative backwards); 0 otherwise.
double AnimationStepDays(TAnimationsTyp mode);

// The Julian date after one tick. jdValid/jd: what the window's UT edits read;
// nowUT: the clock. False when the tick changes nothing (no animation, or a
// stepping mode whose edits do not read).
bool AnimationNextJD(TAnimationsTyp mode, bool jdValid, double jd, double nowUT, double& next);
