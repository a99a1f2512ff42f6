/*
 * Converts points between the original image, the turned and zoomed display bitmap and the paint
 * box, and places the outline frame and the cross through these conversions. SetData stores the
 * pointers without owning them, so image, settings and flag must outlive their use here.
 * OrgToTrans and TransToOrg share the same two centres, zoom and angle, which makes them inverse
 * to each other; TransToOut and OutToTrans only shift.
 */
#include "measurement/measurement_image_border.h"

#include "imaging/image_t.h"
#include "imaging/pixel_types.h"
#include "records/config_image_measurement.h"

#include <cmath>

void TClassMeasurementImageBorder::SetData(const ImageT* bitmapOriginal, TOutSize outCanvas,
                                           TClassConfigImageMeasurement* settings, const bool* minimizeMemUsage,
                                           TClassEphem* ephem) {
  mBitmapOriginal = bitmapOriginal;
  mOutCanvas = std::move(outCanvas);
  mSettings = settings;
  mMinimizeMemUsage = minimizeMemUsage;
  mEphem = ephem;
}

bool TClassMeasurementImageBorder::HasImage() const { return mBitmapOriginal && !mBitmapOriginal->Empty(); }

double TClassMeasurementImageBorder::Zoom() const { return mSettings ? mSettings->mData.mZoomFaktor : 1.0; }

double TClassMeasurementImageBorder::GetRotationswinkel() const {
  return mSettings ? mSettings->mData.mRotationswinkelInRad : 0.0;
}

bool TClassMeasurementImageBorder::GetRotationszentrum(double& x0c, double& y0c) const {
  x0c = y0c = 0;
  if (!HasImage()) return false;
  // A whole pixel: with integer sizes, a width of 801 gives 400.
  x0c = mBitmapOriginal->Width() / 2;
  y0c = mBitmapOriginal->Height() / 2;
  return true;
}

bool TClassMeasurementImageBorder::GetTransformedBitmapSize(double zoomFaktor, bool minimizeMemUsage, int32_t& widthRot,
                                                            int32_t& heightRot) const {
  // Only memory-saving mode takes the paint box's size, and it succeeds without an image; an unset
  // box function then gives the -1 by -1 of an empty QSize.
  if (!minimizeMemUsage) return GetMaxTransformedBitmapSize(zoomFaktor, minimizeMemUsage, widthRot, heightRot);
  const QSize s = OutSize();
  widthRot = s.width();
  heightRot = s.height();
  return true;
}

bool TClassMeasurementImageBorder::GetMaxTransformedBitmapSize(double zoomFaktor, bool, int32_t& widthRot,
                                                               int32_t& heightRot) const {
  widthRot = heightRot = 0;
  if (!HasImage()) return false;
  // 64-bit: a 32-bit sum of squares overflows for diagonals above about 46,000 pixels.
  const int64_t w = mBitmapOriginal->Width(), h = mBitmapOriginal->Height();
  // One and a half diagonals at the given zoom: an image of 3000 by 4000 has a diagonal of 5000,
  // so zoom 1 gives a side of 7500.
  const double side = std::nearbyint(std::sqrt(static_cast<double>(h * h + w * w)) * 1.5 * zoomFaktor + 0.5);
  // Negated so that NaN fails as well; the cast below would be undefined for a side outside the
  // int32_t range.
  if (!(side < 2147483647.0)) return false;
  widthRot = heightRot = static_cast<int32_t>(side);
  return true;
}

bool TClassMeasurementImageBorder::GetZielzentrum(double& x0z, double& y0z) const {
  int32_t w = 0, h = 0;
  x0z = y0z = 0;
  if (!GetTransformedBitmapSize(Zoom(), mMinimizeMemUsage && *mMinimizeMemUsage, w, h)) return false;
  x0z = w / 2;
  y0z = h / 2;
  return true;
}

// The results of the centre calls are not checked: without an image the rotation centre is (0, 0),
// and the conversion still returns true.
bool TClassMeasurementImageBorder::OrgToTrans(double xOrg, double yOrg, double& xTrans, double& yTrans) const {
  double x0c, y0c, x0z, y0z;
  GetRotationszentrum(x0c, y0c);
  GetZielzentrum(x0z, y0z);
  const double z = Zoom(), t = GetRotationswinkel();
  // dy is taken upwards, against the image's y axis, so a positive angle turns counterclockwise on
  // screen. With zoom 2 and 90 degrees, a point 10 pixels right of the centre lands 20 pixels
  // above the target centre.
  const double dx = xOrg - x0c, dy = y0c - yOrg;
  xTrans = x0z + z * (dx * std::cos(t) - dy * std::sin(t));
  yTrans = y0z - z * (dx * std::sin(t) + dy * std::cos(t));
  return true;
}

bool TClassMeasurementImageBorder::TransToOrg(double xTrans, double yTrans, double& xOrg, double& yOrg) const {
  double x0c, y0c, x0z, y0z;
  GetRotationszentrum(x0c, y0c);
  GetZielzentrum(x0z, y0z);
  const double z = Zoom(), t = GetRotationswinkel();
  // Undoes the zoom and the upward y before the reverse rotation; the zoom must not be 0. The
  // point 20 pixels above the centre gives v = 10 at zoom 2, and 90 degrees bring it back to 10
  // pixels right.
  const double u = (xTrans - x0z) / z, v = (y0z - yTrans) / z;
  xOrg = u * std::cos(t) + v * std::sin(t) + x0c;
  yOrg = y0c - (-u * std::sin(t) + v * std::cos(t));
  return true;
}

// The display bitmap's pixel (x0Trans, y0Trans) lies on the box's (x0Out, y0Out): with 400 and 10,
// x = 500 is drawn at 110.
void TClassMeasurementImageBorder::TransToOut(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans,
                                              double xTrans, double yTrans, double& xOut, double& yOut) {
  xOut = xTrans - x0Trans + x0Out;
  yOut = yTrans - y0Trans + y0Out;
}

void TClassMeasurementImageBorder::OutToTrans(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans,
                                              double xOut, double yOut, double& xTrans, double& yTrans) {
  xTrans = xOut - x0Out + x0Trans;
  yTrans = yOut - y0Out + y0Trans;
}

bool TClassMeasurementImageBorder::GetCurrentBorderPos(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans,
                                                       double& x0, double& y0, double& r, double& dwRadBorder,
                                                       double& dwRadImage) const {
  if (!mSettings) return false;
  const TImageMeasurementSettings& d = mSettings->mData;
  r = d.mUmrandung_rOrg * d.mZoomFaktor;
  double xT, yT;
  if (!OrgToTrans(d.mUmrandung_xOrg, d.mUmrandung_yOrg, xT, yT)) return false;
  TransToOut(x0Out, y0Out, x0Trans, y0Trans, xT, yT, x0, y0);
  // A mirrored image reports its angle with the opposite sign; the frame's own angle and the
  // centre computed above are not affected.
  dwRadImage = d.mBildIstSeitenverkehrt ? -d.mRotationswinkelInRad : d.mRotationswinkelInRad;
  dwRadBorder = d.mUmrandung_RotWinkelInRad;
  return true;
}

bool TClassMeasurementImageBorder::ResetBorder(int32_t x0Out, int32_t y0Out, int32_t x0Trans, int32_t y0Trans,
                                               double xOut, double yOut) {
  if (!mSettings) return false;
  double xT, yT, xOrg, yOrg;
  OutToTrans(x0Out, y0Out, x0Trans, y0Trans, xOut, yOut, xT, yT);
  if (!TransToOrg(xT, yT, xOrg, yOrg)) return false;
  const QSize s = OutSize();
  const int32_t side = s.width() < s.height() ? s.width() : s.height();
  TImageMeasurementSettings& d = mSettings->mData;
  d.mUmrandung_xOrg = xOrg;
  d.mUmrandung_yOrg = yOrg;
  // The radius is stored in original pixels, so the zoom is divided out: a box of 800 by 600 at
  // zoom 2 stores 75, which GetCurrentBorderPos turns back into 150 on screen.
  d.mUmrandung_rOrg = side * 0.25 / d.mZoomFaktor;
  d.mUmrandung_RotWinkelInRad = 0;
  d.mUmrandung_Aspekt = 1.0;
  d.mUmrandung_Sichtbar = true;
  d.mUmrandung_Grauwert = -1;
  return true;
}

void TClassMeasurementImageBorder::ResetCross() {
  if (!mSettings) return;
  TImageMeasurementSettings& d = mSettings->mData;
  // Planet coordinates (0, 0) are the disc centre, so the cross follows the outline stored in the
  // settings at the time of this call.
  mSettings->KarthToOrg(0, 0, d.mKreuz_xOrg, d.mKreuz_yOrg);
  d.mKreuz_Sichtbar = true;
  d.mKreuz_Grauwert = 0;
  mSettings->mPositionsKreuzGroesse = 6;
}
