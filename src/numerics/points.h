#pragma once
// Plane points with double coordinates, and two arrays of points that double
// as closed polygons (last point joined to the first) with an even-odd inside
// test. Coordinates are image pixels as a rule, y growing downwards.

#include <QPoint>

#include <cstdint>
#include <memory>
#include <vector>

struct TDoublePoint {
  double x = 0.0;
  double y = 0.0;
};

inline TDoublePoint DoublePoint(double x, double y) { return TDoublePoint{x, y}; }

inline bool operator==(const TDoublePoint& a, const TDoublePoint& b) { return a.x == b.x && a.y == b.y; }

// The platform's integer point. QPoint, so that a filled buffer goes straight
// to QPainter::drawPolygon without a copy.
using TPoint = QPoint;

// The platform's integer rectangle, edges as given (Right and Bottom are
// coordinates, not extents).
struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
};

inline bool operator==(const TRect& a, const TRect& b) {
  return a.Left == b.Left && a.Top == b.Top && a.Right == b.Right && a.Bottom == b.Bottom;
}

// A fixed buffer of up to kMaxLength integer points, filled directly by the
// planet renderer and drawn as a polygon.
class TIntegerPointArray {
 public:
  static constexpr int32_t kMaxLength = 2000001;

  TIntegerPointArray() = default;
  TIntegerPointArray(const TIntegerPointArray&) = delete;
  TIntegerPointArray& operator=(const TIntegerPointArray&) = delete;

  // Replaces the buffer by one of n points with undefined values; the old
  // points are dropped. False (buffer kept) unless 1 <= n <= kMaxLength.
  // Throws std::bad_alloc when the memory cannot be had; the old buffer stays.
  bool setLength(int32_t n);
  int32_t getLength() const { return mArrayLength; }
  bool getElement(int32_t i, TPoint& v) const;
  bool setElement(int32_t i, const TPoint& v);
  // The buffer itself (nullptr before the first setLength).
  TPoint* getArray() { return mPArray.get(); }
  const TPoint* getArray() const { return mPArray.get(); }
  // Even-odd rule; false when there is no buffer.
  bool pointIsInPolygon(const TPoint& p) const;

 private:
  std::unique_ptr<TPoint[]> mPArray;
  int32_t mArrayLength = 0;
};

// A growing array of double points, such as a polygon drawn by the user.
class TDoublePointArray {
 public:
  TDoublePointArray() = default;

  // Resizes to n points keeping the existing ones (new ones are (0, 0));
  // false with the length unchanged when n < 0 or the memory cannot be had.
  bool setArrayLength(int32_t n);
  int32_t getArrayLength() const { return mArrayLength; }
  // Appends v; false when the array cannot grow.
  bool addElement(const TDoublePoint& v);
  bool getElement(int32_t i, TDoublePoint& v) const;
  bool setElement(int32_t i, const TDoublePoint& v);
  // Even-odd rule; false for fewer than 3 points.
  bool pointIsInPolygon(const TDoublePoint& p) const;

 private:
  std::vector<TDoublePoint> mArray;
  int32_t mArrayLength = 0;
};
