// The arithmetic of the outline-frame commands, the telescope scale and the
// equatorial vector from a drifting disc in a video.

#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "measurement/equatorial_vector.h"
#include "measurement/frame_commands.h"
#include "measurement/telescope_options.h"
#include "records/image_justify_data.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <numbers>

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// An equatorial direction fits a frame in two ways, half a turn apart, and the nearer one is
// taken. For a frame at 170 degrees, 200 is 30 away but 20 is 150 away; for a frame at 10 degrees,
// 20 is nearer.
TEST(FrameCommands, EquatorialKeepsTheNorthSense) {
  EXPECT_NEAR(FrameEquatorialRotation(170 * kDeg, 20) / kDeg, 200, 1e-9);
  EXPECT_NEAR(FrameEquatorialRotation(10 * kDeg, 20) / kDeg, 20, 1e-9);
}

// The vector points right, at 0 degrees, so the angle of 30 is the result itself. The flag turns
// it by half a turn: 30 - 180 = -150.
TEST(FrameCommands, RotationAlongAVector) {
  EXPECT_NEAR(FrameRotationPerVector(100, 100, 200, 100, 30, false) / kDeg, 30, 1e-9);
  EXPECT_NEAR(FrameRotationPerVector(100, 100, 200, 100, 30, true) / kDeg, -150, 1e-9);
}

// Level is minus the image's rotation, or half a turn from it, whichever lies nearer the frame:
// 3.0 is 0.14 away from pi but 3.0 away from 0. Results are brought into 0 to 360 degrees, so -30
// appears as 330.
TEST(FrameCommands, HorizontalFrameAndImage) {
  // Image not turned, frame slightly off: the frame lies level (0).
  EXPECT_NEAR(FrameHorizontalRotation(0, 0.1, false), 0, 1e-12);
  // Frame upside down: it stays upside down, level.
  EXPECT_NEAR(FrameHorizontalRotation(0, 3.0, false), std::numbers::pi, 1e-12);
  // The image turned by 30 degrees under an upright frame of -30 degrees.
  EXPECT_NEAR(FrameHorizontalRotation(30 * kDeg, -25 * kDeg, false) / kDeg, 330, 1e-9);
  // South-up normal image (orientation 0): frame rotation 20 degrees gives image rotation 160.
  EXPECT_NEAR(ImageRotationForHorizontalFrame(0, 20 * kDeg) / kDeg, 160, 1e-9);
  // Orientation 3 returns the frame's rotation as it is, where orientation 0 gives 180 - 20.
  EXPECT_NEAR(ImageRotationForHorizontalFrame(3, 20 * kDeg) / kDeg, 20, 1e-9);
}

TEST(FrameCommands, VectorMovesOntoTheCentre) {
  TClassConfigImageJustifyData v(_Jupiter);
  v.mData.mLineP1Org_x = 10, v.mData.mLineP1Org_y = 20, v.mData.mLineP2Org_x = 40, v.mData.mLineP2Org_y = 24;
  // Both ends move by the same (290, 180), so the first lands on the centre while length and
  // direction stay.
  MoveVectorOntoCentre(v, 300, 200);
  EXPECT_DOUBLE_EQ(v.mData.mLineP1Org_x, 300);
  EXPECT_DOUBLE_EQ(v.mData.mLineP1Org_y, 200);
  EXPECT_DOUBLE_EQ(v.mData.mLineP2Org_x, 330);
  EXPECT_DOUBLE_EQ(v.mData.mLineP2Org_y, 204);
}

TEST(TelescopeOptions, ScaleOfAWorkedExample) {
  // Jupiter of 45 arc seconds, 10 m focal length, 5.6 micrometre pixels.
  double r = 0;
  ASSERT_TRUE(DiscRadiusFromTelescope(45, 10000, 0.0056, r));
  // 45 arc seconds are 0.0125 degrees. The image of the disc is about 2.18 mm wide, or 389.6
  // pixels of 0.0056 mm, and half of that is the radius.
  EXPECT_NEAR(r, std::tan(0.0125 * kDeg) * 10000 / 0.0056 / 2, 1e-9);
  EXPECT_NEAR(r, 194.8, 0.05);
}

TEST(TelescopeOptions, UnknownValuesGiveNoScale) {
  struct {
    double f, p;
  } rows[] = {{10000, 0}, {10000, -1}, {0, 0.0056}, {-1, 0.0056}, {-1, -1}};
  for (const auto& row : rows) {
    // An odd starting value shows that a refused calculation leaves the caller's radius untouched.
    double r = 77;
    EXPECT_FALSE(DiscRadiusFromTelescope(45, row.f, row.p, r)) << row.f << " " << row.p;
    EXPECT_EQ(r, 77);
  }
  double r = 0;
  // The computed radius would be about 0.00024 pixels, which is raised to 1.
  ASSERT_TRUE(DiscRadiusFromTelescope(0.01, 100, 0.01, r));
  EXPECT_EQ(r, 1);  // a tiny disc still gets radius 1
}

TEST(TelescopeOptions, TypedValues) {
  double v = 5;
  EXPECT_TRUE(ParseTelescopeValue(QStringLiteral(" 5.2 "), v));
  EXPECT_DOUBLE_EQ(v, 5.2);
  EXPECT_TRUE(ParseTelescopeValue(QStringLiteral("0"), v));
  EXPECT_DOUBLE_EQ(v, 0);
  // Set anew, so that the three refused texts can be seen to leave the old value in place.
  v = 3;
  EXPECT_FALSE(ParseTelescopeValue(QStringLiteral("-2"), v));
  EXPECT_FALSE(ParseTelescopeValue(QStringLiteral("abc"), v));
  EXPECT_FALSE(ParseTelescopeValue(QString(), v));
  EXPECT_DOUBLE_EQ(v, 3);
  EXPECT_DOUBLE_EQ(ParseAspect(QStringLiteral("0.952")), 0.952);
  // Unreadable text gives -1, but a readable negative number comes back as typed, so the caller
  // has to judge the range.
  EXPECT_DOUBLE_EQ(ParseAspect(QStringLiteral("letters")), -1);
  EXPECT_DOUBLE_EQ(ParseAspect(QStringLiteral("-0.5")), -0.5);
}

// The angles include the vertical and its neighbourhood, where a fit of y against x would break
// down.
TEST(DriftLine, PrincipalAxisForAnyDirection) {
  for (double angle : {0.0, 30.0, 89.9, 90.0, 135.0}) {
    std::vector<QPointF> c;
    for (int i = 0; i < 20; ++i) {
      // The noise cycles through -0.2, 0 and 0.2 pixels across the line, leaving the spacing along
      // it at 4.
      const double noise = (i % 3 - 1) * 0.2;
      c.emplace_back(50 + i * 4 * std::cos(angle * kDeg) - noise * std::sin(angle * kDeg),
                     60 + i * 4 * std::sin(angle * kDeg) + noise * std::cos(angle * kDeg));
    }
    QPointF p1, p2;
    ASSERT_TRUE(FitDriftLine(c, kMinDriftSpreadPx, p1, p2)) << angle;
    const double dir = std::atan2(p2.y() - p1.y(), p2.x() - p1.x()) / kDeg;
    // The line may come out in either sense, so directions are compared modulo 180. A result of
    // -150 for 30 degrees gives 360, hence 0. Adding 540 keeps the value positive, and the minimum
    // below treats 179.9 as 0.1.
    const double off = std::fmod(dir - angle + 540, 180);
    EXPECT_LT(std::min(off, 180 - off), 0.5) << angle;
    // Twenty centres 4 pixels apart span 19 * 4 = 76 pixels.
    EXPECT_NEAR(std::hypot(p2.x() - p1.x(), p2.y() - p1.y()), 76, 0.5) << angle;
  }
}

TEST(DriftLine, TooFewOrBunchedCentresGiveNoLine) {
  QPointF p1(-1, -1), p2(-1, -1);
  // Two centres are too few although they lie 49 pixels apart; the next four are enough but lie
  // within 2 pixels.
  EXPECT_FALSE(FitDriftLine({{1, 1}, {50, 1}}, kMinDriftSpreadPx, p1, p2));
  EXPECT_FALSE(FitDriftLine({{10, 10}, {11, 10.5}, {12, 10}, {10.5, 11}}, kMinDriftSpreadPx, p1, p2));
  EXPECT_EQ(p1, QPointF(-1, -1));
}

// A SER video of a bright disc drifting from (x0, y0) by (dx, dy) per frame.
QString WriteDriftVideo(const QTemporaryDir& dir, const char* name, double x0, double y0, double dx, double dy,
                        int frames) {
  const QString file = dir.filePath(QLatin1String(name));
  TSER_Header h = MakeSERHeader();
  h.mImageWidth = 200, h.mImageHeight = 150, h.mPixelDepth = 16, h.mLittleEndian = 1;
  TClassSERFile out(file);
  // An empty name tells the caller that the video was not written; a failing frame or Close ends
  // the same way.
  if (!out.OpenForWrite(h)) return {};
  for (int i = 0; i < frames; ++i) {
    TImageMatrix48 m(200, 150, TRGBTriple48{1000, 1000, 1000, 0});
    const double cx = x0 + i * dx, cy = y0 + i * dy;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 200; ++x) {
        if (std::hypot(x - cx, y - cy) <= 12) m.SetPoint(x, y, TRGBTriple48{50000, 48000, 45000, 0});
      }
    }
    if (!out.WriteFrame(&m, 0, ctALL)) return {};
  }
  return out.Close() ? file : QString();
}

TEST(EquatorialVectorFromVideo, DriftDirectionWithinHalfADegree) {
  QTemporaryDir dir;
  struct {
    const char* name;
    double x0, y0, dx, dy;
  } rows[] = {{"horizontal.ser", 20, 75, 8, 0}, {"oblique.SeR", 25, 25, 7, 4.04}, {"vertical.ser", 100, 20, 0, 5.5}};
  for (const auto& row : rows) {
    const QString file = WriteDriftVideo(dir, row.name, row.x0, row.y0, row.dx, row.dy, 20);
    ASSERT_FALSE(file.isEmpty());
    TProgress progress;
    const TEquatorialVectorResult r = ComputeEquatorialVectorFromVideo(file, _Jupiter, false, progress);
    ASSERT_EQ(r.mStatus, TEquatorialVectorStatus::kOk) << row.name;
    // Every frame has to yield a centre, as a skipped one would not show in the direction alone.
    EXPECT_EQ(r.mCentres.size(), 20u);
    EXPECT_EQ(r.mFrameWidth, 200);
    const double want = std::atan2(row.dy, row.dx) / kDeg;
    const double got = std::atan2(r.mP2.y() - r.mP1.y(), r.mP2.x() - r.mP1.x()) / kDeg;
    const double off = std::fmod(got - want + 540, 180);
    EXPECT_LT(std::min(off, 180 - off), 0.5) << row.name;
  }
}

TEST(EquatorialVectorFromVideo, AStillPlanetFailsAndAStopKeepsTheCentresFound) {
  QTemporaryDir dir;
  // Ten frames at 0.05 pixels each move the disc by 0.45 in all, far too little for a line.
  const QString still = WriteDriftVideo(dir, "still.ser", 100, 75, 0.05, 0, 10);
  TProgress progress;
  EXPECT_EQ(ComputeEquatorialVectorFromVideo(still, _Jupiter, false, progress).mStatus,
            TEquatorialVectorStatus::kNoLine);
  EXPECT_EQ(ComputeEquatorialVectorFromVideo(dir.filePath("none.avi"), _Jupiter, false, progress).mStatus,
            TEquatorialVectorStatus::kNoVideo);
  EXPECT_EQ(GetVideoKind(QStringLiteral("a.Avi")), 1);
  EXPECT_EQ(GetVideoKind(QStringLiteral("a.png")), 0);
  // The same progress object served the calls above, so the stop is asked for only now. It
  // precedes the first frame, hence no centre is found and no line results.
  progress.RequestStop();
  const QString moving = WriteDriftVideo(dir, "moving.ser", 20, 75, 8, 0, 10);
  const TEquatorialVectorResult r = ComputeEquatorialVectorFromVideo(moving, _Jupiter, false, progress);
  EXPECT_TRUE(r.mCentres.empty());
  EXPECT_EQ(r.mStatus, TEquatorialVectorStatus::kNoLine);
}

}  // namespace
