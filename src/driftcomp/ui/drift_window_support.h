#pragma once
// What the drift windows share: reading number and Julian-date fields, and
// the keys that step the reference Julian date to an apparition of the body.

#include <QString>

#include <functional>

class QKeyEvent;
class QLineEdit;

// PageUp and PageDown, alone or with Ctrl, put into jdEdit the whole Julian
// date of the opposition of the apparition they choose (the key and Ctrl
// give the mode of GetApparition) from the reference date referenceJD reads.
// True when the key did so and is used up; false for other keys, without a
// reference date or without such an apparition.
bool StepToApparitionByKey(QKeyEvent* event, int body, const std::function<bool(double& jd)>& referenceJD,
                           QLineEdit* jdEdit);

// The number in edit (either decimal separator, blanks around it allowed);
// false, value untouched, for anything else or a value that is not finite.
bool ReadNumber(const QLineEdit* edit, double& value);

// The Julian date in edit, when it is a number within the dates the record
// files hold; jd is left untouched otherwise.
bool ReadValidJulianDate(const QLineEdit* edit, double& jd);

// The whole Julian day shown for jd (rounded, no decimals).
QString WholeJulianDayText(double jd);
