#pragma once
// The averaging protocol (".dad") beside a drift-average file: the averaging
// settings, the source files with their drift corrections and the extraction
// protocols of the sources, one after the other.

#include "records/drift_extraction_protocol.h"

// The averaging settings as the protocol prints them.
struct TDriftAveragingLogSource {
  QString mFileName;        // absolute
  QString mCorrectionText;  // the drift correction in the averaging's unit, signed
};
struct TDriftAveragingLogSettings {
  QString mSettingsFileName;  // absolute
  double mDeltaLatDeg = 0.4;
  int mDriftType = 0;  // 0 degrees per day, 1 per 30-day month, 2 metres per second
  std::vector<TDriftAveragingLogSource> mSources;
};

class TClassDriftExtractionAveragesLogReference : public TDriftLogReference {
 public:
  TClassDriftExtractionAveragesLogReference(TPlanet planet, const QString& parentFileName)
      : TDriftLogReference(planet, parentFileName, QStringLiteral("dad")) {}
  // Replaces the protocol; each source's extraction protocol is copied in whole.
  bool writeLogFile(const TDriftLogContext& config, const TDriftAveragingLogSettings& settings);
  // The bytes writeLogFile writes, for a caller that puts them in place itself.
  bool logFileBytes(const TDriftLogContext& config, const TDriftAveragingLogSettings& settings,
                    QByteArray& bytes) const;

 private:
  QStringList Lines(const TDriftLogContext& config, const TDriftAveragingLogSettings& settings) const;
};
