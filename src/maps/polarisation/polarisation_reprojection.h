#pragma once
// The reprojection of one measured image into a polarisation run's common
// view. What depends only on the common view (the disc point of every pixel,
// whether it lies on the body, its System I longitude, its latitude terms and
// reference drift, its shading cosine; on Saturn its ring coordinates) is
// computed once per run by TPolarisationView and shared by every input; an
// input then adds only its own rotation, drift, shading factor and bicubic
// samples. Rows go through ParallelFor.

#include "derotation/derotation_pixels.h"
#include "numerics/ellipse.h"

#include <cstdint>
#include <memory>
#include <vector>

class ImageT;
class TClassEphemeridenParameter;
class TProgress;

class TPolarisationView {
 public:
  // The square view of size x size pixels about the reference ephemeris ref
  // (which must outlive the view), disc radius in pixels. Throws
  // std::bad_alloc when the per-pixel geometry does not fit in memory.
  TPolarisationView(const TClassEphemeridenParameter& ref, int body, int32_t size, double radius, bool northAtTop);

  const TClassEphemeridenParameter& Reference() const { return *mRef; }
  const EllipseT& Ellipse() const { return mEllipse; }
  const TDeRotationTerms& Terms() const { return mTerms; }
  int Body() const { return mBody; }
  int32_t Size() const { return mSize; }

 private:
  friend class TPolarisationReprojection;
  // What a pixel is before any input is looked at: resampled raw, or on the
  // disc (with or without a reference drift at its latitude); on Saturn it
  // may also be a visible, lit ring point tried first.
  enum TKind : uint8_t { kRaw = 0, kDisc = 1, kDiscDrifting = 2, kRingFirst = 4 };
  // On the disc: shade is the shading cosine (the squared disc radius for
  // the Sun), lon the System I longitude, k2t and n the latitude's terms of
  // the disc vector, sinLat and cosLat those of its surface normal, drift its
  // System I reference drift.
  struct TPixel {
    double shade, lon, k2t, n, sinLat, cosLat, drift;
  };
  // A ring point: System III ring longitude and ring radius.
  struct TRingPoint {
    double lon, radius;
  };

  struct TRowWork;
  void FillRow(int32_t y, TRowWork& work);

  const TClassEphemeridenParameter* mRef;
  EllipseT mEllipse;
  TDiscFrame mFrame;
  TDeRotationTerms mTerms;
  int mBody;
  bool mReversed, mSaturn;
  bool mMirrored = false;  // FillRow: see there
  int32_t mSize;
  std::vector<uint8_t> mKinds;
  // Blocks from AllocateZeroedBlock: the geometry of a large view is some
  // megabytes, best served in huge pages.
  struct TBlockDeleter {
    TBlockDeleter() noexcept : bytes(0) {}
    explicit TBlockDeleter(size_t size) noexcept : bytes(size) {}
    size_t bytes;
    void operator()(void* block) const noexcept;
  };
  template <class T>
  using TBlock = std::unique_ptr<T[], TBlockDeleter>;
  template <class T>
  static TBlock<T> NewBlock(size_t count);
  // A pixel's fields are set and read only where its kind is on the disc;
  // points off the body are never written.
  TBlock<TPixel> mPixels;
  TBlock<TRingPoint> mRings;  // Saturn only
};

// One input: its loaded image, ephemeris, outline ellipse (tilt set) and
// limb-correction value k; bg (sky level) and A (mean corrected brightness)
// are set by the caller before Run. near: taken close enough to the
// reference time that the limb is faded toward the image's own values.
class TPolarisationReprojection {
 public:
  TPolarisationReprojection(const TPolarisationView& view, const ImageT& image, const TClassEphemeridenParameter& src,
                            const EllipseT& ellipse, double k, bool near);
  double bg = 0, A = 0;

  // dest (already view-sized) receives the grey reprojection; false when
  // progress was stopped (tested per row).
  bool Run(ImageT& dest, const TProgress* progress) const;

 private:
  struct TRow;
  // Where the pixels of row y sample the image and what each sample is then
  // used for, into row.
  void Plan(int32_t y, double sinTilt, double cosTilt, TRow& row) const;
  // Pixel x's value from its sample.
  int64_t Finish(const TRow& row, int32_t x) const;

  const TPolarisationView& mView;
  const ImageT& mImage;
  const TClassEphemeridenParameter& mSrc;
  TDiscFrame mFrame;
  TDeRotationTerms mTerms;
  double mTilt, mDt, mK;
  // The Sun's direction in the image (its disc frame), in the terms the
  // surface normal's rotation by the tilt needs.
  double mSunAlongLat, mSunAcrossLat;
  bool mNear;
};
