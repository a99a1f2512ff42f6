#pragma once
// The checks of what the user types into the positional-averages and the
// longitude-shift windows, without the windows: the whole set in the order
// the windows report it, the output file names, and which typed values may be
// stored (a value is stored only when it passes its own check, so a distance
// of -10 or a blank code never reaches the settings).

#include "base/planet.h"
#include "base/string_id.h"

#include <QString>

class TClassConfig;

enum class TAveragesTool : uint8_t { kPositionalAverages, kLongitudeShifts };

struct TAveragesInputTexts {
  QString mDrift;
  QString mDateFrom, mDateTo;
  bool mFromMin = false, mToMax = false;
  QString mDistance, mInterval;
  QString mNilError;                        // positional averages
  QString mStep, mMaxShift, mObserverCode;  // longitude shifts
  QString mOutputFile;
};

// Halves to even, as the distance and interval are stored.
double RoundToWholeDays(double days);

// The distance or the interval as it would be stored: the absolute value in
// whole days; false when the text fails its own check (positional averages:
// above 0 once rounded; longitude shifts: distance 4..40, interval 2..40).
bool StorableDistance(TAveragesTool tool, const QString& text, double& days);
bool StorableInterval(TAveragesTool tool, const QString& text, double& days);
// Step 0.01..0.5 and maximum shift 1..15 degrees, as typed.
bool StorableStep(const QString& text, double& degrees);
bool StorableMaxShift(const QString& text, double& degrees);
// The error standing in for a missing one: above 0.
bool StorableNilError(const QString& text, double& value);
// The standard class's code: not blank, upper case, at most 16 characters.
bool StorableObserverCode(const QString& text, QString& code);

// .pav for every body, .mit for Jupiter, .smi for Saturn; longitude shifts:
// .wed; a name before the extension.
bool IsValidAveragesOutputFileName(TAveragesTool tool, const QString& fileName, int planet);

// The first input that is wrong, as its message; false when there is one.
bool CheckAveragesInputs(const TClassConfig& config, TAveragesTool tool, int planet, const TAveragesInputTexts& in,
                         TStringID& message);
