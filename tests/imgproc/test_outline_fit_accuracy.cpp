// The automatic outline fit measured on a set of rendered Jupiter discs and
// on textured Jupiters drawn by the planet renderer, all with known frames:
// the table of errors is printed, and the fit must reach its goals on it.

#include <gtest/gtest.h>

#include <cstdio>
#include <numbers>

#include "astro/ephemeris_engine.h"
#include "imgproc/write_out.h"
#include "jupiter_fit_set.h"
#include "rendered_body.h"

namespace {

using imgtest::FitSetRow;

// Every disc fitted, each within the errors given (pixels, pixels, degrees).
void ExpectEachWithin(const std::vector<FitSetRow>& rows, double centre, double radius, double angle) {
  for (const FitSetRow& r : rows) {
    ASSERT_TRUE(r.ok) << r.name << ": " << r.message;
    EXPECT_LE(r.centre, centre) << r.name;
    EXPECT_LE(std::fabs(r.radius), radius) << r.name;
    EXPECT_LE(std::fabs(r.angle), angle) << r.name;
  }
}

// A textured Jupiter of radius 220 pixels at the instant jd, turned to the
// sky's north, blurred and noised as a telescope picture in 8 bits. Shaded by
// the Sun: unshaded, the renderer lights the disc evenly up to a sharp
// terminator, which no planet shows, and near quadrature (phase 11 degrees)
// the fit, matching a limb that fades towards the terminator, then put the
// centre 1.1-1.3 px off along the Sun's direction.
FitSetRow TexturedJupiter(const char* name, double jd, double blur, double noise, uint64_t seed) {
  auto ephem = TClassEphem::CreateNew(_Jupiter, _PlanetEarth);
  ephem->SetParameter(_Jupiter, jd, 0, 0, _PlanetEarth);
  QImage picture(700, 660, QImage::Format_BGR888);
  TPlanetImageFrame frame;
  FitSetRow failed;
  failed.name = name, failed.message = "not rendered";
  if (!testutil::RenderTexturedBody(*ephem, _Jupiter, QStringLiteral("Jupiter"), _goEquatorial, picture, frame,
                                    [](TEphemData& d) { d.mPolkappen_anzeigen = false, d.mShading_bei_Textur = true; }))
    return failed;
  const int32_t w = picture.width(), h = picture.height();
  std::vector<double> channel[3];
  for (auto& c : channel) c.assign(size_t(w) * size_t(h), 0);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const QRgb c = picture.pixel(x, y);
      const size_t i = size_t(y) * size_t(w) + size_t(x);
      channel[0][i] = qRed(c) / 255.0, channel[1][i] = qGreen(c) / 255.0, channel[2][i] = qBlue(c) / 255.0;
    }
  for (auto& c : channel) imgtest::GaussianBlur(c, w, h, blur);
  uint64_t state = seed;
  ImageT image;
  image.CreateImage(w, h);
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      const double n = noise * (imgtest::LcgUniform31(state) - 0.5) * 3.46;
      int64_t v[3];
      for (int c = 0; c < 3; ++c) {
        const double level = std::clamp(0.03 + channel[c][size_t(y) * size_t(w) + size_t(x)] * 0.9 + n, 0.0, 1.0);
        v[c] = int64_t(std::nearbyint(level * 255)) * 257;
      }
      image.SetPoint(x, y, ImageT::RGBPoint(v[0], v[1], v[2]));
    }
  BilddatenT bd(nullptr, image, _PlanetEarth);
  bd.Ephem->SetParameter(_Jupiter, jd, 0, 0, _PlanetEarth);
  bd.Orie = _NR;
  bd.Aspektvorgabe = 1;
  // The frame counts the turn of a north-up picture the other way round.
  return imgtest::MeasureFit(name, bd,
                             {frame.mX0, frame.mY0, frame.mRadius, -frame.mRotationRad * 180 / std::numbers::pi});
}

std::vector<FitSetRow> TexturedRows() {
  return {
      TexturedJupiter("textured_r220_opposition_b15", 2460650.5, 1.5, 0.01, 41),
      TexturedJupiter("textured_r220_quadrature_b2", 2460560.5, 2.0, 0.01, 42),
      TexturedJupiter("textured_r220_quadrature_b1", 2460740.5, 1.0, 0.005, 43),
      TexturedJupiter("textured_r220_2026_b25", 2461100.5, 2.5, 0.01, 44),
  };
}

TEST(OutlineFitAccuracy, RenderedJupitersAreFittedWithinTheGoals) {
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c : imgtest::JupiterFitSet()) rows.push_back(imgtest::MeasureFit(c));
  for (FitSetRow& r : TexturedRows()) rows.push_back(std::move(r));
  std::printf("%s", imgtest::FitTable(rows).c_str());
  const imgtest::FitSetSummary s = imgtest::Summarise(rows);
  EXPECT_EQ(s.refused, 0);
  EXPECT_LE(s.medianCentre, 0.1);
  EXPECT_LE(s.medianRadius, 0.25);
  // The angle holds to hundredths of a degree (median 0.036, worst 0.15 on a
  // textured disc); centre and radius within 0.41 px on every disc.
  EXPECT_LE(s.medianAngle, 0.06);
  for (const FitSetRow& r : rows) {
    if (!r.ok) continue;
    EXPECT_LE(r.centre, 0.6) << r.name;
    EXPECT_LE(std::fabs(r.radius), 0.6) << r.name;
    EXPECT_LE(std::fabs(r.angle), 0.35) << r.name;
  }
}

// Discs as a camera sees them: angles that are no whole degrees, limbs
// darker than Lambert's or brighter, shot and read noise. Each disc is fitted
// within the goals or refused with its message.
TEST(OutlineFitAccuracy, CameraJupitersAreFittedWithinTheGoals) {
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c : imgtest::CameraJupiterSet(2, 104)) rows.push_back(imgtest::MeasureFit(c));
  std::printf("%s", imgtest::FitTable(rows).c_str());
  const imgtest::FitSetSummary s = imgtest::Summarise(rows);
  EXPECT_EQ(s.refused, 0);
  EXPECT_LE(s.medianCentre, 0.05);
  EXPECT_LE(s.medianRadius, 0.15);
  // Median 0.024 degrees, worst 0.20 on a small faint disc.
  EXPECT_LE(s.medianAngle, 0.05);
  ExpectEachWithin(rows, 0.15, 0.4, 0.2);
}

// The same kind of discs with Jupiter's weather on their belts: edges waving
// by up to a degree, the Red Spot in its hollow, ovals and festoons. The
// belts alone missed the angle by a median 0.25 degrees here (0.14 on sixty
// such discs); the limb weighed in brings it to 0.01 (0.03). A small, faint,
// blurred disc whose limb holds the angle only loosely depends on its belts:
// read on the edge skeleton, which noise fills, they left it 0.44 degrees
// off; read on the disc's brightness, 0.15.
TEST(OutlineFitAccuracy, CameraJupitersWithWeatherAreFittedWithinTheGoals) {
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c : imgtest::WithWeather(imgtest::CameraJupiterSet(1, 104), 104))
    rows.push_back(imgtest::MeasureFit(c));
  std::printf("%s", imgtest::FitTable(rows).c_str());
  const imgtest::FitSetSummary s = imgtest::Summarise(rows);
  EXPECT_EQ(s.refused, 0);
  EXPECT_LE(s.medianCentre, 0.04);
  EXPECT_LE(s.medianAngle, 0.05);
  // Centre within 0.033 px, radius within 0.121 px.
  for (const FitSetRow& r : rows) {
    if (!r.ok) continue;
    EXPECT_LE(r.centre, 0.07) << r.name;
    EXPECT_LE(std::fabs(r.radius), 0.25) << r.name;
    EXPECT_LE(std::fabs(r.angle), r.name.rfind("cam_r100_", 0) == 0 ? 0.3 : 0.1) << r.name;
  }
}

// Eight pictures of one night, ten minutes apart, whose belt edges wave by up
// to a degree and carry the Red Spot, ovals and festoons, all turning with
// the planet, for three draws of the weather: the belts alone tilt the angle
// by whatever waves face the observer (they wandered from +0.17 to -0.07
// degrees through the night of seed 1), the limb weighed in holds it. The
// belts' angle refined between the transform's whole degrees counts: with
// the transform's own angle the night of seed 2026 read a median 0.067 off.
// A belt or an oval at the limb that the limb's profiles counted as much as
// the plain ones turned one picture of seed 1 by +0.084 and one of seed 7 by
// +0.094, spreading those nights over 0.123 and 0.107 degrees.
TEST(OutlineFitAccuracy, ANightOfTurningWeatherKeepsOneAngle) {
  for (const uint64_t seed : {2026u, 1u, 7u}) {
    SCOPED_TRACE(seed);
    std::vector<FitSetRow> rows;
    for (const imgtest::FitSetCase& c : imgtest::JupiterNight(seed)) rows.push_back(imgtest::MeasureFit(c));
    std::printf("seed %d\n%s", int(seed), imgtest::FitTable(rows).c_str());
    double lowest = 90, highest = -90;
    std::vector<double> off;
    for (const FitSetRow& r : rows) {
      ASSERT_TRUE(r.ok) << r.name << ": " << r.message;
      EXPECT_LE(std::fabs(r.angle), 0.1) << r.name;
      EXPECT_LE(r.centre, 0.1) << r.name;
      EXPECT_LE(std::fabs(r.radius), 0.1) << r.name;
      lowest = std::min(lowest, r.angle), highest = std::max(highest, r.angle);
      off.push_back(std::fabs(r.angle));
    }
    // Spreads of 0.043-0.099 degrees and medians of 0.009-0.030 on the
    // nights of seeds 1-10 and 2026: the limb's own scatter, as the belts'
    // waves weigh little against it.
    EXPECT_LT(highest - lowest, 0.1);
    EXPECT_LE(imgtest::Median(off), 0.045);
  }
}

// A large noisy 8-bit disc at a phase of 10 degrees, with a limb darker than
// Lambert's (the camera set of seed 7), plain and with weather: the profiles
// that the terminator cuts, whose faint matches the noise draws by half a
// pixel either way, put its centre 0.45 and 0.39 px off; without them, 0.07
// and 0.06.
TEST(OutlineFitAccuracy, TheTerminatorSideLeavesTheCentreAlone) {
  const std::vector<imgtest::FitSetCase> set = imgtest::CameraJupiterSet(10, 7);
  size_t i = 0;
  while (i < set.size() && set[i].name.rfind("cam_r750_rot4.10_k1.14_p-10.2", 0) != 0) ++i;
  ASSERT_LT(i, set.size());
  const std::vector<FitSetRow> rows = {imgtest::MeasureFit(set[i]),
                                       imgtest::MeasureFit(imgtest::WithWeather(set, 7)[i])};
  std::printf("%s", imgtest::FitTable(rows).c_str());
  ExpectEachWithin(rows, 0.15, 0.2, 0.15);
}

// Limbs much darker than Lambert's on discs large enough that the outline
// the threshold gives lies several pixels inside the limb (radius, angle,
// Minnaert's k, phase, blur, 8 bits): each is fitted within the goals, none
// refused for a limb no law explains. A fit that took every limb for
// Lambert's read these radii 1.1 to 1.5 px small; a match that could not
// move the limb inwards by a whole step of its grid, up to 0.15-0.22 px
// large.
TEST(OutlineFitAccuracy, StronglyDarkenedLimbsAreFittedNotRefused) {
  struct Case {
    double a, rot, k, phase, blur;
    bool eight;
  } const cases[] = {{250, 129.83, 1.19, -6.4, 2.6, true},
                     {400, 12.33, 1.18, -0.9, 2.3, true},
                     {560, 55.54, 1.20, 1.7, 1.7, true},
                     {750, 19.84, 1.16, -7.1, 2.1, false}};
  std::vector<FitSetRow> rows;
  for (const Case& c : cases) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(c.a, c.rot, c.phase, c.blur, 0.006, c.eight, 7);
    s.minnaert = c.k, s.photons = 10000, s.dejDeg = 1.2, s.dsjDeg = -0.8;
    char name[64];
    std::snprintf(name, sizeof name, "dark_r%.0f_k%.2f_b%.1f", c.a, c.k, c.blur);
    rows.push_back(imgtest::MeasureFit({name, s}));
  }
  std::printf("%s", imgtest::FitTable(rows).c_str());
  ExpectEachWithin(rows, 0.1, 0.12, 0.1);
}

// Read and shot noise on a limb that darkens strongly draws the fitted limb
// outwards: on a noisy 8-bit disc, drawn with three noise seeds, the radius
// came out 0.9 px large on average, 0.6 px once the law was chosen on means
// of neighbouring profiles, and about a quarter of a pixel once the limb was
// matched on such means too. Most of that quarter came from the match, which
// could not move the limb inwards by a whole step of its grid: matched both
// ways, the radii read -0.06, -0.07 and +0.19 px. A fit that took the limb
// for Lambert's read it 0.7 px small.
TEST(OutlineFitAccuracy, NoiseDoesNotDrawADarkLimbOutwards) {
  double sum = 0;
  int fitted = 0;
  for (const uint64_t seed : {3u, 4u, 5u}) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(560, 5.31, 0.9, 2.7, 0.0099, true, seed);
    s.minnaert = 1.13, s.photons = 4667, s.dejDeg = 1.0, s.dsjDeg = 0.4;
    imgtest::Colour(s);
    const FitSetRow r = imgtest::MeasureFit({"noisy_r560_k1.13_b2.7", s});
    ASSERT_TRUE(r.ok) << r.message;
    std::printf("seed %d: centre %.3f px, radius %+.3f px\n", int(seed), r.centre, r.radius);
    EXPECT_LE(std::fabs(r.radius), 0.25) << seed;
    sum += r.radius, ++fitted;
  }
  EXPECT_NEAR(sum / fitted, 0, 0.1);
}

// What cameras give: 10-, 12- and 14-bit data unscaled in 16-bit pictures,
// 8 bits at a quarter of the range, blur up to 2 % of the radius, sharpened
// discs, a seeing with a halo. Every disc is fitted within the goals.
TEST(OutlineFitAccuracy, CameraDataIsFittedWithinTheGoals) {
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c : imgtest::CameraDataJupiterSet()) rows.push_back(imgtest::MeasureFit(c));
  std::printf("%s", imgtest::FitTable(rows).c_str());
  const imgtest::FitSetSummary s = imgtest::Summarise(rows);
  EXPECT_LE(s.medianCentre, 0.1);
  EXPECT_LE(s.medianRadius, 0.15);
  EXPECT_LE(s.medianAngle, 0.1);
  ExpectEachWithin(rows, 0.5, 0.6, 0.3);
}

// Data of 10, 12 or 14 bits written unscaled into a 16-bit picture (the
// brightest pixels near 2^bits) was refused as holding no planet: it is
// fitted as the same disc filling the whole range is (10 bits quantise the
// limb's noise more coarsely, which moves the limb's share of the angle by a
// few hundredths of a degree).
TEST(OutlineFitAccuracy, ShortDataInSixteenBitsIsFittedAsTheFullRange) {
  imgtest::DiscSpec full = imgtest::JupiterDisc(220, 33.71, -4.2, 1.8, 0.004, false, 71);
  full.minnaert = 1.05, full.photons = 20000, full.dejDeg = 1.1, full.dsjDeg = 2.3;
  const FitSetRow reference = imgtest::MeasureFit({"full_range", full});
  ASSERT_TRUE(reference.ok) << reference.message;
  for (const int32_t bits : {10, 12, 14}) {
    imgtest::DiscSpec s = full;
    s.bits = bits;
    const FitSetRow r = imgtest::MeasureFit({"bits" + std::to_string(bits), s});
    ASSERT_TRUE(r.ok) << bits << " bits: " << r.message;
    std::printf(
        "%d bits: centre %+.3f %+.3f px, radius %+.3f px, angle %+.3f deg (full range %+.3f %+.3f, %+.3f, %+.3f)\n",
        bits, r.dx, r.dy, r.radius, r.angle, reference.dx, reference.dy, reference.radius, reference.angle);
    EXPECT_LE(std::hypot(r.dx - reference.dx, r.dy - reference.dy), 0.05) << bits;
    EXPECT_NEAR(r.radius, reference.radius, 0.05) << bits;
    EXPECT_NEAR(r.angle, reference.angle, 0.035) << bits;
  }
}

// The widest blur read grows with the disc: blur wider than 4 pixels that a
// large disc's limb shows plainly is fitted, and only a blur too wide for the
// disc (beyond 5 % of its polar radius, where blur and darkening shape the
// limb alike) is refused as a limb no law explains.
TEST(OutlineFitAccuracy, WideBlurIsReadOnDiscsLargeEnoughForIt) {
  struct Case {
    double a, blur;
    bool fitted;
  } const cases[] = {{300, 4.5, true}, {750, 6.0, true}, {1000, 8.0, true}, {150, 6.0, true}, {100, 8.0, false}};
  for (const Case& c : cases) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(c.a, 41.23, 3.7, c.blur, 0.004, false, 81);
    s.minnaert = 1.0, s.photons = 20000, s.dejDeg = 0.9, s.dsjDeg = 1.4;
    const FitSetRow r = imgtest::MeasureFit({"wide_blur", s});
    std::printf("r %.0f, blur %.1f px: %s centre %.3f px, radius %+.3f px, angle %+.3f deg %s\n", c.a, c.blur,
                r.ok ? "fitted" : "refused", r.centre, r.radius, r.angle, r.message.c_str());
    if (!c.fitted) {
      EXPECT_FALSE(r.ok) << c.a;
      EXPECT_NE(r.message.find(OrbelText(nullptr, _OrbelLimbUnclear).toStdString()), std::string::npos) << r.message;
      continue;
    }
    ASSERT_TRUE(r.ok) << c.a << ": " << r.message;
    EXPECT_LE(r.centre, 0.3) << c.a;
    EXPECT_LE(std::fabs(r.radius), 0.4) << c.a;
    EXPECT_LE(std::fabs(r.angle), 0.1) << c.a;
  }
}

// Belted discs blurred up to nearly the widest the fit reads (radius, angle,
// Minnaert's k, phase, blur, weather): each is fitted within the goals. The
// first is a night's picture (radius 220, k 0.8) blurred by 8 px more. On
// the two discs of radius 400 whose limbs are brighter than Lambert's, the
// coarse grid of the laws gave Lommel-Seeliger's at its darkest, and the
// finer grid of that law alone could not leave it: radius -0.54 and -0.33 px,
// centre 0.37 and 1.57 px off; now within 0.14 and 0.08 px.
TEST(OutlineFitAccuracy, WidelyBlurredBeltedDiscsAreFittedWithinTheGoals) {
  struct Case {
    double a, rot, k, phase, blur;
    bool weather;
  } const cases[] = {{220, 10.0, 0.8, 5.0, 8.14, true},
                     {400, 41.82, 0.76, -1.2, 14.1, false},
                     {400, 31.51, 0.76, 8.8, 13.0, false},
                     {150, 77.59, 1.04, 10.7, 6.5, true}};
  std::vector<FitSetRow> rows;
  for (const Case& c : cases) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(c.a, c.rot, c.phase, c.blur, 0.004, false, 5);
    s.width = s.height = int32_t(2.5 * c.a + 50), s.x0 = s.width / 2.0 + 0.37, s.y0 = s.height / 2.0 - 0.21;
    s.minnaert = c.k, s.photons = 20000, s.dejDeg = 1.5, s.dsjDeg = 0.5;
    if (c.weather) s.weather = imgtest::DrawWeather(3, 1.0, 40);
    char name[64];
    std::snprintf(name, sizeof name, "r%.0f_k%.2f_p%+.1f_b%.1f%s", c.a, c.k, c.phase, c.blur,
                  c.weather ? "_weather" : "");
    rows.push_back(imgtest::MeasureFit({name, s}));
  }
  std::printf("%s", imgtest::FitTable(rows).c_str());
  ExpectEachWithin(rows, 0.15, 0.3, 0.35);
}

// The measuring run behind the table of the fit's accuracy: many discs of
// the same generator (TALISKOR_FIT_SET_PER_RADIUS per radius, 10 unless set,
// seed TALISKOR_FIT_SET_SEED), with Jupiter's weather on their belts when
// TALISKOR_FIT_SET_WEATHER gives the largest wave of a belt edge in degrees.
// Not part of the suite: run it with
// --gtest_also_run_disabled_tests --gtest_filter='*CameraJupiterTable*'.
TEST(OutlineFitAccuracy, DISABLED_CameraJupiterTable) {
  const QByteArray per = qgetenv("TALISKOR_FIT_SET_PER_RADIUS"), seed = qgetenv("TALISKOR_FIT_SET_SEED");
  const QByteArray weather = qgetenv("TALISKOR_FIT_SET_WEATHER");
  const uint64_t draw = seed.isEmpty() ? 2026 : seed.toULongLong();
  std::vector<imgtest::FitSetCase> set = imgtest::CameraJupiterSet(per.isEmpty() ? 10 : per.toInt(), draw);
  if (!weather.isEmpty()) set = imgtest::WithWeather(set, draw, weather.toDouble());
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c : set) rows.push_back(imgtest::MeasureFit(c));
  std::printf("%s", imgtest::FitTable(rows).c_str());
}

// Widely blurred belted discs (radius 150-400, blur up to the widest the fit
// reads, k 0.7-1.1), for a measuring run: TALISKOR_FIT_SET_PER_RADIUS per
// radius (10 unless set), seed TALISKOR_FIT_SET_SEED.
TEST(OutlineFitAccuracy, DISABLED_WideBlurJupiterTable) {
  const QByteArray per = qgetenv("TALISKOR_FIT_SET_PER_RADIUS"), seed = qgetenv("TALISKOR_FIT_SET_SEED");
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c :
       imgtest::WideBlurJupiterSet(per.isEmpty() ? 10 : per.toInt(), seed.isEmpty() ? 2026 : seed.toULongLong()))
    rows.push_back(imgtest::MeasureFit(c));
  std::printf("%s", imgtest::FitTable(rows).c_str());
}

// A night of eight pictures, for a measuring run (seed TALISKOR_FIT_SET_SEED).
TEST(OutlineFitAccuracy, DISABLED_JupiterNightTable) {
  const QByteArray seed = qgetenv("TALISKOR_FIT_SET_SEED");
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c : imgtest::JupiterNight(seed.isEmpty() ? 2026 : seed.toULongLong()))
    rows.push_back(imgtest::MeasureFit(c));
  std::printf("%s", imgtest::FitTable(rows).c_str());
}

}  // namespace

namespace {

// The Sun's limb is a plain step: its fit stays within a third of a pixel.
TEST(OutlineFitAccuracy, RenderedSunsKeepTheirAccuracy) {
  std::vector<FitSetRow> rows;
  for (const imgtest::FitSetCase& c : imgtest::SunFitSet()) rows.push_back(imgtest::MeasureFit(c, _Sun));
  std::printf("%s", imgtest::FitTable(rows).c_str());
  for (const FitSetRow& r : rows) {
    ASSERT_TRUE(r.ok) << r.name << ": " << r.message;
    EXPECT_LE(r.centre, 0.2) << r.name;
    EXPECT_LE(std::fabs(r.radius), 0.35) << r.name;
  }
}

}  // namespace

namespace {

// Large discs blurred by 1.4-2 % of the radius, where the limb found moves
// by nearly a pixel from one step of the law's grid of k to the next (0.85 px
// per 0.025 at a blur of 14 px): a fit that kept k on that grid read these
// radii 0.75, 0.74 and 1.84 px large (k 1.075 where the discs have 1.05).
// The closely framed one also lost its poles and the ends of its equator to
// the picture's edge (centre 0.32 px, angle 0.50 degrees off); now within
// 0.14 px, 0.22 px and 0.19 degrees. On a disc whose polar profiles cross
// belts' edges, the law chosen on all of them read k 1.059 (radius 0.43 px
// large); on the better half, within 0.1 px. A blur read near the widest of
// its scale (3.6 of 4 steps) was left on the grid: k 1.025, radius 0.97 px
// small; now 0.18 px. A match that could not move the limb inwards held
// these radii 0.07-0.20 px large; matched both ways they read 0.01-0.32 px
// small, within a hundredth of k. Since the scales of the match grow by the
// square root of two (the blur of 20 px on radius 1000 is read at 3.5 steps
// of its scale, no longer at 2.5), two of these radii read 0.39 px small
// where they read 0.32.
TEST(OutlineFitAccuracy, WideBlurOnLargeDiscsKeepsTheRadius) {
  struct Case {
    double a, rot, phase, blur;
    bool colour;
    uint64_t seed;
    double centre, radius, angle;  // what the fit must hold
  } const cases[] = {{700, 23.4, 4.1, 14.0, false, 301, 0.06, 0.05, 0.06},
                     {700, 101.7, 4.1, 14.0, false, 304, 0.06, 0.43, 0.06},
                     {700, 157.2, 4.1, 14.0, false, 307, 0.06, 0.3, 0.06},
                     {1000, 101.7, 6.2, 20.0, true, 306, 0.12, 0.43, 0.15},
                     {1000, 118.4, 8.0, 20.0, false, 99, 0.06, 0.05, 0.06}};
  const imgtest::CameraData full;
  std::vector<FitSetRow> rows;
  for (const Case& c : cases)
    rows.push_back(
        imgtest::MeasureFit(imgtest::CameraDataCase(c.a, c.rot, c.phase, c.blur, false, c.colour, full, c.seed)));
  std::printf("%s", imgtest::FitTable(rows).c_str());
  for (size_t i = 0; i < rows.size(); ++i) {
    const FitSetRow& r = rows[i];
    ASSERT_TRUE(r.ok) << r.name << ": " << r.message;
    EXPECT_LE(r.centre, cases[i].centre) << r.name;
    EXPECT_LE(std::fabs(r.radius), cases[i].radius) << r.name;
    EXPECT_LE(std::fabs(r.angle), cases[i].angle) << r.name;
  }
}

// Discs of radius 700-1000 blurred by 1.2-2 % of the radius, each at three
// angles, for a measuring run: there the limb law's darkening and the blur
// trade against each other, and the radius follows whichever pair wins.
TEST(OutlineFitAccuracy, DISABLED_WideBlurLargeDiscTable) {
  std::vector<FitSetRow> rows;
  const imgtest::CameraData full;
  uint64_t seed = 300;
  for (double rot : {23.4, 101.7, 157.2}) {
    rows.push_back(imgtest::MeasureFit(imgtest::CameraDataCase(700, rot, 4.1, 14.0, false, false, full, ++seed)));
    rows.push_back(imgtest::MeasureFit(imgtest::CameraDataCase(1000, rot, -3.3, 12.0, false, false, full, ++seed)));
    rows.push_back(imgtest::MeasureFit(imgtest::CameraDataCase(1000, rot, 6.2, 20.0, false, true, full, ++seed)));
  }
  std::printf("%s", imgtest::FitTable(rows).c_str());
}

// A Jupiter drawn another way than the set's: belts as soft dips across the
// picture's rows (no edges a degree wide), the limb an error-function edge
// under Minnaert's law, no noise; the north belt waving or still. The belt
// transform finds 2.8 to 5 degrees off on these, claiming 0.06-0.09 of
// spread, and the limb, whose own turn held the direction within 0.6 degrees
// on every set disc, turned it back by all but 0.3-0.94 degrees; now within
// 0.07.
std::unique_ptr<ImageT> SoftBeltDisc(const imgtest::DiscSpec& s, bool wave) {
  const double b = s.a / s.axisRatio, blur = s.blurSigma, k = s.minnaert;
  const double c = std::cos(s.rotDeg * std::numbers::pi / 180), sn = std::sin(s.rotDeg * std::numbers::pi / 180);
  auto image = std::make_unique<ImageT>();
  image->CreateImage(s.width, s.height);
  for (int32_t y = 0; y < s.height; ++y)
    for (int32_t x = 0; x < s.width; ++x) {
      const double dx = x - s.x0, dy = y - s.y0, u = dx * c + dy * sn, v = -dx * sn + dy * c;
      const double rr = std::hypot(u / s.a, v / b);
      const double edge = 0.5 * (1 + std::erf((1 - rr) * s.a / (blur * std::sqrt(2.0))));
      const double mu = std::max(std::sqrt(std::max(0.0, 1 - std::min(rr, 1.0) * std::min(rr, 1.0))), 0.5 * blur / s.a);
      const double lat = v / b, north = 0.25 + (wave ? 0.01 * std::sin(6 * u / s.a) : 0);
      const double albedo =
          1 - 0.25 * std::exp(-std::pow((lat - north) / 0.06, 2)) - 0.3 * std::exp(-std::pow((lat + 0.3) / 0.07, 2));
      const int64_t level = std::llround(900 + 51100 * edge * std::pow(mu, 2 * k - 1) * albedo);
      image->SetPoint(x, y, ImageT::RGBPoint(level, level, level));
    }
  return image;
}

TEST(OutlineFitAccuracy, BeltsTakenAstrayLeaveTheDirectionToTheLimb) {
  std::vector<FitSetRow> rows;
  for (const bool wave : {false, true}) {
    imgtest::DiscSpec s;
    s.width = s.height = 1600, s.x0 = 799.5 + 3.3, s.y0 = 799.5 - 2.1, s.a = 750, s.axisRatio = 1 / (1 - 0.06487);
    s.rotDeg = -66.6, s.orie = _NR, s.blurSigma = 6, s.minnaert = 0.85;
    s.dejDeg = 3.208, s.dsjDeg = 2.889, s.phaseDeg = 0.019;
    const auto image = SoftBeltDisc(s, wave);
    auto bd = imgtest::FitStateFor(s, *image);
    rows.push_back(imgtest::MeasureFit(wave ? "soft_belts_waving" : "soft_belts", *bd,
                                       imgtest::FitTruth{s.x0, s.y0, s.a, s.rotDeg}));
  }
  std::printf("%s", imgtest::FitTable(rows).c_str());
  // This limb is no blurred Minnaert limb (the law stops at the edge the
  // error function draws), so the radius misses by 0.68 pixels. The angle
  // reads within 0.003 degrees; without the limb kept where the belts stray,
  // 0.081 on the still belts and 0.22 on the waving ones.
  ExpectEachWithin(rows, 0.3, 0.7, 0.03);
}

// An equator within a few tenths of a degree of the vertical: the belts give
// its line, not which end is which, and the frame turned by half a turn puts
// the terminator on the lit side. Taken so, these discs were fitted with
// their centre 1.1-11 pixels off along the equator (4.6 px at radius 160 and
// phase 9.5 degrees, 1.2 px at radius 750 and phase 0.8). At a phase of 0.2
// with weather the Sun's 0.8 degrees of latitude beyond the Earth's tell
// the frames apart: comparing only the ends of the equator took the wrong
// one there (0.89 px), and so did the transform on the first of these.
TEST(OutlineFitAccuracy, AnUprightEquatorTakesTheSideTheSunLights) {
  struct Case {
    double a, rot, phase;
    int weather;  // the pattern drawn, or -1 for plain belts
  } const cases[] = {{160, 89.9, -9.5, -1}, {560, 89.8, 9.5, -1}, {560, 90.0, -9.5, -1}, {100, 90.0, -3.0, -1},
                     {750, 89.99, 1.5, -1}, {750, 89.9, 0.8, -1}, {750, 90.1, 0.2, 0},   {750, 89.9, 0.2, 1}};
  std::vector<FitSetRow> rows;
  for (const Case& c : cases) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(c.a, c.rot, c.phase, 1.4, 0.004, false, 77);
    s.minnaert = 1.01, s.photons = 20000, s.dejDeg = 1.2, s.dsjDeg = 2.0;
    if (c.weather >= 0) s.weather = imgtest::DrawWeather(uint64_t(31 * c.weather + 5), 1.0, 90.0 * c.weather);
    char name[64];
    std::snprintf(name, sizeof name, "r%.0f_rot%.2f_p%+.1f", c.a, c.rot, c.phase);
    rows.push_back(imgtest::MeasureFit({name, s}));
  }
  std::printf("%s", imgtest::FitTable(rows).c_str());
  ExpectEachWithin(rows, 0.05, 0.15, 0.1);
}

// The frame handed to the fit pointed either way: the outline is read from
// the picture alone, and only the sense (which end is north) is the
// frame's. Near opposition the phase cannot tell the two apart, and limbs
// rounder than Jupiter's (a processed picture's limb cut away, here drawn
// round) hold no direction of their own. From the frame started the other
// way round the round disc of radius 220 was fitted 13 px off on the other
// side (its shortfall taken for the terminator's), the disc at a phase of
// 0.4 degrees 0.53 px off, and the one at 7.5 degrees 4.6 px off; now each
// from either start as from the right one. At a real phase the lit side
// tells the sense.
TEST(OutlineFitAccuracy, EitherStartOfTheFrameGivesOneOutline) {
  struct Case {
    double a, rot, phase, axisRatio;
  } const cases[] = {
      {220, 33.3, 0.6, 1.0}, {120, -61.7, -0.9, 1.0}, {300, 12.4, 0.4, 1.069375}, {250, -24.6, 7.5, 1.069375}};
  static constexpr TBildOrientierung kOther[] = {_NR, _NV, _SR, _SV};
  for (const Case& c : cases) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(c.a, c.rot, c.phase, 1.8, 0.004, false, 19);
    s.axisRatio = c.axisRatio, s.minnaert = 0.9;
    const auto image = imgtest::MakeDisc(s);
    char name[64];
    std::snprintf(name, sizeof name, "r%.0f_rot%.1f_p%+.1f_q%.3f", c.a, c.rot, c.phase, c.axisRatio);
    SCOPED_TRACE(name);
    FitSetRow rows[2];
    double phi[2] = {0, 0};
    for (int start = 0; start < 2; ++start) {
      auto bd = imgtest::FitStateFor(s, *image);
      if (start == 1) bd->Orie = kOther[bd->Orie];
      const TBildOrientierung handed = bd->Orie;
      rows[start] = imgtest::MeasureFit(std::string(name) + (start ? "_other_start" : ""), *bd,
                                        imgtest::FitTruth{s.x0, s.y0, s.a, s.rotDeg});
      ASSERT_TRUE(rows[start].ok) << rows[start].message;
      // The sense stays the frame's, and a round limb keeps nothing.
      EXPECT_EQ(bd->Umrandung->mOrie, handed);
      phi[start] = bd->Umrandung->mPhiRad;
      if (c.axisRatio == 1.0) EXPECT_EQ(rows[start].message, "");
    }
    std::printf("%s", imgtest::FitTable({rows[0], rows[1]}).c_str());
    EXPECT_NEAR(std::remainder(phi[0] - phi[1], std::numbers::pi) * 180 / std::numbers::pi, 0, 0.1);
    // The equator along the belts on every disc (0.012-0.031 degrees). On a
    // round limb the equatorial and the polar arcs of a flattened outline ask
    // for radii further apart than the offsets reach: the arcs the outline
    // started near held it, and the round discs read 12.5 and 6.0 px large
    // with the centre 0.15 px off (counted by their firmness alone 0.6-0.7 px
    // off, with the whole shortfall put on the terminator's side 2.6 and
    // 13 px). Read with the polar radius free, they read the drawn radius
    // within 0.013 px and the centre within 0.008 px.
    for (const FitSetRow& r : rows) {
      EXPECT_LE(std::fabs(r.angle), 0.1) << r.name;
      EXPECT_LE(r.centre, 0.05) << r.name;
      EXPECT_LE(std::fabs(r.radius), 0.05) << r.name;
    }
    EXPECT_LE(std::hypot(rows[0].dx - rows[1].dx, rows[0].dy - rows[1].dy), 0.1);
    EXPECT_NEAR(rows[0].radius, rows[1].radius, 0.1);
  }
}

// Discs with no belts to speak of (noisy, 8 bits): the edge skeleton is the
// noise, and its lines' direction strays from the limb's own axis (24, 8
// and 48 degrees on the first three). Read about those lines, the lit side
// pointed the wrong way on the first and was too faint to tell on the
// others, where the noise's bow chose the sense; the terminator then stood
// on the lit side, and the centre came 1.96, 0.72 and 1.12 px off. Read
// about the limb's axis with the bow still deciding near opposition, the
// fourth came 1.49 px off.
TEST(OutlineFitAccuracy, DiscsWithoutBeltsTakeTheirSenseAboutTheLimbsAxis) {
  struct Case {
    double a, rot, k, phase, blur;
    bool south;
    uint64_t seed;
  } const cases[] = {
      // Drawn as the camera set draws its discs, to every digit: the noise's
      // lines, and where they stray, follow each of them.
      {100, 94.919190882313046, 1.1968231980401032, 4.9154727309540398, 1.9408887054734734, false, 307139812},
      {160, 22.46313577398859, 1.0560543398420936, -1.2975448340421183, 2.2883466784623199, false, 832895897},
      {750, 129.9243780174105, 0.91991888022542678, -0.82926748882013412, 1.6088405898718969, false, 387399722},
      {250, 140.34072278597694, 1.1494604563144963, 2.0885549793970175, 2.931658463661047, true, 369414642}};
  std::vector<FitSetRow> rows;
  for (const Case& c : cases) {
    imgtest::DiscSpec s = imgtest::JupiterDisc(c.a, c.rot, c.phase, c.blur, 0.003, true, c.seed);
    s.belts = false, s.minnaert = c.k, s.photons = 20000, s.orie = c.south ? _SR : _NR;
    char name[64];
    std::snprintf(name, sizeof name, "r%.0f_rot%.1f_p%+.1f_%s", c.a, c.rot, c.phase, c.south ? "S" : "N");
    rows.push_back(imgtest::MeasureFit({name, s}));
  }
  std::printf("%s", imgtest::FitTable(rows).c_str());
  ExpectEachWithin(rows, 0.05, 0.25, 0.1);
}

}  // namespace
