/*
 * Backs the two point arrays with bounds-checked access and an even-odd polygon test. Element
 * access compares the index with a length kept beside the storage; a bad index returns false and
 * leaves the caller's value or the array untouched. Methods that change the storage update that
 * length only after the allocation has succeeded, so the two stay in step.
 */
#include "numerics/points.h"

#include <new>
#include <stdexcept>

bool TIntegerPointArray::setLength(int32_t n) {
  if (n < 1 || n > kMaxLength) return false;
  // Allocate first, so a failed allocation leaves the old buffer in place.
  std::unique_ptr<TPoint[]> buffer(new TPoint[static_cast<size_t>(n)]);
  // Frees the old buffer, so a pointer obtained earlier from getArray() must not be used after a
  // successful call.
  mPArray = std::move(buffer);
  mArrayLength = n;
  return true;
}

bool TIntegerPointArray::getElement(int32_t i, TPoint& v) const {
  if (!mPArray || i < 0 || i >= mArrayLength) return false;
  v = mPArray[static_cast<size_t>(i)];
  return true;
}

bool TIntegerPointArray::setElement(int32_t i, const TPoint& v) {
  if (!mPArray || i < 0 || i >= mArrayLength) return false;
  mPArray[static_cast<size_t>(i)] = v;
  return true;
}

bool TIntegerPointArray::pointIsInPolygon(const TPoint& p) const {
  if (!mPArray) return false;
  bool inside = false;
  // Starting j at the last vertex makes the first pass test the closing edge.
  int32_t j = mArrayLength - 1;
  for (int32_t i = 0; i < mArrayLength; ++i) {
    const TPoint& pi = mPArray[static_cast<size_t>(i)];
    const TPoint& pj = mPArray[static_cast<size_t>(j)];
    // Half-open rule: one end lies strictly below p.y in value, the other at or above it. With p.y
    // = 5 and vertices at y = 0, 5, 10, the edge 0-5 counts and 5-10 does not, so passing through
    // a vertex counts once. Horizontal edges never qualify, which keeps ey from being zero.
    if ((pi.y() < p.y() && pj.y() >= p.y()) || (pj.y() < p.y() && pi.y() >= p.y())) {
      // Differences are whole numbers; 64 bits keep them exact for any 32-bit input.
      const double dy = static_cast<double>(static_cast<int64_t>(p.y()) - pi.y());
      const double ey = static_cast<double>(static_cast<int64_t>(pj.y()) - pi.y());
      const double ex = static_cast<double>(static_cast<int64_t>(pj.x()) - pi.x());
      // Toggles for edges crossed to the left of p: from (0,0) to (10,10) with p = (7,4), the
      // crossing is at x = 4 and 7 > 4 flips the state.
      if (p.x() > pi.x() + dy / ey * ex) inside = !inside;
    }
    j = i;
  }
  return inside;
}

bool TDoublePointArray::setArrayLength(int32_t n) {
  if (n < 0) return false;
  try {
    mArray.resize(static_cast<size_t>(n));
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  mArrayLength = n;
  return true;
}

bool TDoublePointArray::addElement(const TDoublePoint& v) {
  // At this length the increment below would overflow the signed counter.
  if (mArrayLength == INT32_MAX) return false;
  try {
    mArray.push_back(v);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  ++mArrayLength;
  return true;
}

bool TDoublePointArray::getElement(int32_t i, TDoublePoint& v) const {
  if (i < 0 || i >= mArrayLength) return false;
  v = mArray[static_cast<size_t>(i)];
  return true;
}

bool TDoublePointArray::setElement(int32_t i, const TDoublePoint& v) {
  if (i < 0 || i >= mArrayLength) return false;
  mArray[static_cast<size_t>(i)] = v;
  return true;
}

bool TDoublePointArray::pointIsInPolygon(const TDoublePoint& p) const {
  if (mArrayLength < 3) return false;
  bool inside = false;
  int32_t j = mArrayLength - 1;
  for (int32_t i = 0; i < mArrayLength; ++i) {
    const TDoublePoint& pi = mArray[static_cast<size_t>(i)];
    const TDoublePoint& pj = mArray[static_cast<size_t>(j)];
    // The same half-open rule as for integer points, so the divisor below is not zero. A NaN p.y
    // fails each comparison and the result stays false.
    if ((pi.y < p.y && pj.y >= p.y) || (pj.y < p.y && pi.y >= p.y)) {
      if (p.x > pi.x + (p.y - pi.y) / (pj.y - pi.y) * (pj.x - pi.x)) inside = !inside;
    }
    j = i;
  }
  return inside;
}
