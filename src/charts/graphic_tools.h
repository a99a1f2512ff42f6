#pragma once
// The two drawing primitives position charts are built from: a data-point
// marker of one of fifteen kinds and a straight line with its own colour,
// style and width. Both follow the pixel rules of the program's charts, not
// QPainter's: a line covers its start pixel but not its end pixel, and a box
// from (x1, y1) to (x2, y2) covers x1 .. x2 - 1. Drawing is aliased, and the
// painter's pen and brush are the same after each call as before it.

#include "base/color.h"
#include "settings/graphic_marker_type.h"

#include <cstdint>
#include <vector>

class QPainter;

enum TGraphicMarkerOrie : uint8_t { _Normal = 0, _FromLeft = 1 };

// Pen styles of lines (the stored values of the settings).
enum TGraphicPenStyle : int32_t {
  _psSolid = 0,
  _psDash = 1,
  _psDot = 2,
  _psDashDot = 3,
  _psDashDotDot = 4,
  _psClear = 5,
};

class TClassGraphicTools {
 public:
  // The odd pen width of a marker width: half of it rounded (halves to even),
  // one less when even, at least 1 (1, 2, 4, 5 -> 1; 6, 7, 8 -> 3; 10 -> 5).
  static int MarkerPenWidth(int markerWidth);

  // A marker of half-size markerSize (it spans 2 s + 1 pixels) at the data
  // point; the hollow kinds are filled with markerInnerColor.
  static void DrawMarkerAt(QPainter& canvas, int atX, int atY, TGraphicMarkerType markerType, int markerSize,
                           TColor markerOuterColor, TColor markerInnerColor, TGraphicMarkerOrie markerOrie,
                           int markerWidth);
  // Gives the painter the one-pixel pen and the brush that markers of these
  // colours draw with, so that a run of them changes no painter state (the
  // markers put back what they find, which is then what they use).
  static void PrepareMarkers(QPainter& canvas, TGraphicMarkerType markerType, TColor markerOuterColor,
                             TColor markerInnerColor);
  // One line from (fromX, fromY) up to, not including, (toX, toY) for a
  // one-pixel pen; wider pens cover the end with their round cap.
  static void DrawLineAt(QPainter& canvas, int fromX, int fromY, int toX, int toY, int lineStyle, TColor lineColor,
                         int lineWidth);
};

// One marker of fixed kind, size, colours, orientation and width, drawn once
// by DrawMarkerAt and then copied pixel by pixel wherever it is placed: the
// same pixels at a fraction of the cost. It copies only into a 24-bit image
// painted without clip, transform, opacity or another composition mode, and
// only where the marker's square lies wholly inside; it draws by DrawMarkerAt
// elsewhere (and for markers too large to keep).
class TGraphicMarkerStamp {
 public:
  TGraphicMarkerStamp(TGraphicMarkerType markerType, int markerSize, TColor markerOuterColor, TColor markerInnerColor,
                      TGraphicMarkerOrie markerOrie, int markerWidth);
  void DrawAt(QPainter& canvas, int atX, int atY) const;

 private:
  struct TPixel {
    int16_t dx, dy;
    uint8_t rgb[3];
  };
  TGraphicMarkerType mType;
  int mSize, mWidth;
  TColor mOuter, mInner;
  TGraphicMarkerOrie mOrie;
  bool mKept = false;
  int mReach = 0;  // the farthest a kept pixel lies from the data point
  std::vector<TPixel> mPixels;
};
