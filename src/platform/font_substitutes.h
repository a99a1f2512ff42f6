#pragma once
// Fonts of other systems named in settings files: their names stay in the
// files, and Qt draws them with metric-compatible fonts installed here.

#include <QString>

class QFont;

namespace platform {

// The default font families of the user interface on this system.
inline const QString kDefaultSansFont = QStringLiteral("Liberation Sans");
inline const QString kDefaultMonoFont = QStringLiteral("Liberation Mono");

// Registers the substitutes of the Windows fonts that settings files name
// ("Microsoft Sans Serif", "Tahoma", "Courier New" and others). Idempotent and
// cheap after the first call; needs no GUI application.
void InstallFontSubstitutes();

// The family Qt actually draws the font with (needs a GUI application; the
// font's own family without one).
QString FamilyInUse(const QFont& font);

}  // namespace platform
