#pragma once
// Edit masks written in the class library's notation ("!9999/99/99;1; ")
// turned into Qt input masks: '9' optional digit, '0' required digit, '#'
// optional digit or sign, 'L'/'l' letter, 'A'/'a' letter or digit, 'C'/'c'
// any character, '/' and ':' the locale's date and time separators, '\'
// quotes the next character, '!' (trim) dropped; after ';' the save flag and
// the blank character.

#include <QString>

QString QtInputMaskOf(const QString& delphiMask);
