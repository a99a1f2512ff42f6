// The measurement-core facade: model files read for Jupiter only, the outline
// fit end to end, the outline macro file and the model-file descriptions.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <numbers>

#include "imgproc/orbel.h"
#include "imgproc/outline_fit.h"
#include "imgproc/write_out.h"
#include "synthetic_disc.h"

namespace {

// Runs OrbelT through its constructor, Planet_einmessen, RZP_einlesen and getFileData, and
// compares what comes out with known geometry and texts. The sink handed to the facade collects
// step and error messages, so a test can tell how far a run got and why it ended. Folders has to
// exist before an OrbelT that reads model files is built, since it sets the model folders through
// a static call. Results are read back from Bilddaten, mainly from its Umrandung ellipse.
class Sink : public TWriteOutBase {
 public:
  void WriteString(const QString& text) override { steps.push_back(text); }
  // The caption is dropped, so the tests compare with the message text alone.
  void WriteError(const QString&, const QString& message) override { errors.push_back(message); }
  std::vector<QString> steps, errors;
};

void Write(const QString& path, const QByteArray& text) {
  QFile f(path);
  // A failed ASSERT only leaves this helper; the calling test carries on. The file is closed, and
  // so flushed, when f goes out of scope.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// Program and data folders holding the shipped (empty) model files.
struct Folders {
  QTemporaryDir program, data;
  Folders() {
    const QString shipped = QStringLiteral(TALISKOR_TEST_DATA_DIR "/../../resources/");
    // Copies let a test delete or rewrite a model file without touching the shipped one.
    for (const char* name : {"orbel.mod", "orbel.vmk", "orbel.opt"})
      QFile::copy(shipped + name, program.filePath(name));
    QFile::copy(shipped + "Orbel.dat", data.filePath("Orbel.dat"));
    OrbelT::SetModelFolders(program.path(), data.path());
  }
  // This body runs before the temporary directories are removed, so the static folders are reset
  // while they still exist.
  ~Folders() { OrbelT::SetModelFolders({}, {}); }
};

std::unique_ptr<ImageT> SmallImage() {
  auto img = std::make_unique<ImageT>();
  img->CreateImage(16, 16);
  return img;
}

TEST(Orbel, OnlyJupiterReadsTheModelFiles) {
  Folders folders;
  auto img = SmallImage();
  Sink sink;
  // Starts as true, so the check below also proves that the constructor wrote the flag.
  bool fehler = true;
  OrbelT sun(*img, {}, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Sun, _PlanetEarth, &sink, nullptr, fehler);
  EXPECT_FALSE(fehler);
  EXPECT_TRUE(sink.steps.empty());
  OrbelT jupiter(*img, {}, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Jupiter, _PlanetEarth, &sink, nullptr,
                 fehler);
  EXPECT_FALSE(fehler);
  // The Sun left the shared sink empty, so these four steps all belong to Jupiter.
  EXPECT_EQ(sink.steps.size(), 4u);
  EXPECT_TRUE(sink.errors.empty());
}

TEST(Orbel, AMissingBeltEdgeModelStopsTheReadingAndNamesTheFile) {
  Folders folders;
  // The file must go after Folders has copied it and before the constructor reads the models.
  QFile::remove(folders.program.filePath("orbel.vmk"));
  auto img = SmallImage();
  Sink sink;
  bool fehler = false;
  OrbelT o(*img, {}, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Jupiter, _PlanetEarth, &sink, nullptr, fehler);
  EXPECT_TRUE(fehler);
  ASSERT_EQ(sink.steps.size(), 3u);  // object model, model data, belt-edge model; not the optimisation model
  EXPECT_EQ(sink.steps[2], OrbelText(nullptr, _OrbelStr15));
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_TRUE(sink.errors[0].contains("orbel.vmk"));
}

TEST(Orbel, FitsASyntheticJupiterWithTheShippedModels) {
  Folders folders;
  imgtest::DiscSpec s;
  s.width = 300, s.height = 280, s.x0 = 151.2, s.y0 = 139.7, s.a = 115, s.axisRatio = 1.069375, s.rotDeg = -20;
  s.belts = true, s.blurSigma = 1.5, s.noise = 0.01;
  Sink sink;
  bool fehler = true;
  auto image = imgtest::MakeDisc(s);
  // This first facade only supplies the ephemeris values; no fit is run on it.
  OrbelT o(*image, {}, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Jupiter, _PlanetEarth, &sink, nullptr, fehler);
  ASSERT_FALSE(fehler);
  // The synthetic disc is drawn for the ephemeris' own phase and declinations.
  const TClassEphemeridenParameter& e = o.Bilddaten->EphemRecord();
  s.phaseDeg = e.mPwDeg, s.dejDeg = e.mDejDeg, s.dsjDeg = e.mDsjDeg;
  // Replacing the picture destroys the one o was built on. The angles are already copied into s,
  // and o is not used again.
  image = imgtest::MakeDisc(s);
  OrbelT fit(*image, {}, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Jupiter, _PlanetEarth, &sink, nullptr, fehler);
  ASSERT_TRUE(fit.Planet_einmessen(false, false)) << (sink.errors.empty() ? "" : sink.errors[0].toStdString());
  const EllipseT& u = *fit.Bilddaten->Umrandung;
  EXPECT_LE(std::hypot(u.mX0 - s.x0, u.mY0 - s.y0), 1.0);
  // The tolerance is relative: 0.012 of 115 is about 1.4 pixels.
  EXPECT_NEAR(u.mA / s.a, 1, 0.012);
  EXPECT_NEAR(u.mPhiRad * 180 / std::numbers::pi, s.rotDeg, 1.0);
  // Once per facade.
  EXPECT_FALSE(fit.Planet_einmessen(false, false));
}

const char kMacro[] =
    "Some header\n[ Makrodatei fuer RZP ]\n X0 = 99.5\nY0=49.5\nR0 = 40\nQ = 0.9\nDEKL_ERDE = -90\n"
    "VERDREHUNG = 20\nASPEKT = 1.1\nORIENTIERUNG = normal\n[ Ende Makrodatei ]\n";

TEST(Orbel, OutlineMacroFileWithAllKeysGivesTheFrame) {
  QTemporaryDir dir;
  const QString file = dir.filePath("image.txt");
  Write(file, kMacro);
  auto img = SmallImage();
  Sink sink;
  bool fehler = false;
  OrbelT o(*img, file, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Sun, _PlanetEarth, &sink, nullptr, fehler);
  ASSERT_TRUE(o.RZP_einlesen());
  const EllipseT& e = *o.Bilddaten->Umrandung;
  // The centre is the file's value plus one: 99.5 becomes 100.5.
  EXPECT_DOUBLE_EQ(e.mX0, 100.5);
  EXPECT_DOUBLE_EQ(e.mY0, 50.5);
  EXPECT_DOUBLE_EQ(e.mA, 40);
  // The minor axis is R0 times Q: 40 * 0.9 = 36.
  EXPECT_NEAR(e.mB, 36, 1e-5);
  EXPECT_NEAR(e.mDejRad, -std::numbers::pi / 2, 1e-6);
  // Normal orientation with a positive cosine: north up, rotation negated.
  EXPECT_EQ(e.mOrie, _NR);
  EXPECT_NEAR(e.mPhiRad, -20 * std::numbers::pi / 180, 1e-6);
  EXPECT_EQ(o.Bilddaten->Orie, _NR);
  EXPECT_NEAR(o.Bilddaten->Aspektvorgabe, 1.1, 1e-6);
}

TEST(Orbel, OutlineMacroWithoutQIsIncompleteButKeepsTheValues) {
  QTemporaryDir dir;
  const QString file = dir.filePath("image.txt");
  QByteArray text(kMacro);
  // The text must match kMacro exactly, line end included; otherwise nothing is removed and Q
  // stays in the file.
  text.replace("Q = 0.9\n", "");
  text.replace("VERDREHUNG = 20", "VERDREHUNG = 1000");  // out of range: ignored and not counted
  Write(file, text);
  auto img = SmallImage();
  Sink sink;
  bool fehler = false;
  OrbelT o(*img, file, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Sun, _PlanetEarth, &sink, nullptr, fehler);
  EXPECT_FALSE(o.RZP_einlesen());
  ASSERT_EQ(sink.errors.size(), 1u);
  EXPECT_TRUE(sink.errors[0].startsWith(OrbelText(nullptr, _OrbelStr18)));
  // R0 is still taken over although the reading returned false.
  EXPECT_DOUBLE_EQ(o.Bilddaten->Umrandung->mA, 40);
}

TEST(Orbel, FileDescriptionsGiveTimeAndVersionOrSayMissing) {
  Folders folders;
  // Opening for writing truncates the copied file. The description is expected to end with the
  // first marked line: the version here, the upper-cased "@" text in orbel.mod.
  Write(folders.program.filePath("orbel.opt"), "! comment\n# 1.4\n@ later\n");
  Write(folders.program.filePath("orbel.mod"), "@ model of 2026\n# 2\n");
  auto img = SmallImage();
  bool fehler = false;
  OrbelT o(*img, {}, 2460000.5, 0, 0, _SR, false, -1, _Rank_Value, _Sun, _PlanetEarth, nullptr, nullptr, fehler);
  const QString opt = o.getFileData("orbel.opt");
  // The time differs from run to run, so only the century is checked.
  EXPECT_TRUE(opt.startsWith("orbel.opt 20")) << opt.toStdString();
  EXPECT_TRUE(opt.endsWith(" v 1.4")) << opt.toStdString();
  EXPECT_TRUE(o.getFileData("orbel.mod").endsWith("  MODEL OF 2026")) << o.getFileData("orbel.mod").toStdString();
  EXPECT_EQ(o.getFileData("none.dat"), "none.dat " + OrbelText(nullptr, _OrbelStr22));
  EXPECT_TRUE(o.getOptimizationModelDataStr().startsWith(OrbelText(nullptr, _OrbelStr26) + "orbel.opt "));
  EXPECT_EQ(OrbelT::getOrbelDataStr(), "ORBEL v1.65");
}

}  // namespace
