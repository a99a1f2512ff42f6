#pragma once
// Central-meridian transits of a feature drifting in longitude: the minutes
// of a period at which the feature stands on the central meridian of its body,
// optionally only while the body is visible from the observer's site, and the
// protocol lines listing them.
//
// A minute k of the period (JD from + k/1440) is listed when the difference
// between the central meridian and the feature, reduced to -180..180, is at
// most half a minute's rotation of the system (|rate| / 2880 degrees). Testing
// every minute costs one ephemeris record per minute; the search here brackets
// each transit from a few coarse samples, refines it on the ephemeris and then
// tests the nearest minute and its neighbours with that same rule, so it
// lists exactly the minutes of the minute-by-minute test.
//
// Headless; one search belongs to one thread.

#include "base/planet.h"
#include "base/progress.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class TClassConfig;
class TClassConfigObservationalPlanning;

struct TPlanningInput {
  TPlanet mPlanet = _Jupiter;
  int mSystem = 1;
  double mL0Deg = 0.0;
  double mDriftDegPerDay = 0.0;
  double mJDRef = 2451545.0;
  double mJDFrom = 0.0;  // 0 h UT of the first day
  double mJDTo = 0.0;    // 24 h UT of the last day
  bool mOnlyIfVisible = false;
  double mGLongDeg = 0.0;
  double mGLatDeg = 0.0;

  static TPlanningInput From(const TClassConfigObservationalPlanning& settings);
};

// One ephemeris at one instant, reduced to what the transit rule needs.
struct TPlanningSample {
  bool mValid = false;
  double mDiffDeg = 0.0;  // central meridian minus feature, -180 <= d < 180
  double mCMDeg = 0.0;
  double mAltitudeDeg = 0.0;
  bool mVisible = true;  // always true without the visibility condition
};

struct TPlanningTransit {
  int64_t mMinute = 0;  // minutes after the start of the period
  double mJD = 0.0;
  double mCMDeg = 0.0;
  double mAltitudeDeg = 0.0;
};

enum class TPlanningOutcome { Done, Stopped, Refused };

// Rate of the feature's rotation system in degrees per day (0: none).
double PlanningSystemRate(TPlanet planet, int system);
// Half a minute's rotation: the largest difference still listed.
double PlanningTolerance(TPlanet planet, int system);
// Minutes of the period: the k >= 0 with from + k/1440 < to.
int64_t PlanningMinuteCount(double jdFrom, double jdTo);
inline double PlanningMinuteJD(double jdFrom, int64_t minute) { return jdFrom + double(minute) / 1440.0; }
// The ephemeris of the body at jd for the site, as the rule sees it.
TPlanningSample SamplePlanning(const TPlanningInput& in, double jd);

// Reports every listed minute in order. Refused (nothing reported) for a
// system without rotation or an invalid body; Stopped when progress asked to
// stop (the minutes so far were reported). records, when given, counts the
// ephemeris records computed. Progress runs over the minutes of the period.
TPlanningOutcome FindPlanningTransits(const TPlanningInput& in, TProgress& progress,
                                      const std::function<void(const TPlanningTransit&)>& onTransit,
                                      int64_t* records = nullptr);

// What the protocol takes from the window as the user typed it.
struct TPlanningSiteTexts {
  QString mLongitudeText;
  QString mLatitudeText;
  QString mListSeparator;
};

// The CM text of a listed line: "%4.0f", with 359.5 and above shown as 0.
QString PlanningCMText(double cmDeg);
// The drift as the protocol writes it, in the body's drift unit.
QString PlanningDriftText(const TClassConfig& config, TPlanet planet, double driftDegPerDay);

// The whole listing: heading, object, period, site, column heading, a rule
// of dashes, one line per listed minute, the cancel line when stopped, a rule
// and an empty line. Each line goes to onLine as it is made; the texts come
// from config (a configuration that no other thread changes meanwhile).
TPlanningOutcome ListPlanningTransits(const TClassConfig& config, const TClassConfigObservationalPlanning& settings,
                                      const TPlanningSiteTexts& site, TProgress& progress,
                                      const std::function<void(const QString&)>& onLine, int64_t* records = nullptr);
