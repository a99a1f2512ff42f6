#pragma once
// Edit masks as the settings and editors write them (mask;keep literals;blank
// character, with the letters 0 9 # L l A a C c, case switches > < <>, '\'
// literals, '_' blanks, '/' and ':' the user's date and time separators, and a
// leading '!') turned into Qt input masks, so every editor reads the same mask
// strings.

#include <QString>

struct TEditMask {
  QString mQtMask;            // for QLineEdit::setInputMask
  bool mKeepLiterals = true;  // the text read back includes the literal characters
  bool mTrimLeading = false;  // leading blanks are dropped when the text is read
  QChar mBlank = u'_';
  QString mSlots;  // per displayed position: 'i' input, 'l' literal
};

TEditMask TranslateEditMask(const QString& mask);

// The text of an edit with this mask as the record code reads it: blanks of
// unfilled positions as spaces, leading ones dropped where the mask says so.
QString MaskedText(const TEditMask& mask, const QString& displayText);

// Where typing goes on in a masked text: the input position just after the
// last one that holds a character, or the first input position when nothing
// has been typed; -1 when every input position behind the text is filled.
int FirstFreeMaskPosition(const TEditMask& mask, const QString& displayText);
