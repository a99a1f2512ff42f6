/*
 * Turns the selected records of an object file into a drift result, and that result into text
 * lines or a single drift record. ReadSelectedSamples fills the sample vector, and
 * ComputeDriftOfSelection fits it without touching the file again. The fit is made in the
 * reference system; its drift gives the rotation period, and the period gives the drifts of the
 * other systems, so the steps depend on their order. The two output functions read the finished
 * result and test its validity flags, because quantities without a fit are stored as zeros.
 */
#include "driftcomp/drift_of_selection.h"

#include "astro/drift_conversions.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/progress.h"
#include "driftcomp/drift_texts.h"
#include "platform/format_settings.h"
#include "records/record_file.h"
#include "records/selection_ranges.h"
#include "settings/config.h"

// The lambda returns false to end the scan when the user stops, and the file is closed on that
// path as well. An index without a record still counts as a progress step, so the bar reaches its
// maximum, which is the number of selected records.
bool ReadSelectedSamples(TClassObjectFileAbstract& file, const TClassSelectionList& selection, TProgress& progress,
                         std::vector<TDriftSample>& samples) {
  samples.clear();
  progress.SetMaximum(selection.GetNumberOfSelectedRecords());
  if (!file.OpenObjectFileForRead()) return false;
  const bool complete = ForEachSelectedIndex(selection, [&](int32_t index) {
    if (progress.Stopped()) return false;
    if (const auto record = file.GetObjectPosition(index)) samples.push_back(TDriftSample::Of(*record));
    progress.Step();
    return true;
  });
  file.CloseObjectFile();
  return complete;
}

namespace {

// Fills the velocity and its error for system index k. Needs drift[k], driftError[k] and
// velocityLatitude in their final state, so it must run after the drift of that system has been
// rewritten from the period.
void Velocities(TDriftOfSelection& r, size_t k, double latitudeError) {
  const int b = r.body;
  r.velocity[k] = DriftToWindSpeed(b, r.fit.drift[k], r.velocityLatitude);
  r.velocityError[k] = WindSpeedError(b, r.fit.drift[k], r.fit.driftError[k], r.velocityLatitude, latitudeError);
}

}  // namespace

TDriftOfSelection ComputeDriftOfSelection(const std::vector<TDriftSample>& samples, int body, int system,
                                          double targetDrift, double jd0) {
  TDriftOfSelection r;
  r.body = body;
  // A system of 0 becomes 1 and one of 5 becomes 3, so system - 1 is a valid index into the arrays
  // of three, here and in the functions below.
  r.system = std::clamp(system, 1, 3);
  r.jd0 = jd0;
  TDriftFitOptions options;
  options.body = body;
  options.system = r.system;
  options.targetDrift = targetDrift;
  options.jd0 = jd0;
  r.fit = FitDrift(samples, options);
  TDriftFit& f = r.fit;
  // The steps below run without asking whether a fit exists, so they must meet zeros here and not
  // leftovers of a failed fit.
  if (!f.longitudeValid) {
    f.l0 = f.drift = f.l0Error = f.driftError = {};
  }
  if (!f.latitudeValid) f.b0 = f.bDrift = f.b0Error = f.bDriftError = 0;
  // A feature without a latitude fit still has a latitude: that of its
  // measured positions, not the equator.
  r.velocityLatitude = f.latitudeValid ? f.b0 : f.meanMeasuredLatitude;
  // Without a latitude fit there is no fitted error to pass on, so zero goes into the velocity
  // errors.
  const double latitudeError = f.latitudeValid ? f.b0Error : 0.0;
  const size_t s = size_t(r.system - 1);
  r.period = DriftToPeriod(body, f.drift[s], r.system);
  r.periodError = DriftToPeriodError(body, f.drift[s], f.driftError[s], r.period, r.system);
  // For reference system 2, s is 1: drift[1] keeps its fitted value, while drift[0] and drift[2]
  // are computed from the period for systems 1 and 3. The error is copied because changing the
  // system shifts a drift by a fixed rate and leaves its uncertainty as it is.
  for (size_t k = 0; k < 3; ++k) {
    if (k != s) {
      f.drift[k] = PeriodToDrift(body, r.period, int(k + 1));
      f.driftError[k] = f.driftError[s];
    }
    Velocities(r, k, latitudeError);
  }
  // Motion in latitude runs along a meridian, so velocityLatitude plays no part in this speed.
  r.latitudeVelocity = DriftToEquatorSpeed(body, f.bDrift);
  r.latitudeVelocityError = DriftToEquatorSpeedAbs(body, f.bDriftError);
  return r;
}

QStringList DriftOfSelectionLines(const TClassConfig& config, const TDriftOfSelection& r) {
  QStringList lines;
  const TDriftFit& f = r.fit;
  if (!f.longitudeValid) return {QString(), QLatin1Char(' ') + config.GetIDString(_Drift05)};
  const int b = r.body;
  const int systems = NumberOfLongitudeSystems(b);
  const bool graphic = HasPlanetographicLatitudes(config.mGlobalData.mApplicationPlanet);
  const QString date = config.GetFullDatumAndDecimalDayStr(r.jd0);
  auto text = [&config](TStringID id, const std::vector<TTextArg>& values) {
    return PrintfText(config.GetIDString(id), values);
  };
  // Here k is the zero-based system index, so k = 1 prints the longitude and drift of system 2.
  auto longitudeLine = [&](TStringID id, size_t k) {
    return text(id, {FormatLongitude(f.l0[k], b, false, true).trimmed(), DriftText(config, f.drift[k]), date});
  };
  const size_t s = size_t(r.system - 1);
  lines << QString() << longitudeLine(systems == 1 ? _Drift09a : _Drift09, 0);
  if (systems >= 2) lines << longitudeLine(_Drift10, 1);
  if (systems >= 3) lines << longitudeLine(_Drift11, 2);
  // Errors are printed for the reference system alone, whichever systems were listed above.
  lines << text(_Drift12,
                {FormatPositionError(f.l0Error[s], b, false, true).trimmed(), DriftErrorText(config, f.driftError[s])});
  lines << QString();
  if (f.latitudeValid) {
    lines << text(graphic ? _Drift13a : _Drift13,
                  {FormatLatitude(f.b0, b, false).trimmed(), DriftText(config, f.bDrift), date});
    lines << text(_Drift12,
                  {FormatPositionError(f.b0Error, b, false, true).trimmed(), DriftErrorText(config, f.bDriftError)});
    lines << QString();
  }
  lines << text(_Drift14, {int64_t(f.records)}) + QStringLiteral("       (") +
               config.GetFullDatumAndDecimalDayStr(f.minJDL) + QStringLiteral(" ... ") +
               config.GetFullDatumAndDecimalDayStr(f.maxJDL) + QLatin1Char(')');
  if (f.latitudeValid) lines << text(graphic ? _Drift14b : _Drift14a, {int64_t(f.recordsWithLatitude)});
  lines << QString();
  lines << text(systems == 1 ? _Drift15a : _Drift15, {r.velocity[0]});
  if (systems >= 2) lines << text(_Drift16, {r.velocity[1]});
  if (systems >= 3) lines << text(_Drift17, {r.velocity[2]});
  lines << text(_Drift18, {r.velocityError[s]});
  lines << QString();
  if (f.latitudeValid) {
    lines << text(graphic ? _Drift23 : _Drift22, {r.latitudeVelocity});
    lines << text(_Drift18, {r.latitudeVelocityError});
    lines << QString();
  }
  const QString separator(platform::DecimalSeparator());
  const TPeriodParts p = SplitPeriod(r.period), e = SplitPeriod(r.periodError);
  // PrintfText fills by position: six values for the period, then six for its error. The decimal
  // separator is a value of its own, because seconds and thousandths are separate integers.
  lines << text(_Drift19,
                {int64_t(p.days), int64_t(p.hours), int64_t(p.minutes), int64_t(p.seconds), separator, p.thousandths,
                 int64_t(e.days), int64_t(e.hours), int64_t(e.minutes), int64_t(e.seconds), separator, e.thousandths});
  lines << text(_Drift19a, {separator, separator});
  return lines;
}

// Returns null without a longitude fit or for a body outside the planet table; otherwise the
// caller owns the record. Both the longitude and the latitude part get jd0 as reference date, and
// the latitude values are zero when their validity flag is false.
std::unique_ptr<TClassClipboardDriftData> BuildSingleDrift(const TDriftOfSelection& r, int body,
                                                           const QString& objectCode, const QString& regionCode,
                                                           const QString& description) {
  const TDriftFit& f = r.fit;
  if (!f.longitudeValid || body < 0 || body >= kPlanetCount) return nullptr;
  const size_t s = size_t(r.system - 1);
  auto record = std::make_unique<TClassClipboardDriftData>(TPlanet(body));
  const bool lat = f.latitudeValid;
  record->setDrift(objectCode, regionCode, r.jd0, f.minJDL, f.maxJDL, f.l0[s], f.drift[s], r.system, lat, r.jd0,
                   f.minJDB, f.maxJDB, lat ? f.b0 : 0.0, lat ? f.bDrift : 0.0, f.l0Error[s], f.driftError[s],
                   lat ? f.b0Error : 0.0, lat ? f.bDriftError : 0.0, description.left(64), f.records,
                   f.recordsWithLatitude);
  return record;
}
