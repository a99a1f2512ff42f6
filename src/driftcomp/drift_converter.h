#pragma once
// The drift converter of one body: a longitude drift in one rotation system,
// a rotation period or a velocity, each with its error, gives the others and
// the drift and velocity in a second system. Works on the body's drift-
// computation settings, which keep the last values between sessions.

#include "settings/config_drift_computation.h"

#include <QString>

// What the user changed, which decides the direction of the conversion.
enum TConversionCode : int {
  kConvSystem = 0,
  kConvDrift = 1,
  kConvDriftError = 2,
  kConvLatitude = 3,
  kConvLatitudeError = 4,
  kConvLatDrift = 5,
  kConvLatDriftError = 6,
  kConvVelocity = 7,
  kConvVelocityError = 8,
  kConvLatVelocity = 9,
  kConvLatVelocityError = 10,
  kConvRotationTime = 11,
  kConvRotationTimeError = 12,
  kConvRotationDays = 13,
  kConvRotationDaysError = 14,
  kConvOutputSystem = 15,
  kConvTransfer = 16,
};

// The 12 digits of the masked period field (days 3, hours 2, minutes 2,
// seconds 2, milliseconds 3) of the absolute value of hours; a period of 1000
// days or more gives twelve zeros.
QString RotationTimeToMaskText(double hours);
// The period of the 12 digits (blanks allowed around the numbers); false (and
// 0) when a part is no number or out of range. A period, not its error, is
// negated for a body that rotates backwards.
bool MaskTextToRotationTime(const QString& digits, int body, bool isError, double& hours);
// A period typed in days: a number of at least 0, times 24; false (and 0)
// otherwise, negated as above.
bool DaysTextToRotationTime(const QString& text, int body, bool isError, double& hours);

struct TConversionResult {
  double outputDrift = 0;     // degrees per day in the output system
  double outputVelocity = 0;  // m/s
  // A velocity error smaller than the latitude error alone explains: the drift
  // error became 0; latitudeSpeedError is the smallest velocity error possible.
  bool speedErrorRefused = false;
  double latitudeSpeedError = 0;
};

// Derives the other quantities of s from the one that changed (code).
TConversionResult ComputeConversion(TDriftComputationSettings& s, int body, int code);
