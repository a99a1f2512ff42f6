#pragma once
// The drift window the viewer opens over a position chart lives above the
// viewer; the program's frame installs it here. Without it the viewer offers
// no drift line and no polygon.

#include <QPoint>
#include <QPointF>
#include <QString>

#include <functional>

class QWidget;
class TClassClipboardDriftData;
class TClassGraphicTransformation;

struct TViewerDriftRequest {
  QWidget* owner = nullptr;
  const TClassGraphicTransformation* transformation = nullptr;
  // From a drift line: its end points in chart pixels.
  QPointF p1, p2;
  // From a polygon: the drift fitted to the positions inside it (else null).
  const TClassClipboardDriftData* drift = nullptr;
  QPoint screenPosition;  // where the window opens
  // The chart window behind the viewer: still open, and takes a new drift of
  // its modified longitude system (degrees per day x 100000).
  std::function<bool()> chartExists;
  std::function<void(int driftTimes100000)> applyDrift;
  // In: the last entries; out: what the user entered, offered next time.
  QString object, region;
  double latitude = 0;
};

using TViewerChartDriftDialog = std::function<void(TViewerDriftRequest& request)>;

TViewerChartDriftDialog& ViewerChartDriftDialog();
