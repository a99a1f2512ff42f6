#pragma once
// The accumulators with which the outline fit finds the direction of
// Jupiter's cloud belts in a thinned edge image: a classic line transform
// (normal angle, distance) and a belt-edge transform (trial rotation of the
// outline, latitude) that leaves out the zones of the belt-edge model, and the
// dominant angle of either; and the belts' angle refined on the skeleton and
// on the picture's brightness.

#include <QImage>
#include <QString>
#include <vector>

#include "imaging/image_t.h"

class BilddatenT;
class ModelldatenT;
class KantenModellT;
class EllipseT;

class HoughT {
 public:
  // Rows stand for whole degrees -90..180: row i (from 1) is angle i + Offset.
  static constexpr int32_t kRows = 271;
  static constexpr int32_t kOffset = -91;

  // The cell of column r and angle f; 0 outside.
  void GetPoint(int32_t r, int32_t f, float& Point) const;
  // Stores the cell; nothing outside.
  void SetPoint(int32_t r, int32_t f, float Point);

  // Votes every edge pixel (rank value >= 256) of the RoI with its level into
  // all lines through it. False when a transform was built already.
  bool CreateLineHough(const ImageT& image, int32_t xa, int32_t xe, int32_t ya, int32_t ye);
  // Votes every edge pixel, for the 21 whole-degree trial rotations around
  // phi0 (radians), into the latitude it has under that rotation, unless the
  // belt-edge model excludes it at the image's date. False when a transform
  // was built already or BD has no outline.
  bool CreateBeltHough(const ImageT& image, int32_t xa, int32_t xe, int32_t ya, int32_t ye, double phi0,
                       const BilddatenT& BD, const ModelldatenT& MD, const KantenModellT& KM);
  // The mean angle (degrees) of the strongest family of cells; false for an
  // empty accumulator or fewer than two strong cells.
  bool MeanLine(float& MeanAngle, float& StdDev) const;
  // The accumulator as a grey picture with a red line at wDeg (for looking at a run).
  QImage Draw(double wDeg) const;

  bool Empty() const { return mCells.empty(); }
  int32_t Spalten() const { return mSpalten; }
  int32_t Zeilen() const { return mZeilen; }

 private:
  bool Allocate(int32_t columns);
  void Vote(int32_t column, int32_t angle, float g);

  std::vector<float> mCells;  // row-major, kRows rows of mSpalten cells
  int32_t mSpalten = 0;
  int32_t mZeilen = 0;
  int32_t mOffset = 0;
};

// lambda moved from one longitude system to another with the central
// meridians L1..L3 of the moment, reduced to 0 <= result < 360.
double ConvertLongitudeSystem(double lambda, int from, int to, double L1, double L2, double L3);

// Whether an edge pixel may vote for the belt direction under the given
// outline: false off the planet or inside a zone of the belt-edge model valid
// at the image's date; lat is its latitude.
bool IsBeltEdgePointUsable(const EllipseT& ellipse, double x, double y, const BilddatenT& BD, const ModelldatenT& MD,
                           const KantenModellT& KM, double& lat);

// The belt angle (radians, as the outline's mPhiRad) found by the belt
// transform in whole degrees, refined in two stages. First the edge pixels
// the transform used are gathered by latitude under trial angles a tenth of
// a degree apart within a degree and a half of it, and the angle under which
// they gather most sharply (the sum of the squared latitude counts) is taken,
// between trial angles by a parabola. Then each belt edge (a peak of the
// latitude counts) gives its own tilt from its pixels' latitudes against
// their change with the angle, and the edges' tilts are averaged: a belt
// edge waves in latitude along the longitude, and the sharpest gathering
// follows the strongest edges' waves, where the mean over all edges of the
// disc averages them. sigma, when given, receives the standard error of
// that mean from the edges' spread (radians), or -1 when fewer than three
// edges gave a tilt. The angle unchanged when fewer than 50 pixels vote.
double RefineBeltAngle(const ImageT& image, int32_t xa, int32_t xe, int32_t ya, int32_t ye, double angle,
                       const BilddatenT& BD, const ModelldatenT& MD, const KantenModellT& KM, double* sigma = nullptr);

// The turn (radians, added to the outline's mPhiRad) that lays the belts'
// edges along their latitudes, read from the picture's brightness in the
// channel less the sky's level: the disc within 0.8 of the equatorial
// radius either side of the centre, in twelve columns along the equator,
// each a profile of log brightness by latitude. Each belt edge (a peak of
// the mean profile's slope) gives its tilt from the columns' shifts against
// their latitudes' change with the angle; the edges' tilts are averaged as
// on the skeleton, and sigma receives the standard error of that mean.
// One or two edges are weighed by their own errors instead, and sigma
// receives the error of their weighted mean. False without an edge, or
// where the turn would exceed 1.5 degrees: the outline must lie within
// about a degree of the belts.
bool BeltTurnFromBrightness(const ImageT& image, ChannelT channel, double background, const EllipseT& outline,
                            double& turn, double& sigma);

// How sharply the disc's log brightness gathers by latitude under the
// outline, its sense and the Earth's declination included (the disc of
// BeltTurnFromBrightness, each of its columns less its own lighting, a cubic
// in the sine of latitude): the latitude bins' sum of squares over the rest,
// in bins of about a pixel at the centre. Where the Earth stands a few
// degrees above the equator the circles of latitude bow towards the pole in
// view, and the belts line up across the columns only in the sense that bows
// them as the picture does. 0 where nothing was read.
double BrightnessLatitudeShare(const ImageT& image, ChannelT channel, double background, const EllipseT& outline);

// The belts' direction read from the picture's brightness over the half
// turn, whatever the pixel's scale. Read takes the disc's log level in the
// channel less the sky's, within 0.94 of the outline's smaller semi-axis
// (about 15,000 pixels; false on a disc too small to read). ShareAt(phi)
// measures how much of it the latitude explains under the angle phi
// (radians, as the outline's mPhiRad): in twelve columns along the trial
// equator each less its own lighting (a cubic in the sine of latitude),
// the pooled latitude bins' sum of squares over the rest. Best gives the
// angle (within +-90 degrees) where that is largest, in steps of two
// degrees and then tenths, and the measure there; 0 and 0 when nothing was read.
class BrightnessDirection {
 public:
  struct Sample {
    float x, y, level;  // place from the centre (of the longer semi-axis), log level
  };
  bool Read(const ImageT& image, ChannelT channel, double background, const EllipseT& outline);
  double ShareAt(double phi) const;
  double Best(double& share) const;

 private:
  std::vector<Sample> mSamples;
  double mQ = 1;
};
