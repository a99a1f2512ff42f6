/*
 * Paints the window's picture with the overlays on top and passes mouse and size events to
 * whichever callbacks are set.
 */
#include "measurement/ui/image_canvas.h"

#include <QMouseEvent>
#include <QPainter>

void TMeasurementCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Qt does not clear a widget marked as opaque, so the area beside the picture is filled here.
  painter.fillRect(rect(), Qt::black);
  if (mPicture && !mPicture->isNull()) painter.drawImage(QPoint(0, 0), *mPicture);
  if (mPaintOverlays) mPaintOverlays(painter);
}

void TMeasurementCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (mResized) mResized();
}

void TMeasurementCanvas::mousePressEvent(QMouseEvent* event) {
  if (mMousePress) mMousePress(event);
}

void TMeasurementCanvas::mouseMoveEvent(QMouseEvent* event) {
  if (mMouseMove) mMouseMove(event);
}

void TMeasurementCanvas::mouseReleaseEvent(QMouseEvent* event) {
  if (mMouseRelease) mMouseRelease(event);
}
