#pragma once
// The discs of a planet's moons and of the moons' shadows as circles, for the
// reference image of a de-rotation and for one source image, each with a
// small and a large margin, so that the de-rotation can leave out or mask
// their pixels. Circles are in planet equatorial radii about the planet's
// centre: moon discs in the Earth's view, shadows in the Sun's view.

#include <array>
#include <memory>

#include "numerics/conic.h"

class TClassEphem;

class TMoonPositions {
 public:
  static constexpr int kSlots = 16;
  using TSlots = std::array<std::unique_ptr<QuadPoly2>, kSlots + 1>;  // moon k in slot k (1..16)

  // Frees the side's circles first, so that a moon without a circle this time keeps none.
  void CreateDest(const TClassEphem& ephem, double radiusOffsetSmallInPR, double radiusOffsetLargeInPR);
  void CreateSub(const TClassEphem& ephem, double radiusOffsetSmallInPR, double radiusOffsetLargeInPR);
  void FreeDest();
  void FreeSub();

  TSlots shadOfSubImageSmall, shadOfDestImageSmall, shadOfSubImageLarge, shadOfDestImageLarge;
  TSlots moonsOfSubImageSmall, moonsOfSubImageLarge, moonsOfDestImageSmall, moonsOfDestImageLarge;

 private:
  static void Build(const TClassEphem& ephem, double small, double large, TSlots& moonSmall, TSlots& moonLarge,
                    TSlots& shadowSmall, TSlots& shadowLarge);
};
