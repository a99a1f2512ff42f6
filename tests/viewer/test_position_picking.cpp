// Picking chart markers: the nearest marker under the cursor and the markers
// inside a drawn polygon.

#include <gtest/gtest.h>

#include <random>

#include "viewer/marker_index.h"
#include "viewer_test_env.h"

namespace {
// ASSERT_TRUE leaves only this helper: if the block is refused, the marker is not added and the
// calling test runs on.
void AddMarker(TClassGraphicTransformation& t, int32_t x, int32_t y, int32_t recordNumber) {
  auto e = std::make_unique<TObjectPositionInfo>();
  e->mXCursor = x;
  e->mYCursor = y;
  e->mRecordNumber = recordNumber;
  ASSERT_TRUE(e->SetRecordBlock(MakeRecordBlock(2, _Jupiter)));
  t.AddObjectPosition(std::move(e));
}

// Finding no marker is not an error: the search returns true and leaves info empty, which is
// reported here as -1.
int32_t Picked(const TClassGraphicTransformation& t, int32_t x, int32_t y) {
  std::unique_ptr<TObjectPositionInfo> info;
  EXPECT_TRUE(t.GetNearestObjectPosition(x, y, info));
  return info ? info->mRecordNumber : -1;
}

TDoublePointArray Polygon(std::initializer_list<TDoublePoint> points) {
  TDoublePointArray a;
  for (const TDoublePoint& p : points) a.addElement(p);
  return a;
}
}  // namespace

TEST(PositionPicking, NearestMarkerWithinFivePixels) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  EXPECT_EQ(Picked(t, 10, 10), -1);  // no markers: true and none
  AddMarker(t, 105, 105, 1);
  // Marker 1 is 5 pixels off on both axes, about 7.1 along the diagonal, and is still picked. The
  // limit of five thus holds for each axis by itself, and 6 on either one is too far.
  EXPECT_EQ(Picked(t, 100, 100), 1);
  EXPECT_EQ(Picked(t, 99, 100), -1);
  EXPECT_EQ(Picked(t, 100, 99), -1);
  AddMarker(t, 95, 100, 2);  // added after a search: the index follows
  EXPECT_EQ(Picked(t, 100, 100), 2);
  AddMarker(t, 100, 95, 3);  // as near as marker 2: the earlier one wins
  EXPECT_EQ(Picked(t, 100, 100), 2);
  AddMarker(t, 100, 100, 4);
  EXPECT_EQ(Picked(t, 100, 100), 4);
  std::unique_ptr<TObjectPositionInfo> info;
  ASSERT_TRUE(t.GetNearestObjectPosition(101, 100, info));
  EXPECT_EQ(info->RecordType(), _PositionalAveragesRecord);  // a copy of the entry
  // Marker 4 was added fourth, so it is entry 3. The caller owns a separate object and may change
  // it without touching the chart's entry.
  EXPECT_NE(info.get(), t.ObjectPositions()[3].get());
}

// The plain scan is the reference. Indices are compared rather than distances, so the grid must
// also settle ties as the scan does. With 3000 points on 41 by 41 pixels, equal positions are
// certain.
TEST(PositionPicking, GridAgreesWithAScanOfEveryMarker) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int32_t> coord(-50, 900), dense(300, 340);
  std::vector<TMarkerPoint> points;
  for (int i = 0; i < 3000; ++i) points.push_back({coord(rng), coord(rng)});
  for (int i = 0; i < 3000; ++i) points.push_back({dense(rng), dense(rng)});  // many ties
  points.push_back({2000000000, -2000000000});                                // a stray marker far away
  const TMarkerIndex index(points);
  for (int i = 0; i < 3000; ++i) {
    const int32_t x = coord(rng), y = coord(rng);
    ASSERT_EQ(index.Nearest(x, y, 5), NearestMarkerLinear(points, x, y, 5)) << x << "," << y;
  }
  // The stray point is 3 and 2 pixels away and was added last, so its index is 6000.
  EXPECT_EQ(index.Nearest(2000000003, -2000000002, 5), int32_t(points.size() - 1));
  EXPECT_EQ(TMarkerIndex({}).Nearest(0, 0, 5), -1);
}

TEST(PositionPicking, MarkersInsideAPolygon) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  AddMarker(t, 10, 5, 1);
  AddMarker(t, 50, 50, 2);
  AddMarker(t, 60, 20, 3);
  // One null entry makes it visible whether a call leaves the list alone or clears it.
  std::vector<const TObjectPositionInfo*> inside{nullptr};
  // Three corners are refused here as well, although marker 1 lies inside them.
  EXPECT_FALSE(t.GetObjectPositionsInPolygon(Polygon({{0, 0}, {100, 0}, {0, 100}}), inside));
  EXPECT_EQ(inside.size(), 1u);  // untouched
  ASSERT_TRUE(t.GetObjectPositionsInPolygon(Polygon({{200, 200}, {300, 200}, {300, 300}, {200, 300}}), inside));
  EXPECT_TRUE(inside.empty());
  // The corner (40, 30) cuts a notch into the shape. At x = 50 the edge from there to (70, 70) is
  // at y = 43.3, so marker 2 at y = 50 falls outside, while markers 1 and 3 are returned in the
  // order they were added.
  ASSERT_TRUE(t.GetObjectPositionsInPolygon(Polygon({{0, 0}, {70, 0}, {70, 70}, {40, 30}}), inside));
  ASSERT_EQ(inside.size(), 2u);
  EXPECT_EQ(inside[0]->mRecordNumber, 1);
  EXPECT_EQ(inside[1]->mRecordNumber, 3);
}

TEST(PositionPicking, ChoiceBetweenTheTwoPolygonFits) {
  // The second fit wins even when slightly worse: 1.04 against 1.0 is still accepted, 1.06 is not.
  // Huge errors count as no fit, so 1e300 loses to a usable value, and two of them, or two of
  // 1e11, give 0 for neither.
  const struct {
    double e1, e2;
    int chosen;
  } cases[] = {{1.0, 1.04, 2},  {1.0, 1.06, 1},    {1.0, 0.5, 2},  {1e300, 2.0, 2},
               {2.0, 1e300, 1}, {1e300, 1e300, 0}, {1e11, 1e11, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(TClassGraphicTransformation::PreferredPolygonFit(c.e1, c.e2), c.chosen) << c.e1 << " " << c.e2;
}
