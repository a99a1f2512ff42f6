#include "imaging/output_image_type.h"

#include "base/paths.h"
#include "base/repair_references.h"

#include <algorithm>

QString FullResultFileName(const QString& storedFolder, const QString& fileName, int body) {
  if (fileName.isEmpty()) return QString();
  QString folder = storedFolder.isEmpty() ? GetPlanetDataPath(body)
                                          : PlanetRelativeToAbsolutePath(storedFolder, body);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + fileName;
}

bool RepairResultImageFolder(const QString& settingsFileName, QString& storedFolder, const QString& fileName,
                             int body, bool& breakProcess) {
  QString reference = AbsoluteToPlanetRelativePath(FullResultFileName(storedFolder, fileName, body), body);
  if (reference.isEmpty()) return true;
  RepairFileReference(settingsFileName, reference, breakProcess);
  if (breakProcess) return false;
  const qsizetype cut = std::max({reference.lastIndexOf(QLatin1Char('\\')), reference.lastIndexOf(QLatin1Char('/')),
                                  reference.lastIndexOf(QLatin1Char(':'))});
  const QString folder = reference.left(cut + 1);
  if (!folder.isEmpty())
    storedFolder = folder;
  else if (!storedFolder.isEmpty())
    storedFolder = QStringLiteral(".\\");
  return true;
}
