/*
 * Maps an image orientation code to its short text; codes without a case, _NAV included, give a
 * null QString.
 */
#include "astro/map_types.h"

QString OrientationText(int orientation) {
  switch (orientation) {
    case _SR: return QStringLiteral("SR");
    case _SV: return QStringLiteral("SV");
    case _NR: return QStringLiteral("NR");
    case _NV: return QStringLiteral("NV");
    case _IR: return QStringLiteral("IR");
    case _DIF: return QStringLiteral("*");
    default: return QString();
  }
}
