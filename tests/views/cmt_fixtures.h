#pragma once
// Valid central-meridian timings and small timing files for the editor tests.

#include "record_file_fixtures.h"
#include "records/measurement_files.h"
#include "views/cmt_editor_rules.h"

#include <QFile>
#include <QString>

#include <vector>

namespace cmtfixtures {

constexpr double kJd = 2455000.5;  // 2009-06-18 0h UT

// A Jupiter timing of the Red Spot (region E3, system 2) at jd, its
// longitudes the central meridians of that moment: passes every test.
inline TClassObjectPositionCentralMeridianTiming ValidJupiterTiming(double jd = kJd) {
  TClassObjectPositionCentralMeridianTiming r(_Jupiter);
  r.SetJulianDate(jd);
  r.mData.mObjectCode.SetText(QStringLiteral("WF RS    "));
  r.mData.mRegionCode.SetText(QStringLiteral("E3"));
  r.mData.mSystem = 2;
  r.mData.mErrLong = float(r.GetErrorLong(2.0));
  r.mData.mInstrument.SetText(QStringLiteral("R200"));
  r.mData.mEnlargement = 250;
  r.mData.mOrientation = _SR;
  r.mData.mObjectId_ANSI.SetText(QStringLiteral("id"));
  r.mData.mChannel_ANSI.SetText(QStringLiteral("red"));
  r.mData.mObjectDscr_ANSI.SetText(QStringLiteral("GRS following end"));
  SetCentralMeridians(r);
  return r;
}

inline bool WriteTimings(const QString& name, const std::vector<TClassObjectPositionCentralMeridianTiming>& records) {
  return recordfiles::WriteFile<TClassObjectFileCMT>(name, records);
}

inline std::vector<TClassObjectPositionCentralMeridianTiming> ReadTimings(const QString& name) {
  return recordfiles::ReadFile<TClassObjectFileCMT, TClassObjectPositionCentralMeridianTiming>(name);
}

using recordfiles::FileBytes;

}  // namespace cmtfixtures
