/*
 * Paints the menu pictures into transparent images and resamples them for the screen's resolution.
 * CreateMenuImages makes a full list of empty pictures, then replaces the tick, body and badge
 * entries with painted ones. ScaleMenuImageList turns such a list into one of the same length and
 * order at another size, such as the side MenuImageSize gives, so a picture keeps its index.
 * PlanetIcon does not use the list: it has PlanetImage paint each icon size afresh.
 */
#include "base/menu_images.h"

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

QImage EmptyImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so the fill must come before any painting.
  image.fill(Qt::transparent);
  return image;
}

QImage TickImage(int size) {
  QImage image = EmptyImage(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QPen pen(QColor(0x2e, 0x8b, 0x3a));
  pen.setWidthF(size / 7.0);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  const double s = size;
  QPainterPath path;
  path.moveTo(0.18 * s, 0.55 * s);
  path.lineTo(0.42 * s, 0.78 * s);
  path.lineTo(0.84 * s, 0.22 * s);
  p.drawPath(path);
  return image;
}

struct TBadge {
  const char* letters;
  QRgb background;
};

// TProgrammSprache order.
constexpr TBadge kBadges[8] = {{"EN", 0xff1f4e9a}, {"FR", 0xff2b5cc4}, {"DE", 0xff404040}, {"PT", 0xff2e7d32},
                               {"ES", 0xffc62828}, {"JA", 0xffb71c1c}, {"ZH", 0xffd84315}, {"ZH", 0xff1565c0}};

QImage BadgeImage(const TBadge& badge, int size) {
  QImage image = EmptyImage(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor::fromRgba(badge.background));
  p.drawRoundedRect(QRectF(0.5, 2.5, size - 1.0, size - 5.0), 2.0, 2.0);
  QFont font;
  font.setPixelSize(std::max(6, size * 7 / 16));
  font.setBold(true);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QString::fromLatin1(badge.letters));
  return image;
}

}  // namespace

int MenuImageIndexOfLanguage(int language) {
  if (language >= 0 && language <= 3) return 21 + language;
  // The badges lie in two runs of four: language 3 gives 24, language 4 gives 43 and language 7
  // gives 46.
  if (language >= 4 && language <= 7) return 43 + (language - 4);
  return -1;
}

QImage PlanetImage(int planet, int size) {
  if (planet < 0 || planet > 9 || size <= 0) return QImage();
  static const QRgb kColours[10] = {0xfff5c21b, 0xff9e9e9e, 0xffe8d8a0, 0xffcfcfcf, 0xffd2552c,
                                    0xffd9b38c, 0xffe3c98a, 0xff8fd8e0, 0xff3f6fd8, 0xffa08670};
  QImage image = EmptyImage(size);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  const QColor colour = QColor::fromRgba(kColours[planet]);
  const bool ringed = planet == 6;
  // The ringed body gets a smaller disc to leave room for its ring, which reaches 0.48 of the side
  // from the centre.
  const double r = ringed ? 0.30 * s : 0.42 * s;
  const QPointF c(s / 2.0, s / 2.0);
  // The gradient starts a third of the radius up and left of the centre, so the disc looks lit
  // from there.
  QRadialGradient shade(c - QPointF(r / 3, r / 3), r * 1.4);
  shade.setColorAt(0.0, colour.lighter(130));
  shade.setColorAt(1.0, colour.darker(160));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  p.drawEllipse(c, r, r);
  if (planet == 5) {
    // The belts of Jupiter.
    QPainterPath disc;
    disc.addEllipse(c, r, r);
    // The belts are bars across the whole width; the clip cuts them to the disc.
    p.setClipPath(disc);
    p.setBrush(QColor(0x9c, 0x6b, 0x45));
    p.drawRect(QRectF(0, c.y() - 0.22 * s, s, 0.08 * s));
    p.drawRect(QRectF(0, c.y() + 0.10 * s, s, 0.08 * s));
    p.setClipping(false);
  }
  if (ringed) {
    QPen pen(QColor(0xc8, 0xb0, 0x78));
    pen.setWidthF(std::max(1.0, s / 14.0));
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 0.48 * s, 0.16 * s);
  }
  return image;
}

QList<QImage> CreateMenuImages() {
  QList<QImage> images;
  images.reserve(kMenuImageCount);
  for (int i = 0; i < kMenuImageCount; ++i) images.append(EmptyImage(kMenuImageDesignSize));
  images[kMenuImageTick] = TickImage(kMenuImageDesignSize);
  for (int b = 0; b <= 9; ++b) images[kMenuImageFirstPlanet + b] = PlanetImage(b, kMenuImageDesignSize);
  for (int l = 0; l < 8; ++l) images[MenuImageIndexOfLanguage(l)] = BadgeImage(kBadges[l], kMenuImageDesignSize);
  return images;
}

int MenuImageSize(double dotsPerInch) {
  // 96 dpi gives 16 + 4 = 20 and 120 dpi gives 24; 72 dpi gives 12 + 4 = 16, which is raised to
  // 19.
  const int s = int(std::nearbyint(16.0 * dotsPerInch / 96.0)) + 4;
  return std::max(19, s);
}

QImage ScaleBitmapBilinear(const QImage& image, int w, int h) {
  if (image.isNull() || w <= 0 || h <= 0) return QImage();
  // A fixed format of 32 bits a pixel lets the rows below be read as QRgb arrays.
  const QImage src = image.convertToFormat(QImage::Format_ARGB32);
  const int sw = src.width();
  const int sh = src.height();
  QImage dst(w, h, QImage::Format_ARGB32);
  for (int i = 0; i < h; ++i) {
    // Scaling 16 rows to 20, row 1 falls at 0.8 and mixes 20 % of row 0 with 80 % of row 1; row 19
    // falls at 15.2, where y1 and y2 are both 15.
    const double y = double(i) * sh / h;
    const int y1 = std::clamp(int(std::floor(y)), 0, sh - 1);
    const int y2 = std::min(y1 + 1, sh - 1);
    const double fy = std::clamp(y - y1, 0.0, 1.0);
    const QRgb* row1 = reinterpret_cast<const QRgb*>(src.constScanLine(y1));
    const QRgb* row2 = reinterpret_cast<const QRgb*>(src.constScanLine(y2));
    QRgb* out = reinterpret_cast<QRgb*>(dst.scanLine(i));
    for (int j = 0; j < w; ++j) {
      const double x = double(j) * sw / w;
      const int xf = int(std::floor(x));
      const double fx = x - xf;
      const int x1 = ((xf % sw) + sw) % sw;
      // The column after the last is column 0, so the right edge mixes with the left one.
      const int x2 = (x1 + 1) % sw;
      auto mix = [&](auto channel) {
        const double top = channel(row1[x1]) * (1 - fx) + channel(row1[x2]) * fx;
        const double bottom = channel(row2[x1]) * (1 - fx) + channel(row2[x2]) * fx;
        return std::clamp(int(std::lround(top * (1 - fy) + bottom * fy)), 0, 255);
      };
      out[j] = qRgba(mix([](QRgb c) { return qRed(c); }), mix([](QRgb c) { return qGreen(c); }),
                     mix([](QRgb c) { return qBlue(c); }), mix([](QRgb c) { return qAlpha(c); }));
    }
  }
  return dst;
}

QList<QImage> ScaleMenuImageList(const QList<QImage>& source, int size) {
  QList<QImage> target;
  target.reserve(source.size());
  for (const QImage& image : source) {
    QImage scaled = ScaleBitmapBilinear(image, size, size);
    // A null source still gets an entry, otherwise the pictures after it would move to other
    // indexes.
    if (scaled.isNull()) {
      target.append(EmptyImage(size));
      continue;
    }
    // Read before the loop, which overwrites this very pixel. The match is exact and includes
    // alpha, so blended pixels of nearly this colour stay.
    const QRgb transparent = scaled.pixel(0, size - 1);
    for (int i = 0; i < size; ++i) {
      QRgb* row = reinterpret_cast<QRgb*>(scaled.scanLine(i));
      for (int j = 0; j < size; ++j) {
        if (row[j] == transparent) row[j] = qRgba(0, 0, 0, 0);
      }
    }
    target.append(scaled);
  }
  return target;
}

QIcon PlanetIcon(int planet) {
  if (planet < 0 || planet > 8) return QIcon();
  QIcon icon;
  for (int size : {16, 32, 48}) icon.addPixmap(QPixmap::fromImage(PlanetImage(planet, size)));
  return icon;
}
