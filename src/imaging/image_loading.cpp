/*
 * Moves pictures between ImageT and files or QImage by way of FreeImage bitmaps, and shows
 * pictures in a viewer that is registered at run time. LoadImage and SetFromBitmap both fill the
 * image through SetPixelsFromRGBA16Bitmap; CreateBitmap goes the opposite way. The drawing helpers
 * work out their segments in picture coordinates, then ShowWithSegments converts, paints and hands
 * over the result. The viewer callback is shared state guarded by a mutex, and it must be set
 * before a drawing helper is called, or that call shows nothing.
 */
#include "imaging/image_loading.h"

#include "imaging/image_t.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"
#include "numerics/angle_constants.h"

#include <QMutex>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// A function-local static is built on first use, so a viewer can be registered even while other
// static objects are still being initialised.
QMutex& OpenerMutex() {
  static QMutex mutex;
  return mutex;
}

// Touch the returned reference only while holding OpenerMutex.
TImageViewOpener& Opener() {
  static TImageViewOpener opener;
  return opener;
}

// The part of a segment inside the rectangle (Liang-Barsky); false when none.
// The painter cannot draw lines whose ends lie billions of pixels away.
bool ClipSegment(const QLine& line, const QRectF& rect, QLineF& clipped) {
  // The ends are taken as doubles before subtracting, so distant integer coordinates cannot
  // overflow.
  const double x0 = line.x1(), y0 = line.y1(), dx = line.x2() - x0, dy = line.y2() - y0;
  // t0 and t1 bound the visible part as fractions of the segment. For (-100, 50) to (300, 50) and
  // a rectangle from -2 to 102 both ways, the left side raises t0 to 98/400 = 0.245 and the right
  // side lowers t1 to 202/400 = 0.505, which gives x from -2 to 102.
  double t0 = 0.0, t1 = 1.0;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - rect.left(), rect.right() - x0, y0 - rect.top(), rect.bottom() - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this side: it is either wholly outside or not limited by it,
    // and dividing by p would fail.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0.0) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  clipped = QLineF(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
  return true;
}

// Converts, draws the segments in red and hands the bitmap to the viewer.
void ShowWithSegments(const ImageT& image, const std::vector<QLine>& segments, const QString& caption) {
  // Checked first to spare the conversion when nobody would see the result. The viewer can still
  // be removed afterwards, so ShowInImageViewer tests again.
  if (!HasImageViewOpener()) return;
  QImage bitmap = CreateBitmap(image);
  if (bitmap.isNull()) return;
  if (!segments.empty()) {
    // The painter lives in this block so that it has finished with the bitmap before the viewer
    // receives it.
    QPainter painter(&bitmap);
    // Width 0 is Qt's cosmetic pen, one pixel wide.
    painter.setPen(QPen(QColor(255, 0, 0), 0));
    // The margin of two pixels keeps the cut ends of clipped lines outside the visible picture.
    const QRectF area(-2.0, -2.0, bitmap.width() + 4.0, bitmap.height() + 4.0);
    for (const QLine& s : segments) {
      QLineF visible;
      if (s.p1() == s.p2()) {
        painter.drawPoint(s.p1());
      } else if (ClipSegment(s, area, visible)) {
        // Whole pixels, as the unclipped segment has.
        painter.drawLine(visible.toLine());
      }
    }
  }
  ShowInImageViewer(bitmap, caption);
}

QPoint RoundedPoint(double x, double y) { return QPoint(pixmath::RoundI(x), pixmath::RoundI(y)); }

}  // namespace

bool LoadImage(ImageT& image, QString& FileName, const QString& alternateDir, ChannelT Channel,
               TClassImageTagList* tags, bool& isMonochrome, bool& is8Bit, const TImageFileServices* Config,
               bool& Abbruch, bool searchForImage) {
  FreeImagePtr bitmap;
  if (!LoadImageFileToFreeBitmap(Config, FileName, alternateDir, searchForImage, bitmap, tags, isMonochrome, is8Bit,
                                 Abbruch)) {
    return false;
  }
  if (!image.SetPixelsFromRGBA16Bitmap(bitmap.get())) return false;
  image.BildName = FileName;
  // Other channel values keep the colours as loaded. A new single-channel kind has to be added
  // both here and in the switch, whose default stands for blue.
  if (Channel == _Rank_Value || Channel == _Red_Channel || Channel == _Green_Channel || Channel == _Blue_Channel) {
    for (int32_t y = 0; y < image.Zeilen; ++y) {
      for (int32_t x = 0; x < image.Spalten; ++x) {
        int64_t p;
        image.GetPoint(x, y, p);
        int64_t v;
        switch (Channel) {
          case _Rank_Value: v = ImageT::RankValue(p); break;
          case _Red_Channel: v = ImageT::RedValue(p); break;
          case _Green_Channel: v = ImageT::GreenValue(p); break;
          default: v = ImageT::BlueValue(p); break;
        }
        // With _Green_Channel, a pixel of red 1000, green 2000, blue 3000 becomes 2000 in all
        // three. Working in place is fine because a pixel depends on no other.
        image.SetPointInfo(x, y, ImageT::RGBPoint(v, v, v), false);
      }
    }
  }
  return true;
}

bool SetFromBitmap(ImageT& image, const QImage& bitmap) {
  // An impossible size resets the image: regions, name, sizes, noise measure.
  image.CreateImage(0, 0);
  FreeImagePtr dib;
  if (!BitmapToFreeBitmap(bitmap, dib)) return false;
  if (!ConvertFreeBitmapToRGBA16(dib)) return false;
  if (!image.SetPixelsFromRGBA16Bitmap(dib.get())) return false;
  image.BildName = QStringLiteral("Bitmap");
  return true;
}

QImage CreateBitmap(const ImageT& image) {
  FreeImagePtr dib(image.CreateRGBA16Bitmap());
  QImage bitmap;
  // A failed conversion returns a fresh null image, so callers need only test isNull.
  if (!dib || !FreeBitmapToBitmap(dib.get(), bitmap)) return QImage();
  return bitmap;
}

void SetImageViewOpener(TImageViewOpener opener) {
  QMutexLocker lock(&OpenerMutex());
  Opener() = std::move(opener);
}

bool HasImageViewOpener() {
  QMutexLocker lock(&OpenerMutex());
  return bool(Opener());
}

void ShowInImageViewer(const QImage& bitmap, const QString& caption) {
  TImageViewOpener opener;
  {
    QMutexLocker lock(&OpenerMutex());
    // The callback is copied under the lock and run after its release. QMutex is not recursive by
    // default, so a viewer that calls SetImageViewOpener or HasImageViewOpener would otherwise
    // deadlock.
    opener = Opener();
  }
  if (opener && !bitmap.isNull()) opener(bitmap, caption);
}

// Goes one bitmap width to either side of x0, so it spans the picture for any x0 inside it. With y
// pointing down, 45 degrees through (50, 50) at width 100 gives t = -1 and the ends (-50, -50) and
// (150, 150). Near 90 degrees the ends lie very far off, which is why ShowWithSegments clips.
QLine LineSegmentThrough(double x0, double y0, double wDeg, int bitmapWidth) {
  const double w = bitmapWidth;
  const double t = TanSafe((180.0 - wDeg) * kDeg);
  return QLine(RoundedPoint(x0 - w, y0 + t * w), RoundedPoint(x0 + w, y0 - t * w));
}

std::vector<QLine> EllipseSegments(const EllipseT& E) {
  std::vector<QLine> segments;
  auto point = [&E](double angle, bool equator) {
    double x, y;
    E.GetEllipsePoint(angle, equator, x, y);
    return RoundedPoint(x, y);
  };
  // The last step ends at 360 degrees and so closes the outline.
  for (int a = 0; a < 360; a += 10) segments.emplace_back(point(a, false), point(a + 10, false));
  for (int a = -90; a < 90; a += 10) segments.emplace_back(point(a, true), point(a + 10, true));
  segments.emplace_back(point(90, false), point(270, false));
  return segments;
}

void Draw(const ImageT& image, const QString& Ausschrift) { ShowWithSegments(image, {}, Ausschrift); }

void DrawWithLine(const ImageT& image, double x0, double y0, double wDeg, const QString& Ausschrift) {
  ShowWithSegments(image, {LineSegmentThrough(x0, y0, wDeg, image.Spalten)}, Ausschrift);
}

void DrawWithEllipse(const ImageT& image, const EllipseT& E, const QString& Ausschrift) {
  ShowWithSegments(image, EllipseSegments(E), Ausschrift);
}
