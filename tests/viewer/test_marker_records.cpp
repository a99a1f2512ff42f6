// The records behind chart markers: the record object made from the stored
// block, the plotted (shifted) position, the polygon drift fit over markers
// and the zonal reference drifts of the viewer environment.

#include <gtest/gtest.h>

#include "astro/reference_drift.h"
#include "base/binary_io.h"
#include "records/average_record.h"
#include "records/selection_record.h"
#include "records/single_drift.h"
#include "viewer_test_env.h"

namespace {
// Builds the stored bytes by filling a real record and writing it out, so the tests do not depend
// on a hand-made layout. The three systems get the same longitude, which lets a test read it back
// in whichever one it likes.
QByteArray AverageBlock(TPlanet planet, double lon, double lat) {
  TClassObjectPositionPositionalAverages r(planet, _PlanetEarth);
  r.SetJulianDate(2460000.5);
  for (int s = 1; s <= 3; ++s) r.SetLongitudeInSystem(s, lon, true);
  // The tail is edited as a copy, so it has to be handed back with SetAverage before the record is
  // written.
  TAverageTail tail = r.Average();
  tail.mAvLat = float(lat);
  r.SetAverage(tail);
  TBinaryWriter w;
  r.WriteToPAVFile(w);
  return w.Data();
}

// The first corner is repeated at the end, so a box has five points. That matters because the
// drift fit refuses a polygon of three.
TDoublePointArray Box(double x0, double y0, double x1, double y1) {
  TDoublePointArray a;
  for (TDoublePoint p : {TDoublePoint{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}) a.addElement(p);
  return a;
}
}  // namespace

TEST(MarkerRecords, BlockBecomesTheRecordOfItsKind) {
  TObjectPositionInfo average;
  ASSERT_TRUE(average.SetRecordBlock(AverageBlock(_Saturn, 358.5, -12.25)));
  ASSERT_NE(dynamic_cast<const TClassObjectPositionPositionalAverages*>(average.ObjectPosition()), nullptr);
  EXPECT_NEAR(average.ObjectPosition()->GetLongitudeInSystem(3, true), 358.5, 1e-4);
  EXPECT_NEAR(average.ObjectPosition()->GetLatitude(), -12.25, 1e-5);
  EXPECT_EQ(average.RecordPlanet(), _Saturn);

  TObjectPositionInfo selection;
  ASSERT_TRUE(selection.SetRecordBlock(SelectionBlock(_Jupiter, 2460000.5, 120.0, 22.5)));
  ASSERT_NE(dynamic_cast<const TClassObjectPositionSelection*>(selection.ObjectPosition()), nullptr);
  // A copy owns its own record.
  const auto clone = selection.GetClone();
  EXPECT_NE(clone->ObjectPosition(), selection.ObjectPosition());
  EXPECT_EQ(clone->RecordBlock(), selection.RecordBlock());

  // The first byte of a block tells the kind of record. One past the last known kind must be
  // refused, and the record set before has to survive the failed call.
  QByteArray badKind = AverageBlock(_Saturn, 1, 1);
  badKind[0] = char(kLastObjectDataType + 1);
  EXPECT_FALSE(average.SetRecordBlock(badKind));
  EXPECT_EQ(average.RecordPlanet(), _Saturn);  // unchanged
}

TEST(MarkerRecords, ShiftedRecordIsThePlottedPosition) {
  struct Case {
    QByteArray block;
    double lon, lat;
  };
  // Both kinds of record get the same position, so the shift is checked for each of them against
  // the same numbers.
  const Case cases[] = {{SelectionBlock(_Jupiter, 2460000.5, 355.0, 10.0), 355.0, 10.0},
                        {AverageBlock(_Jupiter, 355.0, 10.0), 355.0, 10.0}};
  for (const Case& c : cases) {
    TObjectPositionInfo e;
    ASSERT_TRUE(e.SetRecordBlock(c.block));
    e.mLongitudeShiftInDeg = 10.0f;
    e.mLatitudeShiftInDeg = -1.5f;
    const auto shifted = e.ShiftedObjectPosition();
    ASSERT_NE(shifted, nullptr);
    // 355 + 10 = 365 comes back as 5.
    EXPECT_NEAR(shifted->GetLongitudeInSystem(2, true), 5.0, 1e-4);  // wrapped past 360
    EXPECT_NEAR(shifted->GetLatitude(), c.lat - 1.5, 1e-5);
    EXPECT_NEAR(e.ObjectPosition()->GetLongitudeInSystem(2, true), c.lon, 1e-4);  // the entry's own is unchanged
  }
  TObjectPositionInfo noLatitude;
  // A missing latitude is stored as the mark -100. Adding the shift of 3 would turn it into -97,
  // which no longer reads as missing.
  ASSERT_TRUE(noLatitude.SetRecordBlock(AverageBlock(_Jupiter, 10.0, kNoLatitude)));
  noLatitude.mLatitudeShiftInDeg = 3.0f;
  EXPECT_EQ(noLatitude.ShiftedObjectPosition()->GetLatitude(), -100.0);  // a mark stays a mark
}

TEST(MarkerRecords, PolygonDriftFitsTheMarkersInside) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  // The fit works in the system chosen here, and the result reports it through getSystem.
  t.mGraModData.mData.mModSystem = 2;
  // A feature drifting -1 degree per day, plotted with a shift of +2 degrees.
  for (int k = 0; k < 5; ++k) AddEntry(t, SelectionBlock(_Jupiter, 2460000.5 + k, 50.0 - k, 20.0), 100 + k, 100, 2.0f);
  AddEntry(t, SelectionBlock(_Jupiter, 2460003.5, 200.0, 20.0), 500, 500);  // outside: ignored

  TClassClipboardDriftData drift(_Jupiter);
  // An arbitrary value that shows whether a refused call has written to the result.
  drift.mData.mL0 = 77.0;
  // The five markers do lie inside this triangle, since x + y is at most 204 and its long side
  // runs along 220. The refusal is thus due to the number of corners, not to a lack of markers.
  TDoublePointArray triangle;
  for (TDoublePoint p : {TDoublePoint{90, 90}, {130, 90}, {90, 130}}) triangle.addElement(p);
  EXPECT_FALSE(t.GetObjectDriftInPolygon(triangle, drift));
  EXPECT_EQ(drift.mData.mL0, 77.0);  // too few points: untouched
  ASSERT_TRUE(t.GetObjectDriftInPolygon(Box(90, 90, 120, 110), drift));
  ASSERT_TRUE(drift.isLongDriftValid());
  EXPECT_NEAR(drift.getLongDriftPerDay(), -1.0, 1e-6);
  // mL0 belongs to the date mJD0L, so the fitted line is followed to the first marker's date
  // before comparing. There it must give the plotted longitude, 50 + 2 = 52, not the stored 50.
  EXPECT_NEAR(drift.mData.mL0 + (drift.mData.mJDminL - drift.mData.mJD0L) * drift.getLongDriftPerDay(), 52.0, 1e-4);
  EXPECT_EQ(drift.getSystem(), 2);

  // An acceptable polygon without markers still returns true, but clears the earlier fit. A caller
  // therefore has to ask isLongDriftValid and cannot go by the return value alone.
  ASSERT_TRUE(t.GetObjectDriftInPolygon(Box(300, 300, 310, 310), drift));  // no markers: reset
  EXPECT_FALSE(drift.isLongDriftValid());
}

TEST(MarkerRecords, EnvironmentGivesTheZonalReferenceDrifts) {
  // The overrides return fixed or empty values because ReferenceDrift, the method under test, is
  // taken from the base class.
  struct Env : TViewerEnvironment {
    TPlanet CurrentPlanet() const override { return _Jupiter; }
    QString Text(TStringID) const override { return {}; }
    QString FullDateText(double) const override { return {}; }
    QString UTText(double) const override { return {}; }
    QString FullDateAndDecimalDayText(double) const override { return {}; }
    bool DriftPerMonth(TPlanet) const override { return false; }
  } env;
  double d1 = 0, d2 = 0, d3 = 0, e1 = 0, e2 = 0, e3 = 0;
  ASSERT_TRUE(env.ReferenceDrift(_Jupiter, 10.0, d1, d2, d3));
  ASSERT_TRUE(GetReferenceDrift(_Jupiter, 10.0, e1, e2, e3));
  EXPECT_EQ(d2, e2);
  // Without this, the comparison above would also pass if both calls had left their zeros in
  // place.
  EXPECT_NE(d2, 0.0);
  EXPECT_FALSE(env.ReferenceDrift(_Mars, 10.0, d1, d2, d3));
}
