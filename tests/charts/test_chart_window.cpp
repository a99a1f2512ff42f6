// The position-chart window: the check of its inputs, the rotation system the
// viewer's steps ask for, saving a chart with its reference file, the preview
// of chart settings files, and macro runs that draw and save a chart.

#include <gtest/gtest.h>

#include "chart_fixture.h"
#include "charts/chart_window_support.h"
#include "charts/ui/chart_settings_dialogs.h"
#include "charts/ui/chart_window_run.h"
#include "charts/ui/dialog_graphic.h"
#include "charts/ui/dialog_graphic_files.h"
#include "charts/ui/dialog_graphic_help_lines.h"
#include "base/paths.h"
#include "base/safe_file.h"
#include "base/text_format.h"
#include "base/ui/message_box.h"
#include "numerics/angles.h"
#include "records/position_modification.h"
#include "charts/position_chart.h"
#include "viewer/ui/image_view.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>

using namespace charttest;

namespace {

// A file that can't be opened gives an empty array, so a comparison with "earlier" fails for a
// missing file as well as for a changed one.
QByteArray FileBytes(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Inputs that pass, for the body's chart.
TChartInputTexts ValidInputs(const TClassConfig& config) {
  // The fields are texts, as typed into the window. The dates are written by the configuration
  // itself, so they parse in whatever date format it uses. A case then spoils the fields it is
  // about, which ties the message to them.
  TChartInputTexts in;
  in.mL0 = QStringLiteral("10.0");
  in.mDrift = QStringLiteral("0.0000");
  in.mDateRef = config.GetDatumStr(kJ0);
  in.mLongFrom = QStringLiteral("0");
  in.mLongTo = QStringLiteral("360");
  in.mLatFrom = QStringLiteral("-90");
  in.mLatTo = QStringLiteral("90");
  in.mDateFrom = config.GetDatumStr(kJ0);
  in.mDateTo = config.GetDatumStr_24UT(kJ0 + 30.0);
  in.mWidth = QStringLiteral("680");
  in.mHeight = QStringLiteral("380");
  in.mGridLong = QStringLiteral("50.0");
  in.mGridLat = QStringLiteral("10.0");
  in.mOutputFile = QStringLiteral("/data/chart.png");
  return in;
}

}  // namespace

TEST(ChartWindowInputs, EdgeCasesInTheWindowsOrder) {
  ChartFixture f;
  struct Case {
    // The message is compared only for refused inputs; cases that pass carry _DlgGraphic117 to
    // fill the field.
    const char* what;
    TPlanet body;
    std::function<void(TChartInputTexts&)> change;
    bool valid;
    TStringID message;
  };
  // The limits belong to the valid range: 360 passes and 360.1 does not. The Moon counts from -180
  // to 180 instead, so the body has to be part of each case.
  const Case cases[] = {
      {"L0 360", _Jupiter, [](TChartInputTexts& i) { i.mL0 = "360"; }, true, _DlgGraphic117},
      {"L0 0", _Mars, [](TChartInputTexts& i) { i.mL0 = "0"; }, true, _DlgGraphic117},
      {"L0 361", _Jupiter, [](TChartInputTexts& i) { i.mL0 = "361"; }, false, _DlgGraphicHelpLines32},
      {"L0 360.1", _Jupiter, [](TChartInputTexts& i) { i.mL0 = "360.1"; }, false, _DlgGraphicHelpLines32},
      {"Moon L0 180", _Moon, [](TChartInputTexts& i) { i.mL0 = "180"; }, true, _DlgGraphic117},
      {"Moon L0 180.5", _Moon, [](TChartInputTexts& i) { i.mL0 = "180.5"; }, false, _DlgGraphicHelpLines32a},
      {"Moon L0 -180", _Moon, [](TChartInputTexts& i) { i.mL0 = "-180"; }, true, _DlgGraphic117},
      {"drift text", _Jupiter, [](TChartInputTexts& i) { i.mDrift = "1..2"; }, false, _DlgPlanning25},
      {"reference date", _Jupiter, [](TChartInputTexts& i) { i.mDateRef = "2024/13/45"; }, false, _DlgPlanning26},
      {"longitudes 10 to 10", _Jupiter,
       [](TChartInputTexts& i) {
         i.mLongFrom = "10";
         i.mLongTo = "10";
       },
       false, _DlgSelection102},
      {"longitudes 350 to 10", _Jupiter,
       [](TChartInputTexts& i) {
         // A range across the zero meridian is not taken as one: the start must be smaller than
         // the end, and 350 to 10 gets the same message as 10 to 10.
         i.mLongFrom = "350";
         i.mLongTo = "10";
       },
       false, _DlgSelection102},
      {"longitude to", _Jupiter, [](TChartInputTexts& i) { i.mLongTo = "x"; }, false, _DlgSelection101},
      {"latitude 91", _Jupiter, [](TChartInputTexts& i) { i.mLatTo = "91"; }, false, _DlgEditMacro33},
      {"latitudes 5 to 5", _Jupiter,
       [](TChartInputTexts& i) {
         i.mLatFrom = "5";
         i.mLatTo = "5";
       },
       false, _DlgEditMacro34},
      {"from date", _Jupiter, [](TChartInputTexts& i) { i.mDateFrom = "1500/01/01"; }, false, _DlgEditMacro29},
      {"from date ignored with its box", _Jupiter,
       [](TChartInputTexts& i) {
         // With mFromMin set the date text is not looked at, so even a text that is no date
         // passes.
         i.mDateFrom = "nonsense";
         i.mFromMin = true;
       },
       true, _DlgGraphic117},
      {"scale size alone", _Jupiter, [](TChartInputTexts& i) { i.mScaleSize = 2; }, false, _DlgMapComputation89},
      {"scale size and width 0", _Jupiter,
       [](TChartInputTexts& i) {
         // Two faults at once show the order of the checks. The scale size alone gives
         // _DlgMapComputation89, but here the message is the one for the width, so the width is
         // checked first.
         i.mScaleSize = 2;
         i.mWidth = "0";
       },
       false, _DlgGraphic111},
      {"width 16000", _Jupiter, [](TChartInputTexts& i) { i.mWidth = "16000"; }, true, _DlgGraphic117},
      {"height 16001", _Jupiter, [](TChartInputTexts& i) { i.mHeight = "16001"; }, false, _DlgGraphic112},
      {"grid 0.05", _Jupiter, [](TChartInputTexts& i) { i.mGridLong = "0.05"; }, false, _DlgGraphic113},
      {"grid latitude 181", _Jupiter, [](TChartInputTexts& i) { i.mGridLat = "181"; }, false, _DlgGraphic114},
      {"no output", _Jupiter, [](TChartInputTexts& i) { i.mOutputFile = "  "; }, true, _DlgGraphic117},
      {"output without extension", _Jupiter, [](TChartInputTexts& i) { i.mOutputFile = "/d/chart"; }, false,
       _DlgGraphic117},
      {"output only extension", _Jupiter, [](TChartInputTexts& i) { i.mOutputFile = "/d/.png"; }, false,
       _DlgGraphic117},
      {"output CHART.PNG", _Jupiter, [](TChartInputTexts& i) { i.mOutputFile = "CHART.PNG"; }, true, _DlgGraphic117},
      {"output .jpeg in a folder", _Jupiter, [](TChartInputTexts& i) { i.mOutputFile = "/a/b/c.jpeg"; }, true,
       _DlgGraphic117},
      {"output .txt", _Jupiter, [](TChartInputTexts& i) { i.mOutputFile = "/a/c.txt"; }, false, _DlgGraphic117},
  };
  for (const Case& c : cases) {
    // Each case starts from fresh valid inputs, so that a change made by one doesn't carry over
    // into the next.
    TChartInputTexts in = ValidInputs(f.mConfig);
    c.change(in);
    TStringID message = _DlgGraphic117;
    const bool valid = CheckChartInputs(f.mConfig, c.body, in, message);
    EXPECT_EQ(valid, c.valid) << c.what;
    if (!c.valid) {
      EXPECT_EQ(message, c.message) << c.what;
    }
  }
}

TEST(ChartWindowFeedback, DriftAndL0FromTheViewer) {
  struct Case {
    const char* what;
    bool keepCentred;
    // The start drift of 0.001 is 100 in this unit, so 106 stands for 0.00106° a day. Steps of 4
    // and 6 lie on either side of the smallest one that redraws in the daily unit, 40 and 60 on
    // either side of it in the monthly one.
    int value;  // drift x 100000
    bool perMonth;
    bool redraw;
  };
  const Case cases[] = {
      {"0.00004 kept centred", true, 100 + 4, false, false},    {"0.00006 kept centred", true, 100 + 6, false, true},
      {"0.0004 per month", true, 100 + 40, true, false},        {"0.0006 per month", true, 100 + 60, true, true},
      {"unchanged, not kept centred", false, 100, false, true},
  };
  for (const Case& c : cases) {
    TObjectPositionModificationData m;
    m.mModDriftDegPerDay = 0.001;
    m.mModLongNull = 200.0;
    m.mModJDNull = kJ0;
    const double centre = kJ0 + 100.0;
    // The longitude at the middle date, here 200 + 0.001 × 100 = 200.1°. For a new drift of
    // 0.00106, L0 has to become 199.994° to keep it there.
    const double before = Mod360(m.mModLongNull + m.mModDriftDegPerDay * (centre - m.mModJDNull));
    EXPECT_EQ(ApplyViewerDrift(m, c.keepCentred, c.value, centre, c.perMonth), c.redraw) << c.what;
    if (!c.redraw) {
      // A step that is turned down must not leave a trace in the settings, or small steps would
      // add up unseen.
      EXPECT_DOUBLE_EQ(m.mModDriftDegPerDay, 0.001) << c.what;
      continue;
    }
    EXPECT_NEAR(m.mModDriftDegPerDay, c.value / 100000.0, 1e-12) << c.what;
    if (c.keepCentred) {
      // The longitude at the chart's middle date stays.
      EXPECT_NEAR(Mod360(m.mModLongNull + m.mModDriftDegPerDay * (centre - m.mModJDNull)), before, 1e-9) << c.what;
    } else {
      EXPECT_DOUBLE_EQ(m.mModLongNull, 200.0) << c.what;
    }
  }
  TObjectPositionModificationData m;
  // The value is in hundredths of a degree and is folded into one turn: 36050 is 360.5°, which
  // becomes 0.5°, and -1500 is -15°, which becomes 345°.
  ApplyViewerL0(m, 36050);
  EXPECT_NEAR(m.mModLongNull, 0.5, 1e-9);
  ApplyViewerL0(m, -1500);
  EXPECT_NEAR(m.mModLongNull, 345.0, 1e-9);
}

// A run a macro stopped before it began sees the stop from its first step:
// a chart that finished before the stop reached it would be taken for drawn
// (the drift chart renumbered its files so, under load).
TEST(ChartWindowRun, AStopAskedBeforeTheRunIsSeenFromItsFirstStep) {
  QWidget window;
  QProgressBar bar(&window);
  TProgress progress;
  // The flag is set before the first run starts and never changes, so no run has an excuse for
  // missing it.
  const bool cancel = true;
  // Whether the worker could overtake the stop depends on thread timing, so a single pass proves
  // little. The loop ends at the first run that misses it.
  for (int run = 0; run < 200; ++run) {
    bool stopped = false;
    // The worker's first and only act is to ask for the stop. It writes to a local variable of
    // this loop, so the call has to return only after the worker has ended.
    RunChartOnWorker(&window, progress, &bar, &cancel, [&] { stopped = progress.Stopped(); });
    ASSERT_TRUE(stopped) << "run " << run;
  }
}

TEST(ChartWindowSaving, ImageAndReferenceFileAreReplacedTogether) {
  ChartFixture f;
  // Two positions at known dates, 5 and 40 days after kJ0, are what the reference file must give
  // back later.
  f.AddFile(QStringLiteral("a.wse"), {Position(kJ0 + 5.0, 120.0), Position(kJ0 + 40.0, 200.0)});
  TChartRunResult r = f.Run();
  ASSERT_EQ(r.mState, _ChartDrawn);
  const QString image = f.path(QStringLiteral("chart.png"));
  // The reference file's name comes from the image's: the dot becomes an underscore and .GTS is
  // added, so images that differ only in their extension keep separate reference files.
  const QString ref = f.path(QStringLiteral("chart_png.GTS"));
  // An earlier pair is replaced.
  QFile::remove(image);
  {
    QFile old(image);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old image");
    QFile oldRef(ref);
    ASSERT_TRUE(oldRef.open(QIODevice::WriteOnly));
    oldRef.write("old reference");
  }
  ASSERT_TRUE(SaveChartWithReference(*r.mImage, f.tr(), image));
  // The text "old image" can't be decoded as a picture, so a matching size proves that the file
  // was replaced.
  EXPECT_EQ(QImage(image).size(), r.mImage->size());
  // The reference file is read into a new object, so what follows comes from the disk and not from
  // the chart in memory.
  TClassGraphicTransformation back(_Jupiter, nullptr);
  ASSERT_TRUE(back.LoadData(ref));
  ASSERT_EQ(back.ObjectPositions().size(), 2u);
  const TObjectPositionInfo& e = *back.ObjectPositions()[0];
  // The stored x is turned back into a date by the loaded transformation, which checks the saved
  // axis scale and the saved position together.
  EXPECT_NEAR(back.GetJDFromX(e.mXCursor), kJ0 + 5.0, 0.5);

  // A pair that cannot be written leaves the earlier files and no temporaries.
  const QString bad = f.path(QStringLiteral("chart.xyz"));
  const QString badRef = f.path(QStringLiteral("chart_xyz.GTS"));
  for (const QString& name : {bad, badRef}) {
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
  }
  // The folder's listing is taken after both earlier files exist. Comparing it again after the
  // failed save reveals a temporary file left behind, whatever its name.
  const QStringList before = QDir(f.mFolder.path()).entryList(QDir::Files);
  EXPECT_FALSE(SaveChartWithReference(*r.mImage, f.tr(), bad));
  EXPECT_EQ(FileBytes(bad), "earlier");
  EXPECT_EQ(FileBytes(badRef), "earlier");
  EXPECT_EQ(QDir(f.mFolder.path()).entryList(QDir::Files), before);
}

TEST(ChartSettingsPreview, FindsAMovedImageAndNeverWrites) {
  ChartFixture f;
  // The unusual size of 40 by 30 identifies the picture when the preview returns it.
  QImage picture(40, 30, QImage::Format_RGB888);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(f.path(QStringLiteral("chart.png"))));
  // Stored under a folder that no longer holds it.
  f.mSettings.mGraphicFileNameRelativ_WIDE = QStringLiteral("/nowhere/gone/chart.png");
  // The settings file lies in the same folder as the picture. With the stored folder gone, that
  // and the bare file name are all the preview has to find it by.
  const QString grs = f.path(QStringLiteral("moved.grs"));
  ASSERT_TRUE(f.mSettings.SaveData(grs));
  // A preview that stored the corrected path in the settings file would change these bytes.
  const QByteArray bytes = FileBytes(grs);
  TClassGraphicSettingsPreviewGenerator preview(f.mConfig);
  QImage shown;
  EXPECT_TRUE(preview.DrawPreviewBitmap(grs, shown));
  EXPECT_EQ(shown.size(), QSize(40, 30));
  EXPECT_EQ(FileBytes(grs), bytes);

  // No output image name, or settings of another body: no preview.
  f.mSettings.mGraphicFileNameRelativ_WIDE.clear();
  ASSERT_TRUE(f.mSettings.SaveData(grs));
  EXPECT_FALSE(preview.DrawPreviewBitmap(grs, shown));
  TClassConfigGraphic mars(_Mars);
  // The image exists under this very path, so the refusal can only come from the body: the
  // settings are for Mars, the configuration's chart for Jupiter.
  mars.mGraphicFileNameRelativ_WIDE = f.path(QStringLiteral("chart.png"));
  ASSERT_TRUE(mars.SaveData(grs));
  EXPECT_FALSE(preview.DrawPreviewBitmap(grs, shown));
  QString text;
  EXPECT_FALSE(preview.FillPreviewText(grs, text));
}

namespace {

// Runs the chart window without a user. Errors and questions go into lists instead of message
// boxes, which would block the test. The callbacks hold a pointer to the fixture, so a window must
// be gone before the fixture is; the tests see to that by keeping it in a local variable.
class ChartWindowMacro : public ::testing::Test {
 protected:
  ChartWindowMacro() {
    fx.mConfig.mGlobalData.mApplicationPlanet = _Jupiter;
    // The program's own chart settings start from their defaults, apart from fx.mSettings, so a
    // test can tell whether a window has written its settings back.
    fx.mConfig.Data(_Jupiter).mGraphicConfig->ResetData();
    fx.AddFile(QStringLiteral("a.wse"), {Position(kJ0 + 5.0, 120.0), Position(kJ0 + 40.0, 200.0)});
    fx.mSettings.mGraphicFileNameRelativ_WIDE = fx.path(QStringLiteral("chart.png"));
  }
  // Builds the window for a macro run. With overwrite true an existing chart is replaced without a
  // question; with false the question reaches the callback and gets the fixture's answer.
  std::unique_ptr<TDialogGraphic> MacroWindow(bool overwrite = true) {
    auto w = std::make_unique<TDialogGraphic>(nullptr, fx.mConfig, nullptr, true, overwrite, false);
    w->mShowError = [this](const QString& t) { errors << t; };
    w->mAskYesNoCancel = [this](const QString& t) {
      questions << t;
      return answer;
    };
    return w;
  }
  ChartFixture fx;
  QStringList errors, questions;
  int answer = mrCancel;
};

}  // namespace

TEST_F(ChartWindowMacro, DrawsAndSavesTheChartWithItsReferenceFile) {
  const QString grs = fx.path(QStringLiteral("chart.grs"));
  ASSERT_TRUE(fx.mSettings.SaveData(grs));
  bool breakFlag = false;
  {
    auto w = MacroWindow();
    // ExecuteMacro has finished the chart when it returns, so the files can be checked at once.
    // The tests that press Start in the window have to wait for the viewer instead.
    w->ExecuteMacro(fx.mSettings, grs, &breakFlag);
    // RetStr holds the error text of a macro run and stays empty on success. Such a run also
    // leaves no viewer open.
    EXPECT_EQ(w->RetStr(), QString());
    EXPECT_EQ(w->Viewer(), nullptr);
  }
  EXPECT_FALSE(breakFlag);
  EXPECT_TRUE(errors.isEmpty());
  const QImage image(fx.path(QStringLiteral("chart.png")));
  ASSERT_FALSE(image.isNull());
  TClassGraphicTransformation back(_Jupiter, nullptr);
  ASSERT_TRUE(back.LoadData(fx.path(QStringLiteral("chart_png.GTS"))));
  EXPECT_EQ(back.mData.mGraWidth, image.width());
  ASSERT_EQ(back.ObjectPositions().size(), 2u);
  EXPECT_NEAR(back.GetJDFromX(back.ObjectPositions()[1]->mXCursor), kJ0 + 40.0, 0.5);
  // The window's settings went back to the program when it was deleted.
  EXPECT_EQ(RelativeToAbsolutePath(fx.mConfig.Data(_Jupiter).mGraphicConfig->mGraphicFileNameRelativ_WIDE),
            fx.path(QStringLiteral("chart.png")));
  EXPECT_EQ(RelativeToAbsolutePath(fx.mConfig.Data(_Jupiter).mGraphicSettingsFileNameRelativ_WIDE), grs);
}

TEST_F(ChartWindowMacro, RefusesAnotherBodyAndInvalidInput) {
  // The configuration's body is Jupiter, so settings for Mars must be refused. The message is put
  // together from two texts with the name of the settings file between them. No break flag is
  // passed, which is allowed.
  TClassConfigGraphic mars(_Mars);
  {
    auto w = MacroWindow();
    w->ExecuteMacro(mars, QStringLiteral("/x/mars.grs"), nullptr);
    EXPECT_EQ(w->RetStr(), w->Config().GetIDString(_DlgSelection05) + QStringLiteral("/x/mars.grs") +
                               w->Config().GetIDString(_DlgSelection06));
  }
  // A width of 0 fails the input check before anything is drawn. The check for chart.png at the
  // end covers both refused runs.
  fx.mSettings.mData.mWidth = 0;
  {
    auto w = MacroWindow();
    w->ExecuteMacro(fx.mSettings, fx.path(QStringLiteral("c.grs")), nullptr);
    EXPECT_EQ(w->RetStr(), w->Config().GetIDString(_DlgGraphic89));
  }
  EXPECT_FALSE(QFile::exists(fx.path(QStringLiteral("chart.png"))));
}

TEST_F(ChartWindowMacro, CancelOnTheOverwriteQuestionKeepsTheEarlierChart) {
  for (const QString& name : {fx.path(QStringLiteral("chart.png")), fx.path(QStringLiteral("chart_png.GTS"))}) {
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
  }
  bool breakFlag = false;
  {
    // With overwriting not granted beforehand, the question is asked and answered with the
    // fixture's default, mrCancel.
    auto w = MacroWindow(false);
    w->ExecuteMacro(fx.mSettings, fx.path(QStringLiteral("c.grs")), &breakFlag);
  }
  // Image and reference file both exist, yet they count as one chart and bring up one question
  // only. Cancel also sets the break flag, which tells the macro to stop.
  EXPECT_EQ(questions.size(), 1);
  EXPECT_TRUE(breakFlag);
  EXPECT_EQ(FileBytes(fx.path(QStringLiteral("chart.png"))), "earlier");
  EXPECT_EQ(FileBytes(fx.path(QStringLiteral("chart_png.GTS"))), "earlier");
}

// A chart that cannot take its place puts the earlier pair back; an earlier
// reference file that cannot come back either stays under its temporary name,
// and the run says where it is.
TEST_F(ChartWindowMacro, AnEarlierReferenceFileThatCannotBePutBackIsNamedWhereItIs) {
  const QString png = fx.path(QStringLiteral("chart.png")), gts = fx.path(QStringLiteral("chart_png.GTS"));
  for (const QString& name : {png, gts}) {
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
  }
  QString kept;
  // Returning true refuses a rename. No file may be renamed onto chart.png, so the new image
  // fails. For the reference file only the way back from its "~old" name is refused, so a new one
  // may still take its place first. The name it was set aside under is noted for the checks.
  SetRenameRefusalForTests([&](const QString& from, const QString& to) {
    if (to == png) return true;
    if (to == gts && QFileInfo(from).fileName().startsWith(QStringLiteral("~old"))) {
      kept = from;
      return true;
    }
    return false;
  });
  QString ret;
  bool breakFlag = false;
  {
    auto w = MacroWindow();
    w->ExecuteMacro(fx.mSettings, fx.path(QStringLiteral("c.grs")), &breakFlag);
    // The text is copied out because the window is deleted at the end of this block.
    ret = w->RetStr();
  }
  // The refusal applies to the whole program and refers to local variables here, so it is lifted
  // before the first ASSERT that could leave the test early.
  SetRenameRefusalForTests(nullptr);
  ASSERT_FALSE(kept.isEmpty());
  // Two lines are expected: the first names the image that could not be written, the second the
  // reference file's proper name and the name it is now kept under.
  EXPECT_EQ(ret, FormatText(fx.mConfig.GetIDString(_DlgProgramSettings22), {png}) + QLatin1Char('\n') +
                     FormatText(fx.mConfig.GetIDString(_FileEarlierKeptAside),
                                {QDir::toNativeSeparators(gts), QDir::toNativeSeparators(kept)}));
  // Renames onto chart.png were refused throughout, yet its earlier content must still be there,
  // so keeping it can't depend on renaming it back.
  EXPECT_EQ(FileBytes(png), "earlier");
  EXPECT_EQ(FileBytes(kept), "earlier");
}

TEST_F(ChartWindowMacro, ViewerStepsRedrawTheChartInTheWindow) {
  // No settings are handed over as in a macro run; this window takes them from the program's
  // configuration, so they have to be copied there before it is built.
  fx.mConfig.Data(_Jupiter).mGraphicConfig->CopyData(fx.mSettings);
  fx.mConfig.mGlobalData.mSkipOverwriteQuestions = true;
  auto w = std::make_unique<TDialogGraphic>(nullptr, fx.mConfig, nullptr);
  // The unique_ptr owns the window. If closing deleted it too, it would be destroyed twice.
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->mShowError = [this](const QString& t) { errors << t; };
  w->StartGrafikClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->Viewer() != nullptr; }));
  // A QPointer turns null when its object is deleted, which lets the test find out at the end
  // whether the viewer is still there.
  QPointer<TDialogImageView> viewer = w->Viewer();
  TObjectPositionModificationData& m = w->Settings().mModData.mData;
  m.mModDriftDegPerDay = 0.001;
  // With true the settings are written into the controls, with false they are read from them.
  // Without this the controls would still show the old drift.
  w->TransferSettings(true);
  // A step too small for the shown drift does nothing.
  emit viewer->SetDriftRequested(1, 104);
  // Nothing is expected to happen, so there is no condition to wait for; the events get 200 ms in
  // which a wrong redraw could show itself.
  testutil::ProcessEventsFor(200);
  EXPECT_NEAR(w->Settings().mModData.mData.mModDriftDegPerDay, 0.001, 1e-12);
  // A larger one redraws: L0 moves so that the longitude at the chart's
  // middle date stays, and the chart is drawn with the values as the window
  // shows them (drift to 0.0001, L0 to 0.1 degree).
  const double centre = w->Renderer().Transformation().GetCenteredJD();
  // These values are worked out before the request is sent, because m refers to the window's own
  // settings and the redraw changes them.
  const double days = centre - m.mModJDNull;
  const double l0 = Mod360(m.mModLongNull + 0.001 * days - 0.00106 * days);
  emit viewer->SetDriftRequested(1, 106);
  // The requested 0.00106 comes back as 0.0011 after rounding to four decimals. The wait also
  // covers the end of the run, so that the next request doesn't meet a chart still being drawn.
  ASSERT_TRUE(testutil::WaitFor(
      [&] { return std::abs(w->Settings().mModData.mData.mModDriftDegPerDay - 0.0011) < 1e-9 && !w->IsRunning(); }));
  // L0 is rounded to a tenth of a degree, so it may be off by up to 0.05°, with a little added for
  // the arithmetic.
  EXPECT_NEAR(w->Settings().mModData.mData.mModLongNull, l0, 0.051);
  emit viewer->SetL0Requested(0, 36050);
  ASSERT_TRUE(testutil::WaitFor([&] { return std::abs(w->Settings().mModData.mData.mModLongNull - 0.5) < 1e-6; }));
  EXPECT_EQ(w->EditL0->text(), QStringLiteral("0.5"));
  EXPECT_TRUE(errors.isEmpty());
  // The viewer outlives the window and forgets it.
  w.reset();
  ASSERT_FALSE(viewer.isNull());
  EXPECT_FALSE(viewer->HasParentTool());
  // With the window gone nobody else deletes the viewer, so the test does it.
  delete viewer.data();
}

namespace {

// Runs act on the first modal window of type T that opens, then lets the
// caller's call return.
template <typename T>
void WhenModalOpens(std::function<void(T&)> act) {
  auto* timer = new QTimer;
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before the action runs: the action may process events itself, and a second tick
      // would then start it again on the same window.
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start();
}

}  // namespace

// The whole road of a chart: data files chosen in their window, an auxiliary
// line added in its window, Start, the image with its reference file.
TEST_F(ChartWindowMacro, WalkFromTheDataFilesToTheSavedChart) {
  TClassConfigGraphic& global = *fx.mConfig.Data(_Jupiter).mGraphicConfig;
  global.CopyData(fx.mSettings);
  // The list starts empty, so the entries found in use later can only come from the file window.
  global.mDataFilesList.clear();
  global.mData.mUseSelectionsFiles = global.mData.mUseMeansFiles = true;
  // Five files join a.wse in the folder, each with positions at day 10 and day 50. Choosing four
  // of them must therefore give eight positions.
  for (const char* name : {"b.wse", "c.wse", "d.wse", "e.pav", "f.wse"})
    fx.WriteFile(QString::fromLatin1(name), {Position(kJ0 + 10.0, 150.0), Position(kJ0 + 50.0, 170.0)}, _Jupiter);
  fx.mConfig.mGlobalData.mSkipOverwriteQuestions = true;
  auto w = std::make_unique<TDialogGraphic>(nullptr, fx.mConfig, nullptr);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  w->mShowError = [this](const QString& t) { errors << t; };

  // Rows 2 to 5 (b, c, d, e.pav) by a Shift-click after row 2.
  WhenModalOpens<TDialogGraphicFiles>([](TDialogGraphicFiles& files) {
    files.resize(900, 700);
    QTableWidget* grid = files.DataFilesList;
    // Indices count from 0, so index 1 is the second row, b.wse. The click on index 4 extends the
    // selection to e.pav and leaves out a.wse above it and f.wse below.
    grid->setCurrentCell(1, 1);
    const QPointF at(grid->visualItemRect(grid->item(4, 1)).center());
    QMouseEvent click(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::ShiftModifier);
    QApplication::sendEvent(grid->viewport(), &click);
    files.ButtonOK->click();
  });
  w->ButtonSelectDataFilesClick();
  QStringList used;
  for (const auto& e : w->Settings().mDataFilesList) {
    // The list may hold entries that are not in use, so only the marked ones are collected.
    if (e->mData.mUse) used << e->mFileName_WIDE;
  }
  EXPECT_EQ(used, (QStringList{"b.wse", "c.wse", "d.wse", "e.pav"}));

  WhenModalOpens<TDialogGraphicHelpLines>([](TDialogGraphicHelpLines& lines) {
    lines.AddLine(false);
    // The cell refuses 361 as out of range and accepts 160, which must turn up as the line's L0
    // once the window is closed with OK.
    EXPECT_FALSE(lines.SetCellText(0, 4, QStringLiteral("361")));
    EXPECT_TRUE(lines.SetCellText(0, 4, QStringLiteral("160")));
    lines.ButtonOK->click();
  });
  w->ButtonDefineHelpLinesClick();
  ASSERT_EQ(w->Settings().mHelpLinesList.size(), 1u);
  EXPECT_DOUBLE_EQ(w->Settings().mHelpLinesList[0]->mData.mL0, 160.0);

  w->StartGrafik->click();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->Viewer() != nullptr; }));
  EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  TClassGraphicTransformation back(_Jupiter, nullptr);
  ASSERT_TRUE(back.LoadData(fx.path(QStringLiteral("chart_png.GTS"))));
  EXPECT_EQ(back.mData.mGraWidth, QImage(fx.path(QStringLiteral("chart.png"))).width());
  ASSERT_EQ(back.ObjectPositions().size(), 8u);
  for (const auto& e : back.ObjectPositions()) {
    const double jd = back.GetJDFromX(e->mXCursor);
    // The positions are not tied to an order: each has to lie near one of the two dates that were
    // written.
    EXPECT_TRUE(std::abs(jd - (kJ0 + 10.0)) < 0.6 || std::abs(jd - (kJ0 + 50.0)) < 0.6) << jd;
  }
  QPointer<TDialogImageView> viewer = w->Viewer();
  w.reset();
  delete viewer.data();
}

// What the controls show is what the settings take back, in both drift units;
// a text that does not parse leaves its field.
TEST_F(ChartWindowMacro, ControlsAndSettingsAgreeInBothDriftUnits) {
  // The unit is set before the window is built, so the drift field counts per 30 days from the
  // start: 0.300 there is 0.01° per day in the settings.
  fx.mConfig.Data(_Jupiter).mDriftUnit = _DegreePerMonth;
  auto w = MacroWindow();
  w->EditDrift->setText(QStringLiteral("0.300"));
  w->TransferSettings(false);
  EXPECT_NEAR(w->Settings().mModData.mData.mModDriftDegPerDay, 0.01, 1e-12);
  w->TransferSettings(true);
  EXPECT_EQ(w->EditDrift->text(), QStringLiteral("0.300"));
  // The two texts fail differently. "fast" is no number, so the drift keeps its 0.01. "370" is
  // one, and the settings take it folded to 10°.
  w->EditDrift->setText(QStringLiteral("fast"));
  w->EditL0->setText(QStringLiteral("370"));
  w->TransferSettings(false);
  EXPECT_NEAR(w->Settings().mModData.mData.mModDriftDegPerDay, 0.01, 1e-12);
  EXPECT_NEAR(w->Settings().mModData.mData.mModLongNull, 10.0, 1e-12);
  // The check looks at the text in the field and not at the folded setting, so 370 is still
  // refused with the message for L0.
  w->CheckInput();
  EXPECT_FALSE(w->IsValid());
  EXPECT_EQ(w->StatusText(), w->Config().GetIDString(_DlgGraphicHelpLines32).trimmed());
  // Jupiter has three rotation systems; Mars one, and no selector.
  EXPECT_EQ(w->SpinEditSystem->maximum(), 3);
  fx.mConfig.mGlobalData.mApplicationPlanet = _Mars;
  TDialogGraphic mars(nullptr, fx.mConfig, nullptr, true);
  // The window is never shown, so isVisible would be false in any case. isVisibleTo tells whether
  // the selector would appear if the window did.
  EXPECT_FALSE(mars.SpinEditSystem->isVisibleTo(&mars));
}

// No to the overwrite question: the chart is shown under no name and the
// earlier pair stays.
TEST_F(ChartWindowMacro, NoToOverwritingShowsTheChartAndKeepsTheEarlierFiles) {
  for (const QString& name : {fx.path(QStringLiteral("chart.png")), fx.path(QStringLiteral("chart_png.GTS"))}) {
    QFile old(name);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("earlier");
  }
  fx.mConfig.Data(_Jupiter).mGraphicConfig->CopyData(fx.mSettings);
  auto w = std::make_unique<TDialogGraphic>(nullptr, fx.mConfig, nullptr);
  w->setAttribute(Qt::WA_DeleteOnClose, false);
  // This replaces the fixture's answer of Cancel by No, which lets the run go on where Cancel
  // would stop it.
  w->mAskYesNoCancel = [this](const QString& t) {
    questions << t;
    return mrNo;
  };
  w->StartGrafikClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->Viewer() != nullptr; }));
  EXPECT_EQ(questions.size(), 1);
  // The empty file name shows that the viewer holds a chart that was drawn but not saved.
  EXPECT_TRUE(w->Viewer()->FileName().isEmpty());
  EXPECT_EQ(FileBytes(fx.path(QStringLiteral("chart.png"))), "earlier");
  EXPECT_EQ(FileBytes(fx.path(QStringLiteral("chart_png.GTS"))), "earlier");
  QPointer<TDialogImageView> viewer = w->Viewer();
  w.reset();
  delete viewer.data();
}

// The scale-labels box only names the texts sharing the legend's font: it
// stays greyed whatever is clicked. The window wears its body's icon.
TEST_F(ChartWindowMacro, ScaleLabelsBoxStaysGreyedAndTheWindowHasItsBodysIcon) {
  auto w = MacroWindow();
  ASSERT_NE(w->LabelScalesText, nullptr);
  EXPECT_EQ(w->LabelScalesText->checkState(), Qt::PartiallyChecked);
  EXPECT_EQ(w->LabelScalesText->text(), fx.mConfig.GetIDString(_DlgMapComputation40));
  // A box with three states would return to its first state after three clicks, so the state is
  // compared after each click and not just at the end.
  for (int i = 0; i < 3; ++i) {
    w->LabelScalesText->click();
    EXPECT_EQ(w->LabelScalesText->checkState(), Qt::PartiallyChecked) << i;
  }
  EXPECT_FALSE(w->windowIcon().isNull());
}

// A run stopped before it began leaves the list's order and drawing places as
// they were; a chart then puts the list in drawing order, each entry keeping
// its place.
TEST_F(ChartWindowMacro, AStoppedRunLeavesTheDrawingPlacesAlone) {
  constexpr TColor kBlue = RGBColor(0, 0, 250), kGreen = RGBColor(0, 250, 0);
  fx.WriteFile(QStringLiteral("b.wse"), {Position(kJ0 + 10.0, 150.0)}, _Jupiter);
  fx.mSettings.mDataFilesList.clear();
  // The list order is a then b, while the places say b before a, so sorting would be noticed. The
  // colours tell the entries apart once they have moved.
  fx.AddEntry(QStringLiteral("a.wse"), 2).mData.mMarkerColor = kBlue;
  fx.AddEntry(QStringLiteral("b.wse"), 1).mData.mMarkerColor = kGreen;
  // Each entry's place and colour, in list order.
  const auto list = [](const TClassConfigGraphic& settings) {
    std::vector<std::pair<int32_t, TColor>> p;
    for (const auto& e : settings.mDataFilesList) p.push_back({e->mData.mFilePositionIndex, e->mData.mMarkerColor});
    return p;
  };
  {
    auto w = MacroWindow();
    // The break flag is already set when the run is called, so the run must end before it touches
    // the list.
    bool stopped = true;
    w->ExecuteMacro(fx.mSettings, fx.path(QStringLiteral("run.grs")), &stopped);
    EXPECT_EQ(list(w->Settings()), (std::vector<std::pair<int32_t, TColor>>{{2, kBlue}, {1, kGreen}}));
  }
  // A second window with the same settings runs to its end, and now the entry with place 1 must
  // come first, still with its own colour.
  auto w = MacroWindow();
  bool cancel = false;
  w->ExecuteMacro(fx.mSettings, fx.path(QStringLiteral("run.grs")), &cancel);
  EXPECT_EQ(w->RetStr(), QString());
  EXPECT_EQ(list(w->Settings()), (std::vector<std::pair<int32_t, TColor>>{{1, kGreen}, {2, kBlue}}));
}
