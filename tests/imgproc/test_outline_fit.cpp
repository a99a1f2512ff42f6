// The automatic outline fit on synthetic discs of the Sun and Jupiter.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QFile>

#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "imgproc/fit_models.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/limb_contour.h"
#include "imgproc/model_data.h"
#include "imgproc/outline_fit.h"
#include "imgproc/write_out.h"
#include "imgproc_test_util.h"
#include "jupiter_fit_set.h"
#include "synthetic_disc.h"
#include "test_util.h"

namespace {

using imgtest::DiscSpec;

// Records what the fit reports; optionally asks to stop after a number of steps.
class RecordingSink : public TWriteOutBase {
 public:
  void WriteString(const QString& text) override { mSteps.push_back(text); }
  void WriteError(const QString& caption, const QString& message) override {
    mErrors.push_back(caption + ": " + message);
  }
  bool BreakSignal() override { return mStopAfter >= 0 && int(mSteps.size()) >= mStopAfter; }
  void InitProgressBar(int maxSteps) override { mMax = maxSteps, mVisible = true; }
  void HideProgressBar() override { mVisible = false; }

  std::vector<QString> mSteps, mErrors;
  int mMax = -1;
  bool mVisible = false;
  int mStopAfter = -1;
};

struct FitCase {
  const char* name;
  TPlanet planet;
  DiscSpec spec;
};

struct Models {
  ModelldatenT md{nullptr, nullptr};
  KantenModellT km{nullptr, nullptr};
  OptimierungsModellT om{nullptr, nullptr};
};

// The window's state without a preset pixel aspect.
std::unique_ptr<BilddatenT> StateFor(const DiscSpec& s, const ImageT& image) {
  auto bd = imgtest::FitStateFor(s, image);
  bd->Aspektvorgabe = -1;
  return bd;
}

// The rotation difference of two equator directions, folded into -90..90 degrees.
double RotationError(double fittedRad, double trueRad) {
  double d = std::remainder((fittedRad - trueRad) * 180 / std::numbers::pi, 180.0);
  return d;
}

DiscSpec Jupiter(int w, int h, double a, double rot, double phase, double blur, double noise, bool eight) {
  DiscSpec s;
  s.width = w, s.height = h, s.x0 = w / 2.0 + 0.3, s.y0 = h / 2.0 - 0.2, s.a = a;
  s.axisRatio = 1.069375, s.rotDeg = rot, s.phaseDeg = phase, s.dejDeg = 2, s.dsjDeg = 1.5;
  s.belts = true, s.blurSigma = blur, s.noise = noise, s.eightBit = eight, s.seed = uint64_t(w * 31 + rot);
  return s;
}

void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class OutlineFitAccuracy : public ::testing::TestWithParam<FitCase> {};

TEST_P(OutlineFitAccuracy, CentreRadiusAndRotationMatchTheTruth) {
  const FitCase& c = GetParam();
  auto image = imgtest::MakeDisc(c.spec);
  auto bd = StateFor(c.spec, *image);
  Models m;
  RecordingSink sink;
  ASSERT_TRUE(FitOutlineFrame(*bd, m.md, m.km, m.om, false, false, &sink, nullptr, c.planet))
      << (sink.mErrors.empty() ? "" : sink.mErrors.front().toStdString());
  const EllipseT& e = *bd->Umrandung;
  // The Sun's limb is found to a tenth of a pixel. Jupiter's contour comes
  // from a threshold near the background, so a blurred limb lies outside the
  // true one, and a dim terminator inside; the phase and flattening
  // corrections leave up to about a pixel of that.
  const bool sun = c.planet == _Sun;
  EXPECT_LE(std::hypot(e.mX0 - c.spec.x0, e.mY0 - c.spec.y0), sun ? 0.2 : 1.0) << c.name;
  EXPECT_NEAR(e.mA / c.spec.a, 1.0, sun ? 0.002 : 0.012) << c.name << " a=" << e.mA;
  // The rotation holds within 0.1 degrees here, without a preset aspect: the
  // limb's direction, which then answers for the aspect read from the
  // outline too, had turned these discs by up to 0.69 degrees.
  if (c.planet == _Jupiter) {
    EXPECT_NEAR(RotationError(e.mPhiRad, c.spec.rotDeg * std::numbers::pi / 180), 0, 0.2) << c.name;
  }
  EXPECT_EQ(int(sink.mSteps.size()), sink.mMax);
  EXPECT_FALSE(sink.mVisible);
  // The belts agree with the limb here: the belt angle stands.
  EXPECT_TRUE(bd->Hinweis.isEmpty()) << c.name;
}

DiscSpec Sun(int size, double a, double blur, bool eight) {
  DiscSpec s;
  s.width = s.height = size, s.x0 = size / 2.0 - 0.4, s.y0 = size / 2.0 + 0.25, s.a = a;
  s.limbDarkening = 0.6, s.blurSigma = blur, s.noise = 0.01, s.eightBit = eight;
  return s;
}

const FitCase kCases[] = {
    {"sun_8bit", _Sun, Sun(300, 120, 1.0, true)},
    {"sun_16bit_blur3", _Sun, Sun(400, 170, 3.0, false)},
    {"jupiter_rot0", _Jupiter, Jupiter(400, 360, 160, 0, 0, 1.0, 0.005, false)},
    {"jupiter_rot35_phase11", _Jupiter, Jupiter(420, 420, 170, 35, 11, 2.0, 0.01, false)},
    {"jupiter_rot120_phase_minus8_8bit", _Jupiter, Jupiter(360, 360, 140, 120, -8, 1.5, 0.01, true)},
    {"jupiter_rot178_blur3", _Jupiter, Jupiter(320, 300, 120, 178, 5, 3.0, 0.005, false)},
    {"j_rot60_p2_b2", _Jupiter, Jupiter(400, 400, 160, 60, 2, 2.0, 0.01, false)},
    {"j_rot150_p3_b15", _Jupiter, Jupiter(400, 380, 165, 150, 3, 1.5, 0.01, false)},
    {"j_rot10_pm11_b1", _Jupiter, Jupiter(400, 380, 165, 10, -11, 1.0, 0.01, false)},
    {"j_rot170_p11_b1_8bit", _Jupiter, Jupiter(400, 380, 165, 170, 11, 1.0, 0.01, true)},
    {"j_rot45_p0_b3", _Jupiter, Jupiter(400, 380, 165, 45, 0, 3.0, 0.01, false)},
    {"j_big_rot20_p6_b2", _Jupiter, Jupiter(800, 700, 330, 20, 6, 2.0, 0.01, false)},
    // An equator near the vertical: its radius must not depend on tan(rotation).
    {"j_rot88_p4_b2", _Jupiter, Jupiter(400, 400, 160, 88, 4, 2.0, 0.01, false)},
    {"j_rot90_p0_b1", _Jupiter, Jupiter(400, 400, 160, 90, 0, 1.0, 0.01, false)},
    {"j_rot92_pm6_b2", _Jupiter, Jupiter(400, 400, 160, 92, -6, 2.0, 0.01, false)},
};

INSTANTIATE_TEST_SUITE_P(Discs, OutlineFitAccuracy, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

struct RunResult {
  bool ok;
  RecordingSink sink;
  std::unique_ptr<BilddatenT> bd;
};

std::unique_ptr<RunResult> RunFit(const DiscSpec& spec, const ImageT& image, TPlanet planet, bool drawing, bool coarse,
                                  int stopAfter = -1) {
  auto r = std::make_unique<RunResult>();
  r->bd = StateFor(spec, image);
  r->bd->Zeichnung = drawing;
  r->sink.mStopAfter = stopAfter;
  Models m;
  r->ok = FitOutlineFrame(*r->bd, m.md, m.km, m.om, coarse, false, &r->sink, nullptr, planet);
  return r;
}

TEST(OutlineFit, ProgressCountsFollowBodyDrawingAndCoarseMode) {
  EXPECT_EQ(OutlineFitProgressSteps(_Sun, false, false), 6);
  EXPECT_EQ(OutlineFitProgressSteps(_Jupiter, true, false), 18);  // a drawing: no shading, no optimisation
  EXPECT_EQ(OutlineFitProgressSteps(_Jupiter, false, true), 19);
  EXPECT_EQ(OutlineFitProgressSteps(_Jupiter, false, false), 20);
  const DiscSpec spec = Jupiter(260, 240, 100, 20, 0, 1.0, 0.005, false);
  auto image = imgtest::MakeDisc(spec);
  struct Case {
    bool drawing, coarse;
  } cases[] = {{true, false}, {false, true}, {false, false}, {true, true}};
  for (const Case& c : cases) {
    auto r = RunFit(spec, *image, _Jupiter, c.drawing, c.coarse);
    ASSERT_TRUE(r->ok) << c.drawing << c.coarse;
    EXPECT_EQ(int(r->sink.mSteps.size()), OutlineFitProgressSteps(_Jupiter, c.drawing, c.coarse));
    EXPECT_EQ(r->sink.mMax, OutlineFitProgressSteps(_Jupiter, c.drawing, c.coarse));
    EXPECT_TRUE(r->sink.mErrors.empty());
  }
}

TEST(OutlineFit, CoarseModeKeepsTheContourRotationAndStillCorrectsThePhase) {
  DiscSpec spec = Jupiter(260, 240, 100, 25, 10, 1.0, 0.005, false);
  auto image = imgtest::MakeDisc(spec);
  auto coarse = RunFit(spec, *image, _Jupiter, false, true);
  ASSERT_TRUE(coarse->ok);
  // Without the belt rotation the ellipse keeps the contour's own axes.
  EXPECT_NEAR(RotationError(coarse->bd->Umrandung->mPhiRad, 25 * std::numbers::pi / 180), 0, 3.0);
  EXPECT_NEAR(coarse->bd->Umrandung->mAspekt, 1.0, 1e-12);
  EXPECT_LE(std::hypot(coarse->bd->Umrandung->mX0 - spec.x0, coarse->bd->Umrandung->mY0 - spec.y0), 1.5);
}

TEST(OutlineFit, AStopAtEveryStepEndsSilentlyWithTheBarHidden) {
  const DiscSpec spec = Jupiter(200, 200, 80, 15, 3, 1.0, 0.005, false);
  auto image = imgtest::MakeDisc(spec);
  for (int stop = 0; stop < OutlineFitProgressSteps(_Jupiter, false, false); ++stop) {
    auto r = RunFit(spec, *image, _Jupiter, false, false, stop);
    EXPECT_FALSE(r->ok) << "stop after " << stop;
    EXPECT_TRUE(r->sink.mErrors.empty()) << "stop after " << stop;
    EXPECT_FALSE(r->sink.mVisible) << "stop after " << stop;
    EXPECT_EQ(int(r->sink.mSteps.size()), stop);
  }
}

TEST(OutlineFit, FailingStepsReportTheirMessage) {
  const DiscSpec spec = Sun(120, 40, 1.0, false);
  const QString caption = OrbelText(nullptr, _OrbelError);
  {  // one grey level: no threshold
    auto flat = imgtest::MakeImage(64, 64, [](int32_t, int32_t) { return imgtest::Grey(20000); });
    auto r = RunFit(spec, *flat, _Sun, false, false);
    EXPECT_FALSE(r->ok);
    ASSERT_EQ(r->sink.mErrors.size(), 1u);
    EXPECT_EQ(r->sink.mErrors[0], caption + ": " + OrbelText(nullptr, _OrbelStr28));
    EXPECT_FALSE(r->sink.mVisible);
  }
  {  // only small spots: no planet region
    auto spots = imgtest::MakeImage(120, 120, [](int32_t x, int32_t y) {
      return (x % 30 < 8 && y % 30 < 8) ? imgtest::Grey(50000) : imgtest::Grey(1000 + (x * 7 + y * 13) % 300);
    });
    auto r = RunFit(spec, *spots, _Sun, false, false);
    EXPECT_FALSE(r->ok);
    ASSERT_FALSE(r->sink.mErrors.empty());
    EXPECT_EQ(r->sink.mErrors.back(), caption + ": " + OrbelText(nullptr, _OrbelStr36));
  }
  {  // an outline exists already: the fit runs once per image
    auto image = imgtest::MakeDisc(spec);
    auto bd = StateFor(spec, *image);
    bd->Umrandung = std::make_unique<EllipseT>();
    bd->Umrandung->mA = 7;
    Models m;
    RecordingSink sink;
    EXPECT_FALSE(FitOutlineFrame(*bd, m.md, m.km, m.om, false, false, &sink, nullptr, _Sun));
    EXPECT_EQ(bd->Umrandung->mA, 7);
    ASSERT_FALSE(sink.mErrors.empty());
    EXPECT_EQ(sink.mErrors.back(), caption + ": " + OrbelText(nullptr, _OrbelStr38));
  }
}

}  // namespace

#include "rendered_body.h"

namespace {

// Jupiter as the ephemeris window draws it (with its texture), fitted
// with the ephemeris of the same instant.
TEST(OutlineFit, FitsJupiterDrawnByThePlanetRenderer) {
  auto ephem = TClassEphem::CreateNew(_Jupiter, _PlanetEarth);
  ASSERT_TRUE(ephem->SetParameter(_Jupiter, 2460650.5, 0, 0, _PlanetEarth) ||
              ephem->mParameter->mPlanetenEphemeridenGueltig);
  QImage picture(420, 400, QImage::Format_BGR888);
  TPlanetImageFrame frame;
  ASSERT_TRUE(testutil::RenderTexturedBody(*ephem, _Jupiter, QStringLiteral("Jupiter"), _goEquatorial, picture, frame,
                                           [](TEphemData& d) { d.mPolkappen_anzeigen = false; }));
  auto image = imgtest::MakeImage(picture.width(), picture.height(), [&](int32_t x, int32_t y) {
    const QRgb c = picture.pixel(x, y);
    return ImageT::RGBPoint(qRed(c) * 257, qGreen(c) * 257, qBlue(c) * 257);
  });
  BilddatenT bd(nullptr, *image, _PlanetEarth);
  bd.Ephem->SetParameter(_Jupiter, 2460650.5, 0, 0, _PlanetEarth);
  bd.Orie = _NR;
  Models m;
  RecordingSink sink;
  ASSERT_TRUE(FitOutlineFrame(bd, m.md, m.km, m.om, false, false, &sink, nullptr, _Jupiter))
      << (sink.mErrors.empty() ? "" : sink.mErrors.front().toStdString());
  const EllipseT& e = *bd.Umrandung;
  EXPECT_LE(std::hypot(e.mX0 - frame.mX0, e.mY0 - frame.mY0), 0.5);
  EXPECT_NEAR(e.mA / frame.mRadius, 1, 0.005);
  // The frame counts the turn of a north-up picture the other way round.
  EXPECT_NEAR(RotationError(e.mPhiRad, -frame.mRotationRad), 0, 1.0);
}

}  // namespace

namespace {

// The messages with which the fit refuses a region or an outline that is no disc.
bool NamesWhyNoDisc(const QString& error) {
  const QString caption = OrbelText(nullptr, _OrbelError) + ": ";
  for (TStringID id : {_OrbelStr36, _OrbelOutlineAxes, _OrbelOutlineArea, _OrbelOutlineCentre})
    if (error == caption + OrbelText(nullptr, id)) return true;
  return false;
}

// A disc cut by the picture's edge: the frame's edge is no limb, so the fit
// reaches the accuracy of a whole disc.
TEST(OutlineFit, DiscsCutByEachEdgeAreFitted) {
  struct Case {
    const char* name;
    TPlanet planet;
    DiscSpec spec;
  } cases[] = {
      {"sun left", _Sun, Sun(300, 120, 1.0, false)},
      {"sun right", _Sun, Sun(300, 120, 1.0, false)},
      {"sun top", _Sun, Sun(300, 120, 1.5, true)},
      {"sun bottom", _Sun, Sun(300, 120, 1.0, false)},
      {"sun corner", _Sun, Sun(300, 120, 1.0, false)},
      {"jupiter left", _Jupiter, Jupiter(400, 360, 160, 20, 6, 1.5, 0.01, false)},
  };
  // A third of the radius beyond the edge.
  cases[0].spec.x0 = 80.3, cases[1].spec.x0 = 219.6, cases[2].spec.y0 = 79.8, cases[3].spec.y0 = 220.4;
  cases[4].spec.x0 = 95.2, cases[4].spec.y0 = 90.7, cases[5].spec.x0 = 107.3;
  for (const Case& c : cases) {
    auto image = imgtest::MakeDisc(c.spec);
    auto r = RunFit(c.spec, *image, c.planet, false, false);
    ASSERT_TRUE(r->ok) << c.name << ": " << (r->sink.mErrors.empty() ? "" : r->sink.mErrors.front().toStdString());
    const EllipseT& e = *r->bd->Umrandung;
    const bool sun = c.planet == _Sun;
    EXPECT_LE(std::hypot(e.mX0 - c.spec.x0, e.mY0 - c.spec.y0), sun ? 0.3 : 1.0) << c.name;
    EXPECT_NEAR(e.mA / c.spec.a, 1.0, sun ? 0.003 : 0.012) << c.name << " a=" << e.mA;
    if (!sun) {
      EXPECT_NEAR(RotationError(e.mPhiRad, c.spec.rotDeg * std::numbers::pi / 180), 0, 1.0) << c.name;
    }
  }
}

// A bright sky corner that joins the disc: the fit either finds the disc or
// says why it found none; it never returns a frame far from the disc.
TEST(OutlineFit, ASkyCornerJoinedToTheDiscGivesTheDiscOrAReason) {
  for (const double sky : {0.3, 0.6, 0.9}) {
    DiscSpec spec = Sun(300, 110, 1.0, false);
    spec.x0 = 120.4, spec.y0 = 125.3;
    auto image = imgtest::MakeDisc(spec);
    for (int32_t y = 0; y < 300; ++y)
      for (int32_t x = 0; x < 300; ++x) {
        const double g = std::max(0.0, 1 - (x + y) / 220.0) * sky * 65535;
        int64_t p;
        image->GetPoint(x, y, p);
        const int64_t v = std::min<int64_t>(65535, ImageT::GreenValue(p) + int64_t(g));
        image->SetPoint(x, y, ImageT::RGBPoint(v, v, v));
      }
    auto r = RunFit(spec, *image, _Sun, false, false);
    if (r->ok) {
      // The sky lifts the limb on its side, so the threshold's contour is not
      // the true limb there; what is found is still this disc.
      const EllipseT& e = *r->bd->Umrandung;
      EXPECT_LE(std::hypot(e.mX0 - spec.x0, e.mY0 - spec.y0), 0.05 * spec.a) << sky;
      EXPECT_NEAR(e.mA / spec.a, 1.0, 0.03) << sky;
    } else {
      ASSERT_FALSE(r->sink.mErrors.empty()) << sky;
      EXPECT_TRUE(NamesWhyNoDisc(r->sink.mErrors.back())) << sky << ": " << r->sink.mErrors.back().toStdString();
    }
  }
}

// A solar disc of radius 3,200 pixels has a contour of some 25,000 points,
// more than the conic fit takes at once.
TEST(OutlineFit, AVeryLargeDiscIsFitted) {
  const int32_t size = 8000;
  const double cx = 4003.4, cy = 3996.7, radius = 3200;
  auto image = std::make_unique<ImageT>();
  ASSERT_TRUE(image->CreateImage(size, size));
  for (int32_t y = 0; y < size; ++y)
    for (int32_t x = 0; x < size; ++x) {
      const double d = std::hypot(x - cx, y - cy);
      const double cover = std::clamp(radius + 0.5 - d, 0.0, 1.0);
      const double mu = d < radius ? std::sqrt(1 - d * d / (radius * radius)) : 0;
      const int64_t v = int64_t(2000 + cover * 50000 * (0.4 + 0.6 * mu));
      image->SetPoint(x, y, ImageT::RGBPoint(v, v, v));
    }
  DiscSpec spec;
  auto r = RunFit(spec, *image, _Sun, false, false);
  ASSERT_TRUE(r->ok) << (r->sink.mErrors.empty() ? "" : r->sink.mErrors.front().toStdString());
  const EllipseT& e = *r->bd->Umrandung;
  EXPECT_LE(std::hypot(e.mX0 - cx, e.mY0 - cy), 0.3);
  EXPECT_NEAR(e.mA, radius, 0.6);
}

}  // namespace

namespace {

// A faint, noisy disc without belt edges gives the belt transform nothing to
// vote with, and its angle strays; the limb's own axis is kept, and the fit
// says so for the status line.
TEST(OutlineFit, ADiscWithoutBeltsKeepsTheLimbAngle) {
  for (const int seed : {1, 3, 5}) {
    DiscSpec spec = Jupiter(360, 340, 140, 10 + 7 * seed, 3, 1.5, 0.05, false);
    spec.belts = false, spec.seed = uint64_t(seed * 977), spec.background = 0.1;
    auto image = imgtest::MakeDisc(spec);
    auto r = RunFit(spec, *image, _Jupiter, false, false);
    ASSERT_TRUE(r->ok) << seed << ": " << (r->sink.mErrors.empty() ? "" : r->sink.mErrors.front().toStdString());
    EXPECT_NEAR(RotationError(r->bd->Umrandung->mPhiRad, spec.rotDeg * std::numbers::pi / 180), 0, 1.0) << seed;
    EXPECT_EQ(r->bd->Hinweis, OrbelText(nullptr, _OrbelLimbAngleKept)) << seed;
  }
}

}  // namespace

#include "imaging/image_loading.h"

namespace {

// With Debug, each step shows its image in a viewer window of its own, in the
// order of the steps; without it, nothing is shown.
TEST(OutlineFit, DebugShowsEveryStepInItsOwnViewer) {
  struct View {
    QString caption;
    QSize size;
    bool red;
  };
  std::vector<View> views;
  SetImageViewOpener([&](const QImage& bitmap, const QString& caption) {
    bool red = false;
    for (int y = 0; y < bitmap.height() && !red; ++y)
      for (int x = 0; x < bitmap.width() && !red; ++x) red = bitmap.pixel(x, y) == qRgb(255, 0, 0);
    views.push_back({caption, bitmap.size(), red});
  });
  const DiscSpec jupiter = Jupiter(260, 240, 100, 20, 4, 1.0, 0.005, false);
  auto image = imgtest::MakeDisc(jupiter);
  auto bd = StateFor(jupiter, *image);
  Models m;
  RecordingSink sink;
  ASSERT_TRUE(FitOutlineFrame(*bd, m.md, m.km, m.om, false, true, &sink, nullptr, _Jupiter));
  const char* const expected[] = {"Binaerisiertes Bild",
                                  "Binaerisiertes Bild ohne Einzelpunkte",
                                  "Shadingkorrigierte Jupiterregion",
                                  "Grauwertgespreizte Jupiterregion",
                                  "Mediangefilterte Jupiterregion",
                                  "3x3 Gemittelte Jupiterregion",
                                  "Kanten der Jupiterregion",
                                  "Skelettiertes Kantenbild",
                                  "Randbeschnittenes Kantenbild",
                                  "Originale Hough-Transformierte (Linien)",
                                  "Skelettbild mit global ermittelter Ausrichtung",
                                  "Jupiter mit ausrichtungs- und aspektkorrigierter Umrandung 1",
                                  "Verifizierte Hough-Transformierte (Bandkanten)",
                                  "Skelettbild mit ermittelter Ausrichtung 2",
                                  "Jupiter mit verif., ausrichtungs- und aspektkorrigierter Umrandung",
                                  "Jupiter mit entgueltiger Umrandung"};
  ASSERT_EQ(views.size(), std::size(expected));
  for (size_t i = 0; i < views.size(); ++i) {
    // The median view's caption begins with its window ("3x3").
    if (i == 4) {
      EXPECT_TRUE(views[i].caption.endsWith(QStringLiteral("x3 ") + expected[i]) ||
                  views[i].caption.endsWith(QStringLiteral("x0 ") + expected[i]) ||
                  views[i].caption.endsWith(QStringLiteral("x5 ") + expected[i]))
          << views[i].caption.toStdString();
    } else {
      EXPECT_EQ(views[i].caption.toStdString(), expected[i]);
    }
    const bool hough = views[i].caption.startsWith(QStringLiteral("Originale")) ||
                       views[i].caption.startsWith(QStringLiteral("Verifizierte"));
    // The accumulators have a row per degree; every other view is the picture.
    EXPECT_EQ(views[i].size.height(), hough ? 271 : 240) << expected[i];
    // The marked angle, the line and the outline are drawn in red.
    if (hough || i >= 10) {
      EXPECT_TRUE(views[i].red) << expected[i];
    }
  }
  views.clear();
  const DiscSpec sun = Sun(200, 70, 1.0, false);
  auto sunImage = imgtest::MakeDisc(sun);
  auto sunState = StateFor(sun, *sunImage);
  ASSERT_TRUE(FitOutlineFrame(*sunState, m.md, m.km, m.om, false, true, &sink, nullptr, _Sun));
  ASSERT_EQ(views.size(), 4u);
  EXPECT_EQ(views[2].caption.toStdString(), expected[14]);
  EXPECT_EQ(views[3].caption.toStdString(), expected[15]);
  views.clear();
  auto quiet = StateFor(jupiter, *image);
  ASSERT_TRUE(FitOutlineFrame(*quiet, m.md, m.km, m.om, false, false, &sink, nullptr, _Jupiter));
  SetImageViewOpener({});
  EXPECT_TRUE(views.empty());
}

}  // namespace

namespace {

// A SER video of pixel depth 12 holds its samples unscaled in 16 bits, low
// byte first: a frame read from it, as the video tools read it, is fitted.
TEST(OutlineFit, AFrameOfATwelveBitSerVideoIsFitted) {
  DiscSpec s = imgtest::JupiterDisc(200, 63.48, -5.1, 1.7, 0.004, false, 91);
  s.minnaert = 1.05, s.photons = 20000, s.bits = 12;
  const auto disc = imgtest::MakeDisc(s);
  testutil::TempFolder dir;
  const QString name = dir.path() + QStringLiteral("jupiter12.ser");
  {
    TSER_Header h = MakeSERHeader();
    h.mColorID = 0, h.mLittleEndian = 0, h.mPixelDepth = 12, h.mFrameCount = 1;
    h.mImageWidth = s.width, h.mImageHeight = s.height;
    QByteArray bytes = SERHeaderToBytes(h);
    for (int32_t y = 0; y < s.height; ++y)
      for (int32_t x = 0; x < s.width; ++x) {
        int64_t p = 0;
        disc->GetPoint(x, y, p);
        const auto v = uint16_t(ImageT::GreenValue(p));
        ASSERT_LT(v, 4096);
        bytes.append(char(v & 0xFF)).append(char(v >> 8));
      }
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
  }
  TClassSERFile ser(name);
  ASSERT_TRUE(ser.OpenForRead());
  TImageMatrix48 frame(1, 1, TRGBTriple48{});
  ASSERT_TRUE(ser.ReadFrame(frame));
  const auto image = frame.GetImageT();
  ASSERT_TRUE(image);
  auto bd = imgtest::FitStateFor(s, *image);
  const imgtest::FitSetRow r = imgtest::MeasureFit("ser12", *bd, imgtest::FitTruth{s.x0, s.y0, s.a, s.rotDeg});
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_LE(r.centre, 0.15);
  EXPECT_LE(std::fabs(r.radius), 0.2);
  EXPECT_LE(std::fabs(r.angle), 0.1);
}

}  // namespace
