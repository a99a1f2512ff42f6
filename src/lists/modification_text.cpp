/*
 * Puts together the description of the active modifications from translated templates.
 * GetModificationsDescription first asks whether anything applies to the data type and returns a
 * fixed text if not. Otherwise the helpers extend one shared string in a fixed order: phase
 * correction, orientation offsets, longitude system, chart shifts. A null modification pointer
 * skips its part.
 */
#include "lists/modification_text.h"

#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "records/position_modification.h"
#include "viewer/viewer_environment.h"

#include <cmath>

namespace {

const QString kPlus = QStringLiteral("+");
// Parts of the text are joined like the items of a list.
const QString kListSeparator = QStringLiteral(", ");

// The separator is put only between parts, not before the first; a caller passes false for text
// that continues the part before it.
void Append(QString& t, const QString& part, bool withSeparator = true) {
  if (withSeparator && !t.isEmpty()) t += kListSeparator;
  t += part;
}

QString Padded(double value, int width) { return SignedFloatStrPadded(value, width, 1, kPlus); }

void AppendPhaseCorrection(const TViewerEnvironment& env, TObjectDataType type, double value,
                           const TClassObjectPositionModification& mod, QString& t) {
  const auto& d = mod.mData;
  double factor;
  // Measurements and timings have a flag and a factor each; for another type, or with the flag
  // off, t stays untouched.
  if (type == _odMeasurement && d.mModUsePhaseCorrMEA) {
    factor = d.mModPhaseCorrectionMEA;
  } else if (type == _odCentralMeridianTiming && d.mModUsePhaseCorrCMT) {
    factor = d.mModPhaseCorrectionCMT;
  } else {
    return;
  }
  // This assigns instead of appending, so it has to run before the other parts. A factor of 0.25
  // and a value of 8 insert 25 and the product 2.
  t = FormatText(env.Text(_ViewModObjectPositions02),
                 {QString::number(std::lround(factor * 100)), env.Text(_ViewModObjectPositions05),
                  SignedFloatStr(value * factor, 0, 1, kPlus)});
}

void AppendOffsets(const TViewerEnvironment& env, TObjectDataType type, const TRecordOrientationOffsets& o,
                   QString& t) {
  if (type == _odCentralMeridianTiming) {
    const struct {
      bool use;
      double deg;
      TStringID id;
    } offsets[] = {{o.mUseOfsSR, o.mOfsSR_Deg, _ViewModObjectPositions06},
                   {o.mUseOfsSV, o.mOfsSV_Deg, _ViewModObjectPositions07},
                   {o.mUseOfsNR, o.mOfsNR_Deg, _ViewModObjectPositions08},
                   {o.mUseOfsNV, o.mOfsNV_Deg, _ViewModObjectPositions09}};
    for (const auto& f : offsets) {
      // An offset that is switched on but zero shifts nothing and is left out.
      if (f.use && f.deg != 0) Append(t, FormatText(env.Text(f.id), {Padded(f.deg, 0)}));
    }
  }
  if ((type == _odMeasurement || type == _odCentralMeridianTiming) && o.mUseOfsIR && o.mOfsIR_Deg != 0)
    Append(t, FormatText(env.Text(_ViewModObjectPositions10), {Padded(o.mOfsIR_Deg, 0)}));
}

void AppendLongitudeSystem(const TViewerEnvironment& env, const TClassObjectPositionModification& mod, TPlanet fileBody,
                           QString& t) {
  const auto& d = mod.mData;
  // The drift is stored per day and a month counts as 30 days: 0.1 a day is shown as 3 a month.
  const QString drift =
      env.DriftPerMonth(fileBody)
          ? FormatText(env.Text(_ViewModObjectPositions04), {SignedFloatStr(d.mModDriftDegPerDay * 30, 7, 3, kPlus)})
          : FormatText(env.Text(_ViewModObjectPositions03), {SignedFloatStr(d.mModDriftDegPerDay, 7, 4, kPlus)});
  const QStringList common = {FormatLongitude(d.mModLongNull, fileBody, false, true), drift,
                              env.FullDateAndDecimalDayText(d.mModJDNull)};
  // With fewer than two systems the number would say nothing, so that template takes only the
  // common arguments; the other takes the number in front of them.
  if (NumberOfLongitudeSystems(fileBody) < 2) {
    Append(t, FormatText(env.Text(_ViewModObjectPositions11a), common));
  } else {
    Append(t, FormatText(env.Text(_ViewModObjectPositions11), QStringList{QString::number(d.mModSystem)} + common));
  }
}

}  // namespace

QString GetModificationsDescription(const TViewerEnvironment& env, TObjectDataType dataType, double value,
                                    const TListModifications& m, TPlanet fileBody) {
  // Worked out before the check, since a latitude shift alone is enough to need a description.
  const bool latitudes = HasLatitudeModification(dataType, m.mGraData);
  if (!HasLongitudeModification(dataType, m.mModData, m.mOfsData, m.mGraData) && !latitudes)
    return env.Text(_ViewModObjectPositions01);
  QString t;
  if (m.mModData) AppendPhaseCorrection(env, dataType, value, *m.mModData, t);
  if (m.mOfsData) AppendOffsets(env, dataType, *m.mOfsData, t);
  const bool system = m.mModData && m.mModData->IsModifiedLongitude();
  if (system) AppendLongitudeSystem(env, *m.mModData, fileBody, t);
  if (m.mGraData && m.mGraData->mLongitudeShiftInDeg != 0) {
    // This text goes in only when no longitude system was described before the shift.
    if (!system) Append(t, env.Text(_ViewModObjectPositions14), false);
    Append(t, FormatText(env.Text(_ViewModObjectPositions15), {Padded(m.mGraData->mLongitudeShiftInDeg, 5)}), false);
  }
  if (latitudes) {
    // The latitude wording follows the program's current planet, not fileBody.
    const TStringID id =
        HasPlanetographicLatitudes(env.CurrentPlanet()) ? _ViewModObjectPositions16a : _ViewModObjectPositions16;
    Append(t, FormatText(env.Text(id), {Padded(m.mGraData->mLatitudeShiftInDeg, 5)}));
  }
  return QLatin1Char(' ') + t;
}
