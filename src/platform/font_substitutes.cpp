/*
 * Registers Qt font substitutes for Windows family names and reports the family that Qt resolves a
 * font to. The substitution table belongs to the whole application, so it is filled once, and
 * concurrent first callers wait in call_once until it is complete.
 */
#include "platform/font_substitutes.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QStringList>

#include <mutex>

namespace platform {

void InstallFontSubstitutes() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Each Windows family, then what draws it here: the metric-compatible
    // Liberation family first, DejaVu where that is missing.
    const QStringList sans{kDefaultSansFont, QStringLiteral("DejaVu Sans")};
    const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    const QStringList mono{kDefaultMonoFont, QStringLiteral("DejaVu Sans Mono")};
    for (const char* name : {"Microsoft Sans Serif", "MS Sans Serif", "Tahoma", "Arial", "Segoe UI", "Verdana"}) {
      QFont::insertSubstitutions(QLatin1String(name), sans);
    }
    QFont::insertSubstitutions(QStringLiteral("Times New Roman"), serif);
    for (const char* name : {"Courier New", "Courier", "Consolas", "Lucida Console"}) {
      QFont::insertSubstitutions(QLatin1String(name), mono);
    }
    QFont::insertSubstitutions(QStringLiteral("NSimSun"), {QStringLiteral("Noto Sans Mono CJK TC"), kDefaultMonoFont});
  });
}

QString FamilyInUse(const QFont& font) {
  // QFontInfo needs the GUI's font system; with no application object, or a plain
  // QCoreApplication, the cast gives null and the requested name is returned.
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return font.family();
  return QFontInfo(font).family();
}

}  // namespace platform
