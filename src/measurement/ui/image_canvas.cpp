#include "measurement/ui/image_canvas.h"

#include <QPainter>

void TMeasurementCanvas::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::black);
  if (mPicture && !mPicture->isNull()) painter.drawImage(QPoint(0, 0), *mPicture);
}

void TMeasurementCanvas::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (mResized) mResized();
}
