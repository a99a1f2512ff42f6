#include "imaging/output_image_type.h"

#include "app/paths.h"

QString FullResultFileName(const QString& storedFolder, const QString& fileName, int body) {
  if (fileName.isEmpty()) return QString();
  QString folder = storedFolder.isEmpty() ? GetPlanetDataPath(body)
                                          : PlanetRelativeToAbsolutePath(storedFolder, body);
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  return folder + fileName;
}
