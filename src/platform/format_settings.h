#pragma once
// The user's number format as the screen shows it. Files always use "."; only
// texts meant for the user take the locale's decimal separator.

#include <QChar>

namespace platform {

// The locale's decimal separator (from the system locale on first use).
QChar DecimalSeparator();
// Lets tests and the program settings force a separator; QChar() restores the locale's.
void SetDecimalSeparator(QChar separator);

// The separators of the locale's short date and time ("/" and ":" where the
// locale's formats name none); typed and shown dates and times use them.
QChar DateSeparator();
QChar TimeSeparator();
// Tests force separators; QChar() restores the locale's.
void SetDateSeparator(QChar separator);
void SetTimeSeparator(QChar separator);

}  // namespace platform
