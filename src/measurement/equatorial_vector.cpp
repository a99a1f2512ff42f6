/*
 * Reads a video frame by frame, collects the planet's centre from each and fits a line through the
 * centres. OpenVideo puts AVI and SER files behind one read function,
 * ComputeEquatorialVectorFromVideo runs the loop, and FitDriftLine turns the centres into two end
 * points. The brightness threshold is settled once, on the first frame that shows the planet, and
 * then serves for the rest.
 */
#include "measurement/equatorial_vector.h"

#include "imaging/avi_reader.h"
#include "imaging/ser_file.h"
#include "imgproc/planet_centre.h"

#include <QFileInfo>

#include <cmath>
#include <functional>
#include <memory>

bool FitDriftLine(const std::vector<QPointF>& centres, double minSpread, QPointF& p1, QPointF& p2) {
  const size_t n = centres.size();
  if (n < 3) return false;
  double mx = 0, my = 0;
  for (const QPointF& c : centres) mx += c.x(), my += c.y();
  mx /= double(n), my /= double(n);
  double sxx = 0, syy = 0, sxy = 0;
  for (const QPointF& c : centres) {
    const double dx = c.x() - mx, dy = c.y() - my;
    sxx += dx * dx, syy += dy * dy, sxy += dx * dy;
  }
  // Direction of the largest eigenvalue of the scatter matrix.
  const double theta = 0.5 * std::atan2(2 * sxy, sxx - syy);
  double ux = std::cos(theta), uy = std::sin(theta);
  // Theta lies within -90..90 degrees, so the cosine is negative at most by rounding. The second
  // condition decides the vertical case: at -90 degrees the direction is flipped to point towards
  // larger y, which makes p1 the end with the smaller y.
  if (ux < -1e-12 || (std::fabs(ux) <= 1e-12 && uy < 0)) ux = -ux, uy = -uy;
  double tMin = 1e300, tMax = -1e300;
  for (const QPointF& c : centres) {
    const double t = (c.x() - mx) * ux + (c.y() - my) * uy;
    tMin = std::min(tMin, t), tMax = std::max(tMax, t);
  }
  // If a NaN centre spoils the mean, tMin and tMax keep their start values, and their difference
  // of -2e300 is refused here as well.
  if (!(tMax - tMin >= minSpread)) return false;
  p1 = QPointF(mx + tMin * ux, my + tMin * uy);
  p2 = QPointF(mx + tMax * ux, my + tMax * uy);
  return true;
}

int GetVideoKind(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix().toUpper();
  return ext == QLatin1String("AVI") ? 1 : ext == QLatin1String("SER") ? 2 : 0;
}

namespace {

// One frame reader over both kinds: count, first index, frame by index into
// one matrix reused for every frame (a SER frame is decoded into it in place).
struct TVideoFrames {
  int32_t count = 0, first = 0;
  std::function<bool(int32_t, std::unique_ptr<TImageMatrix48>&)> read;
  std::unique_ptr<TClassSERFile> ser;
  std::unique_ptr<TAVIReader> avi;
};

bool OpenVideo(const QString& fileName, bool useOldVfw, TVideoFrames& v) {
  const int kind = GetVideoKind(fileName);
  if (kind == 2) {
    v.ser = std::make_unique<TClassSERFile>(fileName);
    if (!v.ser->OpenForRead()) return false;
    v.count = v.ser->GetHeaderInfo().mFrameCount;
    // The function captures v by reference, so v must stay at its address for as long as read is
    // used.
    v.read = [&v](int32_t i, std::unique_ptr<TImageMatrix48>& frame) {
      if (!frame) frame = std::make_unique<TImageMatrix48>(0, 0, TRGBTriple48{});
      return v.ser->SetToIndex(i) && v.ser->ReadFrame(*frame);
    };
    return true;
  }
  if (kind == 1) {
    v.avi = std::make_unique<TAVIReader>(useOldVfw);
    if (!v.avi->Open(fileName)) return false;
    v.count = v.avi->GetNumberOfFrames();
    v.first = v.avi->GetStartFrame();
    v.read = [&v](int32_t i, std::unique_ptr<TImageMatrix48>& frame) {
      if (v.avi->GetFrame(i, frame) && frame) return true;
      // A failed read leaves the frame null, so the previous picture cannot pass for this one.
      frame.reset();
      return false;
    };
    return true;
  }
  return false;
}

}  // namespace

TEquatorialVectorResult ComputeEquatorialVectorFromVideo(const QString& fileName, TPlanet planet, bool useOldVfw,
                                                         TProgress& progress,
                                                         const std::function<void(const QImage&)>& firstFrame) {
  TEquatorialVectorResult result;
  TVideoFrames video;
  if (!OpenVideo(fileName, useOldVfw, video) || video.count < 1) return result;
  progress.SetMaximum(video.count);
  TBitmapData reference;
  InitBitmapData(reference);
  bool haveReference = false;
  std::unique_ptr<TImageMatrix48> frame;
  for (int32_t i = video.first; i < video.first + video.count && !progress.Stopped(); ++i) {
    progress.SetPosition(i - video.first + 1);
    if (!video.read(i, frame)) continue;
    // A frame in which no centre is found is skipped and the next one tried, so the reference need
    // not be the very first frame.
    if (!haveReference) {
      // The first frame sets the brightness threshold of all others.
      if (!GetPlanetaryCenterInFrame(frame.get(), planet, 0, true, &progress, reference)) continue;
      haveReference = true;
      result.mFrameWidth = frame->mWidth;
      result.mFrameHeight = frame->mHeight;
      result.mTrackImage = frame->GetBitmap().convertToFormat(QImage::Format_RGB32);
      if (firstFrame) firstFrame(result.mTrackImage);
    }
    double x = 0, y = 0;
    // The reference frame passes through here too, so its centre is found the same way as the
    // others. A centre is dropped when a stop came in, as the search may have been cut short.
    if (GetPlanetaryCenterByRegions(frame.get(), GetMeanThresholdValue(reference), false, &progress, x, y) &&
        !progress.Stopped()) {
      result.mCentres.emplace_back(x, y);
    }
  }
  // Marking waits until the loop is done, so the preview given to firstFrame carries no marks.
  for (const QPointF& c : result.mCentres) {
    const QPoint p = c.toPoint();
    if (result.mTrackImage.valid(p)) result.mTrackImage.setPixel(p, qRgb(255, 0, 0));
  }
  result.mStatus = FitDriftLine(result.mCentres, kMinDriftSpreadPx, result.mP1, result.mP2)
                       ? TEquatorialVectorStatus::kOk
                       : TEquatorialVectorStatus::kNoLine;
  return result;
}
