// Moon and moon-shadow circles of two images for the de-rotation.

#include "astro/render/moon_positions.h"

#include <cmath>

#include "astro/ephemeris_engine.h"
#include "numerics/coordinates.h"

namespace {
// Builds the moon and moon-shadow circles for the two sides of a de-rotation. CreateDest and
// CreateSub each hand their own four lists to Build, which empties them before filling, so one
// side can be rebuilt or freed without touching the other. List slots count moons from 1 while the
// ephemeris arrays count from 0, hence k and i; a null slot means that there is no circle.
void Clear(TMoonPositions::TSlots& list) {
  for (auto& s : list) s.reset();
}
}  // namespace

void TMoonPositions::Build(const TClassEphem& ephem, double small, double large, TSlots& moonSmall, TSlots& moonLarge,
                           TSlots& shadowSmall, TSlots& shadowLarge) {
  Clear(moonSmall), Clear(moonLarge), Clear(shadowSmall), Clear(shadowLarge);
  const TClassEphemeridenParameter& e = *ephem.mParameter;
  for (int k = 1; k <= e.AnzahlMonde() && k <= kSlots; ++k) {
    const int i = k - 1;
    // Governs the moon's own circles only; a moon left out here can still get its shadow circles
    // below.
    if (!e.Mond_durch_Planet_voll_verdeckt(k, 1.0) && !e.Mond_durch_Planet_voll_verfinstert(k, 1.0)) {
      moonSmall[k] = std::make_unique<QuadPoly2>(QuadPoly2::CreateCircle(e.mXmon[i], e.mYmon[i], e.mPm[i] + small));
      moonLarge[k] = std::make_unique<QuadPoly2>(QuadPoly2::CreateCircle(e.mXmon[i], e.mYmon[i], e.mPm[i] + large));
    }
    if (e.mXsg[i] < 999) {
      // The shadow's size is taken at the plane z = -0.5, between the planet's centre and its
      // sunward side: a moon at mZsh = -5.5 is 5.0 planet radii from it.
      const double r = PenumbraRadius(std::fabs(-0.5 - e.mZsh[i]), e.mPm[i], e.mDsonplaAE);
      shadowSmall[k] = std::make_unique<QuadPoly2>(QuadPoly2::CreateCircle(e.mXsh[i], e.mYsh[i], r + small));
      shadowLarge[k] = std::make_unique<QuadPoly2>(QuadPoly2::CreateCircle(e.mXsh[i], e.mYsh[i], r + large));
    }
  }
}

void TMoonPositions::CreateDest(const TClassEphem& ephem, double radiusOffsetSmallInPR, double radiusOffsetLargeInPR) {
  Build(ephem, radiusOffsetSmallInPR, radiusOffsetLargeInPR, moonsOfDestImageSmall, moonsOfDestImageLarge,
        shadOfDestImageSmall, shadOfDestImageLarge);
}

void TMoonPositions::CreateSub(const TClassEphem& ephem, double radiusOffsetSmallInPR, double radiusOffsetLargeInPR) {
  Build(ephem, radiusOffsetSmallInPR, radiusOffsetLargeInPR, moonsOfSubImageSmall, moonsOfSubImageLarge,
        shadOfSubImageSmall, shadOfSubImageLarge);
}

void TMoonPositions::FreeDest() {
  Clear(moonsOfDestImageSmall), Clear(moonsOfDestImageLarge), Clear(shadOfDestImageSmall), Clear(shadOfDestImageLarge);
}

void TMoonPositions::FreeSub() {
  Clear(moonsOfSubImageSmall), Clear(moonsOfSubImageLarge), Clear(shadOfSubImageSmall), Clear(shadOfSubImageLarge);
}
