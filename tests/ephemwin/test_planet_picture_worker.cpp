#include <gtest/gtest.h>

#include <vector>

#include "ephemwin/planet_picture_worker.h"
#include "test_util.h"

namespace {

TPlanetPictureRequest JupiterRequest(double jd, QSize size) {
  TPlanetPictureRequest r;
  auto e = std::make_shared<TClassEphem>(_Jupiter, jd, 15.0, 50.0, _PlanetEarth, true);
  e->BerechneAlleAnderenPlanetenEphemeriden();
  r.mEphem = e;
  r.mSize = size;
  return r;
}

TEST(PlanetPictureWorker, RequestsWhileDrawingCoalesceToTheNewest) {
  std::vector<TPlanetPictureResult> results;
  TPlanetPictureWorker worker([&](const TPlanetPictureResult& r) { results.push_back(r); });
  for (int i = 0; i < 5; ++i) worker.Request(JupiterRequest(2460431.5 + i / 24.0, QSize(320, 240)));
  EXPECT_EQ(worker.LastSerial(), 5u);
  ASSERT_TRUE(testutil::WaitFor([&] { return !worker.Busy(); }));
  // The first drawing was running when the others came: it is reported as
  // stopped, the middle ones are never drawn, and the newest is shown.
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].mSerial, 1u);
  EXPECT_FALSE(results[0].mFinished);
  EXPECT_EQ(results[1].mSerial, 5u);
  EXPECT_TRUE(results[1].mFinished);
  EXPECT_EQ(results[1].mPicture.size(), QSize(320, 240));
  double x0, y0, pr, dx, dy;
  results[1].mDrawer.getGraphikParameter(x0, y0, pr, dx, dy);
  EXPECT_DOUBLE_EQ(pr, 80.0);  // one third of the height at zoom 1
  // The disc is drawn: the centre pixel is not the black background.
  EXPECT_NE(results[1].mPicture.pixelColor(int(x0), int(y0)), QColor(Qt::black));
}

TEST(PlanetPictureWorker, DestroyingWhileDrawingReportsNothing) {
  int reports = 0;
  {
    TPlanetPictureWorker worker([&](const TPlanetPictureResult&) { ++reports; });
    worker.Request(JupiterRequest(2460431.5, QSize(800, 600)));
  }
  testutil::ProcessEventsFor(50);
  EXPECT_EQ(reports, 0);
}

}  // namespace
