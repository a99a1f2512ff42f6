/*
 * Colour arithmetic and pixel work on QImage pictures: conversions between RGB and hue-based
 * forms, sampling at fractional positions, and drawing through a QPainter. Nothing is kept between
 * calls. Both forward hue conversions rest on ComputeHue, which works on channels scaled to 0..1,
 * with hue as a fraction of a full turn. Sampling is layered: GetInterpolatedMapPixel reduces the
 * result of GetInterpolatedMapPixel16 to bytes, and that one mixes whole pixels fetched by
 * GetBitmapMapPixel, which settles what happens outside the picture.
 */
#include "imaging/bitmap_helpers.h"

#include <QColor>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

// Computes 65535 * (v / 65535)^(1 / g) by way of the logarithm: a quarter of full scale with g = 2
// gives half of full scale. The negated tests also catch NaN, and they keep zero and negative
// values out of the logarithm and the division.
double GammaCorrect16(double v, double g) {
  if (!(v > 0) || !(g > 0)) return 0.0;
  return 65535.0 * std::exp(std::log(v / 65535.0) / g);
}

namespace {

// Minimum, maximum, spread and hue shared by the HSL and HSV forms.
struct HueParts {
  double mn, mx, delta, hue;
};

// Expects channels in 0..1. The delta / 2 terms cancel in the differences, so the hue is a base of
// 0, 1/3 or 2/3 plus an offset of at most 1/6. For (1, 0.5, 0), dB = 0.667 and dG = 0.583, giving
// 0.083, or 30 degrees.
HueParts ComputeHue(double r, double g, double b) {
  HueParts h{};
  h.mn = std::min({r, g, b});
  h.mx = std::max({r, g, b});
  h.delta = h.mx - h.mn;
  h.hue = 0.0;
  // Greys have no hue and would divide by zero below; callers test delta for the same case.
  if (h.delta == 0) return h;
  const double dR = ((h.mx - r) / 6.0 + h.delta / 2.0) / h.delta;
  const double dG = ((h.mx - g) / 6.0 + h.delta / 2.0) / h.delta;
  const double dB = ((h.mx - b) / 6.0 + h.delta / 2.0) / h.delta;
  // Exact comparison works here because mx is a copy of one of the three; on a tie red goes before
  // green, and green before blue.
  if (r == h.mx) {
    h.hue = dB - dG;
  } else if (g == h.mx) {
    h.hue = 1.0 / 3.0 + dR - dB;
  } else {
    h.hue = 2.0 / 3.0 + dG - dR;
  }
  // Hues between blue and red come out negative in the red branch: (1, 0, 0.5) gives -0.083, which
  // becomes 0.917.
  if (h.hue < 0) h.hue += 1.0;
  if (h.hue > 1) h.hue -= 1.0;
  return h;
}

}  // namespace

void RGBToHSL16(double red, double green, double blue, double& hue, double& saturation, double& lightness) {
  const double r = red / 65535.0, g = green / 65535.0, b = blue / 65535.0;
  const HueParts h = ComputeHue(r, g, b);
  const double l = (h.mx + h.mn) / 2.0;
  lightness = l * 65535.0;
  if (h.delta == 0) {
    hue = 0.0;
    saturation = 0.0;
    return;
  }
  // The divisor is the largest spread possible at this lightness, so saturation reaches 1 for any
  // lightness. For (1, 0.5, 0.5), l is 0.75 and the spread 0.5, divided by 2 - 1.5, gives 1.
  const double denominator = l < 0.5 ? h.mx + h.mn : 2.0 - h.mx - h.mn;
  saturation = denominator == 0 ? 0.0 : h.delta / denominator;
  hue = h.hue;
}

void HSLToRGB16(double hue, double saturation, double lightness, double& red, double& green, double& blue) {
  const double l = lightness / 65535.0;
  if (saturation == 0) {
    red = green = blue = l * 65535.0;
    return;
  }
  // m2 is the highest and m1 the lowest channel value, with l half-way between. H reads each
  // channel off the same curve, a third of a turn apart: rising, flat at m2, falling, flat at m1.
  // With l = 0.5, saturation 1 and hue 0, red gets 1 and the others 0.
  const double m2 = l < 0.5 ? l * (1.0 + saturation) : l + saturation - saturation * l;
  const double m1 = 2.0 * l - m2;
  auto H = [&](double t) {
    if (t < 0) t += 1.0;
    if (t > 1) t -= 1.0;
    if (6.0 * t < 1.0) return m1 + (m2 - m1) * 6.0 * t;
    if (2.0 * t < 1.0) return m2;
    if (3.0 * t < 2.0) return m1 + (m2 - m1) * (2.0 / 3.0 - t) * 6.0;
    return m1;
  };
  red = 65535.0 * H(hue + 1.0 / 3.0);
  green = 65535.0 * H(hue);
  blue = 65535.0 * H(hue - 1.0 / 3.0);
}

void RGBToHSV16(double red, double green, double blue, double& hue, double& saturation, double& value) {
  const HueParts h = ComputeHue(red / 65535.0, green / 65535.0, blue / 65535.0);
  value = h.mx * 65535.0;
  if (h.delta == 0) {
    hue = 0.0;
    saturation = 0.0;
    return;
  }
  hue = h.hue;
  saturation = h.mx == 0 ? 0.0 : h.delta / h.mx;
}

void HSVToRGB16(double hue, double saturation, double value, double& red, double& green, double& blue) {
  if (saturation == 0) {
    red = green = blue = value * 65535.0;
    return;
  }
  // The turn is cut into six sectors; i is the sector and f the position within it. Within a
  // sector one channel stays at value, one at p, and the third moves along q (falling) or t
  // (rising). Hue 0.25 gives i = 1 and f = 0.5, so red is half-way down while green is full.
  const double i = std::floor(6.0 * hue);
  const double f = 6.0 * hue - i;
  const double p = value * (1.0 - saturation);
  const double q = value * (1.0 - saturation * f);
  const double t = value * (1.0 - saturation * (1.0 - f));
  double r, g, b;
  if (i == 0) {
    r = value, g = t, b = p;
  } else if (i == 1) {
    r = q, g = value, b = p;
  } else if (i == 2) {
    r = p, g = value, b = t;
  } else if (i == 3) {
    r = p, g = q, b = value;
  } else if (i == 4) {
    r = t, g = p, b = value;
  } else {
    r = value, g = p, b = q;
  }
  red = r * 65535.0;
  green = g * 65535.0;
  blue = b * 65535.0;
}

uint8_t GetColorRed(TColor color) { return static_cast<uint8_t>(color & 0xFF); }
uint8_t GetColorGreen(TColor color) { return static_cast<uint8_t>((color >> 8) & 0xFF); }
uint8_t GetColorBlue(TColor color) { return static_cast<uint8_t>((color >> 16) & 0xFF); }

// Red goes in the lowest byte, as the GetColor functions read it. The parts are added without
// masking, so each must be in 0..255: a red of 256 would count as one step of green.
TColor MakeRGBColor(int32_t red, int32_t green, int32_t blue) {
  return static_cast<TColor>(static_cast<uint32_t>(red + 256 * green + 65536 * blue));
}

// The weights add up to 100, so white stays 255; the integer division drops the fraction.
int32_t GetTripleLuminance(const TRGBTriple& pixel) {
  return (30 * pixel.rgbtRed + 59 * pixel.rgbtGreen + 11 * pixel.rgbtBlue) / 100;
}

double GetLuminance(double red, double green, double blue) { return 0.3 * red + 0.59 * green + 0.11 * blue; }

// Columns outside the picture go through WrapIndex, while rows stop at the top or bottom edge. The
// size test must come first, as std::clamp needs a non-empty range. An empty picture yields a
// value-initialised pixel.
TRGBTriple GetBitmapMapPixel(const QImage& bitmap, int32_t x, int32_t y) {
  const int32_t w = bitmap.width(), h = bitmap.height();
  if (w <= 0 || h <= 0) return TRGBTriple{};
  if (x < 0 || x >= w) x = pixmath::WrapIndex(x, w);
  y = std::clamp(y, 0, h - 1);
  if (bitmap.format() == QImage::Format_BGR888) {
    const uchar* p = bitmap.constScanLine(y) + 3 * static_cast<size_t>(x);
    return TRGBTriple{p[0], p[1], p[2]};
  }
  const QRgb c = bitmap.pixel(x, y);
  return TRGBTriple{static_cast<uint8_t>(qBlue(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qRed(c))};
}

// Results are samples times 255, so they run from 0 to 65025, not 65535. They are zeroed first, so
// an early return leaves black.
void GetInterpolatedMapPixel16(const QImage& bitmap, double x, double y, TInterpolationTyp interpolationTyp,
                               int32_t& red, int32_t& green, int32_t& blue) {
  red = green = blue = 0;
  const int32_t w = bitmap.width();
  // The negated comparisons reject NaN and infinity too, and the limit keeps the later conversions
  // to int32_t in range.
  if (w <= 0 || bitmap.height() <= 0 || !(std::fabs(x) < 1e9) || !(std::fabs(y) < 1e9)) return;
  if (x < 0) {
    // fmod keeps the sign of x, hence the added width: at width 100, x = -0.25 becomes 99.75. Its
    // right neighbour, column 100, is then wrapped by GetBitmapMapPixel.
    x = std::fmod(x, static_cast<double>(w));
    if (x < 0) x += w;
  }
  if (y < 0) y = 0;
  double sr = 0, sg = 0, sb = 0;
  if (interpolationTyp == _Bilinear) {
    double fx = pixmath::Frac(x), fy = pixmath::Frac(y);
    if (fx < 0) fx += 1;
    if (fy < 0) fy += 1;
    const int32_t x0 = pixmath::FloorI(x), x1 = pixmath::CeilI(x), y0 = pixmath::FloorI(y), y1 = pixmath::CeilI(y);
    const TRGBTriple A = GetBitmapMapPixel(bitmap, x1, y0), B = GetBitmapMapPixel(bitmap, x0, y0),
                     C = GetBitmapMapPixel(bitmap, x1, y1), D = GetBitmapMapPixel(bitmap, x0, y1);
    // The weights add up to 1; A and C are the right-hand pixels, B and D the left-hand ones. With
    // fx = 0.25 and fy = 0.5, A and C get 0.125 each, B and D 0.375 each. At whole coordinates B
    // takes all the weight.
    const double wa = (1 - fy) * fx, wb = (1 - fy) * (1 - fx), wc = fy * fx, wd = fy * (1 - fx);
    sr = wa * A.rgbtRed + wb * B.rgbtRed + wc * C.rgbtRed + wd * D.rgbtRed;
    sg = wa * A.rgbtGreen + wb * B.rgbtGreen + wc * C.rgbtGreen + wd * D.rgbtGreen;
    sb = wa * A.rgbtBlue + wb * B.rgbtBlue + wc * C.rgbtBlue + wd * D.rgbtBlue;
  } else if (interpolationTyp == _Bikubisch) {
    pixmath::ForEachBicubicTap(x, y, [&](int32_t px, int32_t py, double wgt) {
      const TRGBTriple c = GetBitmapMapPixel(bitmap, px, py);
      sr += wgt * c.rgbtRed;
      sg += wgt * c.rgbtGreen;
      sb += wgt * c.rgbtBlue;
    });
    // Holds the weighted sums to the sample range, so the results stay on the same 0..65025 scale
    // as in the other branches.
    sr = std::clamp(sr, 0.0, 255.0);
    sg = std::clamp(sg, 0.0, 255.0);
    sb = std::clamp(sb, 0.0, 255.0);
  } else {
    const TRGBTriple c = GetBitmapMapPixel(bitmap, pixmath::RoundI(x), pixmath::RoundI(y));
    sr = c.rgbtRed, sg = c.rgbtGreen, sb = c.rgbtBlue;
  }
  red = static_cast<int32_t>(pixmath::Round(255.0 * sr));
  green = static_cast<int32_t>(pixmath::Round(255.0 * sg));
  blue = static_cast<int32_t>(pixmath::Round(255.0 * sb));
}

TRGBTriple GetInterpolatedMapPixel(const QImage& bitmap, double x, double y, TInterpolationTyp interpolationTyp) {
  int32_t r, g, b;
  GetInterpolatedMapPixel16(bitmap, x, y, interpolationTyp, r, g, b);
  // The 16-bit values are on a 0..65025 scale: divide by 255, rounded (255 is
  // odd, so no value lies half-way).
  auto to8 = [](int32_t v) { return static_cast<uint8_t>(std::clamp((v + 127) / 255, 0, 255)); };
  return TRGBTriple{to8(b), to8(g), to8(r)};
}

void AdjustBitmapToDisplay(QImage& /*bitmap*/, bool /*mode*/) {}

// Works in place. A null picture, _Farbbild or a format not listed leaves the pixels as they are;
// in four-byte formats the fourth byte is not touched.
void ConvertBitmapToChannelGrey(QImage& bitmap, TBildKanal channel) {
  if (channel == _Farbbild || bitmap.isNull()) return;
  int step = 0, iR = 0, iG = 0, iB = 0;
  switch (bitmap.format()) {
    case QImage::Format_BGR888: step = 3, iB = 0, iG = 1, iR = 2; break;
    case QImage::Format_RGB888: step = 3, iR = 0, iG = 1, iB = 2; break;
    // 32-bit words 0xAARRGGBB: bytes blue, green, red, alpha in memory.
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied: step = 4, iB = 0, iG = 1, iR = 2; break;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied: step = 4, iR = 0, iG = 1, iB = 2; break;
    default: return;
  }
  const int w = bitmap.width(), h = bitmap.height();
  for (int y = 0; y < h; ++y) {
    uchar* line = bitmap.scanLine(y);  // rows by the image's own stride
    for (int x = 0; x < w; ++x) {
      uchar* p = line + static_cast<size_t>(x) * step;
      switch (channel) {
        case _Rotkanal: p[iG] = p[iB] = p[iR]; break;
        case _Gruenkanal: p[iR] = p[iB] = p[iG]; break;
        case _Blaukanal: p[iR] = p[iG] = p[iB]; break;
        case _Graubild: {
          const auto v = static_cast<uchar>(GetTripleLuminance(TRGBTriple{p[iB], p[iG], p[iR]}));
          p[iR] = p[iG] = p[iB] = v;
          break;
        }
        default: break;
      }
    }
  }
}

// Turns the source counter-clockwise: its pixel (0, 0) lands at (left, bottom), its rows become
// columns going right, and its columns run upwards. With left = 10 and bottom = 50, source pixel
// (3, 2) goes to (12, 47). Pixels falling outside the target are skipped, and the 64-bit sums keep
// extreme offsets from overflowing.
void CopyBitmapRotated90(const QImage& source, QImage& target, int32_t left, int32_t bottom) {
  if (source.isNull() || target.isNull()) return;
  const bool direct = source.format() == QImage::Format_BGR888 && target.format() == QImage::Format_BGR888;
  const int64_t tw = target.width(), th = target.height();
  for (int32_t y = 0; y < source.height(); ++y) {
    const int64_t tx = static_cast<int64_t>(left) + y;
    if (tx < 0 || tx >= tw) continue;
    for (int32_t x = 0; x < source.width(); ++x) {
      const int64_t ty = static_cast<int64_t>(bottom) - x;
      if (ty < 0 || ty >= th) continue;
      if (direct) {
        const uchar* s = source.constScanLine(y) + 3 * static_cast<size_t>(x);
        uchar* d = target.scanLine(static_cast<int>(ty)) + 3 * static_cast<size_t>(tx);
        d[0] = s[0], d[1] = s[1], d[2] = s[2];
      } else {
        target.setPixel(static_cast<int>(tx), static_cast<int>(ty), source.pixel(x, y));
      }
    }
  }
}

// The angle is in tenths of a degree, so 900 is a quarter turn. Moving the origin to (x, y) before
// rotating makes the text turn about that point.
bool TextOutRotated(QPainter& canvas, int32_t x, int32_t y, const QString& text, int32_t angle) {
  if (!canvas.isActive()) return false;
  canvas.save();
  canvas.translate(x, y);
  // Angles count counter-clockwise; y points down on the canvas.
  canvas.rotate(-angle / 10.0);
  const QFontMetrics metrics(canvas.font(), canvas.device());
  // drawText takes the baseline, so the ascent moves the text down until its top left corner sits
  // at the origin.
  canvas.drawText(QPointF(0, metrics.ascent()), text);
  canvas.restore();
  return true;
}

// transparency is the background's share: 0 paints the plain brush colour, 1 keeps the background
// inside. Mixing needs direct pixel access, so it is done only when the canvas paints on a QImage;
// otherwise, or without smooth or above 10000 points, the painter draws an opaque-style polygon
// with its own pen and brush.
void DrawTranslucentPolygon(QPainter& canvas, std::span<const QPoint> points, double transparency, bool smooth) {
  const auto n = static_cast<int64_t>(points.size());
  if (points.data() == nullptr || n <= 1 || transparency < 0 || transparency > 1) return;
  auto* image = dynamic_cast<QImage*>(canvas.device());
  if (!smooth || n > 10000 || image == nullptr) {
    canvas.drawPolygon(points.data(), static_cast<int>(n));
    return;
  }
  const QColor F = canvas.brush().color();
  int32_t minX = points[0].x(), maxX = minX, minY = points[0].y(), maxY = minY;
  for (const QPoint& p : points) {
    minX = std::min(minX, p.x());
    maxX = std::max(maxX, p.x());
    minY = std::min(minY, p.y());
    maxY = std::max(maxY, p.y());
  }
  // Rows and columns beyond the picture have no pixels to mix.
  const int32_t rowFrom = std::max(minY, 0), rowTo = std::min(maxY, image->height() - 1);
  const int32_t imageRight = image->width() - 1;
  // Both parts are rounded separately and can exceed the byte range together: 255 with 255 at w =
  // 0.5 gives 128 + 128 = 256, hence the limit.
  auto mix = [](int background, double w, int brush) {
    return std::min(
        255, static_cast<int>(pixmath::Round(background * w)) + static_cast<int>(pixmath::Round(brush * (1.0 - w))));
  };
  std::vector<int32_t> crossings;
  crossings.reserve(static_cast<size_t>(n));
  for (int32_t y = rowFrom; y <= rowTo; ++y) {
    crossings.clear();
    for (int64_t i = 0; i < n; ++i) {
      const QPoint& pi = points[static_cast<size_t>(i)];
      const QPoint& pj = points[static_cast<size_t>(i == 0 ? n - 1 : i - 1)];
      // The half-open test counts a corner shared by two edges once when the outline passes
      // through it, so crossings come in pairs. Horizontal edges never match, which also keeps the
      // division below from a zero divisor. For (0, 0), (10, 0), (0, 10), row 5 is crossed at 0
      // and 5.
      if ((pi.y() < y && y <= pj.y()) || (pj.y() < y && y <= pi.y())) {
        const double xc = pi.x() + static_cast<double>(y - pi.y()) / (pj.y() - pi.y()) * (pj.x() - pi.x());
        crossings.push_back(pixmath::FloorI(xc));
      }
    }
    std::sort(crossings.begin(), crossings.end());
    // Sorted crossings are taken two by two as the ends of filled runs, which gives even-odd
    // filling where the outline crosses itself.
    for (size_t k = 0; k + 1 < crossings.size(); k += 2) {
      int32_t left = crossings[k], right = crossings[k + 1];
      if (left > maxX) break;
      if (right < minX) continue;
      left = std::max(left, minX);
      right = std::min(right, maxX);
      for (int32_t x = left; x <= right; ++x) {
        if (x < 0 || x > imageRight) continue;
        // The two end pixels of a run keep 0.7 of the background whatever the transparency, which
        // softens the sides.
        const double w = (x == left || x == right) ? 0.7 : transparency;
        const QRgb P = image->pixel(x, y);
        image->setPixel(x, y, qRgb(mix(qRed(P), w, F.red()), mix(qGreen(P), w, F.green()), mix(qBlue(P), w, F.blue())));
      }
    }
  }
  if (transparency == 0 && F != canvas.pen().color()) canvas.drawPolyline(points.data(), static_cast<int>(n));
}
