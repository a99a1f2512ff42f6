// The road a new user takes: maps of two image sets two days apart, made with
// the map window's defaults (optimal longitude ranges, automatic brightness),
// then the drift extraction between them with its defaults.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "base/text_format.h"
#include "base/ui/file_dialog.h"
#include "driftextract/ui/dialog_drift_averages.h"
#include "frame_test_util.h"
#include "maps/ui/dialog_map_computation.h"
#include "records/drift_clipboard.h"
#include "records/measurement_files.h"
#include "records/single_drift.h"
#include "settings/config_drift_extraction_averages.h"
#include "test_util.h"

#include "base/paths.h"
#include "driftextract/drift_extraction_run.h"
#include "map_fixture.h"
#include "maps/map_engine.h"
#include "maps/map_list.h"
#include "maps/map_outputs.h"
#include "maps/quiet_image_services.h"
#include "numerics/angles.h"
#include "records/drift_data_files.h"
#include "settings/config_drift_extraction.h"
#include "viewer/graphic_transformation.h"

using maptest::kJD;
using maptest::TMapFixture;

namespace {

// Five turns of system II are 5 * 0.4136879 = 2.068 days, so between the two sets the clouds move
// about 3.1 degrees. That shift is what the extraction has to find.
constexpr double kDriftDegPerDay = 1.5;    // of the clouds in system II
constexpr double kRotationII = 0.4136879;  // days, of system II

// Irregular features along every circle of latitude; longitude in system II
// at the epoch kJD.
double Texture(double lon, double lat) {
  // The waves below do not fit a whole number of times into 360 degrees, so without the folding -1
  // and 359 would give different brightnesses for one meridian. The sum stays within 30000 +-
  // 7000.
  const double x = Mod360(lon);
  return 30000.0 + 4000.0 * std::sin(x * 0.0523 * 3.1) * std::cos(x * 0.0931 + lat * 0.21) +
         3000.0 * std::sin(x * 0.31 + std::cos(x * 0.047) * 4.0 + lat * 0.13);
}

// A feature at longitude 100 at kJD stands at 103 two days later, so the lookup goes back by the
// drift. The date is captured by value because the returned function outlives this call.
maptest::TSurface At(double jd) {
  return [jd](double lon, double lat) { return Texture(lon - kDriftDegPerDay * (jd - kJD), lat); };
}

// One set of three images 40 minutes apart, mapped as the window's defaults
// do it and saved as the window saves it.
void MakeMap(const QTemporaryDir& dir, const QString& name, double jd0, QString& file) {
  // The result comes back through a reference because ASSERT_TRUE needs a function returning void.
  // A failed assertion leaves only this helper: the caller goes on, with the name still empty if
  // the computation failed.
  TMapFixture f;
  TClassConfigMapComputation& m = f.Map();
  m.ResetData();
  for (int i = 0; i < 3; ++i) {
    const double jd = jd0 + i * 40.0 / 1440.0;
    // Each image gets the surface of its own date, so the clouds also drift within a set, by about
    // 0.08 degrees over its 80 minutes.
    f.AddImage(name + QString::number(i), jd, At(jd));
  }
  // Called after the loop so that the ranges are worked out with all three images in the list.
  SetOptimalLongitudes(m);
  TClassMapComputation engine(f.Config(), nullptr);
  ImageT map;
  QString error;
  ASSERT_TRUE(engine.getImage(map, false, false, error)) << error.toStdString();
  TQuietImageServices services(f.Config(), nullptr);
  file = dir.filePath(name + QStringLiteral(".png"));
  // Saving needs the transformation held by the engine, so getImage must have succeeded and the
  // engine must still be alive here.
  ASSERT_TRUE(SaveMapOutputs(&services, map, *engine.mTransformation, file, TMapOutputOptions(), error))
      << error.toStdString();
}

}  // namespace

TEST(MapDriftRoad, DefaultMapsTwoDaysApartGiveTheDriftWhereBothHoldData) {
  QTemporaryDir dir;
  QString a, b;
  MakeMap(dir, QStringLiteral("a"), kJD, a);
  // Five turns later, to the second, the second set shows the same meridians.
  TMapFixture f;
  double jdB = kJD + 5 * kRotationII;
  // Each pass turns the remaining difference of central meridians into time and adds it: 0.36
  // degrees short is 0.001 turn, about 36 seconds. std::remainder takes the short way round, so
  // 359.9 against 0.1 counts as -0.2 and not as nearly a full turn.
  for (int i = 0; i < 3; ++i) jdB += std::remainder(f.CM2(kJD) - f.CM2(jdB), 360.0) / 360.0 * kRotationII;
  MakeMap(dir, QStringLiteral("b"), jdB, b);
  TClassConfig config(false, false);
  config.mGlobalData.mApplicationPlanet = _Jupiter;
  config.SetDataPath(dir.path());
  TClassConfigDriftExtraction& s = *config.Data(_Jupiter).mDriftExtractionConfig;
  s.mImage1FileNameRelativ_WIDE = ToStoredPath(a);
  s.mImage2FileNameRelativ_WIDE = ToStoredPath(b);
  const QString output = dir.filePath(QStringLiteral("road.ddf"));
  s.mResultFileNameRelativ_WIDE = ToStoredPath(output);
  // The defaults but a coarser latitude step, for time, and latitudes the
  // discs show well.
  s.mData.mLatFromDeg = -40;
  s.mData.mLatToDeg = 40;
  // From -40 to 40 in steps of 5 there are 17 latitudes with both ends counted; the minimum of 15
  // records at the end leaves room for two without a drift.
  s.mData.mLatStepDeg = 5;
  // The test relies on the whole circle being compared, since only then are the empty far sides
  // among the longitudes. A changed default should fail here and not quietly weaken the test.
  ASSERT_EQ(s.mData2.mLongFromDeg, 0.0);
  ASSERT_EQ(s.mData2.mLongToDeg, 360.0);

  TProgress progress;
  QStringList lines;
  TClassDriftExtractionRun run(
      config, progress, [&](const QString& l) { lines << l; }, false, false);
  ASSERT_TRUE(run.Execute()) << run.ErrorText().toStdString();

  TClassOriginalDriftDataFile file(_Jupiter, output, true, false);
  ASSERT_TRUE(file.IsValid() && file.OpenDriftDataFileForRead()) << lines.join('\n').toStdString();
  // The far sides, empty in both maps, match each other perfectly at no
  // shift: they must not take part.
  for (int i = 0; i < file.GetLength(); ++i) {
    const auto r = file.GetDriftDataRecord(i);
    ASSERT_TRUE(r);
    // A match at no shift would give a drift of 0 and miss by 1.5. The tolerance of 0.05 degrees a
    // day is about 0.1 degree of longitude between the sets.
    EXPECT_NEAR(r->mData.Value(0), kDriftDegPerDay, 0.05) << "latitude " << r->GetPlanetographicLatitudeInDeg();
  }
  // The loop above passes on an empty file too, so the number of records needs its own check.
  EXPECT_GE(file.GetLength(), 15) << lines.join('\n').toStdString();
  file.CloseDriftDataFile();
}

// What the road does with input that is missing or wrong: each case refuses
// it or says what happened, and leaves no file that claims otherwise.
TEST(MapDriftRoad, MissingOrWrongInputsAreRefusedOrNamed) {
  frametest::ProgramFolder texts;
  const auto text = [](TStringID id) { return TClassConfig(false, false).GetIDString(id); };
  const struct {
    const char* name;
    // An ASSERT inside a check returns from that check only, so the remaining cases still run.
    std::function<void(QTemporaryDir&)> check;
  } cases[] = {
      {"a .des whose system is none of the body's",
       [&](QTemporaryDir& dir) {
         TClassConfig config(false, false);
         config.mGlobalData.mApplicationPlanet = _Jupiter;
         config.SetDataPath(dir.path());
         TClassConfigDriftExtraction written(_Jupiter);
         // Neither image is ever created. The error expected below is the one about the system, so
         // that check has to speak before the absent images do.
         written.mImage1FileNameRelativ_WIDE = ToStoredPath(dir.filePath("a.png"));
         written.mImage2FileNameRelativ_WIDE = ToStoredPath(dir.filePath("b.png"));
         written.mResultFileNameRelativ_WIDE = ToStoredPath(dir.filePath("out.ddf"));
         written.mData.mSystem = 7;
         ASSERT_TRUE(written.SaveData(dir.filePath("bad.des")));
         // Loading is expected to accept the wrong system; the refusal has to come from Execute.
         ASSERT_TRUE(config.Data(_Jupiter).mDriftExtractionConfig->LoadData(dir.filePath("bad.des")));
         TProgress progress;
         TClassDriftExtractionRun run(config, progress, {}, true, false);
         EXPECT_FALSE(run.Execute());
         EXPECT_EQ(run.ErrorText(),
                   FormatText(text(_DlgDriftExtractionSystemOutOfRange), {QStringLiteral("7"), QStringLiteral("3")}));
         EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.ddf")));
       }},
      {"a map without a file name",
       [&](QTemporaryDir&) {
         TMapFixture f;
         f.AddImage(QStringLiteral("one"), kJD, At(kJD));
         TDialogMapComputation w(nullptr, f.Config(), nullptr, {});
         QStringList warnings, shown;
         w.mShowWarning = [&](const QString& t) { warnings << t; };
         w.mShowMap = [&](const QString& name) { shown << name; };
         w.MapFile->setText(QString());
         w.MapWidthEdit->setValue(120);
         // Listed after AddImage, so that files belonging to the image count as present before the
         // computation.
         const QStringList before = QDir(f.DataPath()).entryList(QDir::Files);
         w.CompileMapClick();
         // The click can return while the computation is still running; the warnings and the shown
         // map are complete only once it has ended. The limit is two minutes.
         ASSERT_TRUE(testutil::WaitFor([&] { return !w.IsRunning(); }, 120000));
         EXPECT_EQ(warnings, QStringList{text(_DlgMapComputationNoMapFileName)});
         EXPECT_EQ(w.RetStr(), text(_DlgMapComputationMapNotWritten));
         EXPECT_EQ(shown.size(), 1) << "the map is still shown";
         EXPECT_EQ(QDir(f.DataPath()).entryList(QDir::Files), before) << "and nothing is written";
       }},
      {"a map with no description beside an earlier one's",
       [&](QTemporaryDir& dir) {
         TMapFixture f;
         f.AddImage(QStringLiteral("one"), kJD, At(kJD));
         f.AddImage(QStringLiteral("two"), kJD + 0.05, At(kJD + 0.05));
         f.Map().mData.mMapWidth = 120;
         TClassMapComputation engine(f.Config(), nullptr);
         ImageT map;
         QString error;
         ASSERT_TRUE(engine.getImage(map, false, false, error));
         const QString file = dir.filePath("m.png");
         QFile stale(MapXmlFileName(file));
         // The old description must really exist, or its absence at the end would prove nothing.
         ASSERT_TRUE(stale.open(QIODevice::WriteOnly) && stale.write("<old/>") > 0);
         stale.close();
         TQuietImageServices services(f.Config(), nullptr);
         TMapOutputOptions options;
         // The description is asked for explicitly, so its absence cannot be put down to the
         // option being off.
         options.mCreateXmlFile = true;
         ASSERT_TRUE(SaveMapOutputs(&services, map, *engine.mTransformation, file, options, error));
         EXPECT_TRUE(QFileInfo::exists(file));
         EXPECT_FALSE(QFileInfo::exists(MapXmlFileName(file))) << "two images have no description";
       }},
      {"the drift paste with nothing to take",
       [&](QTemporaryDir& dir) {
         TMapFixture f;
         TClassClipboard clipboard(false, dir.path());
         TDialogMapComputation w(nullptr, f.Config(), &clipboard, {});
         QAction* paste = w.PopupMenuDriftData->findChild<QAction*>(QStringLiteral("PopUpPasteDriftData"));
         ASSERT_NE(paste, nullptr);
         const auto offered = [&] {
           // The state is read only after the click has opened the menu, so it reflects the
           // clipboard at that moment. Hiding the menu lets the next call open it afresh.
           w.ButtonPopUp->click();
           const bool enabled = paste->isEnabled();
           w.PopupMenuDriftData->hide();
           return enabled;
         };
         EXPECT_FALSE(offered());
         TClassClipboardDriftData saturn(_Saturn);
         saturn.setLongDrift("A", "", 2455000.5, 2454990.5, 2455010.5, 10, 1.0, 1, 0, 0, "", 3);
         ASSERT_TRUE(clipboard.AddDrift(saturn));
         // The clipboard is no longer empty here, so this separates "holds something" from "holds
         // something for this body". The Jupiter drift is then added beside the Saturn one.
         EXPECT_FALSE(offered()) << "a drift of another body";
         TClassClipboardDriftData jupiter(_Jupiter);
         jupiter.setLongDrift("A", "", 2455000.5, 2454990.5, 2455010.5, 10, 1.0, 2, 0, 0, "", 3);
         ASSERT_TRUE(clipboard.AddDrift(jupiter));
         EXPECT_TRUE(offered());
       }},
      {"a positional-average file among the drift data to average",
       [&](QTemporaryDir& dir) {
         TClassConfig config(false, false);
         config.mGlobalData.mApplicationPlanet = _Jupiter;
         config.SetDataPath(dir.path());
         const QString pav = dir.filePath("p.pav");
         {
           // The inner scope destroys the writer before the size is read and the dialog is given
           // the file.
           TClassObjectFilePAV file(_Jupiter, pav, false, true, false);
           ASSERT_TRUE(file.WriteFileData());
         }
         ASSERT_TRUE(QFileInfo(pav).size() > 0);
         TDialogDriftExtractionAverages w(nullptr, config, nullptr);
         SetFileDialogHook([&](TFileDialogRequest& r) {
           r.mFiles = {pav};
           return true;
         });
         frametest::BoxAnswerer boxes;
         // The answer is set up before the click, because a modal box would hold up that call
         // until someone answers it.
         boxes.ThenClick(tkbOK);
         w.ButtonAddSourceFilesClick();
         // The hook refers to the local path and would outlive it. It is removed before the next
         // ASSERT, which could otherwise return early and leave it in place for later tests.
         SetFileDialogHook(nullptr);
         ASSERT_EQ(boxes.seen().size(), 1u);
         EXPECT_TRUE(boxes.seen()[0].text.contains(QDir::toNativeSeparators(pav)))
             << boxes.seen()[0].text.toStdString();
         EXPECT_TRUE(w.Settings().mSourceFilesList.empty());
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    // Each case works in a fresh directory, so no file left by one can satisfy or spoil another's
    // existence checks.
    c.check(dir);
  }
}
