// Longitude shifts of the map shift data: reading the bands, arcs across 0,
// feature-relative limits and the drift conversion.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "imgproc/map_shift_data.h"
#include "imgproc/orbel.h"
#include "imgproc/write_out.h"

namespace {

class WarningSink : public TWriteOutBase {
 public:
  void WriteError(const QString&, const QString& message) override { messages << message; }
  QStringList messages;
};

struct Fixture {
  QTemporaryDir data;
  WarningSink sink;
  std::unique_ptr<MapShiftDataT> shifts;

  explicit Fixture(const QByteArray& modelData) {
    Write(data.filePath("orbel.dat"), modelData);
    OrbelT::SetModelFolders(data.path(), data.path());
    shifts = std::make_unique<MapShiftDataT>(nullptr, &sink);
    OrbelT::SetModelFolders({}, {});
  }
  static void Write(const QString& path, const QByteArray& text) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(text);
  }
  bool Bands(const QByteArray& text) {
    Write(data.filePath("bands.txt"), text);
    return shifts->Einlesen(data.filePath("bands.txt")) && shifts->SetReferenceTime(2460000.5, 0);
  }
};

TEST(MapShiftData, BandLinesAreOrderedAndInvalidOnesDropped) {
  Fixture fx("");
  fx.Write(fx.data.filePath("bands.txt"),
           "! bands\n20.0 -10.0 350.0 10.0 30.0 2\n91.0 0.0 0.0 10.0 1.0 2\n0.0 5.0 RS+20.0 20RS 1.0 4\n"
           "-30.0 -20.0 0.0 0.0 -3.0 1\n");
  EXPECT_TRUE(fx.shifts->Einlesen(fx.data.filePath("bands.txt")));
  ASSERT_EQ(fx.shifts->Bands().size(), 2u);
  EXPECT_EQ(fx.shifts->Bands()[0].LatMin, -10);
  EXPECT_EQ(fx.shifts->Bands()[0].LatMax, 20);
  EXPECT_EQ(fx.shifts->Bands()[1].System, _Sy1);
  // A last data line that is invalid makes the result false; the good lines stay.
  fx.Write(fx.data.filePath("bad.txt"), "0.0 5.0 1.0 2.0 3.0 2\n0.0 5.0 1.0 2.0 3.0 9\n");
  EXPECT_FALSE(fx.shifts->Einlesen(fx.data.filePath("bad.txt")));
  EXPECT_EQ(fx.shifts->Bands().size(), 1u);
  EXPECT_FALSE(fx.shifts->Einlesen(fx.data.filePath("none.txt")));
}

TEST(MapShiftData, LongitudeLimitsAreNumbersOrFeatureReferences) {
  struct Case {
    const char* field;
    bool ok;
    ObjektT feature;
    double value;
  } cases[] = {{"RS+20", true, _RS, 20},      {"RS-15.5", true, _RS, -15.5}, {"20RS", true, _RS, 20},
               {"RS", false, _KeinObjekt, 0}, {"WOS-BC3", true, _WOS_BC, 3}, {"12.5", true, _KeinObjekt, 12.5},
               {"XY5", false, _KeinObjekt, 0}};
  for (const Case& c : cases) {
    ObjektT feature = _OVAL;
    double value = -1;
    EXPECT_EQ(ReadShiftLongitude(c.field, feature, value), c.ok) << c.field;
    if (!c.ok) continue;
    EXPECT_EQ(feature, c.feature) << c.field;
    EXPECT_EQ(value, c.value) << c.field;
  }
}

TEST(MapShiftData, ArcsWrapThroughZeroAndEqualLimitsCoverTheCircle) {
  EXPECT_TRUE(LongitudeInArc(355, 350, 10));
  EXPECT_TRUE(LongitudeInArc(5, 350, 10));
  EXPECT_FALSE(LongitudeInArc(20, 350, 10));
  EXPECT_TRUE(LongitudeInArc(123, 40, 40));
  EXPECT_TRUE(LongitudeInArc(10, 0, 10));
  EXPECT_FALSE(LongitudeInArc(10.5, 0, 10));
}

TEST(MapShiftData, DriftPerMonthBecomesTheShiftInTheAskedSystem) {
  Fixture fx("");
  ASSERT_TRUE(fx.Bands("-10.0 20.0 350.0 10.0 30.0 2\n-10.0 0.0 100.0 100.0 -60.0 2\n"));
  // Inside the first band only: 30 degrees per 30 days in system II.
  EXPECT_NEAR(fx.shifts->GetLongShiftInDegFor(10, 355, 5, 2), 10.0, 1e-6);
  EXPECT_NEAR(fx.shifts->GetLongShiftInDegFor(10, 5, 20, 2), 10.0, 1e-6);  // latitude on LatMax belongs to the band
  EXPECT_NEAR(fx.shifts->GetLongShiftInDegFor(10, 5, 20.5, 2), 0.0, 1e-12);
  // The second band covers the circle and comes later: where both hold, it decides.
  EXPECT_NEAR(fx.shifts->GetLongShiftInDegFor(10, 355, -5, 2), -20.0, 1e-6);
  EXPECT_NEAR(fx.shifts->GetLongShiftInDegFor(3, 200, 0, 2), -6.0, 1e-6);
  EXPECT_NEAR(fx.shifts->GetLongShiftInDegFor(10000, 200, 0, 2), -20000.0, 1e-3);
  EXPECT_EQ(fx.shifts->GetLongShiftInDegFor(10001, 200, 0, 2), 0.0);
  EXPECT_EQ(fx.shifts->GetLongShiftInDegFor(-10001, 200, 0, 2), 0.0);
}

TEST(MapShiftData, InverseShiftTestsThePointMovedBackByTheBandsDrift) {
  Fixture fx("");
  ASSERT_TRUE(fx.Bands("-10.0 20.0 0.0 10.0 30.0 2\n"));
  // A point at 15 after 10 days came from 5, inside the arc; forward it is outside.
  EXPECT_NEAR(fx.shifts->GetInverseLongShiftInDegFor(10, 15, 0, 2), 10.0, 1e-6);
  EXPECT_EQ(fx.shifts->GetLongShiftInDegFor(10, 15, 0, 2), 0.0);
}

TEST(MapShiftData, FeatureRelativeLimitsFollowTheModelDataOrDropTheBand) {
  Fixture with("WC RS ? MIN MAX MIN 30 2 0\n");
  ASSERT_TRUE(with.Bands("-30.0 -10.0 RS+10.0 RS+10.0 30.0 2\n-30.0 -10.0 RS+5.0 RS+15.0 60.0 2\n"));
  EXPECT_NEAR(with.shifts->GetLongShiftInDegFor(1, 40, -20, 2), 2.0, 1e-6);  // second band: 35..45
  EXPECT_NEAR(with.shifts->GetLongShiftInDegFor(1, 50, -20, 2), 1.0, 1e-6);  // first band only (whole circle)
  EXPECT_TRUE(with.shifts->Warnings().isEmpty());

  Fixture without("");
  ASSERT_TRUE(without.Bands("-30.0 -10.0 RS+5.0 RS+15.0 60.0 2\n-30.0 -10.0 0.0 20.0 30.0 2\n"));
  // Without a position of the feature the band is left out, not placed at 0 .. 20.
  EXPECT_NEAR(without.shifts->GetLongShiftInDegFor(1, 10, -20, 2), 1.0, 1e-6);
  ASSERT_EQ(without.shifts->Warnings().size(), 1);
  EXPECT_TRUE(without.shifts->Warnings()[0].contains("RS"));
  EXPECT_EQ(without.sink.messages.size(), 1);
}

}  // namespace
