// Preview texts of single-drift and drift clipboard files.

#include "drifts/drift_file_preview.h"

#include <QFile>

#include "base/text_format.h"
#include "records/drift_clipboard.h"
#include "records/file_types.h"
#include "records/single_drift_file.h"
#include "settings/config.h"

namespace {

// Only a file with the single-drift mark names a body in its header.
bool HasSingleDriftMark(const QString& fileName) {
  QFile file(fileName);
  // sizeof also counts the closing zero of the array, which is not compared. A file shorter than
  // the mark yields fewer bytes and so compares unequal.
  const int size = int(sizeof kSingleDriftFileMarker) - 1;
  return file.open(QIODevice::ReadOnly) && file.read(size) == QByteArray(kSingleDriftFileMarker, size);
}

}  // namespace

// The file is first tried as one of the application's current body. If that fails, a marked file
// of another body still gets a line with that body's name, and false is left for everything else.
bool FillSingleDriftFilePreview(const QString& fileName, const TClassConfig& config, QStringList& lines) {
  lines.clear();
  const TPlanet body = config.mGlobalData.mApplicationPlanet;
  const TClassSingleDriftFile file(body, fileName, true, false);
  if (file.IsValid()) {
    lines << QString() << QStringLiteral("%1 %2").arg(file.GetLength()).arg(config.GetIDString(_DlgFileInfo05))
          << QString();
    return true;
  }
  // The mark is tested first, because the file's planet means nothing without it.
  if (HasSingleDriftMark(fileName) && config.IsOtherPlanet(file.GetFilePlanet())) {
    lines << config.GetIDString(_DlgViewSingleDrifts89) + config.PlanetName(file.GetFilePlanet());
    return true;
  }
  return false;
}

bool FillSingleDriftAndClipboardFilePreview(const QString& fileName, const TClassConfig& config, QStringList& lines) {
  lines.clear();
  switch (GetFileTypeFromFileName(fileName)) {
    case _ftTaliskorSdf: return FillSingleDriftFilePreview(fileName, config, lines);
    case _ftTaliskorClb: {
      TClassClipboard clipboard(false);
      // Loading comes before any line is added, so a clipboard that fails to load leaves lines
      // empty.
      if (!clipboard.LoadData(fileName)) return false;
      int complete = 0, onlyLong = 0, onlyLat = 0;
      // Drifts of other bodies are not counted; a clipboard without drifts of the current body
      // still returns true.
      clipboard.GetStatisticsForPlanet(config.mGlobalData.mApplicationPlanet, complete, onlyLong, onlyLat);
      const auto count = [&](int n) {
        return FormatText(config.GetIDString(_DlgViewSingleDrifts93), {QString::number(n)});
      };
      // Empty strings separate the three groups of title and count.
      lines << QString() << config.GetIDString(_DlgViewSingleDrifts90) << count(complete) << QString()
            << config.GetIDString(_DlgViewSingleDrifts91) << count(onlyLong) << QString()
            << config.GetIDString(_DlgViewSingleDrifts92) << count(onlyLat) << QString();
      return true;
    }
    default: return false;
  }
}
