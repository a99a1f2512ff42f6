// The automatic outline fit on processed pictures of Jupiter: a selection of
// the processed set (the measuring tool tests/tools/measure_processed_fit
// runs the whole of it). Each row holds a disc near what the fit reaches.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <string>

#include "../lists/english_texts.h"
#include "imgproc/write_out.h"
#include "processed_fit_checks.h"

namespace {

using imgtest::Processed;

// The message is the fit's refusal of a limb no law explains (under the
// English texts).
void ExpectLimbUnclear(const std::string& message, const std::string& name) {
  const std::string unclear = OrbelText(nullptr, _OrbelLimbUnclear).toStdString();
  ASSERT_GT(unclear.size(), 20u) << unclear;
  EXPECT_NE(message.find(unclear), std::string::npos) << name << ": " << message;
}

// A disc beyond what the set draws: darkened by Minnaert's k towards its
// limb at a phase of -11 degrees, one side dimmed to dimLeast (the dim
// limb's direction dimDeg from the picture's x axis).
imgtest::DiscSpec DimmedBeyondTheSet(double radius, double rotDeg, double blur, double k, double dimLeast,
                                     double dimDeg, bool south) {
  imgtest::DiscSpec s = imgtest::JupiterDisc(radius, rotDeg, -11, blur, 0.003, true, 77);
  s.minnaert = k, s.photons = 20000, s.orie = south ? _SR : _NR;
  s.weather = imgtest::DrawWeather(5, 1.0, 40);
  s.processing.on = true, s.processing.dimLeast = dimLeast, s.processing.dimDeg = dimDeg;
  return s;
}

struct ProcessedRow {
  Processed kind;
  double radius;  // of the set's radii
  bool south;
  double centre, semiAxis, angle;  // the bounds: pixels, pixels, degrees
};

void PrintTo(const ProcessedRow& row, std::ostream* out) {
  *out << imgtest::ProcessedName(row.kind) << " r" << row.radius << (row.south ? " south up" : " north up");
}

// The set's draws for one kind and radius, the first disc north up, the
// second south up.
imgtest::ProcessedCase Draw(const ProcessedRow& row) {
  const std::vector<imgtest::ProcessedCase> set = imgtest::ProcessedJupiterSet(1, 127, {row.radius}, {row.kind});
  return set[row.south ? 1 : 0];
}

class ProcessedDiscs : public testing::TestWithParam<ProcessedRow> {};

TEST_P(ProcessedDiscs, AreFittedNearTheTruth) {
  const ProcessedRow& row = GetParam();
  const imgtest::ProcessedCase c = Draw(row);
  imgtest::ExpectFitWithin(imgtest::MeasureProcessedFit(c), row.centre, row.semiAxis, row.angle);
}

// One side dimmer, red and blue apart, JPEG: within the goals (centre 0.5 px,
// semi-axis 0.6 px, angle 0.5 degrees), as before processing. The sky cut to
// black at 6-15 % of the disc's brightness: within the same goals, where the
// sky left free in each profile read the semi-axis 0.9-2.2 px small and the
// centre up to 0.8 px off (the law and one sky for the whole picture are now
// chosen on profiles read a fifth of the radius in).
INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, ProcessedDiscs,
                         testing::Values(ProcessedRow{Processed::Dim, 250, false, 0.5, 0.6, 0.5},
                                         ProcessedRow{Processed::Dim, 160, true, 0.5, 0.6, 0.5},
                                         ProcessedRow{Processed::Dispersion, 160, false, 0.5, 0.6, 0.5},
                                         ProcessedRow{Processed::Jpeg, 250, true, 0.5, 0.6, 0.5},
                                         ProcessedRow{Processed::Cut, 160, false, 0.5, 0.6, 0.5},
                                         ProcessedRow{Processed::Cut, 250, true, 0.5, 0.6, 0.5},
                                         ProcessedRow{Processed::Cut, 400, false, 0.5, 0.6, 0.5}));

// Discs of the whole set (seed 1) whose limb lies far beyond a sky cut to
// black, each reported as a fit: a side dimmed to half and the sky cut at
// 18 % of the disc's brightness (the visible disc 27 px smaller than the
// planet and its centre 18 px off, where the match walked out and gave up),
// a cut limb that only the widest blur tried explained (centre 7.3 px off),
// and one whose match swung by 0.8 px from round to round (4.4 px off). A
// disc of the cut kind whose sky, cut at 20 %, was held where its offsets
// agreed best: the semi-axis 1.2 px large and the centre 1.1 px off, where
// the sky that matched best put the radius 2.2 px elsewhere. A small disc
// of the cut kind reported with the semi-axis 1.9 px large and the centre
// 1.3 px off, which read again from 2 px inside its outline came 1.1 px
// smaller. Each is fitted within the goals or refused as a limb no law
// explains, never given a wrong outline.
class UnreadCutLimbs : public testing::TestWithParam<const char*> {};

TEST_P(UnreadCutLimbs, AreRefusedNotGivenAWrongOutline) {
  TEnglishTexts english;
  const std::vector<imgtest::ProcessedCase> set = imgtest::ProcessedJupiterSet(1, 1);
  const imgtest::ProcessedCase* c = imgtest::FindProcessed(set, GetParam());
  ASSERT_NE(c, nullptr) << GetParam();
  const imgtest::FitSetRow r = imgtest::MeasureProcessedFit(*c);
  if (r.ok)
    imgtest::ExpectFitWithin(r, 0.5, 0.6, 0.5);
  else
    ExpectLimbUnclear(r.message, r.name);
}

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, UnreadCutLimbs,
                         testing::Values("all_r560_rot95.5_", "all_r1000_rot36.5_", "all_r560_rot47.4_",
                                         "cut_r400_rot130.5_", "cut_r100_rot105.3_"));

// Limbs no law explains are refused, not given a wrong outline; a disc
// beside each whose limb was found keeps its fit.
// - A disc dimmed to 0.59 on one side (seed 3): its limb match finds the
//   limb on the profiles in the picture and keeps its fit.
// - Discs of the cut and all-together kinds (seeds 1 and 4, drawn from those
//   kinds alone) whose outline came to rest where a share of the profiles
//   found their limb only at the end of the offsets tried (15-23 % of them;
//   fitted discs show at most 5 %): the fit kept them out as disagreeing and
//   gave the outline of the rest, 0.3-3.5 px off in the centre and 1.4-5.7 px
//   in the semi-axis. Discs whose profiles nearly all found their limb within
//   reach (4-5 % at the end of it) keep their fit.
// - A disc of the cut kind (seed 2, the whole set) cut at 16 %, fitted 1.1 px
//   off in the centre where the model drew no sharpening ring above the cut.
// - A disc of the cut kind (seed 4, the whole set) cut at 17 %, fitted with
//   the semi-axis 2.2 px large under the sky on which its offsets agreed
//   best; the sky that matched best put the radius 3.2 px elsewhere.
// - Small discs of the cut kind (seeds 3 and 4, the whole set) reported
//   with the semi-axis 1.0 and 2.2 px large, whose limb read again from 2 px
//   inside the outline found came to another outline, 1.2 and 2.6 px
//   smaller: where the law and the sky trade with the radius, the rounds
//   stop where their start leaves them. A small disc of the cut kind
//   (seed 2) that reads alike from both starts keeps its fit.
// - Small discs of the all-together kind (drawn from that kind alone) whose
//   JPEG left specks a level or two above black in the cut sky: the sky
//   that matched best lay at black itself, where the residual still fell,
//   and the fit gave the semi-axis 3.0-5.6 px small and the centre 2.8-3.1 px
//   off. A disc of that kind whose sky lay below black keeps its fit.
// - A small disc of the cut kind (seed 4, the whole set) whose deep profiles
//   read the blur a quarter of the drawn, fitted with the semi-axis 2.4 px
//   large: its limb's own profiles read a blur five times wider, which a
//   disc that small does not read.
// The kinds a row's disc is drawn among (the draws follow one another
// through the set).
enum class Drawn { WholeSet, CutKinds, AllAlone };

struct LimbFoundRow {
  uint64_t seed;
  const char* name;
  bool refused;
  Drawn drawn;
};

void PrintTo(const LimbFoundRow& row, std::ostream* out) { *out << row.name << " (seed " << row.seed << ")"; }

class LimbsNotFound : public testing::TestWithParam<LimbFoundRow> {};

TEST_P(LimbsNotFound, AreRefusedNotGivenAWrongOutline) {
  const LimbFoundRow& row = GetParam();
  TEnglishTexts english;
  const std::vector<double> radii = {100, 160, 250, 400, 560, 750, 1000};
  const std::vector<imgtest::ProcessedCase> set =
      row.drawn == Drawn::AllAlone ? imgtest::ProcessedJupiterSet(1, row.seed, radii, {Processed::All})
      : row.drawn == Drawn::CutKinds
          ? imgtest::ProcessedJupiterSet(1, row.seed, radii, {Processed::Cut, Processed::All})
          : imgtest::ProcessedJupiterSet(1, row.seed);
  const imgtest::ProcessedCase* c = imgtest::FindProcessed(set, row.name);
  ASSERT_NE(c, nullptr) << row.name;
  const imgtest::FitSetRow r = imgtest::MeasureProcessedFit(*c);
  if (!row.refused) {
    imgtest::ExpectFitWithin(r, 0.5, 0.6, 0.5);
    return;
  }
  EXPECT_FALSE(r.ok) << r.name << ": centre " << r.centre << ", semi-axis " << r.radius;
  ExpectLimbUnclear(r.message, r.name);
}

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, LimbsNotFound,
                         testing::Values(LimbFoundRow{3, "dim_r750_rot45.6_", false, Drawn::WholeSet},
                                         LimbFoundRow{4, "all_r400_rot133.2_", true, Drawn::CutKinds},
                                         LimbFoundRow{1, "all_r750_rot17.5_", true, Drawn::CutKinds},
                                         LimbFoundRow{3, "all_r560_rot30.4_", false, Drawn::CutKinds},
                                         LimbFoundRow{1, "all_r560_rot53.2_", false, Drawn::CutKinds},
                                         LimbFoundRow{2, "cut_r250_rot141.5_", true, Drawn::WholeSet},
                                         LimbFoundRow{4, "cut_r400_rot133.2_", true, Drawn::WholeSet},
                                         LimbFoundRow{3, "cut_r100_rot128.3_", true, Drawn::WholeSet},
                                         LimbFoundRow{4, "cut_r100_rot99.2_", true, Drawn::WholeSet},
                                         LimbFoundRow{2, "cut_r100_rot103.3_", false, Drawn::WholeSet},
                                         LimbFoundRow{1, "all_r250_rot3.6_", true, Drawn::AllAlone},
                                         LimbFoundRow{2, "all_r160_rot143.0_", true, Drawn::AllAlone},
                                         LimbFoundRow{3, "all_r160_rot20.9_", true, Drawn::AllAlone},
                                         LimbFoundRow{5, "all_r560_rot36.1_", false, Drawn::AllAlone},
                                         LimbFoundRow{4, "cut_r100_rot145.7_", true, Drawn::WholeSet}));

// Beyond what the set draws: discs darkened steeply to their limb (Minnaert's
// k 1.2) at a phase of 11 degrees and dimmed to 0.1-0.25 towards the
// terminator, whose first outline lies beyond the reach of the limb's match:
// each was refused as a limb no law explains. Started again from the
// threshold scaled by the disc's brightness along each ray, the two less
// dimmed are fitted (the one of radius 750 shows a limb blurred by 8.4 px on
// its scaled outline); the one dimmed to 0.1 is refused still or fitted
// within the goals, never given a wrong outline.
TEST(OutlineFitProcessed, LimbsBeyondTheMatchsReachAreFittedFromTheScaledThreshold) {
  TEnglishTexts english;
  struct Case {
    double radius, dimLeast;
    bool fitted;
    double centre, semiAxis, angle;  // the bounds of its fit
  } const cases[] = {
      {400, 0.15, true, 0.3, 0.15, 0.05}, {750, 0.25, true, 0.2, 0.1, 0.05}, {750, 0.1, false, 0.5, 0.6, 0.5}};
  for (const Case& c : cases) {
    const imgtest::DiscSpec s = DimmedBeyondTheSet(c.radius, 86.7, 1.9, 1.2, c.dimLeast, 160, true);
    char name[48];
    std::snprintf(name, sizeof name, "r%.0f, dim %.2f", c.radius, c.dimLeast);
    const imgtest::FitSetRow r = imgtest::MeasureProcessedFit({{name, s}, Processed::Dim, false});
    if (c.fitted || r.ok)
      imgtest::ExpectFitWithin(r, c.centre, c.semiAxis, c.angle);
    else
      ExpectLimbUnclear(r.message, name);
  }
}

// Skies cut to black at 5-12 % of the disc's brightness (the cut kind's
// draws of seeds 1 and 2, radius 160-560), where the sky below the cut that
// matched the profiles best read the semi-axis 0.6-1.5 px large: the sky is
// the one under which the limb's offsets agree on one outline. The last
// row's offsets spread too widely about one outline to tell the sky (their
// least spread read it -1.27 px), and it keeps the sky that matched best.
//
// Sharpened discs above a cut sky (the all-together kind: seed 3 drawn from
// the cut and all-together kinds alone, seeds 2 and 4 from the whole set),
// where the model drew no sharpening ring: the rim inside the limb drew the
// semi-axis 0.5-1.6 px small and the centre up to 0.9 px off.
//
// Discs of the cut kind (seed 5, the whole set) whose deep profiles read
// the blur a sixth and a quarter of the drawn, fitted with the semi-axis
// 1.1 and 0.6 px small: matched again under the wider blur their limb's own
// profiles read.
//
// Discs of the cut kind (seeds 2 and 4, the whole set) whose law, blur and
// sky, each chosen on the deep profiles with the others held, stopped short
// of the shape that matches: the semi-axis 1.04 px large and the centre
// 1.07 px off, and the semi-axis 0.90 px small. Sought together on the deep
// profiles and the limb's own ones, they read 0.05 and 0.49 px.
// A disc of the set by its seed and name, and the bounds its fit keeps.
struct FitBoundsRow {
  uint64_t seed;
  const char* name;
  double centre, semiAxis, angle;  // the bounds: pixels, pixels, degrees
  bool wholeSet = false;           // drawn from the whole set, not from its kind alone
};

void PrintTo(const FitBoundsRow& row, std::ostream* out) { *out << row.name << " (seed " << row.seed << ")"; }

class CutSkies : public testing::TestWithParam<FitBoundsRow> {};

// The row's disc, drawn from the whole set or among the given kinds alone
// (the all-together kind without the steps leftOut names), fitted within the
// row's bounds.
void ExpectRowWithin(const FitBoundsRow& row, const std::vector<Processed>& kinds,
                     const std::vector<Processed>& leftOut = {}) {
  const std::vector<double> radii = {100, 160, 250, 400, 560, 750, 1000};
  const std::vector<imgtest::ProcessedCase> set =
      row.wholeSet ? imgtest::ProcessedJupiterSet(1, row.seed, radii,
                                                  {Processed::Dim, Processed::Cut, Processed::Sharp,
                                                   Processed::Dispersion, Processed::Jpeg, Processed::All},
                                                  leftOut)
                   : imgtest::ProcessedJupiterSet(1, row.seed, radii, kinds, leftOut);
  const imgtest::ProcessedCase* c = imgtest::FindProcessed(set, row.name);
  ASSERT_NE(c, nullptr) << row.name;
  imgtest::ExpectFitWithin(imgtest::MeasureProcessedFit(*c), row.centre, row.semiAxis, row.angle);
}

TEST_P(CutSkies, KeepTheRadius) { ExpectRowWithin(GetParam(), {Processed::Cut, Processed::All}); }

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, CutSkies,
                         testing::Values(FitBoundsRow{1, "cut_r560_rot136.7_", 0.25, 0.3, 0.15},
                                         FitBoundsRow{2, "cut_r160_rot78.1_", 0.35, 0.3, 0.15},
                                         FitBoundsRow{2, "cut_r250_rot148.0_", 0.25, 0.45, 0.15},
                                         FitBoundsRow{2, "cut_r400_rot172.7_", 0.3, 0.3, 0.15},
                                         FitBoundsRow{3, "all_r400_rot132.3_", 0.3, 0.45, 0.15},
                                         FitBoundsRow{2, "all_r560_rot144.6_", 0.4, 0.35, 0.15, true},
                                         FitBoundsRow{4, "all_r250_rot29.7_", 0.3, 0.25, 0.25, true},
                                         FitBoundsRow{5, "cut_r250_rot149.6_", 0.2, 0.3, 0.1, true},
                                         FitBoundsRow{5, "cut_r400_rot146.7_", 0.15, 0.2, 0.1, true},
                                         FitBoundsRow{2, "cut_r250_rot120.4_", 0.15, 0.15, 0.1, true},
                                         FitBoundsRow{4, "cut_r250_rot79.9_", 0.35, 0.6, 0.1, true}));

// Discs sharpened and then cut to black, as levels after wavelets leave
// them (the all-together kind of the whole set's draws, seeds 5 and 4, without the
// dim side, the dispersion and JPEG): the deep profiles found no mask, and
// the fit gave the semi-axis 0.85 and 0.98 px small, the centre 0.7 and
// 0.6 px off. Their limb's own profiles read the mask.
class SharpenedThenCut : public testing::TestWithParam<FitBoundsRow> {};

TEST_P(SharpenedThenCut, KeepTheRadius) {
  ExpectRowWithin(GetParam(), {}, {Processed::Dim, Processed::Dispersion, Processed::Jpeg});
}

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, SharpenedThenCut,
                         testing::Values(FitBoundsRow{5, "all_r250_rot2.8_", 0.15, 0.35, 0.1, true},
                                         FitBoundsRow{4, "all_r560_rot125.0_", 0.4, 0.55, 0.15, true}));

// The same processing on a disc dimmed on one side (to 0.64): its limb's
// profiles are not read for a mask, whose match would not carry the fall
// across the disc. Matched under the mask they read, this disc, fitted
// within the goals by the first reading, was refused. Nor are the law, the
// blur and the sky sought together on a disc dimmed so (to 0.55, the second
// row): they traded for the dim side, and the semi-axis went from 0.44 to
// 1.2 px small.
class DimmedSharpenedThenCut : public testing::TestWithParam<FitBoundsRow> {};

TEST_P(DimmedSharpenedThenCut, KeepTheFirstReading) { ExpectRowWithin(GetParam(), {}); }

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, DimmedSharpenedThenCut,
                         testing::Values(FitBoundsRow{4, "all_r250_rot60.2_", 0.3, 0.5, 0.1, true},
                                         FitBoundsRow{2, "all_r750_rot109.9_", 0.35, 0.5, 0.15, true}));

// Discs drawn smaller and enlarged as observers enlarge their pictures (the
// enlarged kind drawn alone): a disc of radius 1000 enlarged 2.98 times by
// cubic interpolation, whose edge skeleton gave its lines 86 degrees from
// the belts; the fit was reported with the centre 27 px off and the radius
// 3.6 px small. The belts' brightness holds the direction at any scale.
class EnlargedDiscs : public testing::TestWithParam<FitBoundsRow> {};

TEST_P(EnlargedDiscs, KeepTheBeltsDirection) { ExpectRowWithin(GetParam(), {Processed::Enlarged}); }

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, EnlargedDiscs,
                         testing::Values(FitBoundsRow{1, "enlarged_r1000_rot131.6_", 0.15, 0.25, 0.1}));

// A disc dimmer towards one side (a linear fall of the light from one limb to
// the other, as dispersion, a gradient or processing leave it), in several
// directions and depths, about the phases and equators where it mattered: the
// dim side looked like the terminator and the fit took the picture's sense
// the wrong way round (3.2-3.5 px off at phases of 3.5-5 degrees, 0.5 px at
// 0.5 with the equator near the vertical). As without the dimming, the centre
// within 0.2 px.
TEST(OutlineFitProcessed, ADimSideDoesNotMoveTheCentre) {
  struct Case {
    double radius, rotDeg, phaseDeg;
    bool south;
    double dimLeast, dimDeg;
  } const cases[] = {
      {260, 88, 5, false, 0.45, 90},    {260, 88, -5, false, 0.45, 270},  {260, 30, 5, false, 0.4, 180},
      {260, 88, 0.5, false, 0.45, 180}, {260, 88, 0.5, false, 0.45, 315}, {400, 89.5, 1, true, 0.4, 90},
      {560, 120, 3.5, false, 0.5, 30},  {100, -40, 10, true, 0.4, 225},   {160, 60, -8, true, 0.6, 120},
  };
  for (const Case& c : cases) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(c.radius, c.rotDeg, c.phaseDeg, 2.0, 0.003, true, 77);
    s.minnaert = 1.0, s.photons = 20000, s.orie = c.south ? _SR : _NR;
    s.weather = imgtest::DrawWeather(5, 1.0, 40);
    s.processing.on = true, s.processing.dimLeast = c.dimLeast, s.processing.dimDeg = c.dimDeg;
    char name[96];
    std::snprintf(name, sizeof name, "r%.0f rot %.1f phase %+.1f %s, dim %.2f at %.0f deg", c.radius, c.rotDeg,
                  c.phaseDeg, c.south ? "south up" : "north up", c.dimLeast, c.dimDeg);
    const imgtest::FitSetRow r = imgtest::MeasureProcessedFit({{name, s}, Processed::Dim, false});
    std::printf("%s: centre %.3f, semi-axis %+.3f, angle %+.3f %s\n", name, r.centre, r.radius, r.angle,
                r.message.c_str());
    ASSERT_TRUE(r.ok) << name << ": " << r.message;
    EXPECT_LE(r.centre, 0.2) << name;
    EXPECT_LE(std::fabs(r.radius), 0.25) << name;
    EXPECT_LE(std::fabs(r.angle), 0.15) << name;
  }
}

// Dimmed discs of the set drawn without belts, whose edge skeleton's lines
// stray from the limb's axis: the sense is read about the limb's axis, by
// the lit side. Seed 1, radius 250, phase 9.1 degrees, its equator at 82
// degrees, drawn without noise: the lines lay at -89 degrees and the limb's
// axis at 84, one line to 7 degrees but half a turn apart as frames, and the
// sense read about the lines, kept on the limb's frame, put the terminator
// on the lit side, 6.2 px off. Seed 2, radius 250, phase 9.5, dimmed to 0.42,
// and radius 100, phase 2.4, dimmed to 0.64: the mirrored points showed the
// dim side as the lit one, the lighting's pattern read past the fall of the
// light the other way, by 300 and 88 of its errors; taken by the points,
// 6.7 and 1.0 px off.
TEST(OutlineFitProcessed, DimmedDiscsWithoutBeltsKeepTheirSense) {
  struct Case {
    uint64_t seed;
    const char* name;
    bool noise;
  } const cases[] = {{1, "dim_r250_rot82.4_", false}, {2, "dim_r250_rot136.8_", true}, {2, "dim_r100_rot137.7_", true}};
  for (const Case& c : cases) {
    const std::vector<imgtest::ProcessedCase> set =
        imgtest::ProcessedJupiterSet(1, c.seed, {100, 160, 250, 400, 560, 750, 1000}, {Processed::Dim});
    const imgtest::ProcessedCase* drawn = imgtest::FindProcessed(set, c.name);
    ASSERT_NE(drawn, nullptr) << c.name;
    imgtest::ProcessedCase disc = *drawn;
    disc.fit.spec.belts = false;
    if (!c.noise) disc.fit.spec.noise = 0, disc.fit.spec.photons = 0;
    imgtest::ExpectFitWithin(imgtest::MeasureProcessedFit(disc), 0.2, 0.2, 0.25);
  }
}

// Dimmed discs of the set whose sense came out the wrong way round, reported
// as a fit: at a phase of 3.3 degrees (seed 5, radius 1000, dimmed to 0.69
// across the poles) the lit side showed unclearly, the rings against the
// whole, and was taken all the same: the limb's match, started in the wrong
// sense, put the centre 4.4 px off along the equator. At 2.1 degrees (seed
// 4, radius 250, dimmed to 0.44 nearly along the equator) the dim side
// showed as the terminator by the mirrored points and by the rings alike,
// 1.2 px off; the lighting's own pattern read past the fall of the light
// shows no lit side there, and the belts give the sense.
// A disc dimmed to 0.44 at a phase of 9 degrees (seed 3, radius 750), whose
// dim side and terminator fall on one quarter of the limb: the sky's
// threshold, one for the whole picture, traced that quarter up to 50 px
// inside the limb, and the outline the limb's match started from lay 21 px
// off, beyond its reach: first reported as a fit 21 px off, then refused as
// a limb no law explains. Started again from the threshold scaled by the
// disc's brightness along each ray, the match finds the limb.
class DimmedDiscs : public testing::TestWithParam<FitBoundsRow> {};

TEST_P(DimmedDiscs, KeepTheirSenseAndCentre) { ExpectRowWithin(GetParam(), {Processed::Dim}); }

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, DimmedDiscs,
                         testing::Values(FitBoundsRow{5, "dim_r1000_rot168.2_", 0.1, 0.1, 0.05},
                                         FitBoundsRow{4, "dim_r250_rot43.2_", 0.15, 0.15, 0.1},
                                         FitBoundsRow{3, "dim_r750_rot86.7_", 0.15, 0.2, 0.06}));

// Discs dimmed to a fifth of the light on one side, the fall of the light
// across the equator's diagonal, Minnaert's k 1.25 at a phase of -11
// degrees. The threshold's contour lies far inside the dim limb, and its
// conic takes a flattening along the fall of the light: it overruled belts
// that held their direction to 0.1 degrees, and the limb, matched from the
// conic's direction, was reported 13-43 degrees turned and 0.2-39 px off.
// The limb matched where it is holds the belts' direction; where it holds
// neither that nor the conic's, the fit refuses the disc as a limb no law
// explains.
struct StrongDimRow {
  double radius, rotDeg;
  double dimDeg;  // the dim limb's direction from the centre, degrees from the equator's
  bool south;
  bool refused;
  double centre, semiAxis, angle;  // the bounds of a fit: pixels, pixels, degrees
};

void PrintTo(const StrongDimRow& row, std::ostream* out) {
  *out << "r" << row.radius << " rot " << row.rotDeg << " dimmed at " << row.dimDeg
       << (row.south ? " south up" : " north up");
}

class StronglyDimmedDiscs : public testing::TestWithParam<StrongDimRow> {};

TEST_P(StronglyDimmedDiscs, KeepTheBeltsDirectionOrAreRefused) {
  const StrongDimRow& row = GetParam();
  TEnglishTexts english;
  const imgtest::DiscSpec s =
      DimmedBeyondTheSet(row.radius, row.rotDeg, 2.0, 1.25, 0.2, row.dimDeg - row.rotDeg, row.south);
  char name[96];
  std::snprintf(name, sizeof name, "r%.0f rot %.1f %s, dimmed to 0.2 at %.0f deg from the equator", row.radius,
                row.rotDeg, row.south ? "south up" : "north up", row.dimDeg);
  const imgtest::FitSetRow r = imgtest::MeasureProcessedFit({{name, s}, Processed::Dim, false});
  if (!row.refused) {
    imgtest::ExpectFitWithin(r, row.centre, row.semiAxis, row.angle);
    return;
  }
  EXPECT_FALSE(r.ok) << name << ": centre " << r.centre << ", angle " << r.angle;
  ExpectLimbUnclear(r.message, name);
}

INSTANTIATE_TEST_SUITE_P(OutlineFitProcessed, StronglyDimmedDiscs,
                         testing::Values(StrongDimRow{250, 86.7, 315, false, false, 0.2, 0.15, 0.3},
                                         StrongDimRow{160, 86.7, 135, false, false, 0.35, 0.15, 0.1},
                                         StrongDimRow{250, 40, 135, false, false, 0.3, 0.5, 0.15},
                                         StrongDimRow{560, 86.7, 135, false, true, 0, 0, 0}));

}  // namespace
