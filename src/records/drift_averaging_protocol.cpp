// The averaging protocol beside a drift-average file.

#include "records/drift_averaging_protocol.h"

#include "base/system_helpers.h"

#include <QFileInfo>

// An invalid reference writes nothing: mValid is tested first, so the text is not even built.
bool TClassDriftExtractionAveragesLogReference::writeLogFile(const TDriftLogContext& c,
                                                             const TDriftAveragingLogSettings& s) {
  return mValid && SaveLines(Lines(c, s));
}

// Takes its text from the same Lines as writeLogFile, so a change to the layout reaches both ways
// of saving.
bool TClassDriftExtractionAveragesLogReference::logFileBytes(const TDriftLogContext& c,
                                                             const TDriftAveragingLogSettings& s,
                                                             QByteArray& bytes) const {
  return mValid && EncodeLines(Lines(c, s), bytes);
}

// Lays out the title and settings, then each source's name with its correction, then the
// extraction protocols between rows of stars. Without sources only the title, the settings and the
// closing rule remain.
QStringList TClassDriftExtractionAveragesLogReference::Lines(const TDriftLogContext& c,
                                                             const TDriftAveragingLogSettings& s) const {
  const QString rule(78, QLatin1Char('-')), stars(78, QLatin1Char('*'));
  QStringList lines;
  lines << TitleLine(c, _LogDriftExtractionAverages01) << rule << QString();
  lines << Text(c, _DlgDriftExtractionAverages06) << mParentFileName << QString();
  lines << Text(c, _LogSelection05) << s.mSettingsFileName << QString();
  lines << Text(c, _DlgDriftExtractionAverages03)
        << QStringLiteral("± ") + FormatFixed(s.mDeltaLatDeg, 0, 1) + QStringLiteral("°") << QString();
  if (!s.mSources.empty()) {
    const TStringID unit[] = {_DlgDriftGraphic15a, _DlgDriftGraphic15b, _DlgDriftGraphic15c};
    lines << Text(c, _LogDriftExtractionAverages02) << QString();
    for (const TDriftAveragingLogSource& source : s.mSources) {
      lines << source.mFileName;
      // The drift type indexes the unit table, so a value outside 0 to 2 drops the correction line
      // but keeps the file name.
      if (s.mDriftType >= 0 && s.mDriftType <= 2)
        lines << QStringLiteral("%1 = %2").arg(Text(c, unit[s.mDriftType]), source.mCorrectionText);
      lines << QString();
    }
    lines << Text(c, _LogDriftExtractionAverages02) << QString();
    for (const TDriftAveragingLogSource& source : s.mSources) {
      const TClassDriftExtractionLogReference extraction(mPlanet, source.mFileName);
      // A source without a valid extraction protocol is passed over here, though its name still
      // stands in the list above.
      if (!extraction.isLogFileValid()) continue;
      lines << stars << QString();
      // Splitting gives at least one element even for an empty text, so removeLast has something
      // to remove.
      QStringList protocol = extraction.readLogFile().split(QStringLiteral("\r\n"));
      protocol.removeLast();  // each line ended in CR LF, so one empty line follows the protocol
      lines << protocol << QString() << stars << QString();
    }
  }
  lines << rule;
  return lines;
}
