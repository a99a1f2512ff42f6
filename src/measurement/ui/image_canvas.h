#pragma once
// The paint box of the measurement window: shows the picture the window
// composed and tells the window when its size changes.

#include <QImage>
#include <QWidget>

#include <functional>

class TMeasurementCanvas : public QWidget {
 public:
  explicit TMeasurementCanvas(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(64, 64);
  }
  // The picture to show; it lives as long as the canvas.
  void SetPicture(const QImage* picture) { mPicture = picture; }
  std::function<void()> mResized;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  const QImage* mPicture = nullptr;
};
