/*
 * Loads a settings file as one of the configuration's current body and turns its stored result
 * name into an absolute path, which both public functions build on. The preview falls back to the
 * body named in the file when that load fails; the protocol lookup has no such fallback and
 * returns an empty name.
 */
#include "driftextract/drift_extraction_settings_preview.h"

#include <QDir>
#include <QFileInfo>

#include "base/paths.h"
#include "records/drift_extraction_protocol.h"
#include "settings/config.h"
#include "settings/config_drift_extraction.h"

namespace {

TPlanet CurrentBody(const TClassConfig& config) {
  const int body = config.mGlobalData.mApplicationPlanet;
  // A body number outside 0..kPlanetCount - 1 becomes Jupiter, so the cast yields a valid table
  // index.
  return body >= 0 && body < kPlanetCount ? TPlanet(body) : _Jupiter;
}

// The absolute output name of a settings file of the current body; false when it does not load.
bool OutputOf(const QString& fileName, const TClassConfig& config, QString& output) {
  TClassConfigDriftExtraction settings(CurrentBody(config));
  if (!settings.LoadData(fileName)) return false;
  output = ResolveStoredPathAgainst(config.GetDataPath(), settings.mResultFileNameRelativ_WIDE);
  return true;
}

}  // namespace

bool FillDriftExtractionSettingsPreview(const QString& fileName, const TClassConfig& config, QStringList& lines) {
  lines.clear();
  const QString heading = QLatin1Char(' ') + config.GetIDString(_DlgDriftExtraction19) + QLatin1Char(':');
  QString output;
  if (OutputOf(fileName, config, output)) {
    lines << heading << QString() << QLatin1Char(' ') + QDir::toNativeSeparators(output);
    return true;
  }
  TPlanet body = _Unknown;
  // A fresh settings object takes nothing over from the failed load, and _Unknown counts as not
  // recognised even when the read succeeds.
  if (TClassConfigDriftExtraction(CurrentBody(config)).ReadPlanet(fileName, body) && body != _Unknown) {
    lines << heading << QString() << QLatin1Char(' ') + config.PlanetName(body);
    return true;
  }
  return false;
}

QString DriftExtractionSettingsProtocolFile(const QString& fileName, const TClassConfig& config) {
  QString output;
  if (!OutputOf(fileName, config, output) || output.isEmpty()) return QString();
  const TClassDriftExtractionLogReference log(CurrentBody(config), output);
  return log.isLogFileValid() ? log.getLogFileName() : QString();
}
