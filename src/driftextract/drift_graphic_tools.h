#pragma once
// The marks of drift-rate charts: one marker of fifteen shapes at a point, the
// marks of a pair of least and greatest drift, and lines with their own pen.
// They draw through the chart primitives (a line covers its start pixel, not
// its end pixel; a box's right and bottom edges are left out), and the
// painter's pen and brush are the same after each call as before it.

#include "base/color.h"
#include "charts/graphic_tools.h"
#include "settings/drift_marker_types.h"

class QPainter;

using TDriftGraphicMarkerOrie = TGraphicMarkerOrie;

class TClassDriftGraphicTools {
 public:
  // The same shape as a single-value marker.
  static TDriftGraphicMarkerTypeSingleValues GetSingleValuesFromGlobalDriftMarker(
      TDriftGraphicMarkerTypeGlobalDrift markerType);
  // The odd pen width of a marker or line width: 0-5 -> 1, 6-9 -> 3, 10-13 -> 5, ...
  static int PenWidth(int width) { return TClassGraphicTools::MarkerPenWidth(width); }

  static void DrawMarkerAt(QPainter& canvas, int atX, int atY, TDriftGraphicMarkerTypeSingleValues markerType,
                           int markerSize, TColor markerOuterColor, TColor markerInnerColor,
                           TDriftGraphicMarkerOrie markerOrie, int markerWidth);
  static void DrawMinMaxMarkerAt(QPainter& canvas, int minX, int minY, int maxX, int maxY,
                                 TDriftGraphicMarkerTypeMinMax markerType, int markerSize, TColor markerMinColor,
                                 TColor markerMaxColor, TColor markerBarColor, TColor markerInnerColor,
                                 TDriftGraphicMarkerOrie markerOrie, int markerWidth);
  // lineStyle is a pen style of the settings (0 solid); lineWidth is turned
  // into the pen width as for markers.
  static void DrawLineAt(QPainter& canvas, int fromX, int fromY, int toX, int toY, int lineStyle, TColor lineColor,
                         int lineWidth);
};
