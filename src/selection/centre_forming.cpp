/*
 * Pairs the records of a selection that mark edges of the same feature and puts a centre or
 * distance record in their place. Both forming functions take a snapshot in a TForming, walk it
 * from each P or N, search partners by index and build the result from a copy of the starting
 * record. An index means the same record in snapshot and selection, so the selection is replaced
 * only after the walk. The searches stop by time and therefore need records sorted by date.
 */
#include "selection/centre_forming.h"

#include "astro/planet_constants.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kNSPartnerTimeLimit = 1.0 / 1440.0;  // one minute
constexpr double kLeastWeightingError = 0.01;

// What the partner rules read of one record, taken once.
struct TEdgeInfo {
  QChar mPoint1, mPoint2;  // characters 1 and 2 of the object code
  QString mObject;         // characters 4 to 9
  QString mRegion;
  QString mObserver;  // upper case
  bool mMeasurement = false;
  uint8_t mOrientation = 0;
  double mJD = 0;
  double mL[3] = {0, 0, 0};  // systems I..III, corrections on
  double mErr = 0;
  double mLat = 0;
  bool mHasLat = false;
};

TEdgeInfo InfoOf(const TClassObjectPositionSelection& r) {
  TEdgeInfo e;
  const TSelectionTail tail = r.Selection();
  // Padding to nine characters makes every index below exist for short codes. "WP BAR" gives the
  // points W and P and the object "BAR" with three blanks; character 3 is not taken over.
  const QString code = tail.mObjectCode.Text().leftJustified(9, QLatin1Char(' '));
  e.mPoint1 = code[0];
  e.mPoint2 = code[1];
  e.mObject = code.mid(3, 6);
  e.mRegion = tail.mRegionCode.Text();
  e.mObserver = tail.mObserverCode_WIDE.Text().toUpper();
  e.mMeasurement = tail.mSelectionRecordType == _MeasurementRecord;
  if (e.mMeasurement) {
    const TSelectionMeasurementSource m = r.MeasurementSource();
    e.mLat = m.mLat;
    e.mHasLat = std::fabs(m.mLat) <= 90.0;
  } else {
    e.mOrientation = r.TimingSource().mOrientation;
  }
  e.mJD = r.GetJulianDate();
  for (int s = 0; s < 3; ++s) e.mL[s] = r.GetLongitudeInSystem(s + 1, true);
  e.mErr = r.mData.mErrLong;
  return e;
}

bool PairableOrientation(uint8_t o) { return o == _SR || o == _SV || o == _NR || o == _NV || o == _NAV; }

// The forming of one operation: the records' infos and the partner rules.
class TForming {
 public:
  TForming(const TSelectionRecords& records, double maxDistance, double timeLimit)
      : mMaxDistance(maxDistance), mTimeLimit(timeLimit) {
    mInfo.reserve(records.size());
    for (const auto& r : records) mInfo.push_back(InfoOf(r));
  }

  const TEdgeInfo& Info(int i) const { return mInfo[size_t(i)]; }
  int Count() const { return int(mInfo.size()); }

  // Rules 2 to 5: same measured feature, region and observer.
  bool SameFeature(const TEdgeInfo& p, const TEdgeInfo& q) const {
    return q.mPoint1 == p.mPoint1 && q.mObject == p.mObject && q.mRegion == p.mRegion && q.mObserver == p.mObserver;
  }
  static bool Compatible(const TEdgeInfo& p, const TEdgeInfo& q) {
    if (p.mMeasurement != q.mMeasurement) return false;
    return p.mMeasurement || (p.mOrientation == q.mOrientation && PairableOrientation(p.mOrientation));
  }
  // Rules 7 and 8: the shortest angle in system I and the time.
  bool Near(const TEdgeInfo& p, const TEdgeInfo& q) const {
    // For longitudes from 0 up to 360 this ends between -180 and 180. With p at 350 and q at 10, d
    // is 340 and becomes -20, a distance of 20; the other way round -340 becomes 20.
    double d = p.mL[0] - q.mL[0];
    if (q.mL[0] > p.mL[0]) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return std::fabs(d) <= mMaxDistance && std::fabs(q.mJD - p.mJD) <= mTimeLimit;
  }

  // The first partner from i in one direction; the search ends behind the
  // first record read that lies beyond the time limit. -1 when none.
  template <class Test>
  int Search(int i, int step, Test test) const {
    const TEdgeInfo& p = Info(i);
    for (int j = i + step; j >= 0 && j < Count(); j += step) {
      // Tested before the time check, so the first record beyond the limit is tested as well; the
      // tests passed in call Near, which refuses it. Ending there is right only in date order.
      if (test(Info(j))) return j;
      if (std::fabs(Info(j).mJD - p.mJD) > mTimeLimit) break;
    }
    return -1;
  }
  // Forward, and for a measurement also backward: the nearer in time wins;
  // at equal times the one nearer eastward.
  template <class Test>
  int SearchBoth(int i, bool backward, Test test) const {
    const int f = Search(i, +1, test);
    const int b = backward ? Search(i, -1, test) : -1;
    if (f < 0 || b < 0) return f < 0 ? b : f;
    const TEdgeInfo& p = Info(i);
    const float dtF = float(std::fabs(Info(f).mJD - p.mJD)), dtB = float(std::fabs(Info(b).mJD - p.mJD));
    auto east = [&](int k) {
      double d = Info(k).mL[0] - p.mL[0];
      if (d < 0) d += 360.0;
      return float(d);
    };
    // With p at 350, f at 20 and b at 355 the eastward distances are 30 and 5, so b wins a tie in
    // time; if these are equal too, f stays.
    return dtB < dtF || (dtB == dtF && east(f) > east(b)) ? b : f;
  }

 private:
  std::vector<TEdgeInfo> mInfo;
  double mMaxDistance;
  double mTimeLimit;
};

// C between P and F going eastward in system I.
bool IsBetween(const TEdgeInfo& p, const TEdgeInfo& c, const TEdgeInfo& f) {
  const double a = p.mL[0];
  double b = c.mL[0], e = f.mL[0];
  // P 350, C 5, F 10 becomes 350, 365, 370 and passes; C at 340 becomes 700 and fails. A C exactly
  // on an edge passes.
  if (a > e) e += 360.0;
  if (a > b) b += 360.0;
  return a <= b && b <= e;
}

// The mean of P, C and F: the C counts twice; weighted by the inverse
// squared errors while weighting holds (it ends for the whole output record
// as soon as an error is below 0.01 or there is no C).
struct TMean {
  // Can only go from true to false. The calls for one output record share the errors, so the first
  // one decides, and CentreRecord reads the outcome afterwards for the forming code.
  bool mWeighting;
  bool mHasC;
  double mEa, mEb, mEc;
  double mDistance = 0;  // c - a of the last longitude mean

  double operator()(double a, double b, double c, bool longitude) {
    if (longitude) {
      // Lifts C and F above P when the feature crosses 0 degrees: 350, 5, 10 becomes 350, 365,
      // 370. The plain mean (350 + 730 + 370) / 4 = 362.5 is brought back to 2.5, and mDistance
      // becomes 20.
      if (a > c) c += 360.0;
      if (a > b) b += 360.0;
    }
    if (!mHasC || mEa < kLeastWeightingError || mEb < kLeastWeightingError || mEc < kLeastWeightingError)
      mWeighting = false;
    double result;
    if (mHasC) {
      const double wa = mWeighting ? 1.0 / (mEa * mEa) : 1.0;
      const double wb = mWeighting ? 1.0 / (mEb * mEb) : 1.0;
      const double wc = mWeighting ? 1.0 / (mEc * mEc) : 1.0;
      // For 10, 12, 16 with errors 0.5, 1, 0.5 the weights are 4, 1, 4: (40 + 24 + 64) / 10 =
      // 12.8, against 12.5 without weighting.
      result = (a * wa + 2.0 * b * wb + c * wc) / (wa + 2.0 * wb + wc);
    } else {
      result = (a + c) / 2.0;
    }
    if (longitude && result >= 360.0) result -= 360.0;
    if (longitude) mDistance = c - a;
    return result;
  }
};

// The sources are changed as local copies and must be set back. CentreRecord clears the target
// fields, so it calls this last.
void SetCode(TClassObjectPositionSelection& out, const QString& code, bool legacy) {
  if (!legacy) {
    out.mData.mObjectDscr_ANSI.SetText(code);
  } else if (out.IsFromMeasurement()) {
    TSelectionMeasurementSource m = out.MeasurementSource();
    m.mNote_WIDE.SetText(code);
    out.SetMeasurementSource(m);
  } else {
    TSelectionTimingSource t = out.TimingSource();
    t.mInstrument.SetText(code);
    out.SetTimingSource(t);
  }
}

// Characters 2 and 3 of the object code become "C ".
void MarkAsCentre(TClassObjectPositionSelection& out) {
  TSelectionTail tail = out.Selection();
  // Padded so that both characters exist in a shorter code. The object name from character 4 on
  // stays: "WP1BAR" becomes "WC BAR".
  QString code = tail.mObjectCode.Text().leftJustified(3, QLatin1Char(' '));
  code[1] = QLatin1Char('C');
  code[2] = QLatin1Char(' ');
  tail.mObjectCode.SetText(code);
  out.SetSelection(tail);
}

TClassObjectPositionSelection CentreRecord(const TForming& forming, const TSelectionRecords& records, int p, int c,
                                           int f, bool weighting, bool distanceMode, bool legacy) {
  // The copy carries over what is not set below, such as region and observer, which the partners
  // share. c is -1 without a C; p and f must be valid.
  TClassObjectPositionSelection out = records[size_t(p)];
  MarkAsCentre(out);
  out.mData.mErrLong = 0;
  out.mData.mChannel_ANSI.SetText(QString());
  out.mData.mObjectId_ANSI.SetText(QString());
  out.mData.mObjectDscr_ANSI.SetText(QString());
  const TEdgeInfo& ip = forming.Info(p);
  const TEdgeInfo& iF = forming.Info(f);
  if (ip.mMeasurement) {
    TSelectionMeasurementSource m = out.MeasurementSource();
    double sum = 0;
    int n = 0;
    for (int k : {p, c, f}) {
      // Averages the latitudes present, with C counted once: P 10, C missing and F 12 give 11.
      if (k >= 0 && forming.Info(k).mHasLat) sum += forming.Info(k).mLat, ++n;
    }
    m.mLat = float(n > 0 ? sum / n : kNoLatitude);
    m.mErrLat = 0;
    m.mNote_WIDE.SetText(QString());
    m.mMeasurerCode_ANSI.SetText(QString());
    m.mImageRefID = 0;
    out.SetMeasurementSource(m);
  } else {
    TSelectionTimingSource t = out.TimingSource();
    t.mInstrument.SetText(QString());
    t.mEnlargement = 0;
    out.SetTimingSource(t);
  }
  const bool hasC = c >= 0;
  const TEdgeInfo* ic = hasC ? &forming.Info(c) : nullptr;
  TMean mean{weighting, hasC, ip.mErr, hasC ? ic->mErr : 0.0, iF.mErr};
  out.SetJulianDate(mean(ip.mJD, hasC ? ic->mJD : 0.0, iF.mJD, false));
  double distance = 0;
  for (int s = 0; s < 3; ++s) {
    const double l = mean(ip.mL[s], hasC ? ic->mL[s] : 0.0, iF.mL[s], true);
    if (s == 0) distance = mean.mDistance;
    out.SetLongitudeInSystem(s + 1, l, true);
  }
  if (distanceMode) {
    for (int s = 1; s <= 3; ++s) out.SetLongitudeInSystem(s, distance, true);
    out.mData.mObjectId_ANSI.SetText(QStringLiteral("L=P-F"));
    out.SetIsPFDistanceRecord();
  }
  SetCode(out,
          !hasC             ? QStringLiteral("p_f_")
          : mean.mWeighting ? QStringLiteral("pcfw")
                            : QStringLiteral("pcf_"),
          legacy);
  return out;
}

// The C partner of P (whose F is at f).
int FindC(const TForming& forming, int p, int f) {
  const TEdgeInfo& ip = forming.Info(p);
  // f lies behind p here, since FormPCFCentres looks for the F of a timing only forward.
  if (!ip.mMeasurement) {
    // Timings: the first C between P and F in the file, without distance tests.
    for (int j = p; j <= f; ++j) {
      const TEdgeInfo& q = forming.Info(j);
      if (q.mPoint2 == QLatin1Char('C') && forming.SameFeature(ip, q) && TForming::Compatible(ip, q)) return j;
    }
    return -1;
  }
  const TEdgeInfo& iF = forming.Info(f);
  // A measured C may stand before P in the list, so both directions are searched, and IsBetween
  // decides whether it lies inside this pair.
  return forming.SearchBoth(p, true, [&](const TEdgeInfo& q) {
    return q.mPoint2 == QLatin1Char('C') && forming.SameFeature(ip, q) && TForming::Compatible(ip, q) &&
           forming.Near(ip, q) && IsBetween(ip, q, iF);
  });
}

}  // namespace

double PFPartnerTimeLimit(TPlanet planet) {
  const double rate = SystemRotationRate(planet, 1);
  // A rate of 900 degrees a day gives 0.2 day. Without a rate the limit is 0 and only records of
  // exactly equal date can pair.
  return rate > 0 ? 180.0 / rate : 0.0;
}

bool FormPCFCentres(TSelectionRecords& records, const TCentreFormingSettings& settings, TPlanet planet,
                    TProgress& progress) {
  const TSelPCF mode = settings.mType;
  const bool adoptAll = settings.mCType == _all;
  const bool distanceMode = mode == _P_F_Difference_as_LongitudeValue;
  const bool adoptExceptTriples = settings.mCType == _all_exept_C_from_PCF_triples && !distanceMode;
  const bool weighting =
      settings.mWithWeighting && !distanceMode && mode != _P_F_pairs_C_may_exist && mode != _P_F_pairs_C_must_not_exist;
  const TForming forming(records, settings.mMaxDistance, PFPartnerTimeLimit(planet));
  const int n = forming.Count();
  TSelectionRecords out;
  std::vector<bool> usedC(size_t(n), false);
  progress.SetMaximum(adoptExceptTriples ? 2 * n : n);
  for (int i = 0; i < n; ++i) {
    progress.SetPosition(i + 1);
    if (progress.Stopped()) return false;
    const TEdgeInfo& ip = forming.Info(i);
    if (adoptAll && ip.mPoint2 == QLatin1Char('C')) out.push_back(records[size_t(i)]);
    if (ip.mPoint2 != QLatin1Char('P')) continue;
    const int f = forming.SearchBoth(i, ip.mMeasurement, [&](const TEdgeInfo& q) {
      return q.mPoint2 == QLatin1Char('F') && forming.SameFeature(ip, q) && TForming::Compatible(ip, q) &&
             forming.Near(ip, q);
    });
    if (f < 0) continue;
    int c = FindC(forming, i, f);
    // Leaving here keeps usedC unset, so the C of a refused pair can still be adopted.
    if ((mode == _P_F_pairs_C_must_not_exist && c >= 0) || (mode == _PCF_triples && c < 0)) continue;
    if (c >= 0 && adoptExceptTriples) usedC[size_t(c)] = true;
    // Must follow the marking: in this mode C does not enter the mean, yet it still counts as used
    // and is not adopted by the second pass.
    if (mode == _P_F_pairs_C_may_exist) c = -1;
    out.push_back(CentreRecord(forming, records, i, c, f, weighting, distanceMode, settings.mLegacyFile));
  }
  // A separate pass, because a C can stand before its P and is known to be unused only when every
  // P has been tried. These C records come behind all centres.
  if (adoptExceptTriples) {
    for (int i = 0; i < n; ++i) {
      progress.SetPosition(n + i + 1);
      if (progress.Stopped()) return false;
      if (forming.Info(i).mPoint2 == QLatin1Char('C') && !usedC[size_t(i)]) out.push_back(records[size_t(i)]);
    }
  }
  records = std::move(out);
  return true;
}

// The mean longitude of an N-S pair: across 0 degrees the larger loses 360;
// weighted when both errors exceed 0.01.
static double NSMean(double a, double b, double ea, double eb) {
  // a and b are copies. 350 and 4 become -10 and 4; their plain mean -3 is lifted to 357 below.
  if (std::fabs(b - a) >= 180.0) (a > b ? a : b) -= 360.0;
  double m;
  if (ea > kLeastWeightingError && eb > kLeastWeightingError) {
    const double wa = 1.0 / (ea * ea), wb = 1.0 / (eb * eb);
    m = (a * wa + b * wb) / (wa + wb);
  } else {
    m = (a + b) / 2.0;
  }
  if (m < 0) m += 360.0;
  if (m >= 360.0) m -= 360.0;
  return m;
}

// Each measured N with a suitable S yields one record; all other records drop out of the
// selection. Of the settings only mMaxDistance and mLegacyFile are read.
bool FormNSDistances(TSelectionRecords& records, const TCentreFormingSettings& settings, TProgress& progress) {
  const TForming forming(records, settings.mMaxDistance, kNSPartnerTimeLimit);
  const int n = forming.Count();
  TSelectionRecords out;
  progress.SetMaximum(n);
  for (int i = 0; i < n; ++i) {
    progress.SetPosition(i + 1);
    if (progress.Stopped()) return false;
    const TEdgeInfo& in = forming.Info(i);
    if (!in.mMeasurement || in.mPoint2 != QLatin1Char('N')) continue;
    const int s = forming.SearchBoth(i, true, [&](const TEdgeInfo& q) {
      return q.mMeasurement && q.mPoint2 == QLatin1Char('S') && forming.SameFeature(in, q) && forming.Near(in, q);
    });
    // A difference with a missing latitude would be no latitude difference.
    if (s < 0 || !in.mHasLat || !forming.Info(s).mHasLat) continue;
    const TEdgeInfo& is = forming.Info(s);
    TClassObjectPositionSelection r = records[size_t(i)];
    MarkAsCentre(r);
    r.mData.mErrLong = 0;
    TSelectionMeasurementSource m = r.MeasurementSource();
    m.mNote_WIDE.SetText(QString());
    m.mErrLat = 0;
    m.mImageRefID = 0;
    // Edges at -8.5 and -12 give 3.5: from here on the field holds an extent, not a position.
    m.mLat = float(in.mLat - is.mLat);
    r.SetMeasurementSource(m);
    r.SetJulianDate((in.mJD + is.mJD) / 2.0);
    for (int k = 0; k < 3; ++k) r.SetLongitudeInSystem(k + 1, NSMean(in.mL[k], is.mL[k], in.mErr, is.mErr), true);
    r.mData.mObjectId_ANSI.SetText(QStringLiteral("B=N-S"));
    r.SetIsNSDistanceRecord();
    SetCode(r, QStringLiteral("n_s_"), settings.mLegacyFile);
    out.push_back(std::move(r));
  }
  records = std::move(out);
  return true;
}
