#pragma once
// The picture chain of the measurement window without the window: the loaded
// image, its shading-corrected copy, the rotated and zoomed display image and
// its tone-mapped bitmap, the two scroll axes that choose the visible part,
// and zoom and rotation that keep the point at the view centre in place.
// Display images are rebuilt only when what they show changes: a scroll in
// full-size mode only moves the visible rectangle.

#include "imaging/image_t.h"
#include "measurement/measurement_image_border.h"
#include "measurement/tone_map.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class TClassConfigImageMeasurement;
class TClassEphem;

// One scroll bar: the position is the transformed coordinate shown at the
// centre of the paint box and runs from mMin to mMax / 2.
struct TScrollAxis {
  int32_t mMin = 0;
  int32_t mMax = 0;
  int32_t mPageSize = 0;
  int32_t mPosition = 0;
  int32_t mSmallChange = 1;
  int32_t mLargeChange = 1;
  bool mEnabled = false;
  int32_t Highest() const { return mMax / 2; }
};

// The shading correction of a picture for the current settings and
// ephemeris; false when it gives nothing (the uncorrected copy is shown).
using TShadingCorrector = std::function<bool(const ImageT& source, const TClassConfigImageMeasurement& settings,
                                             const TClassEphem* ephem, ImageT& corrected)>;

enum class TZoomMemory { Allowed, Refused, Ask };

class TImageMeasurementView {
 public:
  TImageMeasurementView();

  // The settings of the image, the configuration's memory-saving and
  // high-quality flags and the ephemeris; all owned by the caller.
  void SetSettings(TClassConfigImageMeasurement* settings, const bool* minimizeMemUsage, const bool* highQuality,
                   TClassEphem* ephem);
  void SetClientSize(QSize size) { mClientSize = size; }
  QSize ClientSize() const { return mClientSize; }
  bool MemorySaving() const { return mMinimizeMemUsage && *mMinimizeMemUsage; }

  // Copy of mBitmap, or its correction when the settings ask for one.
  void ComputeShadingCorrectedBitmap();
  // False when there is nothing to transform or the image cannot be made;
  // then the display image is empty (and mDisplayError is told in full-size mode).
  bool ComputeRotatedBitmap();
  // channel -1: the settings' channel.
  void AdjustBitmap(int channel = -1);
  bool RebuildDisplayBitmaps();

  void UpdateScrollBars();
  void GetScrollFractions(double& fx, double& fy) const;
  void SetScrollFractions(double fx, double fy);
  void ScrollViewBy(int32_t dx, int32_t dy);
  void SetScrollPosition(TScrollAxis& axis, int32_t position);

  bool GetViewPlacement(int32_t& x0Out, int32_t& y0Out, int32_t& x0Trans, int32_t& y0Trans) const;
  void GetViewShift(int32_t& moveHoriz, int32_t& moveVert) const;
  bool ViewToOrg(double x, double y, double& xOrg, double& yOrg) const;
  bool OrgToView(double xOrg, double yOrg, double& x, double& y) const;
  // The image pixel at the middle of the paint box (the view shift of
  // memory-saving mode is part of ViewToOrg: callers add nothing).
  bool ViewCentreToOrg(double& xOrg, double& yOrg) const;

  // Bytes the display chain needs at a zoom in full-size mode; -1 when unknown.
  int64_t MemoryNeed(double zoom, bool withShadingCorrection) const;
  TZoomMemory CheckMemoryForZoom(double zoom, bool withShadingCorrection, int64_t availablePhysicalMemory) const;
  // Both keep the image point at the paint-box centre there; false when the
  // view was not moved (nothing shown, or the point could not be found).
  bool SetZoomFactor(double zoom);
  bool SetImageRotation(double angle);

  // The paint-box picture without overlays: black, with the visible part.
  QImage ComposeView() const;

  ImageT mBitmap;
  ImageT mBitmapShadingCorrected;
  ImageT mBitmapRotated;
  QImage mBitmapColorAdjusted;
  TClassMeasurementImageBorder mUmrandung;
  TScrollAxis mHorizontal;
  TScrollAxis mVertical;
  bool mNoBitmapPaint = false;
  TShadingCorrector mShadingCorrector;
  std::function<void()> mDisplayError;

 private:
  bool GetMaxSize(int32_t& w, int32_t& h) const;
  void PlaceAxis(const TScrollAxis& axis, int32_t client, int32_t bitmap, int32_t& out, int32_t& trans) const;
  QPointF ViewCentreOrg(bool withShift, bool& ok) const;
  // Where a point of the original image lies in the window.
  bool OrgToOut(const QPointF& p, double& ox, double& oy);

  TClassConfigImageMeasurement* mSettings = nullptr;
  const bool* mMinimizeMemUsage = nullptr;
  const bool* mHighQuality = nullptr;
  TClassEphem* mEphem = nullptr;
  QSize mClientSize;
  std::unique_ptr<TToneMapTable> mTable;
};
