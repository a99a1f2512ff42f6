#pragma once
// Valid measurement records and small measurement files for the editor tests.

#include "astro/ephemeris_engine.h"
#include "base/language.h"
#include "platform/format_settings.h"
#include "platform/process_info.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "record_file_fixtures.h"
#include "test_util.h"
#include "views/measurement_editor_rules.h"

#include <QDir>
#include <QFile>
#include <QString>

#include <memory>

namespace viewsfixtures {

constexpr double kJd = 2455000.5;  // 2009-06-18 0h UT

// A Jupiter spot in E1 (system 2) on the central meridian: passes every test.
inline TClassObjectPositionMeasurement ValidJupiterRecord(double jd = kJd, double offsetDeg = 0.0) {
  TClassObjectPositionMeasurement r(_Jupiter, _PlanetEarth);
  r.SetJulianDate(jd);
  r.mData.mObjectCode.SetText(QStringLiteral("RP SPOT  "));
  r.mData.mRegionCode.SetText(QStringLiteral("E1"));
  r.mData.mSystem = 2;
  r.mData.mLat = float(kNoLatitude);
  r.mData.mChannel_ANSI.SetText(QStringLiteral("red"));
  r.mData.mMeasurerCode_ANSI.SetText(QStringLiteral("ABC"));
  SetLongitudesFromEntered(r, true, 0.0, 0, TObserverSite());
  const double cm = r.GetLongitudeInSystem(2, true);
  SetLongitudesFromEntered(r, true, cm + offsetDeg, 2, TObserverSite());
  return r;
}

// A record of body at jd, offsetDeg east of the central meridian of every
// system, at latDeg, with the phase of that time.
inline TClassObjectPositionMeasurement RecordAt(TPlanet body, double jd, double offsetDeg, double latDeg) {
  TClassObjectPositionMeasurement r(body, _PlanetEarth);
  r.SetJulianDate(jd);
  r.mData.mObjectCode.SetText(QStringLiteral("RP SPOT  "));
  const TClassEphem e(body, jd, 0, 0, _PlanetEarth, false);
  const double cm[3] = {e.mParameter->mL01Deg, e.mParameter->mL02Deg, e.mParameter->mL03Deg};
  for (int s = 1; s <= 3; ++s) r.SetLongitudeInSystem(s, cm[s - 1] + offsetDeg, true);
  r.mData.mLat = float(latDeg);
  r.mData.mPhase = float(e.mParameter->mPwDeg);
  return r;
}

// An image-reference entry beside the measurement file: an image taken at jd
// at the site (degrees); the ID the entry got, 0 on failure.
inline uint32_t AppendImageReference(const QString& meaFile, double jd, double longitudeDeg, double latitudeDeg,
                                     const QString& image) {
  TClassConfigImageMeasurement settings(_Jupiter);
  settings.mData.mJD = jd;
  settings.mData.mGLongDeg = longitudeDeg;
  settings.mData.mGLatDeg = latitudeDeg;
  settings.mImageFileNameRelative_WIDE = image;
  uint32_t id = 0;
  TClassImageMeasurementReferences refs(_Jupiter, meaFile);
  return refs.AppendReferenceInfo(settings, &id) ? id : 0;
}

// The English texts and fixed separators while it lives, so messages and
// fields read as in a user's session.
class EnglishSession {
 public:
  EnglishSession() {
    platform::OverrideProgramFolder(QDir::cleanPath(testutil::TestDataDir() + QStringLiteral("../../resources")));
    platform::SetDateSeparator(u'/');
    platform::SetTimeSeparator(u':');
    platform::SetDecimalSeparator(u'.');
    mLanguage = std::make_unique<TClassLanguage>();
    SetLanguageObject(mLanguage.get());
  }
  ~EnglishSession() {
    SetLanguageObject(nullptr);
    platform::SetDateSeparator(QChar());
    platform::SetTimeSeparator(QChar());
    platform::SetDecimalSeparator(QChar());
    platform::OverrideProgramFolder(QString());
  }

 private:
  std::unique_ptr<TClassLanguage> mLanguage;
};

inline bool WriteRecords(const QString& name, const std::vector<TClassObjectPositionMeasurement>& records) {
  return recordfiles::WriteFile<TClassObjectFileMEA>(name, records);
}

inline std::vector<TClassObjectPositionMeasurement> ReadRecords(const QString& name) {
  return recordfiles::ReadFile<TClassObjectFileMEA, TClassObjectPositionMeasurement>(name);
}

using recordfiles::FileBytes;

}  // namespace viewsfixtures
