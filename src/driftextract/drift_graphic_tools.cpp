/*
 * Maps the drift charts' marker types onto the shared chart primitives and builds the
 * minimum/maximum marks from them. Single markers and lines go straight to the primitives, while
 * the paired marks combine both through local helpers. Widths travel as settings values until the
 * last call that needs a pen.
 */
#include "driftextract/drift_graphic_tools.h"

#include <QPainter>

TDriftGraphicMarkerTypeSingleValues TClassDriftGraphicTools::GetSingleValuesFromGlobalDriftMarker(
    TDriftGraphicMarkerTypeGlobalDrift markerType) {
  // Single values are numbered one higher than global ones, so global value 0 becomes 1, which
  // DrawMarkerAt lowers to chart shape 0 again. Both enumerations must keep the same order.
  return markerType > _gdmWinkelUnterkante ? _svmNoMarker : TDriftGraphicMarkerTypeSingleValues(markerType + 1);
}

void TClassDriftGraphicTools::DrawMarkerAt(QPainter& canvas, int atX, int atY,
                                           TDriftGraphicMarkerTypeSingleValues markerType, int markerSize,
                                           TColor markerOuterColor, TColor markerInnerColor,
                                           TDriftGraphicMarkerOrie markerOrie, int markerWidth) {
  if (markerType == _svmNoMarker || markerType > _svmWinkelUnterkante) return;
  // The fifteen shapes are those of the position charts, in the same order;
  // their end corrections are taken at the pen width, the widest pens using
  // the last entry of the tables.
  TClassGraphicTools::DrawMarkerAt(canvas, atX, atY, TGraphicMarkerType(markerType - 1), markerSize, markerOuterColor,
                                   markerInnerColor, markerOrie, markerWidth);
}

void TClassDriftGraphicTools::DrawLineAt(QPainter& canvas, int fromX, int fromY, int toX, int toY, int lineStyle,
                                         TColor lineColor, int lineWidth) {
  // Callers pass the unconverted width: 7 becomes pen width 3 here, but a width converted
  // beforehand would shrink again, from 3 to 1.
  TClassGraphicTools::DrawLineAt(canvas, fromX, fromY, toX, toY, lineStyle, lineColor, PenWidth(lineWidth));
}

void TClassDriftGraphicTools::DrawMinMaxMarkerAt(QPainter& canvas, int minX, int minY, int maxX, int maxY,
                                                 TDriftGraphicMarkerTypeMinMax markerType, int markerSize,
                                                 TColor markerMinColor, TColor markerMaxColor, TColor markerBarColor,
                                                 TColor markerInnerColor, TDriftGraphicMarkerOrie markerOrie,
                                                 int markerWidth) {
  const int s = markerSize;
  const bool left = markerOrie == _FromLeft;
  const auto line = [&](int x0, int y0, int x1, int y1, TColor color) {
    DrawLineAt(canvas, x0, y0, x1, y1, _psSolid, color, markerWidth);
  };
  const auto marker = [&](int x, int y, TDriftGraphicMarkerTypeSingleValues type, TColor color) {
    DrawMarkerAt(canvas, x, y, type, markerSize, color, markerInnerColor, markerOrie, markerWidth);
  };
  // The bars lie across the drift axis, s to either side of each end. As a line leaves out its end
  // pixel, s = 4 at minX = 10 covers columns 6 to 13 with a one-pixel pen.
  const auto bars = [&] {
    if (left) {
      line(minX - s, minY, minX + s, minY, markerMinColor);
      line(maxX - s, maxY, maxX + s, maxY, markerMaxColor);
    } else {
      line(minX, minY - s, minX, minY + s, markerMinColor);
      line(maxX, maxY - s, maxX, maxY + s, markerMaxColor);
    }
  };
  // Types with a connecting line draw it first and fall through to the type without one, so the
  // end marks are painted over the line. A type with no case draws nothing.
  switch (markerType) {
    case _mmmWinkelMitLinie: line(minX, minY, maxX, maxY, markerBarColor); [[fallthrough]];
    case _mmmWinkelOhneLinie:
      marker(minX, minY, _svmPWinkel, markerMinColor);
      marker(maxX, maxY, _svmFWinkel, markerMaxColor);
      break;
    case _mmmPunkteMitLinie: line(minX, minY, maxX, maxY, markerBarColor); [[fallthrough]];
    case _mmmPunkteOhneLinie:
      marker(minX, minY, _svmCircleFull, markerMinColor);
      marker(maxX, maxY, _svmCircleFull, markerMaxColor);
      break;
    case _mmmLinie: line(minX, minY, maxX, maxY, markerBarColor); break;
    case _mmmBalkenMitLinie: line(minX, minY, maxX, maxY, markerBarColor); [[fallthrough]];
    case _mmmBalkenOhneLinie: bars(); break;
    case _mmmMittelwertMitLinie:
      line(minX, minY, maxX, maxY, markerBarColor);
      // Integer division toward zero, as the mark's place is defined.
      if (left) {
        // For minY = -5 and maxY = 2 this gives -1, where a right shift would give -2 and move the
        // mark by a pixel.
        const int m = (minY + maxY) / 2;
        line(minX - s, m, minX + s, m, markerBarColor);
      } else {
        const int m = (minX + maxX) / 2;
        line(m, minY - s, m, minY + s, markerBarColor);
      }
      break;
  }
}
