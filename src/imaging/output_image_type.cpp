/*
 * Builds the file names of result images and keeps their stored folder usable. The date-time text
 * from DateTimeFileName serves as the base that ResultImageFileName extends with observer, info
 * and extension, so both need the same convention. FullResultFileName then places a bare name in
 * its folder, and RepairResultImageFolder starts from that full name to bring the stored folder up
 * to date. The functions share no state, and the naming functions answer input they can't use with
 * an empty string.
 */
#include "imaging/output_image_type.h"

#include "base/paths.h"
#include "base/planet.h"
#include "base/repair_references.h"
#include "numerics/julian_date.h"

#include <algorithm>

QString FullResultFileName(const QString& storedFolder, const QString& fileName, int body) {
  if (fileName.isEmpty()) return QString();
  QString folder = storedFolder.isEmpty() ? GetPlanetDataPath(body) : PlanetRelativeToAbsolutePath(storedFolder, body);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + fileName;
}

bool RepairResultImageFolder(const QString& settingsFileName, QString& storedFolder, const QString& fileName, int body,
                             bool& breakProcess) {
  QString reference = AbsoluteToPlanetRelativePath(FullResultFileName(storedFolder, fileName, body), body);
  if (reference.isEmpty()) return true;
  RepairFileReference(settingsFileName, reference, breakProcess);
  if (breakProcess) return false;
  // Cuts behind the last separator of either kind: "images\a.png" has it at 6, so left(7) keeps
  // "images\". Without one all three searches give -1, and left(0) is empty.
  const qsizetype cut = std::max({reference.lastIndexOf(QLatin1Char('\\')), reference.lastIndexOf(QLatin1Char('/')),
                                  reference.lastIndexOf(QLatin1Char(':'))});
  const QString folder = reference.left(cut + 1);
  // An empty stored folder stays empty, since it already stands for the data folder.
  if (!folder.isEmpty())
    storedFolder = folder;
  else if (!storedFolder.isEmpty())
    storedFolder = QStringLiteral(".\\");
  return true;
}

QString DateTimeFileName(double jd, int convention) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  switch (convention) {
    case _ncTaliskor: return QString::asprintf("%.4d-%.2d-%.2d-%.2d%.2d_%1d", year, month, day, hour, minute, tenth);
    case _ncPVOL: return QString::asprintf("%.4d-%.2d-%.2d_%.2d-%.2d-%.2d", year, month, day, hour, minute, tenth * 6);
    default: return QString();
  }
}

QString PVOLBodyLetter(int body) {
  switch (body) {
    case _Jupiter: return QStringLiteral("j");
    case _Saturn: return QStringLiteral("s");
    case _Uranus: return QStringLiteral("u");
    case _Neptune: return QStringLiteral("n");
    default: return QString();
  }
}

QString FileNameSafeText(const QString& text) {
  QString safe = text;
  // The loop runs over a copy and swaps one character for one, so "a/b:c" becomes "a_b_c".
  for (QChar& c : safe)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') ||
        c.category() == QChar::Other_Control)
      c = QLatin1Char('_');
  return safe;
}

QString ResultImageFileName(const QString& base, int body, int convention, const QString& observer, const QString& info,
                            int type) {
  const QString extension = ImageFileTypeExtension(type);
  if (base.isEmpty() || extension.isEmpty()) return QString();
  const QString o = FileNameSafeText(observer), i = FileNameSafeText(info);
  QString name;
  switch (convention) {
    case _ncTaliskor:
      name = base;
      if (!o.isEmpty()) name += QLatin1Char('-') + o;
      if (!i.isEmpty()) name += QLatin1Char('-') + i;
      break;
    case _ncPVOL:
      // For a body without a letter the name simply starts with the base. With Jupiter, info "R",
      // observer "AB" and PNG it is "j2009-08-15_21-34-30_R_AB.png".
      name = PVOLBodyLetter(body) + base;
      if (!i.isEmpty()) name += QLatin1Char('_') + i;
      if (!o.isEmpty()) name += QLatin1Char('_') + o;
      break;
    default: return QString();
  }
  return name + extension;
}
