#pragma once
// Linear least squares through the normal equations: the general fit, the fit
// of a disc's outline frame to pairs of disc and image positions, and the
// paraboloid whose vertex refines a best whole-pixel shift.

#include <memory>
#include <mutex>
#include <span>
#include <vector>

class EllipseT;

// n unknowns; rows of n coefficients and the observed value.
class TClassLeastSquareFit {
 public:
  explicit TClassLeastSquareFit(int count);

  // Adds one observation row of exactly n + 1 values (coefficients, then the
  // observed value); a row of another length is refused with false.
  bool AddValue(std::span<const double> values);
  // Solves by Gauss–Jordan elimination in place and writes the n unknowns into
  // result[0..n-1] (resized when shorter), also when the solve failed. False
  // when the system is singular or its solution is not finite. The matrix is
  // reduced afterwards, so a fit object serves one solve.
  bool GetResult(std::vector<double>& result);

  int mN = 0;
  // The augmented normal matrix, n rows by n + 1 columns; column n is the right-hand side.
  std::vector<std::vector<double>> mH;

 private:
  bool SolveGaussJordan();
  bool RepairZeroPivot(int i);
};

enum TFitOutlineFrameType {
  _TransOpt,
  _RotOpt,
  _ScaleOpt,
  _TransRotOpt,
  _TransScaleOpt,
  _RotScaleOpt,
  _TransRotScaleOpt,
};

// Fits centre, equatorial radius and rotation of a disc's outline frame. A
// disc position (xKarth, yKarth) in equatorial radii maps to the image as
//   x = x0 + dx·r·(xKarth·cos φ − yKarth·sin φ)
//   y = y0 + asp·r·(−xKarth·sin φ − yKarth·cos φ).
// Only _TransOpt, _TransScaleOpt and _TransRotScaleOpt are solved.
class TClassLeastSquareFitOutlineFrame {
 public:
  // The ellipse is not owned; its mA and mPhiRad are read by every AddPoint
  // and by GetOutlineFrameParameter, so it must outlive the fit unchanged.
  TClassLeastSquareFitOutlineFrame(TFitOutlineFrameType optType, const EllipseT* ellipse, int dx, double asp);
  ~TClassLeastSquareFitOutlineFrame();
  TClassLeastSquareFitOutlineFrame(const TClassLeastSquareFitOutlineFrame&) = delete;
  TClassLeastSquareFitOutlineFrame& operator=(const TClassLeastSquareFitOutlineFrame&) = delete;

  // One pair of disc position and measured image position; safe to call from
  // several threads at once.
  void AddPoint(double xKarth, double yKarth, double xOrg, double yOrg);
  // Centre, radius and rotation in radians (0 <= φ < 2π for the rotating type).
  bool GetOutlineFrameParameter(double& xOrg, double& yOrg, double& rOrg, double& rotWinkelInRad);

  std::unique_ptr<TClassLeastSquareFit> mLSF;  // absent for a type that is not solved
  std::vector<double> mV;
  std::vector<double> mC;
  int mDx = 1;
  double mAsp = 1.0;
  const EllipseT* mEllipse = nullptr;
  TFitOutlineFrameType mOptType = _TransOpt;

 private:
  // Serialises the points of the worker threads; a lock of this object only.
  std::mutex mMutex;
};

// Fits z = a·x² + b·y² + c·x + d·y + e and returns its vertex.
class TClassLeastSquareFitEllipsoid {
 public:
  TClassLeastSquareFitEllipsoid();

  void AddPoint(double x, double y, double z);
  // The vertex (x0, y0) and the value there. False when the system is
  // singular, or when a or b is 0 (no vertex); nothing is written then.
  bool GetEllipsoidParameter(double& x0, double& y0, double& maxZ);

  TClassLeastSquareFit mLSF{5};
  double mV[6] = {};
  std::vector<double> mC = std::vector<double>(5, 0.0);
};
