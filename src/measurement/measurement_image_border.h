#pragma once
// The outline-frame geometry of the measurement window: converts points
// between the original image (Org), the rotated and zoomed display bitmap
// (Trans) and the paint box (Out), sizes the display bitmap, and places a new
// outline frame or position cross. It reads the image settings at call time
// and keeps no state besides its references.

#include <QSize>

#include <cstdint>
#include <functional>

class ImageT;
class TClassConfigImageMeasurement;
class TClassEphem;

class TClassMeasurementImageBorder {
 public:
  // The paint box's client size, asked at every call.
  using TOutSize = std::function<QSize()>;

  TClassMeasurementImageBorder() = default;

  // The image may be absent or empty; minimizeMemUsage points at the
  // configuration's memory-saving flag (nullptr reads as false).
  void SetData(const ImageT* bitmapOriginal, TOutSize outCanvas, TClassConfigImageMeasurement* settings,
               const bool* minimizeMemUsage, TClassEphem* ephem);

  double GetRotationswinkel() const;
  bool GetRotationszentrum(double& x0c, double& y0c) const;
  // Full size, or the paint box's size in memory-saving mode.
  bool GetTransformedBitmapSize(double zoomFaktor, bool minimizeMemUsage, int32_t& widthRot, int32_t& heightRot) const;
  // The square that holds the whole image turned by any angle.
  bool GetMaxTransformedBitmapSize(double zoomFaktor, bool minimizeMemUsage, int32_t& widthRot,
                                   int32_t& heightRot) const;
  bool GetZielzentrum(double& x0z, double& y0z) const;

  bool OrgToTrans(double xOrg, double yOrg, double& xTrans, double& yTrans) const;
  bool TransToOrg(double xTrans, double yTrans, double& xOrg, double& yOrg) const;
  static void TransToOut(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans, double xTrans, double yTrans,
                         double& xOut, double& yOut);
  static void OutToTrans(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans, double xOut, double yOut,
                         double& xTrans, double& yTrans);

  // Frame centre in paint-box pixels, radius on screen, frame and image angles.
  bool GetCurrentBorderPos(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans, double& x0, double& y0,
                           double& r, double& dwRadBorder, double& dwRadImage) const;
  // A new frame centred on a paint-box point, a quarter of the box across.
  bool ResetBorder(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans, double xOut, double yOut);
  // The cross on the disc centre, visible, black, size 6.
  void ResetCross();

  TClassConfigImageMeasurement* Settings() const { return mSettings; }
  TClassEphem* Ephem() const { return mEphem; }
  QSize OutSize() const { return mOutCanvas ? mOutCanvas() : QSize(); }

 private:
  bool HasImage() const;
  double Zoom() const;

  const ImageT* mBitmapOriginal = nullptr;
  TOutSize mOutCanvas;
  TClassConfigImageMeasurement* mSettings = nullptr;
  const bool* mMinimizeMemUsage = nullptr;
  TClassEphem* mEphem = nullptr;
};
