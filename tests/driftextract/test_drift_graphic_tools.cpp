// The marks of drift-rate charts: pen widths, the pixels of a cross, the
// min/max combinations and the painter left as it was.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "driftextract/drift_graphic_tools.h"

namespace {
using Tools = TClassDriftGraphicTools;

// The four colours differ from each other and from white, so a pixel read back through At tells
// which colour argument painted it, and Drawn cannot miss a mark.
constexpr TColor kMin = RGBColor(0, 128, 0);
constexpr TColor kMax = RGBColor(255, 0, 0);
constexpr TColor kBar = RGBColor(0, 0, 0);
constexpr TColor kInner = RGBColor(200, 200, 0);

QImage Blank() {
  QImage image(40, 40, QImage::Format_RGB888);
  image.fill(Qt::white);
  return image;
}

TColor At(const QImage& image, int x, int y) {
  const QRgb c = image.pixel(x, y);
  return RGBColor(uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c)));
}

// The pixels not white.
std::vector<QPoint> Drawn(const QImage& image) {
  // Points come out row by row, left to right within a row, each pixel once. An expected list must
  // be in the same order to compare equal.
  std::vector<QPoint> points;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) points.emplace_back(x, y);
  return points;
}

TEST(DriftGraphicTools, PenWidthsOfMarkerWidths) {
  // The pairs sit on both sides of the steps: 5 still gives 1 and 6 gives 3, 9 gives 3 and 10
  // gives 5. Every expected width is odd, which lets a line lie symmetrically around its pixel.
  const int cases[][2] = {{0, 1}, {5, 1}, {6, 3}, {9, 3}, {10, 5}, {13, 5}, {14, 7}, {21, 9}};
  for (const auto& c : cases) EXPECT_EQ(Tools::PenWidth(c[0]), c[1]) << c[0];
}

TEST(DriftGraphicTools, GlobalDriftMarkersMapToTheSameShape) {
  EXPECT_EQ(Tools::GetSingleValuesFromGlobalDriftMarker(_gdmPoint), _svmPoint);
  EXPECT_EQ(Tools::GetSingleValuesFromGlobalDriftMarker(_gdmCrossAligned), _svmCrossAligned);
  EXPECT_EQ(Tools::GetSingleValuesFromGlobalDriftMarker(_gdmWinkelUnterkante), _svmWinkelUnterkante);
}

TEST(DriftGraphicTools, CrossOfWidthFourCoversItsEndPixels) {
  QImage image = Blank();
  {
    // The inner scope destroys the painter, which ends painting before the image is read.
    QPainter p(&image);
    Tools::DrawMarkerAt(p, 10, 10, _svmCrossAligned, 3, kMax, kInner, _Normal, 4);
  }
  // Size 3 around (10, 10) reaches 7 to 13 inclusive on both arms, 13 pixels in all. The centre is
  // left out of the second loop because the first has already added it.
  std::vector<QPoint> expected;
  for (int y = 7; y <= 13; ++y) expected.emplace_back(10, y);
  for (int x = 7; x <= 13; ++x)
    if (x != 10) expected.emplace_back(x, 10);
  std::vector<QPoint> drawn = Drawn(image);
  // Sorting by row, then column, brings the list, built arm by arm, into the order Drawn returns.
  const auto order = [](const QPoint& a, const QPoint& b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); };
  std::sort(expected.begin(), expected.end(), order);
  EXPECT_EQ(drawn, expected);
  for (const QPoint& q : drawn) EXPECT_EQ(At(image, q.x(), q.y()), kMax);
}

TEST(DriftGraphicTools, NoMarkerDrawsNothing) {
  QImage image = Blank();
  QPainter p(&image);
  Tools::DrawMarkerAt(p, 10, 10, _svmNoMarker, 3, kMax, kInner, _Normal, 4);
  p.end();
  EXPECT_TRUE(Drawn(image).empty());
}

TEST(DriftGraphicTools, MinMaxMarks) {
  // min at (3, 20), max at (8, 20), one-pixel pens.
  const struct {
    TDriftGraphicMarkerTypeMinMax type;
    TDriftGraphicMarkerOrie orie;
    int size;
    // Pixels that must have exactly this colour. With size 2 the bars around row 20 cover rows 18
    // to 21, hence the checks at both ends.
    std::vector<std::pair<QPoint, TColor>> present;
    // Pixels that must stay white, such as (8, 20) for the plain line, which stops at column 7, or
    // (5, 22) just below the mean bar. Pixels in neither list are not checked.
    std::vector<QPoint> absent;
  } cases[] = {
      {_mmmLinie, _Normal, 2, {{{3, 20}, kBar}, {{7, 20}, kBar}}, {{3, 18}, {8, 18}, {8, 20}}},
      {_mmmMittelwertMitLinie, _Normal, 2, {{{5, 18}, kBar}, {{5, 21}, kBar}}, {{3, 18}, {8, 18}, {5, 22}}},
      {_mmmBalkenOhneLinie, _Normal, 2, {{{3, 18}, kMin}, {{8, 21}, kMax}}, {{5, 20}}},
      {_mmmBalkenMitLinie, _Normal, 2, {{{3, 18}, kMin}, {{8, 18}, kMax}, {{5, 20}, kBar}}, {}},
      {_mmmPunkteOhneLinie, _Normal, 1, {{{3, 20}, kMin}, {{8, 20}, kMax}}, {{5, 20}, {6, 20}}},
      {_mmmPunkteMitLinie, _Normal, 1, {{{3, 20}, kMin}, {{8, 20}, kMax}, {{5, 20}, kBar}}, {}},
      {_mmmWinkelOhneLinie, _Normal, 2, {{{3, 20}, kMin}, {{8, 20}, kMax}}, {{5, 20}}},
  };
  for (const auto& c : cases) {
    // A fresh image for each case keeps marks of an earlier type from satisfying or failing a
    // later one.
    QImage image = Blank();
    {
      QPainter p(&image);
      Tools::DrawMinMaxMarkerAt(p, 3, 20, 8, 20, c.type, c.size, kMin, kMax, kBar, kInner, c.orie, 1);
    }
    for (const auto& [q, color] : c.present)
      EXPECT_EQ(At(image, q.x(), q.y()), color) << int(c.type) << " " << q.x() << "," << q.y();
    for (const QPoint& q : c.absent)
      EXPECT_EQ(image.pixel(q), qRgb(255, 255, 255)) << int(c.type) << " " << q.x() << "," << q.y();
  }
}

TEST(DriftGraphicTools, MeanMarkFromLeftUsesTheMeanRow) {
  QImage image = Blank();
  {
    QPainter p(&image);
    // Here min and max differ in y: rows 3 and 8 have the mean 5.5, cut to row 5. The bar lies
    // across it, from column 18 to 21, so 22 stays white.
    Tools::DrawMinMaxMarkerAt(p, 20, 3, 20, 8, _mmmMittelwertMitLinie, 2, kMin, kMax, kBar, kInner, _FromLeft, 1);
  }
  EXPECT_EQ(At(image, 18, 5), kBar);
  EXPECT_EQ(At(image, 21, 5), kBar);
  EXPECT_EQ(image.pixel(22, 5), qRgb(255, 255, 255));
}

TEST(DriftGraphicTools, PainterStateIsRestoredAndWidePensDoNotFail) {
  QImage image(200, 200, QImage::Format_RGB888);
  image.fill(Qt::white);
  QPainter p(&image);
  // Pen and brush differ from a new painter's defaults, so resetting to those instead of restoring
  // would show.
  const QPen pen(QColor(1, 2, 3), 2, Qt::DashLine);
  const QBrush brush(QColor(4, 5, 6));
  p.setPen(pen);
  p.setBrush(brush);
  // The loops step through the enumerators as integers, so a type added outside these bounds is
  // not covered. No pixels are checked here, only that the calls return and leave the painter's
  // state alone.
  for (int width : {4, 8, 42, 60})
    for (int type = _svmNoMarker; type <= _svmWinkelUnterkante; ++type)
      Tools::DrawMarkerAt(p, 100, 100, TDriftGraphicMarkerTypeSingleValues(type), 5, kMax, kInner, _Normal, width);
  for (int type = _mmmWinkelMitLinie; type <= _mmmMittelwertMitLinie; ++type)
    Tools::DrawMinMaxMarkerAt(p, 50, 50, 150, 60, TDriftGraphicMarkerTypeMinMax(type), 4, kMin, kMax, kBar, kInner,
                              _FromLeft, 6);
  Tools::DrawLineAt(p, 0, 0, 199, 199, 2, kBar, 10);
  EXPECT_EQ(p.pen(), pen);
  EXPECT_EQ(p.brush(), brush);
}

}  // namespace
