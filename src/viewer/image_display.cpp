/*
 * Prepares a picture for the screen and converts between picture and zoomed pixels. TViewerPicture
 * keeps a 16-bit working bitmap; BuildDisplay turns it into an 8-bit colour image through a gamma
 * table, and BuildChannel derives the grey image of a chosen channel from that. A change of
 * picture, gamma or orientation runs both steps, a change of channel just the second. The free
 * functions hold no state and cover zoom factors, rectangles, the polar cross and the drawing of a
 * zoomed part.
 */
#include "viewer/image_display.h"

#include <FreeImage.h>

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "imaging/bitmap_helpers.h"
#include "imaging/image_io.h"
#include "numerics/parallel_for.h"

namespace {
// Rows per band of the parallel display build: big enough that a band's
// work outweighs handing it to a worker.
constexpr int kRowsPerBand = 64;

// Both ends of a band are inclusive. A height of 130 makes (130 + 63) / 64 = 3 bands: rows 0 to
// 63, 64 to 127 and 128 to 129. Bands may run at the same time, so the callback must write to its
// own rows alone.
void ForRowBands(int height, const std::function<void(int first, int last)>& rows) {
  const int bands = (height + kRowsPerBand - 1) / kRowsPerBand;
  if (bands <= 0) return;
  ParallelFor(0, bands - 1, [&](int32_t b) { rows(b * kRowsPerBand, std::min(height, (b + 1) * kRowsPerBand) - 1); });
}
}  // namespace

double GammaOfStep(int gammaStep) { return std::pow(kGammaBase, gammaStep); }

// Maps 16-bit samples to 8 bits. At a gamma of 2 the value 16384 becomes 65535 * sqrt(0.25), about
// 32768, and so 128; at step 0 it is simply shifted to 64.
std::vector<uint8_t> GammaTable(int gammaStep) {
  std::vector<uint8_t> table(65536);
  if (gammaStep == 0) {
    for (int v = 0; v < 65536; ++v) table[size_t(v)] = uint8_t(v >> 8);
    return table;
  }
  const double g = GammaOfStep(gammaStep);
  // Set by hand because the logarithm of 0 is not finite; the loop starts at 1.
  table[0] = 0;
  for (int v = 1; v < 65536; ++v) {
    const long r = std::lround(65535.0 * std::exp(std::log(v / 65535.0) / g));
    table[size_t(v)] = uint8_t(std::clamp(r, 0L, 65535L) >> 8);
  }
  return table;
}

TBildKanal NextChannel(TBildKanal channel, bool forward) {
  const int n = int(_Graubild) + 1;
  // Going back adds n - 1 instead of subtracting 1, which keeps the operand of % from turning
  // negative: from channel 0 it gives n - 1, the last one.
  return TBildKanal((int(channel) + (forward ? 1 : n - 1)) % n);
}

double ZoomIn(double zoom) { return zoom * kZoomStep; }
double ZoomOut(double zoom) { return zoom / kZoomStep; }

QSize ZoomedSize(QSize picture, double zoom) {
  return QSize(std::max(1, int(std::lround(picture.width() * zoom))),
               std::max(1, int(std::lround(picture.height() * zoom))));
}

QRect ZoomedRect(const QRect& r, double zoom) {
  // Halves to the even neighbour, as every pixel position of the charts.
  auto z = [zoom](int v) { return int(std::nearbyint(v * zoom)); };
  // The inclusive edges are scaled one by one, not the width: 10 to 19 at zoom 2 becomes 20 to 38,
  // which is 19 pixels wide and not 20.
  return QRect(QPoint(z(r.left()), z(r.top())), QPoint(z(r.right()), z(r.bottom())));
}

QPointF ZoomedToPicture(QPointF p, const QRect& zoomedPlot, const QRect& plot, double zoom) {
  // Measured from the plot's corner, so the rounding of the zoomed rectangle does not shift the
  // result. With plot left 5, zoom 0.5 and zoomed left 2, x = 12 gives 10 / 0.5 + 5 = 25;
  // PictureToZoomed leads back to 12.
  return QPointF((p.x() - zoomedPlot.left()) / zoom + plot.left(), (p.y() - zoomedPlot.top()) / zoom + plot.top());
}

QPointF PictureToZoomed(QPointF p, const QRect& zoomedPlot, const QRect& plot, double zoom) {
  return QPointF((p.x() - plot.left()) * zoom + zoomedPlot.left(), (p.y() - plot.top()) * zoom + zoomedPlot.top());
}

bool IsInsidePlot(QPointF p, const QRect& zp) {
  return zp.left() <= p.x() && p.x() <= zp.right() && zp.top() <= p.y() && p.y() <= zp.bottom();
}

double FitHeightZoom(QSize picture, QSize available, int scrollBarHeight) {
  if (picture.isEmpty()) return 1.0;
  double z = double(available.height()) / picture.height();
  // At this zoom the picture is too wide, so a horizontal scroll bar takes some height. A 2000 x
  // 500 picture in 800 x 400 with a 20 pixel bar gets 380 / 500 = 0.76 instead of 0.8.
  if (std::lround(picture.width() * z) > available.width())
    z = double(available.height() - scrollBarHeight) / picture.height();
  // Keeps the zoom above zero when the space is smaller than the scroll bar, since other functions
  // divide by it.
  return std::max(z, 1e-6);
}

double FitWidthZoom(QSize picture, QSize available, int scrollBarWidth) {
  if (picture.isEmpty()) return 1.0;
  double z = double(available.width()) / picture.width();
  if (std::lround(picture.height() * z) > available.height())
    z = double(available.width() - scrollBarWidth) / picture.width();
  return std::max(z, 1e-6);
}

// A picture that fits stays at 1; it is not enlarged. If both sides are too long the smaller zoom
// wins: 2000 x 1000 in 800 x 600 with 20 pixel bars gives 0.58 for the height and 0.4 for the
// width, so 0.4.
double InitialZoom(QSize picture, QSize available, int scrollBarWidth, int scrollBarHeight) {
  double zoom = 1.0, heightZoom = 1.0;
  if (picture.height() > available.height()) {
    heightZoom = FitHeightZoom(picture, available, scrollBarHeight);
    zoom = heightZoom;
  }
  if (picture.width() > available.width()) {
    const double widthZoom = FitWidthZoom(picture, available, scrollBarWidth);
    if (heightZoom > widthZoom) zoom = widthZoom;
  }
  return zoom;
}

QImage RenderZoomedPart(const QImage& shown, double z, const QRect& area, bool smooth) {
  QImage out(area.size(), QImage::Format_RGB32);
  if (out.isNull() || shown.isNull()) return out;
  // Parts of the area beyond the picture keep the colour of its bottom right pixel.
  out.fill(shown.pixel(shown.width() - 1, shown.height() - 1));
  // Takes the whole source pixels that touch the area. At zoom 3 an area from 10 to 19 needs
  // columns 3 to 6, and the target starts at 9 - 10 = -1, so a pixel cut by the edge is drawn in
  // its right place.
  const int sx0 = int(std::floor(area.left() / z)), sy0 = int(std::floor(area.top() / z));
  const int sx1 = std::min(shown.width(), int(std::ceil((area.right() + 1) / z)));
  const int sy1 = std::min(shown.height(), int(std::ceil((area.bottom() + 1) / z)));
  if (sx1 <= sx0 || sy1 <= sy0) return out;
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
  const QRectF target(sx0 * z - area.left(), sy0 * z - area.top(), (sx1 - sx0) * z, (sy1 - sy0) * z);
  p.drawImage(target, shown, QRectF(sx0, sy0, sx1 - sx0, sy1 - sy0));
  return out;
}

// radius is the cursor's distance from the centre, while radiusEnd lies on the circle in the
// cursor's direction. For a plot from 0 to 200 with factor 1, a cursor at (100, 50) gives radius
// 50 and the end (100, 0). At the centre itself atan2 yields 0 and the line points right.
TPolarCross PolarCrossAt(QPointF cursor, const QRect& zp, double radiusFactor) {
  TPolarCross c;
  c.centre = QPointF((zp.left() + zp.right()) / 2.0, (zp.top() + zp.bottom()) / 2.0);
  const QPointF d = cursor - c.centre;
  c.radius = std::hypot(d.x(), d.y());
  double a = std::atan2(d.y(), d.x());
  if (a < 0) a += 2 * M_PI;
  const double r = (zp.right() - zp.left()) / 2.0 * radiusFactor;
  c.radiusEnd = c.centre + QPointF(r * std::cos(a), r * std::sin(a));
  return c;
}

// ---------------------------------------------------------------- picture

bool TViewerPicture::SetPicture(FreeImagePtr bitmap) {
  // The old picture goes first, so after a failed conversion the object is empty and Size()
  // returns an empty size. On success the gamma step returns to 0, but the chosen channel stays.
  mWorking.reset();
  if (!bitmap || !ConvertFreeBitmapToRGBA16(bitmap)) {
    mDisplay = QImage();
    mChannelShown = QImage();
    return false;
  }
  mWorking = std::move(bitmap);
  mGammaStep = 0;
  BuildDisplay();
  return true;
}

bool TViewerPicture::SetPicture(const QImage& bitmap) {
  FreeImagePtr converted;
  // A null pointer is passed on to clear the previous picture and report false.
  if (bitmap.isNull() || !BitmapToFreeBitmap(bitmap, converted)) return SetPicture(FreeImagePtr());
  return SetPicture(std::move(converted));
}

QSize TViewerPicture::Size() const {
  return mWorking ? QSize(int(FreeImage_GetWidth(mWorking.get())), int(FreeImage_GetHeight(mWorking.get()))) : QSize();
}

void TViewerPicture::SetGammaStep(int gammaStep) {
  gammaStep = std::clamp(gammaStep, kGammaStepMin, kGammaStepMax);
  // Skips a rebuild when the step is unchanged, unless there is no display yet.
  if (gammaStep == mGammaStep && !mDisplay.isNull()) return;
  mGammaStep = gammaStep;
  BuildDisplay();
}

void TViewerPicture::SetChannel(TBildKanal channel) {
  mChannel = channel;
  BuildChannel();
}

// Flips the working bitmap itself, so the orientation survives later gamma and channel changes,
// and a second flip restores it.
void TViewerPicture::FlipHorizontal() {
  if (!mWorking) return;
  FreeImage_FlipHorizontal(mWorking.get());
  BuildDisplay();
}

void TViewerPicture::FlipVertical() {
  if (!mWorking) return;
  FreeImage_FlipVertical(mWorking.get());
  BuildDisplay();
}

// Starts from the 16-bit data each time, so repeated gamma changes do not add up rounding losses.
void TViewerPicture::BuildDisplay() {
  if (!mWorking) return;
  const QSize size = Size();
  const int w = size.width(), h = size.height();
  if (mDisplay.size() != size || mDisplay.format() != QImage::Format_RGB32)
    mDisplay = QImage(size, QImage::Format_RGB32);
  const std::vector<uint8_t> table = GammaTable(mGammaStep);
  const uint8_t* t = table.data();
  FIBITMAP* working = mWorking.get();
  ForRowBands(h, [&](int first, int last) {
    for (int i = first; i <= last; ++i) {
      // The library keeps rows bottom-up.
      const auto* src = reinterpret_cast<const uint16_t*>(FreeImage_GetScanLine(working, i));
      auto* dst = reinterpret_cast<uint32_t*>(mDisplay.scanLine(h - 1 - i));
      for (int x = 0; x < w; ++x, src += 4)
        dst[x] = 0xFF000000u | uint32_t(t[src[0]]) << 16 | uint32_t(t[src[1]]) << 8 | t[src[2]];
    }
  });
  BuildChannel();
}

void TViewerPicture::BuildChannel() {
  if (mChannel == _Farbbild || mDisplay.isNull()) {
    mChannelShown = QImage();
    return;
  }
  // A deep copy, because the conversion to grey works in place and mDisplay has to keep its
  // colours for the next change of channel.
  mChannelShown = mDisplay.copy();
  ConvertBitmapToChannelGrey(mChannelShown, mChannel);
}
