#include "charts/graphic_tools.h"

#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// End corrections by pen width 1..19; wider pens take the last entry. e
// lengthens the last segment of a one-pixel line by its end pixel; d moves the
// diamond's left corner one pixel further out where the odd pen's rounding
// leaves that side short.
constexpr std::array<int, 20> kLastPixel = {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr std::array<int, 20> kDiamondLeft = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
int TableIndex(int penWidth) { return std::clamp(penWidth, 1, 19); }

// On/off runs of the one-pixel dashed styles, in pixels.
const std::vector<int>& DashPattern(int style) {
  static const std::vector<int> kNone;
  static const std::vector<int> kDash = {18, 6};
  static const std::vector<int> kDot = {3, 3};
  static const std::vector<int> kDashDot = {9, 6, 3, 6};
  static const std::vector<int> kDashDotDot = {9, 3, 3, 3, 3, 3};
  switch (style) {
    case _psDash: return kDash;
    case _psDot: return kDot;
    case _psDashDot: return kDashDot;
    case _psDashDotDot: return kDashDotDot;
    default: return kNone;
  }
}

// Cuts the line to the box (Liang-Barsky); false when it misses the box.
bool ClipToBox(double& x0, double& y0, double& x1, double& y1, double lo, double hiX, double hiY) {
  double t0 = 0.0, t1 = 1.0;
  const double dx = x1 - x0, dy = y1 - y0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - lo, hiX - x0, y0 - lo, hiY - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double r = q[i] / p[i];
    if (p[i] < 0.0)
      t0 = std::max(t0, r);
    else
      t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx, y1 = y0 + t1 * dy;
  x0 = ax, y0 = ay;
  return true;
}

// The one-pixel pen and the solid brush of a colour, kept while the colour
// stays: markers and lines of one colour then hand the painter the very pen
// and brush it holds, which it takes without any change of state (it compares
// pens by value and brushes by identity).
const QPen& ThinPen(const QColor& color) {
  thread_local QPen pen(QColor(Qt::black), 1);
  if (pen.color() != color) pen = QPen(color, 1);
  return pen;
}
const QBrush& SolidBrush(const QColor& color) {
  thread_local QBrush brush{QColor(Qt::black)};
  if (brush.color() != color) brush = QBrush(color);
  return brush;
}

// The pixels of a one-pixel line from a to b (b left out), by Bresenham's
// rule; a line far outside the device is cut to it first so that its walk
// stays short.
void OnePixelLine(QPainter& canvas, int x0, int y0, int x1, int y1, const QColor& color, int style) {
  if (x0 == x1 && y0 == y1) return;
  bool withEnd = false;
  const QPaintDevice* device = canvas.device();
  const int w = device ? device->width() : 0, h = device ? device->height() : 0;
  const auto outside = [&](int x, int y) { return x < -2 || y < -2 || x > w + 2 || y > h + 2; };
  if (outside(x0, y0) || outside(x1, y1)) {
    double ax = x0, ay = y0, bx = x1, by = y1;
    if (!ClipToBox(ax, ay, bx, by, -2.0, w + 2.0, h + 2.0)) return;
    withEnd = bx != x1 || by != y1;
    x0 = int(std::lround(ax)), y0 = int(std::lround(ay)), x1 = int(std::lround(bx)), y1 = int(std::lround(by));
  }
  const std::vector<int>& pattern = DashPattern(style);
  thread_local std::vector<QPoint> points;
  points.clear();
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy, x = x0, y = y0;
  size_t run = 0;
  int left = pattern.empty() ? 0 : pattern[0];
  for (;;) {
    const bool last = x == x1 && y == y1;
    if (last && !withEnd) break;
    if (pattern.empty() || run % 2 == 0) points.emplace_back(x, y);
    if (!pattern.empty() && --left == 0) run = (run + 1) % pattern.size(), left = pattern[run];
    if (last) break;
    const int e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
  if (points.empty()) return;
  canvas.setPen(ThinPen(color));
  canvas.drawPoints(points.data(), int(points.size()));
}

QPen WidePen(const QColor& color, int width) { return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Wide pens centred on the pixel centres, so that they spread evenly to both
// sides of a figure's corners and ends.
class TPixelCentres {
 public:
  explicit TPixelCentres(QPainter& canvas) : mCanvas(canvas) { canvas.translate(0.5, 0.5); }
  ~TPixelCentres() { mCanvas.translate(-0.5, -0.5); }
  TPixelCentres(const TPixelCentres&) = delete;
  TPixelCentres& operator=(const TPixelCentres&) = delete;

 private:
  QPainter& mCanvas;
};

enum class TFigure { kEllipse, kRectangle, kPolygon, kPolyline, kCross };

struct TMarkerShape {
  TFigure figure = TFigure::kPolygon;
  bool fillOuter = false;
  QPolygon points;  // polygon or polyline corners; for a cross its two lines
};

// The figure of a kind at (x, y) with half-size s (see the marker table of
// the chart settings); e and d are the end corrections of the pen.
TMarkerShape ShapeOf(TGraphicMarkerType kind, TGraphicMarkerOrie orie, int x, int y, int s, int e, int d) {
  const bool left = orie == _FromLeft;
  TMarkerShape m;
  switch (kind) {
    case _CircleFull: m.fillOuter = true; [[fallthrough]];
    case _CircleEmpty: m.figure = TFigure::kEllipse; break;
    case _SquareFull: m.fillOuter = true; [[fallthrough]];
    case _SquareEmpty: m.figure = TFigure::kRectangle; break;
    case _KaroFull: m.fillOuter = true; [[fallthrough]];
    case _KaroEmpty:
      m.points << QPoint(x - s - d, y) << QPoint(x, y - s) << QPoint(x + s, y) << QPoint(x, y + s);
      break;
    case _DreieckFull: m.fillOuter = true; [[fallthrough]];
    case _DreieckEmpty:
      if (left)
        m.points << QPoint(x - s, y - s) << QPoint(x + s, y) << QPoint(x - s, y + s);
      else
        m.points << QPoint(x - s, y + s) << QPoint(x, y - s) << QPoint(x + s, y + s);
      break;
    case _KreuzAusgerichtet:
      m.figure = TFigure::kCross;
      m.points << QPoint(x, y - s) << QPoint(x, y + s + e) << QPoint(x - s, y) << QPoint(x + s + e, y);
      break;
    case _KreuzDiagonal:
      m.figure = TFigure::kCross;
      m.points << QPoint(x - s, y - s) << QPoint(x + s + e, y + s + e) << QPoint(x - s, y + s)
               << QPoint(x + s + e, y - s - e);
      break;
    case _PWinkel:
      m.figure = TFigure::kPolyline;
      if (left)
        m.points << QPoint(x - s, y - s) << QPoint(x, y) << QPoint(x + s + e, y - s - e);
      else
        m.points << QPoint(x + s, y - s) << QPoint(x, y) << QPoint(x + s + e, y + s + e);
      break;
    case _FWinkel:
      m.figure = TFigure::kPolyline;
      if (left)
        m.points << QPoint(x + s, y + s) << QPoint(x, y) << QPoint(x - s - e, y + s + e);
      else
        m.points << QPoint(x - s, y - s) << QPoint(x, y) << QPoint(x - s - e, y + s + e);
      break;
    case _WinkelOberkante:
      m.figure = TFigure::kPolyline;
      if (left)
        m.points << QPoint(x - s, y - s) << QPoint(x, y) << QPoint(x - s - e, y + s + e);
      else
        m.points << QPoint(x - s, y - s) << QPoint(x, y) << QPoint(x + s + e, y - s - e);
      break;
    case _WinkelUnterkante:
    default:
      m.figure = TFigure::kPolyline;
      if (left)
        m.points << QPoint(x + s, y - s) << QPoint(x, y) << QPoint(x + s + e, y + s + e);
      else
        m.points << QPoint(x - s, y + s) << QPoint(x, y) << QPoint(x + s + e, y + s + e);
      break;
  }
  return m;
}

// A marker drawn with a one-pixel pen, pixel for pixel by the chart rules.
void DrawThinMarker(QPainter& canvas, const TMarkerShape& m, int x, int y, int s, const QColor& outline,
                    const QColor& fill) {
  const QRect box(x - s, y - s, 2 * s + 1, 2 * s + 1);
  if (s == 0 && m.figure != TFigure::kCross && m.figure != TFigure::kPolyline) {
    canvas.setPen(ThinPen(outline));
    canvas.drawPoint(x, y);
    return;
  }
  switch (m.figure) {
    case TFigure::kEllipse:
      // Qt's one-pixel outline of the box (x, y, w, h) covers x .. x + w.
      canvas.setPen(ThinPen(outline));
      canvas.setBrush(SolidBrush(fill));
      canvas.drawEllipse(box.adjusted(0, 0, -1, -1));
      break;
    case TFigure::kRectangle:
      canvas.fillRect(box, fill);
      canvas.setPen(ThinPen(outline));
      canvas.setBrush(Qt::NoBrush);
      canvas.drawRect(box.adjusted(0, 0, -1, -1));
      break;
    case TFigure::kPolygon:
      canvas.setPen(Qt::NoPen);
      canvas.setBrush(SolidBrush(fill));
      canvas.drawPolygon(m.points);
      for (int i = 0; i < m.points.size(); ++i) {
        const QPoint a = m.points[i], b = m.points[(i + 1) % m.points.size()];
        OnePixelLine(canvas, a.x(), a.y(), b.x(), b.y(), outline, _psSolid);
      }
      break;
    case TFigure::kPolyline:
      for (int i = 0; i + 1 < m.points.size(); ++i)
        OnePixelLine(canvas, m.points[i].x(), m.points[i].y(), m.points[i + 1].x(), m.points[i + 1].y(), outline,
                     _psSolid);
      break;
    case TFigure::kCross:
      for (int i = 0; i + 1 < m.points.size(); i += 2)
        OnePixelLine(canvas, m.points[i].x(), m.points[i].y(), m.points[i + 1].x(), m.points[i + 1].y(), outline,
                     _psSolid);
      break;
  }
}

// A marker drawn with a wider pen: the pen is centred on the outline and its
// round ends cover the end points.
void DrawWideMarker(QPainter& canvas, const TMarkerShape& m, int x, int y, int s, int pen, const QColor& outline,
                    const QColor& fill) {
  const TPixelCentres centres(canvas);
  canvas.setPen(WidePen(outline, pen));
  canvas.setBrush(fill);
  const QRect box(x - s, y - s, 2 * s, 2 * s);
  switch (m.figure) {
    case TFigure::kEllipse:
      if (s == 0)
        canvas.drawPoint(x, y);
      else
        canvas.drawEllipse(box);
      break;
    case TFigure::kRectangle:
      if (s == 0)
        canvas.drawPoint(x, y);
      else
        canvas.drawRect(box);
      break;
    case TFigure::kPolygon: canvas.drawPolygon(m.points); break;
    case TFigure::kPolyline: canvas.drawPolyline(m.points); break;
    case TFigure::kCross:
      canvas.drawLine(m.points[0], m.points[1]);
      canvas.drawLine(m.points[2], m.points[3]);
      break;
  }
}

// Puts the painter's pen and brush back when it leaves the scope.
class TPenBrushKeeper {
 public:
  explicit TPenBrushKeeper(QPainter& canvas) : mCanvas(canvas), mPen(canvas.pen()), mBrush(canvas.brush()) {}
  ~TPenBrushKeeper() {
    mCanvas.setPen(mPen);
    mCanvas.setBrush(mBrush);
  }
  TPenBrushKeeper(const TPenBrushKeeper&) = delete;
  TPenBrushKeeper& operator=(const TPenBrushKeeper&) = delete;

 private:
  QPainter& mCanvas;
  QPen mPen;
  QBrush mBrush;
};

}  // namespace

int TClassGraphicTools::MarkerPenWidth(int markerWidth) {
  int p = int(std::nearbyint(double(markerWidth) / 2.0));  // the default rounding mode: halves to even
  if (p % 2 == 0) --p;
  return std::max(p, 1);
}

void TClassGraphicTools::DrawMarkerAt(QPainter& canvas, int atX, int atY, TGraphicMarkerType markerType, int markerSize,
                                      TColor markerOuterColor, TColor markerInnerColor, TGraphicMarkerOrie markerOrie,
                                      int markerWidth) {
  const TPenBrushKeeper keep(canvas);
  const QColor outer = ColorToQColor(markerOuterColor);
  if (markerType == _Point) {
    canvas.setPen(ThinPen(outer));
    canvas.drawPoint(atX, atY);
    return;
  }
  const int s = std::max(markerSize, 0);
  const int pen = MarkerPenWidth(markerWidth);
  const TMarkerShape m = ShapeOf(markerType, markerOrie, atX, atY, s, kLastPixel[size_t(TableIndex(pen))],
                                 kDiamondLeft[size_t(TableIndex(pen))]);
  const QColor fill = m.fillOuter ? outer : ColorToQColor(markerInnerColor);
  if (pen == 1)
    DrawThinMarker(canvas, m, atX, atY, s, outer, fill);
  else
    DrawWideMarker(canvas, m, atX, atY, s, pen, outer, fill);
}

void TClassGraphicTools::DrawLineAt(QPainter& canvas, int fromX, int fromY, int toX, int toY, int lineStyle,
                                    TColor lineColor, int lineWidth) {
  if (lineStyle == _psClear) return;
  const TPenBrushKeeper keep(canvas);
  const QColor color = ColorToQColor(lineColor);
  if (lineWidth <= 1) {
    OnePixelLine(canvas, fromX, fromY, toX, toY, color, lineStyle);
    return;
  }
  const TPixelCentres centres(canvas);
  canvas.setPen(WidePen(color, lineWidth));
  canvas.drawLine(fromX, fromY, toX, toY);
}

void TClassGraphicTools::PrepareMarkers(QPainter& canvas, TGraphicMarkerType markerType, TColor markerOuterColor,
                                        TColor markerInnerColor) {
  const QColor outer = ColorToQColor(markerOuterColor);
  const bool filledOuter =
      markerType == _CircleFull || markerType == _SquareFull || markerType == _KaroFull || markerType == _DreieckFull;
  canvas.setPen(ThinPen(outer));
  canvas.setBrush(SolidBrush(filledOuter ? outer : ColorToQColor(markerInnerColor)));
}

namespace {
// Markers reaching farther than this from their data point are drawn each
// time: their stamps would cost more memory than they save.
constexpr int kMaxStampReach = 48;

QImage StampCanvas(int side, Qt::GlobalColor background) {
  QImage image(side, side, QImage::Format_RGB888);
  image.fill(background);
  return image;
}
}  // namespace

TGraphicMarkerStamp::TGraphicMarkerStamp(TGraphicMarkerType markerType, int markerSize, TColor markerOuterColor,
                                         TColor markerInnerColor, TGraphicMarkerOrie markerOrie, int markerWidth)
    : mType(markerType),
      mSize(markerSize),
      mWidth(markerWidth),
      mOuter(markerOuterColor),
      mInner(markerInnerColor),
      mOrie(markerOrie) {
  // Room for the figure, its pen and the end corrections, and a margin that
  // must stay empty: a pixel there would mean the figure was cut.
  const int64_t reach = int64_t(std::max(markerSize, 0)) + TClassGraphicTools::MarkerPenWidth(markerWidth) + 3;
  if (reach > kMaxStampReach) return;
  const int r = int(reach), side = 2 * r + 1;
  // Drawn on black and on white: a pixel the marker covers is alike on both.
  QImage black = StampCanvas(side, Qt::black), white = StampCanvas(side, Qt::white);
  for (QImage* image : {&black, &white}) {
    QPainter p(image);
    p.setRenderHint(QPainter::Antialiasing, false);
    TClassGraphicTools::DrawMarkerAt(p, r, r, markerType, markerSize, markerOuterColor, markerInnerColor, markerOrie,
                                     markerWidth);
  }
  for (int y = 0; y < side; ++y) {
    const uchar* a = black.constScanLine(y);
    const uchar* b = white.constScanLine(y);
    for (int x = 0; x < side; ++x) {
      if (std::memcmp(a + 3 * x, b + 3 * x, 3) != 0) continue;
      if (x == 0 || y == 0 || x == side - 1 || y == side - 1) {
        mPixels.clear();
        return;
      }
      mPixels.push_back({int16_t(x - r), int16_t(y - r), {a[3 * x], a[3 * x + 1], a[3 * x + 2]}});
    }
  }
  mReach = r;
  mKept = true;
}

void TGraphicMarkerStamp::DrawAt(QPainter& canvas, int atX, int atY) const {
  QPaintDevice* device = canvas.device();
  QImage* image = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
  if (!mKept || !image || image->format() != QImage::Format_RGB888 || image->devicePixelRatio() != 1.0 ||
      canvas.hasClipping() || canvas.combinedTransform().type() != QTransform::TxNone || canvas.opacity() != 1.0 ||
      canvas.compositionMode() != QPainter::CompositionMode_SourceOver) {
    TClassGraphicTools::DrawMarkerAt(canvas, atX, atY, mType, mSize, mOuter, mInner, mOrie, mWidth);
    return;
  }
  // The painter cuts a figure at the image's edges in ways of its own (a
  // rectangle's outline may go where it crosses them): only a stamp whose
  // whole square lies inside is copied.
  const int64_t w = image->width(), h = image->height();
  if (int64_t(atX) - mReach < 0 || int64_t(atX) + mReach >= w || int64_t(atY) - mReach < 0 ||
      int64_t(atY) + mReach >= h) {
    TClassGraphicTools::DrawMarkerAt(canvas, atX, atY, mType, mSize, mOuter, mInner, mOrie, mWidth);
    return;
  }
  uchar* bits = image->bits();
  const qsizetype line = image->bytesPerLine();
  for (const TPixel& p : mPixels)
    std::memcpy(bits + qsizetype(atY + p.dy) * line + qsizetype(atX + p.dx) * 3, p.rgb, 3);
}
