/*
 * Builds the pixel table row by row. The constructor hands blocks of rows to a parallel loop, and
 * FillRow takes each pixel through disc coordinates and depth to longitude and latitude, then
 * stores the values derived from them. Each row is filled by one piece alone, so the rows need no
 * lock.
 */
#include "derotation/derotation_view.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "astro/reference_drift.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"

#include <algorithm>
#include <cmath>

TDeRotationView::TDeRotationView(const TClassEphemeridenParameter& ref, int body, const EllipseT& ellipse, int system,
                                 int32_t size, const std::function<void()>& alongside)
    : mFrame(ellipse), mTerms(ref, body), mSize(std::max<int32_t>(size, 0)), mRows(size_t(mSize)) {
  // Pieces of eight rows; piece -1 is the one alongside, taken first.
  constexpr int32_t kRows = 8;
  // A size of 20 gives pieces 0 to 2, the last holding rows 16 to 19. A size of 0 gives to = -1,
  // so a given alongside still runs, while without one nothing does.
  const int32_t from = alongside ? -1 : 0, to = (mSize + kRows - 1) / kRows - 1;
  if (to < from) return;
  ParallelForPieces(from, to, 1, [&](int32_t piece) {
    if (piece < 0) return alongside();
    for (int32_t y = piece * kRows; y < std::min(mSize, piece * kRows + kRows); ++y)
      FillRow(y, ref, body, std::clamp(system, 1, 3));
  });
}

void TDeRotationView::FillRow(int32_t y, const TClassEphemeridenParameter& ref, int body, int system) {
  const TDeRotationTerms& t = mTerms;
  const double q = t.q, k2 = q * q;
  const bool reversed = IsLongitudeReversed(body);
  const double refCM[3] = {ref.mL01Deg, ref.mL02Deg, ref.mL03Deg};
  // The row's pixels from the first to the last one on the body.
  thread_local std::vector<TPixel> all;
  all.assign(size_t(mSize), TPixel{});
  int32_t first = mSize, last = -1;
  for (int32_t x = 0; x < mSize; ++x) {
    TPixel& p = all[size_t(x)];
    p.on = false;
    double xd, yd;
    mFrame.ToDisk(x, y, xd, yd);
    const double zd = DiskDepth(xd, yd, t.sinDej, t.cosDej, q);
    if (zd > 999.0) continue;
    double dLon, lat;
    DiskPointToLonLatOffset(dLon, lat, xd, yd, zd, t.sinDej, t.cosDej, q);
    if (lat > 999.0) continue;
    if (reversed) dLon = -dLon;
    p.mu = LambertCosineAtDepth(t, xd, yd, zd);
    p.L1 = Mod360(refCM[0] - dLon);
    p.LS = Mod360(refCM[system - 1] - dLon);
    double drift[3];
    p.drifting = GetReferenceDrift(body, GraphicToCentricLatitude(lat, q), drift[0], drift[1], drift[2]);
    p.drift = p.drifting ? drift[system - 1] : 0.0;
    // The tangent has no bound at the poles. With 1e15 in its place k2t and n stay finite, and k2t
    // / n still comes out at about q in size.
    const double tanLat = std::fabs(lat) >= 90.0 ? (lat > 0 ? 1e15 : -1e15) : std::tan(lat * kDeg);
    p.k2t = k2 * tanLat;
    p.n = std::sqrt(k2 * tanLat * tanLat + 1.0);
    p.on = true;
    first = std::min(first, x), last = x;
  }
  TRow& row = mRows[size_t(y)];
  // A row that misses the body keeps its empty pixel list, for which At returns null at every x.
  if (last < first) return;
  row.first = first;
  row.pixels.assign(all.begin() + first, all.begin() + last + 1);
}
