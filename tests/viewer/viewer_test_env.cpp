/*
 * Gives the viewer tests predictable input: fixed format texts, a simple drift formula, and record
 * blocks built either from raw bytes or through the record class. A block from either builder can
 * be passed to AddEntry, which wraps it in a marker and hands that to the chart object.
 */
#include "viewer_test_env.h"

#include <gtest/gtest.h>

#include "base/binary_io.h"
#include "records/selection_record.h"
#include "viewer/object_position_info.h"

// The number, order and kind of placeholders must fit the values the viewer code passes, %d for an
// integer and %s for a text. An ID not listed gives "?", which stands out in a compared string.
QString TTestViewerEnvironment::Text(TStringID id) const {
  // Texts shaped like the shipped ones: each value in brackets.
  switch (id) {
    case _DlgImageView04: return "[%s|%s|L%d|%s]";
    case _DlgImageView04a: return "[%s|%s|L%d|%s|mod %s]";
    case _DlgImageView04b: return "[%s|%s|%s|%s|%s|mod %s]";
    case _DlgImageView04c: return "[%s|%s|%s|%s|%s]";
    case _DlgImageView04d: return "[%s|%s|%s|%s]";
    case _DlgImageView04e: return "[%s|%s|%s|%s|mod %s]";
    case _DlgImageView05: return "[pc %s|%s|%s]";
    case _DlgImageView05a: return "[pg %s|%s|%s]";
    case _DlgImageView06: return "[pc L%d|%s|%s]";
    case _DlgImageView06a: return "[pc mod %s|%s]";
    case _DlgImageView06b: return "[pg L%d|%s|%s]";
    case _DlgImageView06c: return "[pg mod %s|%s]";
    case _ViewModObjectPositions03: return "%s/d";
    case _ViewModObjectPositions04: return "%s/m";
    case _ViewModObjectPositions11: return "{S%d %s %s %s}";
    case _ViewModObjectPositions11a: return "{%s %s %s}";
    case _DlgViewMeasurements16: return "Bpg";
    case _DlgViewMeasurements16c: return "Bpc";
    case _DlgViewMeasurements16d: return "R";
    case _DlgSelection60: return "/d";
    case _DlgSelection61: return "/m";
    default: return "?";
  }
}

// With the switch off, the outputs are left untouched. Otherwise the drifts depend on latitude
// alone: 20 gives 2, -2 and 0.
bool TTestViewerEnvironment::ReferenceDrift(TPlanet, double lat, double& d1, double& d2, double& d3) const {
  if (!mWithReferenceDrift) return false;
  d1 = lat / 10.0;
  d2 = -lat / 10.0;
  d3 = 0.0;
  return true;
}

// Only bytes 0, 2 and 87 carry meaning here; the rest is fill, which lets a test tell blocks
// apart. A kind other than 2 gets the selection mark in byte 0.
QByteArray MakeRecordBlock(uint8_t recordType, uint8_t body, uint8_t fill) {
  QByteArray block(218, char(fill));
  block[0] = char(recordType == 2 ? _odMeanPosition : _odSelection);
  block[2] = char(body);
  block[87] = char(recordType);
  return block;
}

QByteArray SelectionBlock(TPlanet planet, double jd, double lon, double lat) {
  TClassObjectPositionSelection r(planet, _PlanetEarth);
  r.SetJulianDate(jd);
  // The same longitude goes into all three systems, so a test gets lon whichever system it reads.
  for (int s = 1; s <= 3; ++s) r.SetLongitudeInSystem(s, lon, true);
  r.mData.mSystem = 2;
  r.mData.mRecordType = _SelectionRecord;
  // The tail is a local copy; the change reaches the record through SetSelection.
  TSelectionTail tail = r.Selection();
  tail.mSelectionRecordType = _MeasurementRecord;
  r.SetSelection(tail);
  TSelectionMeasurementSource src = r.MeasurementSource();
  src.mLat = float(lat);
  r.SetMeasurementSource(src);
  TBinaryWriter w;
  r.WriteToWSEFile(w);
  return w.Data();
}

void AddEntry(TClassGraphicTransformation& t, const QByteArray& block, int32_t x, int32_t y, float lonShift) {
  auto e = std::make_unique<TObjectPositionInfo>();
  // A refused block ends this helper before the marker is added, but the calling test continues.
  ASSERT_TRUE(e->SetRecordBlock(block));
  e->mXCursor = x;
  e->mYCursor = y;
  e->mLongitudeShiftInDeg = lonShift;
  t.AddObjectPosition(std::move(e));
}
