#include "imgproc/outline_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imaging/image_loading.h"
#include "imgproc/disc_geometry.h"
#include "imgproc/fit_models.h"
#include "imgproc/hough.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/image_primitives.h"
#include "imgproc/limb_contour.h"
#include "imgproc/limb_law.h"
#include "imgproc/model_data.h"
#include "imgproc/outline_refinement.h"
#include "imgproc/pixel_rows.h"
#include "imgproc/region_labelling.h"
#include "imgproc/thresholds.h"
#include "imgproc/write_out.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

namespace {

constexpr double kThreeDeg = 0.05235987755982989;
constexpr double kEightySevenDeg = 1.5184364492350668;
// From this phase on the lit side tells the picture's sense, and nearer
// opposition where the lighting's correlation reaches kLitSideShows on a
// picture whose sky is not levelled to black (a background below kBlackSky
// of the 16-bit range).
constexpr double kLitPhaseDeg = 3;
constexpr double kLitSideShows = 0.3;
constexpr double kBlackSky = 300;
// Where the lit side is unclear at a phase of a few degrees, the belts
// decide the sense when the sharper of the two senses gathers them this many
// times more sharply: on dimmed discs at phases of 5-10 degrees they told
// the senses apart by 1.27-1.36 only, the wrong way round.
constexpr double kBeltsTellSense = 1.5;
// Near opposition, where the lines went astray, the belts' brightness
// decides the sense where it gathers this many times more sharply in one.
constexpr double kBrightnessTellsSense = 1.05;
// The lines' direction yields to the brightness's where they lie further
// apart than this (degrees; the belts' transform searches 10 degrees either
// side of the lines' direction) and the latitude explains this many times
// more of the brightness at the brightness's direction.
constexpr double kDirectionsApartDeg = 8;
constexpr double kBrightnessExplainsMore = 3;
// Where the lines went astray, the belts' angle read on the skeleton yields
// to the brightness's where they lie further apart than this (degrees) and
// the latitude explains this many times more there.
constexpr double kBeltsStrayDeg = 3;
constexpr double kBeltsStrayExplainsMore = 1.5;
// A linear fall of the light across the disc (processing, a gradient) makes
// one side look lit however the phase lies, the limb included. The lit side
// is clear only where the lighting's own pattern, read past such a fall,
// shows in the same sense by this many of its standard errors.
constexpr double kPastRampErrors = 3;
// The belt transform tries whole degrees and averages within one; a belt
// angle further than this from the limb's own long axis is not the belts'.
constexpr double kBeltLimbToleranceDeg = 5;
// The share of the brightness the latitude explains along a direction (the
// measure of BrightnessDirection) from which belts lie along it: along the
// belts of discs dimmed to a fifth 2.2-4.3, on belt-less discs at most 0.5
// in any direction.
constexpr double kBeltsGather = 1;
// A limb rounder than this has no direction of its own to hold the belts to.
constexpr double kLeastLimbFlattening = 0.03;
// Errors of the belts' and the limb's directions that their own spreads do
// not show (radians), and the error of a belt direction the refinement did
// not measure (the transform's whole degrees).
constexpr double kBeltAngleFloor = 0.1 * std::numbers::pi / 180;
constexpr double kLimbAngleFloor = 0.02 * std::numbers::pi / 180;
constexpr double kLooseBeltAngle = 0.5 * std::numbers::pi / 180;
// A belt edge blurred over many pixels passes the edge filter's fixed
// threshold only where its contrast is highest, which the lighting makes
// lopsided, and all edges tilt alike: on discs of radius 400-1000 blurred by
// 8-20 pixels the belts' direction erred by up to 0.05 degrees per pixel of
// blur (0.03 typically) while their spread claimed a tenth of that.
constexpr double kBeltAnglePerBlur = 0.033 * std::numbers::pi / 180;
// Waves and spots tilt the belts' direction from the limb's by up to 0.6
// degrees on rendered Jupiters with weather; belts drawn as soft dips
// without edges, and a disc without belts, left the edge filter other edges
// to vote on and gave directions 2.8 to 5 degrees off whose spread claimed
// 0.06-0.1. A limb that turns the outline further than this, and far beyond
// what it and the belts claim, holds the direction.
constexpr double kBeltsErrAtMostDeg = 1.5;
constexpr double kBeltsFarBeyondTheirErrors = 5;
// Without a preset pixel aspect, the aspect is read from the outline's own
// shape along the belts' direction, and an error e of it turns the limb's
// long axis by e/2 sin(2 phi) (1 + q^2) / (1 - q^2), nearly 15 e for
// Jupiter: on rendered discs the aspects read erred by up to 0.0034 (0.0016
// typically), and the limb, claiming 0.04-0.25 degrees, turned the outline
// by up to 0.7 degrees from belts that held it within 0.1.
constexpr double kReadAspectError = 0.002;

// The part of a binary picture that holds every bright region large enough
// to be the planet (more than 400 pixels), with a pixel of margin; the whole
// picture when there is none. Labelling is the costliest step on a large
// frame, and a region that lies wholly inside this part is labelled,
// measured and traced there exactly as over the whole picture (its number
// too: regions are numbered by their first pixel in scan order). Set pixels
// are counted in cells; a region connected in the picture is connected in
// the cells, so the cells' connected groups of more than 400 set pixels
// cover every such region.
RoIT BrightRegionsBox(const ImageT& binary) {
  constexpr int32_t kCell = 16;
  constexpr int64_t kLeastRegion = 400;
  const int32_t w = binary.Spalten, h = binary.Zeilen, gw = (w + kCell - 1) / kCell, gh = (h + kCell - 1) / kCell;
  const RoIT full{0, w - 1, 0, h - 1};
  std::vector<int64_t> count(size_t(gw) * size_t(gh), 0);
  for (int32_t y = 0; y < h; ++y) {
    int64_t* cells = count.data() + size_t(y / kCell) * size_t(gw);
    const uint64_t* row = imgproc::RowOf(binary, y);
    for (int32_t x = 0; x < w; ++x) cells[x / kCell] += (row[x] & imgproc::kRGBBits) != 0;
  }
  RoIT box{w, -1, h, -1};
  std::vector<int32_t> stack;
  std::vector<uint8_t> seen(count.size(), 0);
  for (size_t start = 0; start < count.size(); ++start) {
    if (count[start] == 0 || seen[start]) continue;
    int64_t total = 0;
    RoIT cells{gw, -1, gh, -1};
    stack.assign(1, int32_t(start));
    seen[start] = 1;
    while (!stack.empty()) {
      const int32_t c = stack.back();
      stack.pop_back();
      const int32_t cx = c % gw, cy = c / gw;
      total += count[size_t(c)];
      cells.xmin = std::min(cells.xmin, cx), cells.xmax = std::max(cells.xmax, cx);
      cells.ymin = std::min(cells.ymin, cy), cells.ymax = std::max(cells.ymax, cy);
      const int32_t next[4][2] = {{cx - 1, cy}, {cx + 1, cy}, {cx, cy - 1}, {cx, cy + 1}};
      for (const auto& n : next) {
        if (n[0] < 0 || n[1] < 0 || n[0] >= gw || n[1] >= gh) continue;
        const size_t k = size_t(n[1]) * size_t(gw) + size_t(n[0]);
        if (count[k] == 0 || seen[k]) continue;
        seen[k] = 1;
        stack.push_back(int32_t(k));
      }
    }
    if (total <= kLeastRegion) continue;
    box = RoIT{std::min(box.xmin, cells.xmin * kCell), std::max(box.xmax, cells.xmax * kCell + kCell - 1),
               std::min(box.ymin, cells.ymin * kCell), std::max(box.ymax, cells.ymax * kCell + kCell - 1)};
  }
  if (box.xmax < box.xmin) return full;
  return RoIT{std::max(0, box.xmin - 1), std::min(w - 1, box.xmax + 1), std::max(0, box.ymin - 1),
              std::min(h - 1, box.ymax + 1)};
}

// Cameras of 10, 12 or 14 bits write their data unscaled into 16-bit files,
// the brightest pixels near 2^bits: the thresholds read an 8-bit histogram
// and the shading correction and the edge filters have levels of the full
// range built in, and none of them would find the planet there. The picture
// (the fit's own copy) is stretched by the largest power of two that keeps
// its brightest level in range, which undoes the camera's short range
// exactly; the outline does not depend on the scale.
void StretchToFullRange(ImageT& image) {
  uint64_t brightest = 0;
  for (int32_t y = 0; y < image.Zeilen; ++y) {
    const uint64_t* row = imgproc::RowOf(std::as_const(image), y);
    for (int32_t x = 0; x < image.Spalten; ++x) {
      const uint64_t w = row[x];
      brightest = std::max({brightest, w & 0xFFFF, (w >> 16) & 0xFFFF, (w >> 32) & 0xFFFF});
    }
  }
  int shift = 0;
  while (shift < 8 && brightest > 0 && (brightest << (shift + 1)) <= 0xFFFF) ++shift;
  if (shift == 0) return;
  for (int32_t y = 0; y < image.Zeilen; ++y) {
    uint64_t* row = imgproc::RowOf(image, y);
    for (int32_t x = 0; x < image.Spalten; ++x) {
      const uint64_t w = row[x];
      // No channel reaches past its 16 bits, so the three shift as one.
      row[x] = (w & ~imgproc::kRGBBits) | ((w & imgproc::kRGBBits) << shift);
    }
  }
}

// The geometry of an outline with its conic's coefficients, which the
// corrections read again.
void CopyOutline(EllipseT& to, const EllipseT& from) {
  to.Copy(&from);
  if (from.mP.IsAbsent()) {
    if (!to.mP.IsAbsent()) FreeVector(to.mP, 6);
    return;
  }
  if (to.mP.IsAbsent() && !AllocVector(to.mP, 6)) return;
  for (int i = 1; i <= 6; ++i) to.mP[i] = from.mP[i];
}

// Passes the steps and the stop request on and holds the errors back: a
// second attempt that fails leaves the first attempt's refusal to be told.
class HeldErrors : public TWriteOutBase {
 public:
  explicit HeldErrors(TWriteOutBase& to) : mTo(to) {}
  void WriteString(const QString& text) override { mTo.WriteString(text); }
  void WriteError(const QString&, const QString&) override {}
  bool BreakSignal() override { return mTo.BreakSignal(); }

 private:
  TWriteOutBase& mTo;
};

// Walks rays across the half disc of outline e (a number of them that grows
// with its size) and, on each, the rings `first` to `last` (radius(ring) of
// the semi-axis): pair(ray, ring, xd, yd, here, there, a, b) gets a point,
// the sunlight's incidences there and at its mirror through the centre, and
// the green levels above `sky` at both. Pairs outside the picture, on the
// night side or not above the sky are left out.
template <class Radius, class Pair>
void ForMirroredPoints(const ImageT& image, const EllipseT& e, const double L[3], double dejDeg, double sky,
                       int32_t first, int32_t last, Radius&& radius, Pair&& pair) {
  const double q = e.mA > 0 ? e.mB / e.mA : 1, sinD = std::sin(dejDeg * kDeg), cosD = std::cos(dejDeg * kDeg);
  const auto level = [&image, &e, sky](double xd, double yd, double& v) {
    double x, y;
    DiskToImage(xd, yd, x, y, e);
    if (!(x >= 0 && y >= 0 && x <= image.Spalten - 1 && y <= image.Zeilen - 1)) return false;
    v = imgproc::BilinearLevel(image, x, y, _Green_Channel) - sky;
    return v > 0;
  };
  const int32_t n = std::clamp(int32_t(std::numbers::pi * e.mA / 2), 32, 1200);
  for (int32_t i = 0; i < n; ++i) {
    const double t = std::numbers::pi * (i + 0.5) / n;
    for (int32_t ring = first; ring <= last; ++ring) {
      const double r = radius(ring), xd = r * std::cos(t), yd = r * q * std::sin(t);
      double here, there, a, b;
      if (!Incidence(L, xd, yd, sinD, cosD, q, here) || !Incidence(L, -xd, -yd, sinD, cosD, q, there) ||
          !(here > 0 && there > 0) || !level(xd, yd, a) || !level(-xd, -yd, b))
        continue;
      pair(i, ring, xd, yd, here, there, a, b);
    }
  }
}

// One run of the fit. Every intermediate image is a unique_ptr replaced by its
// successor, so any early return releases all of them.
class OutlineFit {
 public:
  OutlineFit(BilddatenT& bd, const ModelldatenT& md, const KantenModellT& km, const OptimierungsModellT& om,
             bool coarse, bool debug, TWriteOutBase* output, const TDialogEnvironment* config, TPlanet planet)
      : BD(bd),
        MD(md),
        KM(km),
        OM(om),
        mCoarse(coarse),
        mDebug(debug),
        mOutput(output),
        mConfig(config),
        mPlanet(planet) {}

  bool Run() {
    mOutput->InitProgressBar(OutlineFitProgressSteps(mPlanet, BD.Zeichnung, mCoarse));
    const bool ok = RunSteps();
    mOutput->HideProgressBar();
    return ok;
  }

 private:
  enum class Outcome { Fitted, Failed, LimbUnclear };

  bool RunSteps() {
    if (BD.Bild == nullptr) return Fail(_OrbelStr28);
    const QString hint = BD.Hinweis;
    if (!FindDisc()) return false;
    const Outcome first = FitFromFirstOutline();
    if (first != Outcome::LimbUnclear) return first == Outcome::Fitted;
    if (mLimbOutOfReach && FitAgainFromScaledThreshold(hint)) return true;
    return Fail(_OrbelLimbUnclear);
  }

  // The steps from the first outline (mLimb, in BD.Umrandung) to the final
  // one. LimbUnclear, with no message written, where the limb's match
  // refuses the limb as one no law explains.
  Outcome FitFromFirstOutline() {
    double angle = 0;
    mHeldBelts = std::numeric_limits<double>::quiet_NaN();  // each start holds its own belts aside
    if (mPlanet == _Jupiter && !(PrepareEdges() && BeltAngle(angle))) return Outcome::Failed;
    if (!Correct(angle)) return Outcome::Failed;
    EllipseT& e = *BD.Umrandung;
    e.mA += 0.5, e.mB += 0.5, e.mX0 -= 0.5, e.mY0 -= 0.5;
    mLimbUnclear = mLimbOutOfReach = false;
    if (!FitLimb()) return mLimbUnclear ? Outcome::LimbUnclear : Outcome::Failed;
    if (!Optimise()) return Outcome::Failed;
    // The outline was fitted in the sense the picture shows; it is the
    // frame's to say which end is north.
    e.mOrie = BD.Orie;
    ShowOutline(QStringLiteral("Jupiter mit entgueltiger Umrandung"));
    TStringID reason;
    if (!IsPlausibleFinalOutline(e, mLimb, SmallestRatio(), reason)) {
      Fail(reason);
      return Outcome::Failed;
    }
    return Outcome::Fitted;
  }

  // Sends a progress text; false on a stop request.
  bool Step(TStringID id, const QString& extra = {}) {
    if (mOutput->BreakSignal()) return false;
    mOutput->WriteString(OrbelText(mConfig, id) + extra);
    return true;
  }
  bool Fail(TStringID id) {
    WriteOrbelError(mOutput, mConfig, id);
    return false;
  }
  const TClassEphemeridenParameter& Eph() const { return BD.EphemRecord(); }
  // The views of the steps for a look at a run: only with Debug.
  void Show(const QString& caption) const {
    if (mDebug) Draw(*mWork, caption);
  }
  void ShowOutline(const QString& caption) const {
    if (mDebug) DrawWithEllipse(*BD.Bild, *BD.Umrandung, caption);
  }
  void ShowDirection(const HoughT& hough, float theta, const QString& houghCaption,
                     const QString& skeletonCaption) const {
    if (!mDebug) return;
    ShowInImageViewer(hough.Draw(theta), houghCaption);
    DrawWithLine(*mWork, BD.Umrandung->mX0, BD.Umrandung->mY0, theta, skeletonCaption);
  }
  double SmallestRatio() const { return SmallestOutlineAxisRatio(mPlanet, BD.Aspektvorgabe); }

  bool FindDisc();
  bool FitAgainFromScaledThreshold(const QString& hint);
  bool PrepareEdges();
  bool FilterDisc();
  bool BeltAngle(double& angle);
  bool HoldToLimbAngle(double& angle);
  bool LimbOverrules(double angle, double& axis) const;
  // The first outline shows no direction of its own.
  bool LimbIsRound() const {
    const double shorter = std::min(mLimb.mA, mLimb.mB), longer = std::max(mLimb.mA, mLimb.mB);
    return !(longer > 0) || 1 - shorter / longer < kLeastLimbFlattening;
  }
  bool JoinLimbTurn(const LimbLawReport& report);
  bool LimbHoldsTheBelts(const double L[3], double q, LimbLawReport& report);
  void BeltsOnBrightness();
  bool LineDirection(double& phi0);
  bool FollowTheBrightness(double& phi0, double apartDeg, double more);
  bool TakeThePicturesSense(double phi0, bool byBrightness, bool linesStray);
  bool Correct(double angle);
  void EquatorShift(double d, double lean, double& sx, double& sy) const;
  void ShiftAndGrow(double d, double lean);
  void FaceTheSun();
  struct Lighting {
    // The agreement of the mirrored points' ratios, and the most it could be.
    double score = 0, scale = 0;
    // The agreement of the rings' ratios less the innermost ring's on each
    // ray; not read (false) where the blurred limb reaches most rings.
    bool byRay = false;
    double rayScore = 0;
    // The sign of the lit side: by the rings where they were read.
    double Side() const { return byRay ? rayScore : score; }
    // The share of the lighting's pattern the picture shows once a linear
    // fall of the light across the disc is taken out (positive in the
    // frame's sense), and its standard error; negative where not read.
    double pastRamp = 0, pastRampError = -1;
    // Whether the reading past a fall of the light, where it was read,
    // shows the lit side that Side gives.
    bool PastRampAgrees() const {
      return !(pastRampError >= 0) || pastRamp * (Side() >= 0 ? 1 : -1) >= kPastRampErrors * pastRampError;
    }
  };
  Lighting LightingScore(const EllipseT& e) const;
  void ReadPastRamp(const EllipseT& e, const double L[3], double blur, Lighting& out) const;
  double LimbBlur(const EllipseT& e) const;
  double TerminatorLean() const;
  void CorrectAspect();
  bool FitLimb();
  bool Optimise();

  BilddatenT& BD;
  const ModelldatenT& MD;
  const KantenModellT& KM;
  const OptimierungsModellT& OM;
  const bool mCoarse;
  const bool mDebug;
  TWriteOutBase* mOutput;
  const TDialogEnvironment* mConfig;
  const TPlanet mPlanet;
  std::unique_ptr<ImageT> mWork;  // the image of the current step
  EllipseT mLimb;                 // the ellipse fitted to the limb, before any correction
  EllipseT mTraced;               // Jupiter's threshold contour, before it moved to the steepest fall
  bool mLimbUnclear = false;      // the limb's match refused the limb as one no law explains
  bool mLimbOutOfReach = false;   // the profiles in the picture, over a sky not cut, found no limb near the start
  // The belts' direction on the brightness, the best and how much the
  // latitude explains there.
  BrightnessDirection mBright;
  double mBrightBest = 0, mBrightShare = 0;
  bool mBeltsGaveAngle = false;  // the belts' angle stands (the limb's conic did not take over)
  double mBeltSigma = -1;        // standard error of the belts' angle (radians); negative when they gave none
  // The direction of the equator (radians) in which the picture's sense was
  // read: a frame within a quarter turn of it has that sense. NaN where the
  // sense was not read.
  double mSenseAxis = std::numeric_limits<double>::quiet_NaN();
  // The belts' direction (radians) and its standard error where the limb's
  // conic overruled them, and the remark the fit held before; NaN where it
  // did not.
  double mHeldBelts = std::numeric_limits<double>::quiet_NaN();
  double mHeldBeltSigma = -1;
  QString mHeldRemark;
};

bool OutlineFit::FindDisc() {
  if (!Step(_OrbelStr27)) return false;
  StretchToFullRange(*BD.Bild);
  const ImageT& bild = *BD.Bild;
  const RoIT full{0, bild.Spalten - 1, 0, bild.Zeilen - 1};
  const bool stats = mPlanet != _Sun;
  BD.BildSw0Green = GetThresholdFromHistogram(&bild, full, 6, _Green_Channel, stats, BD.BildArhGreen);
  BD.BildSw0Red = GetThresholdFromHistogram(&bild, full, 6, _Red_Channel, stats, BD.BildArhRed);
  BD.BildSw0Blue = GetThresholdFromHistogram(&bild, full, 6, _Blue_Channel, stats, BD.BildArhBlue);
  if (BD.BildSw0Green < 0) return Fail(_OrbelStr28);
  if (!Step(_OrbelStr29, QString::number(BD.BildSw0Green) + QStringLiteral(") ..."))) return false;
  mWork = Binaerbild(&bild, BD.BildSw0Green, 65535, _Green_Channel);
  if (mWork == nullptr) return Fail(_OrbelStr30);
  Show(QStringLiteral("Binaerisiertes Bild"));
  if (!Step(_OrbelStr31)) return false;
  mWork = RemoveIsolatedPoints(mWork.get());
  if (mWork == nullptr) return Fail(_OrbelStr32);
  Show(QStringLiteral("Binaerisiertes Bild ohne Einzelpunkte"));
  BD.BildRoI = full;
  if (!Step(_OrbelStr33)) return false;
  mWork = CreateRegionImage(mWork.get(), BrightRegionsBox(*mWork), _Rank_Value, 0, 0, false, _SchwerpunktUngewichtet,
                            mOutput, mConfig);
  if (mWork == nullptr) return Fail(_OrbelStr34);
  if (!Step(_OrbelStr35)) return false;
  const int32_t w = bild.Spalten, h = bild.Zeilen;
  const int32_t index = FindPlanetRegion(mWork.get(), [w, h](const RegionenT& r) { return IsCutDiscRegion(r, w, h); });
  if (index < 0) return Fail(_OrbelStr36);
  RegionenT& region = *(*mWork->Regionenparameter)[size_t(index)];
  BD.BildRoI = RoIT{region.xmin, region.xmax, region.ymin, region.ymax};
  if (!Step(_OrbelStr37)) return false;
  // Where the disc is cut by the picture's edge, the contour runs along that
  // edge: those points are no limb.
  KeepLimbContour(region, w, h);
  if (!FitLimbEllipse(mWork.get(), index, BD.Umrandung, mOutput) || BD.Umrandung == nullptr) return Fail(_OrbelStr38);
  TStringID reason;
  if (!IsPlausibleLimbOutline(*BD.Umrandung, region, w, h, SmallestRatio(), reason)) return Fail(reason);
  // Jupiter's contour is traced at a threshold near the sky's level, outside
  // the blurred limb; the limb itself is where the brightness falls fastest.
  if (mPlanet == _Jupiter) {
    CopyOutline(mTraced, *BD.Umrandung);
    MoveOutlineToSteepestFall(bild, _Green_Channel, *BD.Umrandung);
  }
  mLimb.Copy(BD.Umrandung.get());
  mWork.reset();
  BD.Umrandung->mOrie = BD.Orie;
  BD.Umrandung->mDejRad = Eph().mDejDeg * kDeg;
  return true;
}

// Shading-corrected, spread, filtered disc reduced to the skeleton of its
// inner edges, in mWork.
bool OutlineFit::PrepareEdges() {
  if (!Step(_OrbelStr39)) return false;
  if (!MarkDiscPixels(BD.Bild.get(), BD.Umrandung.get())) return Fail(_OrbelStr40);
  if (BD.Zeichnung) {
    mWork = CopyOfImage(*BD.Bild);
    if (mWork == nullptr) return Fail(_OrbelStr43);
  } else {
    if (!Step(_OrbelStr41)) return false;
    const auto& e = Eph();
    mWork = LambertShadingkorrektur(BD.Bild.get(), e.mDsjDeg, e.mDejDeg, e.mPwDeg, BD.Umrandung.get(), BD.BildArhRed,
                                    BD.BildArhGreen, BD.BildArhBlue);
    if (mWork == nullptr) return Fail(_OrbelStr42);
    Show(QStringLiteral("Shadingkorrigierte Jupiterregion"));
  }
  if (!Step(_OrbelStr44)) return false;
  mWork = SpreadGreyValues(mWork.get(), 1, 255);
  if (mWork == nullptr) return Fail(_OrbelStr45);
  Show(QStringLiteral("Grauwertgespreizte Jupiterregion"));
  return FilterDisc();
}

bool OutlineFit::FilterDisc() {
  if (!Step(_OrbelStr46)) return false;
  mWork->Rauschmass = GetDiscNoiseMeasure(mWork.get(), BD.Umrandung.get(), 0.85) * BD.Umrandung->mA / 100;
  const int32_t window = mWork->Rauschmass < 10 ? 0 : (mWork->Rauschmass < 19.5 ? 3 : 5);
  const QString text = QString::number(window) + QLatin1Char('x') + QString::number(window);
  if (!Step(_OrbelStr47, text + QStringLiteral(") ..."))) return false;
  mWork = Medianbildung(mWork.get(), window, BD.BildRoI);
  if (mWork == nullptr) return Fail(_OrbelStr48);
  Show(text + QStringLiteral(" Mediangefilterte Jupiterregion"));
  if (!Step(_OrbelStr49)) return false;
  mWork = MeanFilter(mWork.get(), 3, BD.BildRoI);
  if (mWork == nullptr) return Fail(_OrbelStr50);
  Show(QStringLiteral("3x3 Gemittelte Jupiterregion"));
  if (!Step(_OrbelStr51)) return false;
  mWork = DetectEdgesRGB(mWork.get(), BD.BildRoI, 10, 0, false);
  if (mWork == nullptr) return Fail(_OrbelStr52);
  Show(QStringLiteral("Kanten der Jupiterregion"));
  if (!Step(_OrbelStr53)) return false;
  mWork = SkeletonizeEdges(mWork.get(), BD.BildRoI);
  if (mWork == nullptr) return Fail(_OrbelStr54);
  Show(QStringLiteral("Skelettiertes Kantenbild"));
  if (!Step(_OrbelStr55)) return false;
  // 0.86 of the squared radius drops the limb itself, which would outvote the belts.
  mWork = ClearOutsideDisc(mWork.get(), BD.Umrandung.get(), 0.86);
  if (mWork == nullptr) return Fail(_OrbelStr56);
  Show(QStringLiteral("Randbeschnittenes Kantenbild"));
  return true;
}

// Direction of the lines of the skeleton; the outline rotated to it (for a
// look at the run) until the belt transform has used it.
bool OutlineFit::LineDirection(double& phi0) {
  if (!Step(_OrbelStr57)) return false;
  HoughT lines;
  const RoIT& r = BD.BildRoI;
  if (!lines.CreateLineHough(*mWork, r.xmin, r.xmax, r.ymin, r.ymax)) return Fail(_OrbelStr58);
  if (!Step(_OrbelStr59)) return false;
  float theta = 0, spread = 0;
  if (!lines.MeanLine(theta, spread)) return Fail(_OrbelStr60);
  ShowDirection(lines, theta, QStringLiteral("Originale Hough-Transformierte (Linien)"),
                QStringLiteral("Skelettbild mit global ermittelter Ausrichtung"));
  if (!mCoarse) {
    const double folded = theta < 0 ? theta + 180.0 : theta;
    if (!BD.Umrandung->CalculateEllipseParameter((folded - 90) * kDeg, true)) {
      mOutput->WriteError(OrbelText(mConfig, _OrbelError), QStringLiteral("Calculate ellipse parameter"));
      return false;
    }
    ShowOutline(QStringLiteral("Jupiter mit ausrichtungs- und aspektkorrigierter Umrandung 1"));
  }
  phi0 = (double(theta) - 90) * kDeg;
  return true;
}

// Which end of the equator's line is north is the frame's to say; the fit
// reads the picture in the sense the picture shows, so that the outline is
// the same whichever way the frame pointed before (a frame started the other
// way round read the belts of real pictures 0.2 and 1.3 degrees apart and
// their centres up to 1.9 px apart). Where the phase is real the lit side
// shows it, and where the limb shows its lighting unprocessed it does so
// down to a few tenths of a degree (the mirrored pairs' log brightness follows the
// frame's lighting with a correlation of 0.33-1.0 on rendered discs at
// phases of 0.4-11 degrees; the belts' bow, read on a widely blurred one at
// 1.2 degrees, pointed the other way). Otherwise the belts do: where the Earth stands a few degrees
// above the equator the circles of latitude bow towards the pole in view,
// and the belts gather sharply by latitude in the sense that bows them as
// the picture does (the edge skeleton's pixels' squared latitude counts, the
// sharpest within two degrees of the lines' direction; the disc's
// brightness where byBrightness says the lines went astray). Both senses are
// scored alike and compared in one order, so that either start takes the
// same. Where the lines stray from the limb's axis and the brightness does
// not gather by latitude along them (linesStray: phi0 is the limb's), the
// skeleton holds no belts, and the lit side decides however faintly it
// shows. True when the outline's sense changed.
bool OutlineFit::TakeThePicturesSense(double phi0, bool byBrightness, bool linesStray) {
  EllipseT& e = *BD.Umrandung;
  if (!(e.mA > 8) || !(e.mB > 0)) return false;
  static constexpr TBildOrientierung kOther[] = {_NR, _NV, _SR, _SV};
  const TBildOrientierung own = e.mOrie, other = kOther[own];
  const bool southUp = own == _SR || own == _SV;
  const TBildOrientierung southSense = southUp ? own : other, northSense = southUp ? other : own;
  // The lines' direction folded as the belts' angle is, within +-90 degrees.
  phi0 -= std::numbers::pi * std::floor(phi0 / std::numbers::pi + 0.5);
  EllipseT trial;
  trial.Copy(&e);
  trial.mPhiRad = phi0;
  trial.mOrie = southSense;
  const Lighting light = LightingScore(trial);
  // A sky levelled to black marks a processed picture, whose sharpening and
  // levels reshape the limb's brightness: near opposition its lit side is
  // no guide (on real pictures a degree from it, the limbs' lighting pointed
  // against the sense the belts and the moons give, and the equator moved
  // by 0.16 degrees, out of the belts' band).
  const bool processed = BD.BildArhGreen < kBlackSky;
  // Near opposition the lit side shows clearly, and where the rings were
  // read they agree on its side: a disc dimmer towards one side gave a clear
  // lit side against the phase. So does the lighting's pattern read past a
  // linear fall of the light, which the rings alone took for the phase.
  const bool clear = std::fabs(light.score) >= kLitSideShows * light.scale &&
                     (!light.byRay || (light.rayScore > 0) == (light.score > 0)) && light.PastRampAgrees();
  // The sense by the sign of the lit side.
  const auto byLight = [&](double side) {
    e.mOrie = side >= 0 ? southSense : northSense;
    mSenseAxis = phi0;
    return e.mOrie != own;
  };
  // From a few degrees of phase the lit side decides where it shows clearly;
  // where it does not, the belts decide if they tell the senses apart well.
  // A disc of radius 1000 at 3.3 degrees, dimmed to 0.69 across its poles,
  // showed its lit side at 0.31 of the most with the rings against it and
  // took the wrong sense (the limb's match then put the centre 4.4 px off);
  // the belts gave the right one by 2.6 times.
  const bool phased = std::fabs(Eph().mPwDeg) >= kLitPhaseDeg;
  if ((phased || !processed) && clear) return byLight(light.Side());
  if (linesStray) {
    // The lit side however faintly it shows: by its pattern read past a
    // fall of the light where that was read. A belt-less disc dimmed to
    // 0.42 at a phase of 9.5 degrees showed its dim side as the lit one by
    // the mirrored points, the pattern past the fall the other way by 300
    // errors; taken by the points, the centre came 6.7 px off.
    return byLight(light.pastRampError >= 0 ? light.pastRamp : light.Side());
  }
  // Where the lines went astray the skeleton is mostly the picture's noise,
  // which gathers by latitude alike in either sense: a real picture enlarged
  // three times told them apart by 0.99-1.003 (twice, 1.003-1.017) and took
  // the wrong one, in which the belts' brightness then read the equator half
  // a degree off. The belts' brightness tells them apart at any scale: by
  // 1.10-1.19 on that picture and its enlargements, turned and binned, in
  // the sense the skeleton gives where it reads well.
  if (byBrightness && !phased) {
    EllipseT t;
    t.Copy(&trial);
    t.mOrie = southSense;
    const double south = BrightnessLatitudeShare(*BD.Bild, _Green_Channel, BD.BildArhGreen, t);
    t.mOrie = northSense;
    const double north = BrightnessLatitudeShare(*BD.Bild, _Green_Channel, BD.BildArhGreen, t);
    if (std::min(south, north) > 0 && std::max(south, north) >= kBrightnessTellsSense * std::min(south, north)) {
      e.mOrie = south >= north ? southSense : northSense;
      mSenseAxis = phi0;
      return e.mOrie != own;
    }
  }
  const RoIT& r = BD.BildRoI;
  std::vector<std::array<double, 3>> voters;
  for (int32_t y = r.ymin; y <= r.ymax; ++y)
    for (int32_t x = r.xmin; x <= r.xmax; ++x) {
      int64_t p;
      mWork->GetPoint(x, y, p);
      const int64_t g = ImageT::RankValue(p) >> 8;
      if (g > 0) voters.push_back({double(x), double(y), double(g)});
    }
  if (voters.size() < 50) return phased ? byLight(light.Side()) : false;
  const int32_t n = std::max<int32_t>(16, int32_t(std::nearbyint(e.mA * 180 * std::sin(kDeg))));
  const double perBin = (n - 1) / 180.0, q = e.mB / e.mA;
  const double sinD = std::sin(e.mDejRad), cosD = std::cos(e.mDejRad);
  const auto sharpest = [&](TBildOrientierung o) {
    trial.mOrie = o;
    std::vector<double> bins(size_t(n) + 2);
    double best = 0;
    for (int32_t i = -8; i <= 8; ++i) {
      trial.mPhiRad = phi0 + i * 0.25 * kDeg;
      std::fill(bins.begin(), bins.end(), 0.0);
      for (const auto& v : voters) {
        double xd, yd, lat, sinL, cosL, tanLat;
        ImageToDisk(v[0], v[1], xd, yd, trial);
        const double z = DiskDepth(xd, yd, sinD, cosD, q);
        if (!(z >= 0 && z <= 1) || !DiskPointToLatAndLonOffset(sinL, cosL, lat, tanLat, xd, yd, z, sinD, cosD, q))
          continue;
        const double c = std::clamp((lat + 90) * perBin, 0.0, double(n - 1));
        const int32_t c0 = int32_t(c);
        const double f = c - c0;
        bins[size_t(c0)] += v[2] * (1 - f), bins[size_t(c0) + 1] += v[2] * f;
      }
      double sum = 0;
      for (double b : bins) sum += b * b;
      best = std::max(best, sum);
    }
    return best;
  };
  const double south = sharpest(southSense), north = sharpest(northSense);
  if (phased && !(std::max(south, north) >= kBeltsTellSense * std::min(south, north))) return byLight(light.Side());
  e.mOrie = south >= north ? southSense : northSense;
  mSenseAxis = phi0;
  return e.mOrie != own;
}

// The skeleton's edges follow the pixel's scale: on an enlarged picture the
// belts' edges soften below the edge threshold while the enlarged noise's
// blobs keep theirs, and the lines' direction turns away from the belts
// (a real picture enlarged 1.5-3 times read its lines 19-52 degrees off).
// The belts' brightness gathers by latitude at any scale. True, with phi0
// the brightness's direction, where it lies further than apartDeg from
// phi0 and the latitude explains more than `more` times as much of the
// brightness there (on that picture 3.3-11 times; where the skeleton reads
// well the two lie within 0.2 degrees and explain within 2 % alike).
bool OutlineFit::FollowTheBrightness(double& phi0, double apartDeg, double more) {
  if (!(std::fabs(std::remainder(mBrightBest - phi0, std::numbers::pi)) > apartDeg * kDeg) ||
      !(mBrightShare > more * mBright.ShareAt(phi0)))
    return false;
  phi0 = mBrightBest;
  return true;
}

bool OutlineFit::BeltAngle(double& angle) {
  EllipseT saved;
  saved.Copy(BD.Umrandung.get());
  std::array<double, 7> savedP{};
  const bool hasP = !BD.Umrandung->mP.IsAbsent();
  for (int i = 1; i <= 6 && hasP; ++i) savedP[size_t(i)] = BD.Umrandung->mP[i];
  double phi0 = 0;
  if (!LineDirection(phi0)) return false;
  mBright.Read(*BD.Bild, _Green_Channel, BD.BildArhGreen, *BD.Umrandung);
  mBrightBest = mBright.Best(mBrightShare);
  // Where the lines went astray the picture's sense is read about the
  // brightness's direction. The belts' transform starts from it only where
  // the limb shows no direction of its own: elsewhere the limb's holds the
  // belts (a disc of radius 1000 blurred by 20 px, started from the
  // brightness's, gave the radius 0.4 px small where it read 0.03).
  const bool round = LimbIsRound();
  bool astray = false;
  double sensePhi = phi0;
  const auto follow = [&] {
    sensePhi = phi0;
    astray = FollowTheBrightness(sensePhi, kDirectionsApartDeg, kBrightnessExplainsMore);
    if (!astray || !round) return true;
    phi0 = sensePhi;
    if (mCoarse || BD.Umrandung->CalculateEllipseParameter(phi0, true)) return true;
    mOutput->WriteError(OrbelText(mConfig, _OrbelError), QStringLiteral("Calculate ellipse parameter"));
    return false;
  };
  if (!follow()) return false;
  // The sense is read about the direction the picture holds: where the
  // lines stray from the limb's own axis further than the belts may (a disc
  // with no belts to speak of, whose skeleton is its noise), about the
  // limb's. Read about lines 8-100 degrees off, the lit side of belt-less
  // discs at phases of 0.8-9 degrees pointed the wrong way or was too faint
  // to tell, the noise's bow chose, and the terminator, drawn on the lit
  // side, put the centre 0.7-6 px off.
  // A side dimmed to a fifth bends the threshold's conic instead, and the
  // belts' lines stray from it: the brightness gathers by latitude along
  // them.
  double axis;
  const bool linesStray = LimbOverrules(sensePhi, axis) && !(mBright.ShareAt(sensePhi) >= kBeltsGather);
  if (linesStray) sensePhi = std::remainder(axis, std::numbers::pi);
  if (TakeThePicturesSense(sensePhi, astray, linesStray)) {
    // The shading correction lit the disc as the frame had it: the edges
    // are found again on the disc lit as the picture shows it.
    const TBildOrientierung sense = BD.Umrandung->mOrie;
    BD.Umrandung->Copy(&saved);
    for (int i = 1; i <= 6 && hasP && !BD.Umrandung->mP.IsAbsent(); ++i) BD.Umrandung->mP[i] = savedP[size_t(i)];
    BD.Umrandung->mOrie = sense;
    mWork.reset();
    if (!PrepareEdges() || !LineDirection(phi0) || !follow()) return false;
  }
  saved.mOrie = BD.Umrandung->mOrie;
  if (!Step(_OrbelStr61)) return false;
  HoughT belts;
  const RoIT& r = BD.BildRoI;
  const bool built = belts.CreateBeltHough(*mWork, r.xmin, r.xmax, r.ymin, r.ymax, phi0, BD, MD, KM);
  BD.Umrandung->Copy(&saved);
  for (int i = 1; i <= 6 && hasP && !BD.Umrandung->mP.IsAbsent(); ++i) BD.Umrandung->mP[i] = savedP[size_t(i)];
  if (!built) return Fail(_OrbelStr62);
  if (!Step(_OrbelStr67)) return false;
  float theta = 0, spread = 0;
  if (!belts.MeanLine(theta, spread)) return Fail(_OrbelStr68);
  ShowDirection(belts, theta, QStringLiteral("Verifizierte Hough-Transformierte (Bandkanten)"),
                QStringLiteral("Skelettbild mit ermittelter Ausrichtung 2"));
  angle = ((theta < 0 ? theta + 180.0 : double(theta)) - 90) * kDeg;
  // The transform tries whole degrees; the belts hold the angle finer. The
  // refined angle stays on the transform's side of +-90 degrees, even past
  // it: the phase correction's side follows from it.
  double sigma = -1;
  const double fine = RefineBeltAngle(*mWork, r.xmin, r.xmax, r.ymin, r.ymax, angle, BD, MD, KM, &sigma);
  if (std::fabs(fine - angle) < 1.5 * kDeg) angle = fine, mBeltSigma = sigma;
  // Where the lines went astray the skeleton's noise may pull the belts away
  // from the brightness's direction even when started from it (6 degrees on
  // a real picture enlarged twice by Lanczos, 7 enlarged three times): the
  // brightness's angle stands, loosely held.
  if (astray && round && FollowTheBrightness(angle, kBeltsStrayDeg, kBeltsStrayExplainsMore)) mBeltSigma = -1;
  mBeltsGaveAngle = HoldToLimbAngle(angle);
  if (!mBeltsGaveAngle) mBeltSigma = -1;
  mWork.reset();
  return true;
}

// The limb's own long axis where the limb holds a direction and `angle`
// lies further from it than a belt direction may: the belts' then is not
// the picture's.
bool OutlineFit::LimbOverrules(double angle, double& axis) const {
  if (LimbIsRound()) return false;
  const double shorter = std::min(mLimb.mA, mLimb.mB), longer = std::max(mLimb.mA, mLimb.mB);
  axis = mLimb.mPhiRad + (mLimb.mA < mLimb.mB ? std::numbers::pi / 2 : 0);
  // The phase narrows the lit disc along the Sun's direction, which leans
  // from the equator: the lit outline's long axis turns from the equator by
  // up to half the angle whose tangent is that narrowing over the flattening.
  const double narrowing = (1 - std::cos(Eph().mPwDeg * kDeg)) / 2;
  const double turn = 0.5 * std::atan(narrowing / (1 - shorter / longer));
  return !(std::fabs(std::remainder(angle - axis, std::numbers::pi)) <= kBeltLimbToleranceDeg * kDeg + turn);
}

// On a faint or noisy disc the belt edges may be too weak to vote, and the
// belt transform then turns a well-fitted limb away from its true axis.
// The belts' direction is kept aside for the limb's match to weigh: the
// conic is that of the threshold's contour, not of the limb.
bool OutlineFit::HoldToLimbAngle(double& angle) {
  double axis;
  if (!LimbOverrules(angle, axis)) return true;
  mHeldBelts = angle, mHeldBeltSigma = mBeltSigma, mHeldRemark = BD.Hinweis;
  angle = std::remainder(axis, std::numbers::pi);
  BD.Hinweis = OrbelText(mConfig, _OrbelLimbAngleKept);
  return false;
}

// The move by d along the equator (towards the side the signs give) and by
// d times lean across it.
void OutlineFit::EquatorShift(double d, double lean, double& sx, double& sy) const {
  const EllipseT& e = *BD.Umrandung;
  const TBildOrientierung o = e.mOrie;
  const double along = o == _SV || o == _NV ? -d : d, across = -d * lean;
  const double c = std::cos(e.mPhiRad), s = std::sin(e.mPhiRad);
  sx = along * c - across * s, sy = along * s + across * c;
  if (o == _SR || o == _SV) sx = -sx, sy = -sy;
}

// Moves the centre by d along the equator and by d times lean across it, and
// grows the radius by |d|.
void OutlineFit::ShiftAndGrow(double d, double lean) {
  double sx, sy;
  EquatorShift(d, lean, sx, sy);
  EllipseT& e = *BD.Umrandung;
  e.mX0 += sx, e.mY0 += sy;
  e.mA += std::fabs(d);
}

// An equator near the vertical gives two frames half a turn apart, either
// side of +-90 degrees, and the belt transform's whole degrees pick one of
// them by chance. The other turns the Sun's lighting about the centre: the
// phase correction then moved the centre away from the Sun, and the limb law
// matched a lighting the disc does not show, by 1.2 pixels at a phase of 0.8
// degrees on a disc of radius 750 and by 0.9 at a phase of 0.2 where the Sun
// stood 0.8 degrees further north than the Earth. The frame kept is the one
// of the sense the picture was read in (its lit side or its belts); only
// where that was not read, the one whose lighting the picture shows. Near
// opposition the lighting is faint, and a disc dimmer on one side outweighed
// it: the belts' sense, kept, was turned half round, 0.5 px off on a disc of
// radius 260 at a phase of 0.5 degrees. The sense read holds for the frame
// on its axis's side at any angle: lines read at -89 degrees and a limb's
// axis kept at 84 lie 7 degrees apart, yet half a turn apart as frames, and
// the frame at 84 put the terminator of a belt-less disc at a phase of 9
// degrees on its lit side, 6 px off.
void OutlineFit::FaceTheSun() {
  EllipseT& e = *BD.Umrandung;
  const bool read = std::isfinite(mSenseAxis);
  if (!read && std::fabs(std::remainder(e.mPhiRad, std::numbers::pi)) < kEightySevenDeg) return;
  const bool turned = read ? std::cos(e.mPhiRad - mSenseAxis) < 0 : LightingScore(e).Side() < 0;
  if (turned) e.mPhiRad += e.mPhiRad > 0 ? -std::numbers::pi : std::numbers::pi;
}

// How well the lighting of outline e matches the picture's: positive where
// the frame's Sun lights the side the picture shows lit, negative where it
// lights the other. The frame turned by half a turn scores the same with the
// sign changed. Over a ring inside the limb, each pair of points mirrored
// through the centre differs in log brightness as the two incidences of the
// sunlight differ under one frame, and oppositely under the other. Pairs
// that leave the picture are left out, so that a disc the picture's edge
// cuts compares only what it shows.
OutlineFit::Lighting OutlineFit::LightingScore(const EllipseT& e) const {
  const auto& eph = Eph();
  const double q = e.mA > 0 ? e.mB / e.mA : 1;
  double L[3];
  SunDirectionVector(eph.mDsjDeg, eph.mDejDeg, eph.mPwDeg, q, L);
  // A disc dimmer towards one side (processing, a gradient of the sky)
  // differs between mirrored points by a log ratio that changes little from
  // ring to ring along a ray; the phase's grows steeply towards the limb.
  // Each ring's ratios are compared less those of the innermost ring on the
  // same ray: a ramp from 0.45 to 1 across a disc of radius 260 at a phase
  // of 5 degrees outweighed the phase and took the wrong sense, 3.2 px off.
  // The rings the blurred limb reaches do not grow so: only rings further in
  // than three blurs are compared, and where fewer than four are, the ratios
  // themselves (discs of radius 100-150 blurred by 6-8 px read the wrong
  // sense by the rings).
  const double blur = LimbBlur(e);
  constexpr double kInnermost = 0.8, kRingStep = 0.02;
  int32_t rings = 0;
  while (rings < 8 && (1 - (kInnermost + kRingStep * (rings + 1))) * e.mA >= 3 * blur) ++rings;
  Lighting out;
  out.byRay = rings >= 4;
  int32_t innerRay = -1;  // the ray whose innermost ring was read
  double lit0 = 0, seen0 = 0;
  ForMirroredPoints(
      *BD.Bild, e, L, eph.mDejDeg, 0, 0, 8, [&](int32_t ring) { return kInnermost + kRingStep * ring; },
      [&](int32_t ray, int32_t ring, double, double, double here, double there, double a, double b) {
        const double lit = std::log(here / there), seen = std::log(a / b);
        out.score += lit * seen, out.scale += std::fabs(lit * seen);
        if (ring == 0) lit0 = lit, seen0 = seen, innerRay = ray;
        if (innerRay == ray && ring > 0 && ring <= rings) out.rayScore += (lit - lit0) * (seen - seen0);
      });
  ReadPastRamp(e, L, blur, out);
  return out;
}

// A fall of the light that is linear across the disc multiplies mirrored
// points by c + s u and c - s u, u along the fall: their difference over
// their sum, (a - b) / (a + b), is then s u / c wherever the disc's own
// light is alike at both, a plane through the centre. The phase's part,
// (mu1 - mu2) / (mu1 + mu2) of the two incidences, grows as the offset
// towards the Sun over the point's depth, steeply towards the limb. Read
// from 0.3 of the radius out to three blurs inside the limb, with the sky
// taken off, the phase's share is fitted beside a plane. On the dimmed discs
// of five draws of the set (the light down to 0.4-0.8 across the disc) at
// phases of 3-11 degrees it read 0.14-0.83 in the right sense at 4-200
// standard errors on 48 of 50. Nearer opposition it is no guide on its own
// (a centre a tenth of a pixel off outweighs the phase): it only confirms
// the lit side. A disc of radius 250 at 2.1 degrees, dimmed to 0.44 nearly
// along the equator, showed its dim side as the terminator by the mirrored
// points and by the rings alike and took the wrong sense (1.2 px off); past
// the fall it read -0.09 with an error of 0.06, no lit side.
void OutlineFit::ReadPastRamp(const EllipseT& e, const double L[3], double blur, Lighting& out) const {
  // The sums of the normal equations of d = k p + bx xd + by yd.
  double pp = 0, px = 0, py = 0, xx = 0, xy = 0, yy = 0, pd = 0, xdd = 0, ydd = 0, dd = 0;
  int64_t count = 0;
  int32_t last = 29;
  while (last < 99 && (1 - (last + 1) / 100.0) * e.mA >= 3 * blur) ++last;
  ForMirroredPoints(
      *BD.Bild, e, L, Eph().mDejDeg, BD.BildArhGreen, 30, last, [](int32_t ring) { return ring / 100.0; },
      [&](int32_t, int32_t, double xd, double yd, double here, double there, double a, double b) {
        const double p = (here - there) / (here + there), d = (a - b) / (a + b);
        pp += p * p, px += p * xd, py += p * yd, xx += xd * xd, xy += xd * yd, yy += yd * yd;
        pd += p * d, xdd += xd * d, ydd += yd * d, dd += d * d;
        ++count;
      });
  // The plane's part solved out (its 2 x 2 inverse), the phase's share and
  // its error follow from what is left of the phase's pattern.
  const double det = xx * yy - xy * xy;
  if (count < 50 || !(det > 0)) return;
  const double ix = (yy * px - xy * py) / det, iy = (xx * py - xy * px) / det;
  const double left = pp - (px * ix + py * iy);
  if (!(left > 0)) return;
  const double share = (pd - (xdd * ix + ydd * iy)) / left;
  const double plane = (yy * xdd * xdd - 2 * xy * xdd * ydd + xx * ydd * ydd) / det;
  const double rest = std::max(0.0, dd - plane - share * share * left);
  out.pastRamp = share;
  out.pastRampError = std::sqrt(rest / double(count - 3) / left);
}

// The blur (pixels) of the limb of outline e, as a Gaussian's width, from
// the fall of the mean of the profiles around it beyond its steepest point;
// HUGE_VAL where it does not fall.
double OutlineFit::LimbBlur(const EllipseT& e) const {
  // Read from twice as far inside as outside, out to where the widest blur
  // the fit reads (5 % of the radius) has all but ended.
  const int32_t out = int32_t(std::clamp(std::ceil(0.15 * e.mA), 12.0, 150.0)), in = 2 * out;
  const ImageT& image = *BD.Bild;
  std::vector<double> sum(size_t(in + out + 1), 0.0);
  std::vector<int32_t> count(sum.size(), 0);
  const int32_t n = std::clamp(int32_t(std::numbers::pi * e.mA / 2), 32, 1200);
  const double q = e.mA > 0 ? e.mB / e.mA : 1;
  for (int32_t i = 0; i < n; ++i) {
    const double t = 2 * std::numbers::pi * (i + 0.5) / n;
    for (int32_t k = -in; k <= out; ++k) {
      const double r = 1 + k / e.mA;
      if (!(r > 0)) continue;
      double x, y;
      DiskToImage(r * std::cos(t), r * q * std::sin(t), x, y, e);
      if (!(x >= 0 && y >= 0 && x <= image.Spalten - 1 && y <= image.Zeilen - 1)) continue;
      sum[size_t(k + in)] += imgproc::BilinearLevel(image, x, y, _Green_Channel), ++count[size_t(k + in)];
    }
  }
  std::vector<double> mean(sum.size(), 0.0);
  for (size_t j = 0; j < mean.size(); ++j) {
    if (count[j] == 0) return HUGE_VAL;
    mean[j] = sum[j] / count[j];
  }
  // The steepest fall lies halfway down a blurred step; the blur alone
  // shapes the fall beyond it, to a tenth of the step (1.28 widths out).
  size_t steepest = 0;
  for (size_t j = 1; j + 1 < mean.size(); ++j)
    if (mean[j] - mean[j + 1] > mean[steepest] - mean[steepest + 1]) steepest = j;
  const double sky = mean.back(), half = 0.5 * (mean[steepest] + mean[steepest + 1]);
  if (!(half > sky)) return HUGE_VAL;
  const double tenth = sky + 0.2 * (half - sky);
  for (size_t j = steepest + 1; j + 1 < mean.size(); ++j)
    if (mean[j + 1] <= tenth) {
      const double at = double(j) + (mean[j] - tenth) / std::max(mean[j] - mean[j + 1], 1e-9);
      return std::max(0.0, at - (double(steepest) + 0.5)) / 1.28;
    }
  return HUGE_VAL;
}

// The terminator stands square to the Sun's direction as seen on the disc,
// which leans from the equator when the Sun and the Earth stand at different
// planetocentric latitudes: the part of the limb the phase takes away lies
// along that direction, not along the equator. Across per along, limited
// where the phase is too small to give a direction.
double OutlineFit::TerminatorLean() const {
  const EllipseT& e = *BD.Umrandung;
  const auto& eph = Eph();
  double L[3];
  SunDirectionVector(eph.mDsjDeg, eph.mDejDeg, eph.mPwDeg, e.mB / e.mA, L);
  if (!(std::fabs(L[0]) > 0.02)) return 0;
  return std::clamp(L[1] / L[0], -0.5, 0.5);
}

void OutlineFit::CorrectAspect() {
  EllipseT& e = *BD.Umrandung;
  const double alpha = std::fabs(e.mPhiRad), p = BD.Aspektvorgabe, r = PlanetAxisRatio[_Jupiter];
  if (alpha <= kThreeDeg || alpha >= kEightySevenDeg) {
    if (p > 0) {
      if (alpha <= kThreeDeg) e.mB = e.mB * e.mAspekt / p, e.mAspekt = p;
      if (alpha >= kEightySevenDeg) e.mA = e.mA * e.mAspekt / p, e.mAspekt = p;
    } else {
      if (alpha <= kThreeDeg) {
        const double h = r * e.mB * e.mAspekt / e.mA;
        e.mB = e.mB * e.mAspekt / h, e.mAspekt = h;
      }
      if (alpha >= kEightySevenDeg) {
        const double h = e.mA * e.mAspekt / e.mB / r;
        e.mA = e.mA * e.mAspekt / h, e.mAspekt = h;
      }
    }
  } else if (p > 0) {
    const double k = e.mAspekt / p, phi = e.mPhiRad, s = std::sin(phi), c = std::cos(phi);
    e.mA *= std::sqrt(s * s * k * k + c * c);
    e.mB *= std::sqrt(c * c * k * k + s * s);
    e.mPhiRad = std::atan(TanSafe(phi) * k);
    e.mAspekt /= k;
  }
}

// The skeleton's edges are mostly noise on a noisy disc and hold the
// belts' angle only as well as noise gathers by latitude: the belts' edges
// on the picture's brightness turn it and say how firmly they hold it. The
// outline's aspect here is the one its shape gave; CorrectAspect carries the
// angle over to the preset aspect, as it does the belts' angle.
void OutlineFit::BeltsOnBrightness() {
  EllipseT& e = *BD.Umrandung;
  double turn = 0, sigma = -1;
  if (BeltTurnFromBrightness(*BD.Bild, _Green_Channel, BD.BildArhGreen, e, turn, sigma))
    e.mPhiRad += turn, mBeltSigma = sigma;
}

bool OutlineFit::Correct(double angle) {
  EllipseT& e = *BD.Umrandung;
  if (!mCoarse) {
    if (mOutput->BreakSignal()) return false;
    if (!e.CalculateEllipseParameter(angle, true)) {
      mOutput->WriteError(OrbelText(mConfig, _OrbelError), QStringLiteral("Calculate ellipse parameter"));
      return false;
    }
  }
  ShowOutline(QStringLiteral("Jupiter mit verif., ausrichtungs- und aspektkorrigierter Umrandung"));
  if (mPlanet != _Jupiter) return true;
  if (mBeltsGaveAngle && !mCoarse) BeltsOnBrightness();
  FaceTheSun();
  const double pw = Eph().mPwDeg;
  double d = e.mA * (1 - std::cos(pw * kDeg)) / 2;
  if (pw < 0) d = -d;
  const double lean = TerminatorLean();
  ShiftAndGrow(d, lean);
  if (mCoarse) return true;
  CorrectAspect();
  // The equatorial radius that falls short of the polar one times the
  // flattening is missing on the terminator side, as the phase defect is.
  const double flat = e.mB * PlanetAxisRatio[_Jupiter] - e.mA;
  // The terminator takes away at most the radius times the phase (the
  // threshold's contour on a limb darkened towards it lies up to that much
  // further in than on the lit side). A shortfall beyond it is no
  // terminator's: a processed picture's limb cut round (0.1-0.6 % from round
  // where Jupiter's is 6.5 %) fell 3-15 px short at phases below a degree,
  // and moved to one side the outline lay where the limb's match could not
  // bring it back (13 px off on a round disc of radius 220). Such a
  // shortfall grows the radius about the centre, beside the phase defect.
  if (flat >= -0.05) {
    const double side = flat <= e.mA * std::sin(std::fabs(pw) * kDeg) ? flat : std::min(flat, std::fabs(d));
    ShiftAndGrow(pw < 0 ? -side : side, lean);
    e.mA += flat - side;
  }
  return true;
}

// The steepest fall of a blurred limb lies inside the limb of a disc that
// darkens towards it, and the phase and flattening corrections only estimate
// the part of the limb the phase takes away: the limb is matched where the
// disc's lighting puts it, on the lit side.
bool OutlineFit::FitLimb() {
  if (mPlanet != _Jupiter || BD.Zeichnung || mCoarse) return true;
  if (mOutput->BreakSignal()) return false;
  const auto& eph = Eph();
  const double q = 1 / PlanetAxisRatio[_Jupiter];
  double L[3];
  SunDirectionVector(eph.mDsjDeg, eph.mDejDeg, eph.mPwDeg, q, L);
  // Where the match cannot run (too few profiles in the picture) the
  // corrected outline stands; a match that no law explains is refused, and
  // so is any failed match above a sky cut to black, where the corrected
  // outline lies on the cut, inside the limb (27 px inside on a disc of
  // radius 560 with a side dimmed to half and the sky cut at 18 %). Nor does
  // it stand where the profiles lay in the picture and no limb was found on
  // them: the corrected outline of a disc of radius 750 dimmed to 0.44 on
  // one side lay 21 px off, and was reported as a fit.
  LimbLawReport report;
  const bool matched = FitLimbToLaw(*BD.Bild, _Green_Channel, L, q, *BD.Umrandung, &report);
  if (report.cutUnread || (matched && report.widestBlur) || (!matched && report.unmatched)) {
    mLimbUnclear = true;
    mLimbOutOfReach = !matched && report.unmatched && !report.cutUnread;
    return false;
  }
  // Where the limb's conic overruled the belts and the limb, matched from
  // the conic's direction, gives no turn of its own, the belts' direction
  // is tried; a limb that holds neither does not tell the direction (discs
  // dimmed to a fifth on one side were reported 30-44 degrees turned and
  // 7-66 px off).
  if (matched && std::isfinite(mHeldBelts) && !(report.turnSigma >= 0) && !LimbHoldsTheBelts(L, q, report)) {
    mLimbUnclear = true;
    return false;
  }
  // The limb's turn is found in steps from the direction handed in: a
  // direction it keeps against the belts' is matched once more from there.
  if (matched && JoinLimbTurn(report)) {
    LimbLawReport again;
    if (FitLimbToLaw(*BD.Bild, _Green_Channel, L, q, *BD.Umrandung, &again) && !again.widestBlur && !again.cutUnread &&
        again.turnSigma >= 0)
      BD.Umrandung->mPhiRad += again.turn;
  }
  return true;
}

// The sky's threshold, one for the whole picture, cuts further into a disc
// where it is dimmer (a side dimmed by processing, the terminator), beyond
// the steepest fall's reach: a disc of radius 750 dimmed to 0.44 towards its
// terminator was traced up to 50 px inside there, and the outline came 21 px
// off, where the limb's match could not bring it back and refused it. Where
// the match finds no limb on profiles that lie in the picture, over a sky
// not cut to black, the fit starts once more from the threshold's contour
// scaled by the disc's brightness around the limb, and keeps what it gives
// only where every step and check passes again. Only there: run on
// every disc, the scaled start moved fits within the goals by up to 0.2 px
// and cost a large frame six times the first outline's time. Not above a
// sky levelled to black: the match reads the sky below the cut from the
// outline the threshold leaves there, and started nearer the cut it put
// discs it had fitted within the goals 1.0 px off. Where the second attempt
// fails too, the first attempt's outline and note stand, as its refusal
// does.
bool OutlineFit::FitAgainFromScaledThreshold(const QString& hint) {
  if (mPlanet != _Jupiter || !(BD.BildArhGreen >= kBlackSky) || mOutput->BreakSignal()) return false;
  EllipseT scaled;
  CopyOutline(scaled, mTraced);
  if (!MoveOutlineToLocalThreshold(*BD.Bild, _Green_Channel, BD.BildSw0Green, BD.BildArhGreen, scaled)) return false;
  MoveOutlineToSteepestFall(*BD.Bild, _Green_Channel, scaled);
  EllipseT refused, limb;
  CopyOutline(refused, *BD.Umrandung);
  limb.Copy(&mLimb);
  const QString note = BD.Hinweis;
  const bool beltsGaveAngle = mBeltsGaveAngle;
  const double beltSigma = mBeltSigma, senseAxis = mSenseAxis;
  CopyOutline(*BD.Umrandung, scaled);
  BD.Umrandung->mOrie = BD.Orie;
  BD.Umrandung->mDejRad = Eph().mDejDeg * kDeg;
  mLimb.Copy(BD.Umrandung.get());
  BD.Hinweis = hint;
  mBeltsGaveAngle = false, mBeltSigma = -1, mSenseAxis = std::numeric_limits<double>::quiet_NaN();
  // The steps run once more: the progress starts again with them.
  mOutput->InitProgressBar(OutlineFitProgressSteps(mPlanet, BD.Zeichnung, mCoarse));
  HeldErrors held(*mOutput);
  TWriteOutBase* const output = mOutput;
  mOutput = &held;
  const Outcome again = FitFromFirstOutline();
  mOutput = output;
  // The final outline lies near the first one of either start.
  TStringID reason;
  if (again == Outcome::Fitted && IsPlausibleFinalOutline(*BD.Umrandung, limb, SmallestRatio(), reason)) return true;
  CopyOutline(*BD.Umrandung, refused);
  mLimb.Copy(&limb);
  BD.Hinweis = note;
  mBeltsGaveAngle = beltsGaveAngle, mBeltSigma = beltSigma, mSenseAxis = senseAxis;
  return false;
}

// The belts and the limb each give the direction, and each is weighed by
// how firmly it holds it: the belts wave and carry spots, which their spread
// shows only in part (a long wave can tilt several edges alike), and the
// limb's offsets share the blur and the noise of neighbouring profiles. A
// limb that shows less than half of Jupiter's flattening gives no turn (the
// limb's match leaves it out): a round limb's turn of 5-10 degrees, claiming
// 6, was kept here over belts that held 0.2.
// Without a preset aspect the limb's direction answers for the aspect read
// too. Where the limb turns the outline further than the belts can err, the belt
// transform took another family of edges: the limb's direction is kept, as
// the conic's is, and true is returned.
bool OutlineFit::JoinLimbTurn(const LimbLawReport& report) {
  if (!(report.turnSigma >= 0)) return false;
  const double floor = std::max(kBeltAngleFloor, kBeltAnglePerBlur * report.sigma);
  const double belts = mBeltSigma >= 0 ? std::hypot(mBeltSigma, floor) : std::max(kLooseBeltAngle, floor);
  double limb = std::hypot(report.turnSigma, kLimbAngleFloor);
  if (!(BD.Aspektvorgabe > 0)) {
    const double q = 1 / PlanetAxisRatio[_Jupiter];
    const double mimic =
        kReadAspectError / 2 * std::fabs(std::sin(2 * BD.Umrandung->mPhiRad)) * (1 + q * q) / (1 - q * q);
    limb = std::hypot(limb, mimic);
  }
  const double turn = std::fabs(report.turn);
  if (turn > kBeltLimbToleranceDeg * kDeg ||
      (turn > kBeltsErrAtMostDeg * kDeg && turn > kBeltsFarBeyondTheirErrors * std::hypot(belts, limb))) {
    BD.Umrandung->mPhiRad += report.turn;
    BD.Hinweis = OrbelText(mConfig, _OrbelLimbAngleKept);
    return true;
  }
  BD.Umrandung->mPhiRad += report.turn * belts * belts / (belts * belts + limb * limb);
  return false;
}

// The conic of the threshold's contour overruled the belts. A side dimmed
// by processing pulls that contour in unevenly and gives it a flattening
// along the fall of the light: on discs dimmed to a fifth across the
// equator's diagonal the conic stood 13-44 degrees from belts that held
// their direction to 0.1, and the limb matched from there asked for a turn
// beyond the widest it takes (13.9 degrees towards the belts), so none was
// given. The limb, once matched where it is, is read again in the belts'
// direction: where it holds that direction (its turn from there within the
// belts' tolerance), the belts' direction stands. True, and the outline and
// the report those of the belts' direction, when so.
bool OutlineFit::LimbHoldsTheBelts(const double L[3], double q, LimbLawReport& report) {
  EllipseT trial;
  trial.Copy(BD.Umrandung.get());
  trial.mPhiRad += std::remainder(mHeldBelts - trial.mPhiRad, std::numbers::pi);
  LimbLawReport there;
  const bool ok = FitLimbToLaw(*BD.Bild, _Green_Channel, L, q, trial, &there);
  if (!ok || there.widestBlur || there.cutUnread || !(there.turnSigma >= 0) ||
      !(std::fabs(there.turn) <= kBeltLimbToleranceDeg * kDeg))
    return false;
  BD.Umrandung->Copy(&trial);
  mBeltSigma = mHeldBeltSigma, mBeltsGaveAngle = true;
  BD.Hinweis = mHeldRemark;
  report = there;
  return true;
}

bool OutlineFit::Optimise() {
  if (mPlanet != _Jupiter || BD.Zeichnung || mCoarse) return true;
  if (mOutput->BreakSignal()) return false;
  mOutput->WriteString(OrbelText(mConfig, _OrbelStr69));
  const auto& e = Eph();
  if (!OptimiseOutlineFrame(BD.Bild.get(), e.mDsjDeg, e.mDejDeg, e.mPwDeg, BD.Umrandung.get(), _Green_Channel,
                            BD.BildArhRed, BD.BildArhGreen, BD.BildArhBlue, e.mJd, OM, true, true, false))
    return Fail(_OrbelStr70);
  return true;
}

}  // namespace

int OutlineFitProgressSteps(TPlanet Planet, bool Zeichnung, bool Grobverfahren) {
  if (Planet != _Jupiter) return 6;
  return 18 + (Zeichnung ? 0 : 1) + (!Zeichnung && !Grobverfahren ? 1 : 0);
}

bool FitOutlineFrame(BilddatenT& Bilddaten, const ModelldatenT& Modelldaten, const KantenModellT& KantenModell,
                     const OptimierungsModellT& OptimierungsModell, bool Grobverfahren, bool Debug,
                     TWriteOutBase* output, const TDialogEnvironment* config, TPlanet Planet) {
  TWriteOutBase silent;
  OutlineFit fit(Bilddaten, Modelldaten, KantenModell, OptimierungsModell, Grobverfahren, Debug,
                 output != nullptr ? output : &silent, config, Planet);
  return fit.Run();
}
