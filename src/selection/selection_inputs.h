#pragma once
// The checks of what the user types into the selection window, without the
// window: typed numbers, the output file name, the shift texts of the input
// files, and the whole set of inputs in the order the window reports them.

#include "base/planet.h"
#include "base/string_id.h"

#include <QString>

class TClassConfig;

// A typed number: trimmed, the locale's decimal separator taken as ".", then a
// complete decimal number (sign, digits, decimals, exponent) and nothing else.
bool ParseTypedNumber(const QString& text, double& value);

// A selection file name: a name before the extension, and ".wse" for every
// body, ".sel" only for Jupiter, ".sse" only for Saturn.
bool IsValidOutputFileName(const QString& fileName, int planet);

// A shift of an input file as the files list shows it: "+12.5", " 0.0", "-3.0".
QString FormatShift(double value);
// A shift as typed: a number from -360 to 360.
bool ParseShift(const QString& text, double& value);

// The texts and switches of the selection window's inputs.
struct TSelectionInputTexts {
  QString mL0, mDrift, mDateRef;
  QString mLongFrom, mLongTo, mLatFrom, mLatTo;
  QString mDateFrom, mDateTo;
  bool mFromMin = false, mToMax = false;
  bool mPhaseCMTOn = false, mPhaseMEAOn = false;
  QString mPhaseCMT, mPhaseMEA;
  bool mZeroLOn = false, mZeroBOn = false;
  QString mZeroL, mZeroB;
  QString mOutputFile;  // absolute
};

// The first input that is wrong, as its message; false when there is one. A
// from-longitude above the to-longitude is a range across 0 (350 to 10).
bool CheckSelectionInputs(const TClassConfig& config, int planet, const TSelectionInputTexts& in, TStringID& message);
