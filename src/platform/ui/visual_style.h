#pragma once
// The program's visual styles: the system look "Windows" and the styles that
// ship with the program, "Aqua Light Slate", "Taliskor Dark" and "Taliskor
// Black Night", each a Qt style with its own palette and a small style sheet. One style is active
// for the whole application at a time.

#include <QBrush>
#include <QString>
#include <QStringList>

namespace platform {

inline const QString kStyleWindows = QStringLiteral("Windows");
inline const QString kStyleAquaLightSlate = QStringLiteral("Aqua Light Slate");
inline const QString kStyleTaliskorDark = QStringLiteral("Taliskor Dark");
inline const QString kStyleTaliskorBlackNight = QStringLiteral("Taliskor Black Night");

// The names of the styles that can be activated, the system style first.
QStringList StyleNames();
bool IsStyleAvailable(const QString& name);

// Activates the named style (exact name). An unknown name leaves the active
// style as it was and returns false with a message in *error when given.
bool TrySetStyle(const QString& name, QString* error = nullptr);

// The name of the active style ("Windows" until another one is activated).
QString ActiveStyleName();
// True while a style other than the system style is active.
bool IsCustomStyleActive();

// The empty background of multiple-document areas under the active style.
// Activating a style repaints every area that exists; new ones take it from here.
QBrush MdiAreaBackground();

}  // namespace platform
