/*
 * Builds one text line in fixed columns for a measurement or timing record. GetRecordExistLine
 * turns away other file kinds, joins the columns both kinds share, and then adds the latitude
 * columns for measurements and the codes from KindPart. The file type decides the layout; the
 * record's dynamic type is checked only where fields of its own class are read.
 */
#include "lists/record_exist_line.h"

#include "astro/ephemeris_parameter.h"
#include "astro/map_types.h"
#include "astro/planet_constants.h"
#include "records/cmt_record.h"
#include "records/measurement_record.h"

#include <QStringList>

namespace {

// printf-style padding on QStrings ("%-Ns" left, "%Ns" right).
QString Left(const QString& s, int width) { return s.leftJustified(width, QLatin1Char(' ')); }
// Padding does not shorten: longer text comes back whole, so callers cut with left() first where a
// column must not grow.
QString Right(const QString& s, int width) { return s.rightJustified(width, QLatin1Char(' ')); }

QString LongitudesText(const TClassObjectPositionAbstract& r) {
  const int body = r.GetPlanet();
  QStringList parts;
  // The number of longitudes depends on the body, three at most, so the columns behind them line
  // up only between records with the same number of systems.
  for (int system = 1; system <= NumberOfLongitudeSystems(body) && system <= 3; ++system) {
    parts << FormatLongitude(r.GetLongitudeInSystem(system, true), body, false, true);
  }
  return parts.join(QLatin1Char(' '));
}

QString KindPart(const TClassObjectPositionAbstract& r, TTaliskorFileType fileType) {
  if (IsRecordExistMeasurementKind(fileType)) {
    return Left(r.GetColorChannel().left(4), 4) + QLatin1Char('/') + Left(r.GetMeasurerCode().left(3), 3);
  }
  const auto* cmt = dynamic_cast<const TClassObjectPositionCentralMeridianTiming*>(&r);
  // The file type does not guarantee the record's class; for another class the part stays empty.
  if (!cmt) return QString();
  const int enlargement = cmt->mData.mEnlargement;
  // An enlargement of zero or less becomes four blanks, which keeps the orientation in its column.
  return Left(cmt->mData.mInstrument.Text().left(5), 5) + QLatin1Char(' ') +
         Left(enlargement > 0 ? QString::number(enlargement) : QString(), 4) + QLatin1Char(' ') +
         Right(OrientationText(cmt->mData.mOrientation), 2);
}

// The latitude as stored: "no latitude" stays blank instead of the region's.
double StoredLatitude(const TClassObjectPositionAbstract& r) {
  const auto* m = dynamic_cast<const TClassObjectPositionMeasurement*>(&r);
  return m ? double(m->mData.mLat) : r.GetLatitude();
}

}  // namespace

bool IsRecordExistMeasurementKind(TTaliskorFileType fileType) {
  return fileType == _ftPcKIRVAMes || fileType == _ftPcDOLTAMes || fileType == _ftTaliskorMea;
}

bool IsRecordExistTimingKind(TTaliskorFileType fileType) {
  return fileType == _ftPcKIRVAZmp || fileType == _ftPcDOLTAZmp || fileType == _ftTaliskorCmt;
}

QString GetRecordExistLine(const TClassObjectPositionAbstract* record, TTaliskorFileType fileType,
                           const TRecordTextContext& text) {
  if (!record) return QString();
  const bool measurement = IsRecordExistMeasurementKind(fileType);
  if (!measurement && !IsRecordExistTimingKind(fileType)) return QString();
  const TClassObjectPositionAbstract& r = *record;
  const int body = r.GetPlanet();
  const double jd = r.GetJulianDate();
  // The other kinds leave the ID column out altogether instead of filling it with blanks.
  const bool withId = fileType == _ftTaliskorMea || fileType == _ftTaliskorCmt;

  // "%10s %2s[ %-16s]  D U L E1 %1d ..." of the record's pieces.
  QString line = Right(r.GetFormatedObjectCode(), 10) + QLatin1Char(' ') + Right(r.GetRegionCode().left(2), 2);
  if (withId) line += QLatin1Char(' ') + Left(r.GetObjectID().left(16), 16);
  // A formatter that is not set gives an empty text instead of being called.
  line += QStringLiteral("  ") + (text.dateText ? text.dateText(jd) : QString()) + QLatin1Char(' ') +
          (text.utText ? text.utText(jd) : QString()) + QLatin1Char(' ') + LongitudesText(r) + QLatin1Char(' ') +
          FormatPositionError(r.GetLongitudeError(), body, false, false) + QLatin1Char(' ') +
          QString::number(r.GetSystem());
  if (measurement) {
    line += QLatin1Char(' ') + FormatLatitude(StoredLatitude(r), body, false) + QLatin1Char(' ') +
            FormatPositionError(r.GetLatitudeError(), body, false, false) + QLatin1Char(' ') + KindPart(r, fileType);
  } else {
    line += QStringLiteral("  ") + KindPart(r, fileType);
  }
  return line;
}
