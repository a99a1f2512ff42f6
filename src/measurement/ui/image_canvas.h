#pragma once
// The paint box of the measurement window: shows the picture the window
// composed with the overlays drawn over it, and passes the mouse and size
// changes on to the window.

#include <QImage>
#include <QWidget>

#include <functional>

class QMouseEvent;
class QPainter;

class TMeasurementCanvas : public QWidget {
 public:
  explicit TMeasurementCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
    setMouseTracking(true);
  }
  // The picture to show; it lives as long as the canvas.
  void SetPicture(const QImage* picture) { mPicture = picture; }
  std::function<void()> mResized;
  // Draws frame, cross and markers over the picture, in paint-box pixels.
  std::function<void(QPainter&)> mPaintOverlays;
  std::function<void(QMouseEvent*)> mMousePress, mMouseMove, mMouseRelease;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const QImage* mPicture = nullptr;
};
