#pragma once
// The equatorial vector from a video taken with the drive switched off: the
// planet drifts along the celestial equator, so the line through its centres
// in the frames is parallel to the equator. The line is the principal axis of
// the centres (total least squares), which holds for any drift direction,
// vertical included; the end points are the extreme centres projected on it.

#include "base/planet.h"
#include "base/progress.h"

#include <QImage>
#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

// The drift line needs centres spread at least this far along it (pixels):
// a planet that barely moved gives no direction.
inline constexpr double kMinDriftSpreadPx = 5.0;

// p1 and p2 are the end points of the line through centres (p1 the one with
// the smaller x; for a vertical line the smaller y). False, p1 and p2
// untouched, for fewer than three centres or a spread below minSpread.
bool FitDriftLine(const std::vector<QPointF>& centres, double minSpread, QPointF& p1, QPointF& p2);

// Video kinds by extension, without regard to case: 1 AVI, 2 SER, 0 other.
int GetVideoKind(const QString& fileName);

enum class TEquatorialVectorStatus { kOk, kNoVideo, kNoLine };

struct TEquatorialVectorResult {
  TEquatorialVectorStatus mStatus = TEquatorialVectorStatus::kNoVideo;
  QPointF mP1, mP2;  // frame pixels
  int mFrameWidth = 0, mFrameHeight = 0;
  std::vector<QPointF> mCentres;  // one per frame where the planet was found
  // The first usable frame with every centre found marked in full red.
  QImage mTrackImage;
};

// Finds the planet's centre in every frame of an AVI or SER video and fits
// the drift line. A stop request ends the run early; the centres found so
// far are still fitted. Runs on a worker thread: it touches nothing else.
// firstFrame, when given, receives the first usable frame as soon as it is
// read (on the worker's thread), for a preview.
TEquatorialVectorResult ComputeEquatorialVectorFromVideo(const QString& fileName, TPlanet planet, bool useOldVfw,
                                                         TProgress& progress,
                                                         const std::function<void(const QImage&)>& firstFrame = {});
