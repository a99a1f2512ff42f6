#pragma once
// The viewer's picture pipeline without a window: the 16-bit working copy of
// a picture, its 8-bit display copy through a gamma table, the colour channel
// shown, mirroring, and the zoom steps and fits of the viewer window.
//
// The working copy is made once per picture (64-bit RGBA, 16 bits per
// channel); a gamma change rebuilds only the display copy, one table look-up
// per sample; a channel change works on the display copy alone. Scaling is
// left to the painter, which scales only the part that is visible.

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>
#include <vector>

#include "imaging/freeimage_support.h"
#include "imaging/pixel_types.h"

// Gamma steps are even, -14..14; step s shows gamma 1.15^s.
constexpr int kGammaStepMin = -14;
constexpr int kGammaStepMax = 14;
constexpr int kGammaStepSize = 2;
constexpr double kGammaBase = 1.15;
constexpr double kZoomStep = 1.15;

double GammaOfStep(int gammaStep);
// The 16-to-8-bit table of a gamma step: step 0 is v >> 8, any other
// round(65535 (v / 65535)^(1/g)) >> 8 with table[0] = 0.
std::vector<uint8_t> GammaTable(int gammaStep);

// The next channel forward (colour, red, green, blue, grey, colour) or backward.
TBildKanal NextChannel(TBildKanal channel, bool forward);

// Zoom commands: no limits but a rendered size of at least one pixel.
double ZoomIn(double zoom);
double ZoomOut(double zoom);
QSize ZoomedSize(QSize picture, double zoom);
// A plot rectangle (inclusive sides) times the zoom, each side rounded.
QRect ZoomedRect(const QRect& rect, double zoom);
// A zoomed position as a picture pixel: (p - zoomed side) / zoom + side, x
// with the left sides, y with the top sides.
QPointF ZoomedToPicture(QPointF p, const QRect& zoomedPlot, const QRect& plot, double zoom);
QPointF PictureToZoomed(QPointF p, const QRect& zoomedPlot, const QRect& plot, double zoom);
// Inside the plot: left <= x <= right and top <= y <= bottom.
bool IsInsidePlot(QPointF p, const QRect& zoomedPlot);

// Fit factors of the zoom commands: the zoom at which the picture fills the
// available height (or width); when the other side then overflows, a scroll
// bar takes room and the factor is computed again without it.
double FitHeightZoom(QSize picture, QSize available, int scrollBarHeight);
double FitWidthZoom(QSize picture, QSize available, int scrollBarWidth);
// The zoom at which a new picture first shows in the available client area:
// 1 when it fits, else the smaller fit; never enlarges.
double InitialZoom(QSize picture, QSize available, int scrollBarWidth, int scrollBarHeight);

// The part of the zoomed picture that covers the rectangle `area` (in zoomed
// pixels) as an RGB32 image of that size: only this part is scaled. Beyond the
// picture it shows the colour of its bottom-right pixel.
QImage RenderZoomedPart(const QImage& shown, double zoom, const QRect& area, bool smooth);

// The cross-hair of polar maps: a circle around the plot's centre through the
// cursor and a radius towards it, r times factor long (Saturn's rings reach
// beyond the disc).
struct TPolarCross {
  QPointF centre;
  double radius = 0;  // of the circle
  QPointF radiusEnd;  // end of the radius line
};
TPolarCross PolarCrossAt(QPointF cursor, const QRect& zoomedPlot, double radiusFactor);

class TViewerPicture {
 public:
  // Takes over a picture of any type the image library can bring to 64-bit
  // RGBA; false (no picture afterwards) when it cannot.
  bool SetPicture(FreeImagePtr bitmap);
  bool SetPicture(const QImage& bitmap);
  bool IsValid() const { return mWorking != nullptr; }
  QSize Size() const;
  const FIBITMAP* Working() const { return mWorking.get(); }

  // Rebuilds the display copy at a gamma step (clamped to the range).
  void SetGammaStep(int gammaStep);
  int GammaStep() const { return mGammaStep; }
  void SetChannel(TBildKanal channel);
  TBildKanal Channel() const { return mChannel; }
  // Mirrors the working copy itself, then the display copy.
  void FlipHorizontal();
  void FlipVertical();

  // The display copy with the channel applied (RGB32, top row first).
  const QImage& Shown() const { return mChannel == _Farbbild ? mDisplay : mChannelShown; }
  const QImage& Display() const { return mDisplay; }

 private:
  void BuildDisplay();
  void BuildChannel();

  FreeImagePtr mWorking;
  QImage mDisplay;
  QImage mChannelShown;
  int mGammaStep = 0;
  TBildKanal mChannel = _Farbbild;
};
