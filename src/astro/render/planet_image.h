#pragma once
// The picture of a body as the observer sees it at one moment: the disc
// (plain or textured) with its phase, caps, grid and marks, Saturn's rings,
// the moons with their shadows and eclipses, other bodies close by on the
// sky, and the name labels. One entry for the ephemeris window's image and one
// for printing and saving at any size; with textures the image can be drawn
// in horizontal bands, one worker each on the thread pool.
//
// Every worker owns copies of the ephemeris records, the settings, the
// texture and the drawer; they share only the progress/stop object. A stop
// request reaches every worker and every row, and the result says whether the
// picture was finished.

#include <QString>
#include <utility>
#include <vector>

#include "astro/render/graphic_eph_base.h"

class TClassEphem;
class TClassEphemeridenParameter;

enum TGraphicsOrientation : uint8_t { _goCelestialBody = 0, _goEquatorial = 1, _goHorizontally = 2 };

// What a caller needs to describe the synthetic picture as measurement
// settings: instant, site, the disc frame and how it is turned and mirrored.
struct TPlanetImageFrame {
  double mJD = 0, mLongitudeDeg = 0, mLatitudeDeg = 0;
  int mObservingPlace = 0;
  double mX0 = 0, mY0 = 0, mRadius = 0;
  double mRotationRad = 0;  // in (-pi, pi]
  bool mMirrored = false;
  double mShadingMasz = -1;  // -1: leave the caller's value
};

class TClassGraphicEphPlanet : public TClassGraphicEphBase {
 public:
  // The window's image. Clamps the body's zoom and offsets in config (the
  // settings keep the clamped values) and loads the texture into planetenkarte
  // when it is empty. bands: 0 for the platform's choice (one band here),
  // else the number of bands to try. True when the picture was finished.
  bool BerechneGrafik(const TClassEphem& e, QImage& g, TPlanetViewConfig& config, QImage& planetenkarte,
                      bool& planetenkarteIstGrau, TGraphicsOrientation orientation, bool texturieren,
                      TProgress& progress, int bands, bool withMoonsAndShadows);
  // A picture of any size for printing and saving; the texture must be
  // loaded already. frame (may be null) receives the disc frame.
  bool BerechneDruckbild(const TClassEphem& e, QImage& b, const TPlanetViewConfig& config, const QImage& planetenkarte,
                         TGraphicsOrientation orientation, bool texturieren, TProgress& progress,
                         bool withMoonsAndShadows, int bands, TPlanetImageFrame* frame);

  // Draws the whole view of the record's body at (x0, y0) with radius R and axis angle w.
  void DrawPlanetView(const TClassEphemeridenParameter& e, const TClassEphem& ephem, QImage& bitmap,
                      const TPlanetViewConfig& config, bool texturieren, bool zeigeAndereKoerper, double x0, double y0,
                      double R, double w, QImage& texture, const TProgress& stop, bool withMoonsAndShadows) const;
  void DrawOtherBodies(const TClassEphem& ephem, QImage& bitmap, const TPlanetViewConfig& config, bool behind,
                       bool texturieren, double x0, double y0, double R, double w) const;

  // File name of moon k's texture ("io_m.jpg"), empty when it has none.
  static QString GetMoonTextureName(int planet, int moon);
  // Bands (first row, row count) of an image of this height in n bands.
  static std::vector<std::pair<int, int>> BandSplit(int height, int n);
  // The platform's number of bands: one, as drawing on one bitmap is fast here.
  static int DefaultBandCount() { return 1; }
  // The body's texture from its settings (by name from the program's texture
  // folder when the stored path is gone); a null image when none loads.
  static QImage LoadPlanetTexture(const TBodyViewSettings& body, bool& isGrey);

 private:
  void Place(const TClassEphemeridenParameter& e, const TEphemData& d, int width, int height, bool integerHalves,
             TGraphicsOrientation orientation);
  bool Compute(const TClassEphem& e, QImage& g, const TPlanetViewConfig& config, const QImage& texture,
               bool texturieren, TProgress& progress, int bands, bool withMoonsAndShadows);
  void DrawMoonShadowsOnGlobe(const TClassEphemeridenParameter& e, QImage& bitmap, bool texturieren, double x0,
                              double y0, double R, double w) const;
  void DrawMoonAt(const TClassEphemeridenParameter& e, const TClassEphem& ephem, QImage& bitmap,
                  const TPlanetViewConfig& config, bool texturieren, int k, double x0, double y0, double R, double w,
                  const TProgress& stop) const;
  void DrawDisc(const TClassEphemeridenParameter& e, const TClassEphem& ephem, QImage& bitmap,
                const TPlanetViewConfig& config, bool texturieren, double x0, double y0, double R, double w,
                const QImage& texture, const TProgress& stop) const;
};
