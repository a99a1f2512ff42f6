#pragma once
// Selection and positional-average records and small files of them for the
// list tests, written through the record classes.

#include "records/average_record.h"
#include "records/measurement_files.h"
#include "records/selection_record.h"
#include "record_file_fixtures.h"

#include <QFile>
#include <QString>

#include <vector>

namespace posfixtures {

constexpr double kJd = 2455000.5;  // 2009-06-18 0h UT

// A Jupiter selection taken from a measurement: longitudes 10, 20 + i, 30 in
// Systems I, II, III, own system II, latitude -20.
inline TClassObjectPositionSelection FromMeasurement(int i, uint32_t imageRefID = 0, TPlanet body = _Jupiter) {
  TClassObjectPositionSelection s(body, _PlanetEarth);
  s.SetJulianDate(kJd + i);
  s.mData.mRecordType = _SelectionRecord;
  s.SetLongitudeInSystem(1, 10, true);
  s.SetLongitudeInSystem(2, 20 + i, true);
  s.SetLongitudeInSystem(3, 30, true);
  s.mData.mSystem = 2;
  s.mData.mErrLong = 0.5f;
  s.mData.mPhase = -3.5f;
  s.mData.mObjectId_ANSI.SetText(QStringLiteral("ID7"));
  s.mData.mChannel_ANSI.SetText(QStringLiteral("R"));
  TSelectionTail tail = s.Selection();
  tail.mObjectCode.SetText(QStringLiteral("WSZ 12345"));
  tail.mRegionCode.SetText(QStringLiteral("E1"));
  tail.mObserverCode_WIDE.SetText(QStringLiteral("obs1"));
  tail.mSelectionRecordType = _MeasurementRecord;
  s.SetSelection(tail);
  TSelectionMeasurementSource m;
  m.mLat = -20.0f;
  m.mErrLat = 0.25f;
  m.mMeasurerCode_ANSI.SetText(QStringLiteral("ABC"));
  m.mNote_WIDE.SetText(QStringLiteral("a note"));
  m.mImageRefID = imageRefID;
  s.SetMeasurementSource(m);
  return s;
}

// A Jupiter selection taken from a central-meridian timing.
inline TClassObjectPositionSelection FromTiming(int i, float errLong, int16_t enlargement) {
  TClassObjectPositionSelection s = FromMeasurement(i);
  s.mData.mErrLong = errLong;
  TSelectionTail tail = s.Selection();
  tail.mSelectionRecordType = _CentralMeridianTimingRecord;
  s.SetSelection(tail);
  TSelectionTimingSource t;
  t.mInstrument.SetText(QStringLiteral(" C8 "));
  t.mEnlargement = enlargement;
  t.mOrientation = _SR;
  s.SetTimingSource(t);
  return s;
}

// A Jupiter average: mean System II longitude 40 + i, latitude 15.
inline TClassObjectPositionPositionalAverages Average(int i, uint32_t obsLong, uint32_t obsLat) {
  TClassObjectPositionPositionalAverages a(_Jupiter, _PlanetEarth);
  a.SetJulianDate(kJd + i);
  a.SetLongitudeInSystem(1, 11, true);
  a.SetLongitudeInSystem(2, 40 + i, true);
  a.SetLongitudeInSystem(3, 31, true);
  a.mData.mSystem = 2;
  a.mData.mErrLong = 0.3f;
  TAverageTail t = a.Average();
  t.mAvLat = 15.0f;
  t.mAvErrLat = 0.5f;
  t.mNumberOfObsLong = obsLong;
  t.mNumberOfObsLat = obsLat;
  t.mAvObjectCode.SetText(QStringLiteral("NEB      "));
  t.mAvRegionCode.SetText(QStringLiteral("NB"));
  a.SetAverage(t);
  return a;
}

using recordfiles::WriteFile;

}  // namespace posfixtures
