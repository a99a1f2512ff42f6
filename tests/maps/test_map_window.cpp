// The map window: adding and ordering images, the grid's values, the checks
// of the inputs, a run that saves the map with its transformation file,
// macro runs and the page-layout and drift-correction windows.

#include "frame_test_util.h"
#include "map_fixture.h"

#include "app/ui/main_window.h"
#include "base/menu_images.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "records/config_image_measurement.h"
#include "maps/map_engine.h"
#include "maps/map_list.h"
#include "maps/map_outputs.h"
#include "maps/ui/dialog_map_computation.h"
#include "maps/ui/dialog_map_drift_correction.h"
#include "maps/ui/dialog_map_page_layout.h"
#include "maps/ui/map_image_grid.h"
#include "maps/ui/map_settings_dialogs.h"
#include "driftextract/ui/drift_extraction_window.h"
#include "views/ui/file_choosers.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"
#include "frame_test_util.h"
#include "test_util.h"
#include "viewer/graphic_transformation.h"
#include "viewer/map_projections.h"
#include "viewer/ui/image_view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QAbstractButton>
#include <QRadioButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QPointer>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

double Band(double lon, double) { return 20000 + 30000 * (0.5 + 0.5 * std::cos(lon * M_PI / 180.0)); }

// The saved map and its transformation file agree: the brightest pixel of the
// equator reads back as the spot's longitude. Gives the column expected from
// the transformation and the one found.
void ExpectSpotReadsBack(const QString& map, const QString& gts, double longitude, double& expectedX, int& foundX) {
  TClassGraphicTransformation t(_Jupiter, nullptr);
  ASSERT_TRUE(t.LoadData(gts));
  const QImage saved(map);
  ASSERT_FALSE(saved.isNull());
  double y0 = 0;
  ASSERT_TRUE(GetMapCoordinates(longitude, 0, t.MapParameters(), expectedX, y0));
  int bestValue = -1;
  for (int x = 0; x < saved.width(); ++x) {
    const int v = saved.pixelColor(x, int(std::lround(y0))).red();
    if (v > bestValue) bestValue = v, foundX = x;
  }
  double l = 0, b = 0;
  ASSERT_TRUE(GetPlanetographicCoordinates(foundX, y0, t.MapParameters(), l, b));
  EXPECT_NEAR(std::remainder(l - longitude, 360.0), 0, 2.0);
}

// A fixture whose images are written as ".ims" files but not yet in the map.
class MapWindow : public ::testing::Test {
 protected:
  void SetUp() override { mFix.Map().mImageMeasurementList.clear(); }

  std::unique_ptr<TDialogMapComputation> MakeWindow(const TDialogMapComputation::TOptions& options = {}) {
    auto w = std::make_unique<TDialogMapComputation>(nullptr, mFix.Config(), nullptr, options);
    w->mShowError = [this](const QString& t) { mErrors << t; };
    w->mShowWarning = [this](const QString& t) { mWarnings << t; };
    w->mAskYesNo = [](const QString&, bool) { return true; };
    w->mShowMap = [this](const QString& name) { mShown << name; };
    return w;
  }
  QString Image(const QString& name, double jd, const maptest::TSurface& surface = Band) {
    mFix.AddImage(name, jd, surface);
    mFix.Map().mImageMeasurementList.clear();
    return mFix.ImsPath(name);
  }
  // Three images of contrast 1, 2 and 3 in the shown window.
  void ShowThreeImages(TDialogMapComputation& w) {
    for (int i = 0; i < 3; ++i)
      ASSERT_TRUE(w.AddImageMeasurement(Image(QStringLiteral("img%1").arg(i), maptest::kJD + 0.1 * i)));
    auto& list = w.Settings().mImageMeasurementList;
    for (int i = 0; i < 3; ++i) list[size_t(i)]->mData.mKontrast = 1.0 + i;
    w.resize(1100, 650);
    w.show();
  }
  static QString CellText(TDialogMapComputation& w, int row, int column) {
    return w.GridModel()->index(row, column).data().toString();
  }
  static QByteArray Read(const QString& f) {
    QFile file(f);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  maptest::TMapFixture mFix{_Jupiter};
  QStringList mErrors, mWarnings, mShown;
};

}  // namespace

TEST_F(MapWindow, AddedFilesComeInNameOrderAndAnUnreadableOneIsNamed) {
  const QString c = Image("c", maptest::kJD), a = Image("A", maptest::kJD + 0.1), b = Image("b", maptest::kJD + 0.2);
  const QString broken = mFix.DataPath() + "broken.ims";
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no settings");
  f.close();
  auto w = MakeWindow();
  w->AddImageMeasurements({c, broken, a, b});
  ASSERT_EQ(w->GridModel()->rowCount(), 3);
  EXPECT_EQ(CellText(*w, 0, TMapImageGridModel::kName), "A");
  EXPECT_EQ(CellText(*w, 1, TMapImageGridModel::kName), "b");
  EXPECT_EQ(CellText(*w, 2, TMapImageGridModel::kName), "c");
  ASSERT_EQ(mErrors.size(), 1);
  EXPECT_TRUE(mErrors[0].contains("broken.ims"));
  // New entries are in the map's system.
  EXPECT_EQ(w->Settings().mImageMeasurementList[0]->mData.mSystem, w->Settings().mData.mMapLongitudeSystem);
}

TEST_F(MapWindow, GridStepsKeepTheValuesThemselves) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  ASSERT_TRUE(w->AddImageMeasurement(Image("two", maptest::kJD + 0.1)));
  TMapImageGridModel& m = *w->GridModel();
  auto& e0 = w->Settings().mImageMeasurementList[0]->mData;
  auto& e1 = w->Settings().mImageMeasurementList[1]->mData;
  e0.mKontrast = 1.0;
  e0.mRandabschattungsMasz = 0.005;
  m.Reload();
  EXPECT_TRUE(m.ChangeSpinCell(0, TMapImageGridModel::kContrast, true, false, false));
  EXPECT_EQ(CellText(*w, 0, TMapImageGridModel::kContrast), "1.02");
  EXPECT_TRUE(m.ChangeSpinCell(0, TMapImageGridModel::kContrast, true, false, false));
  EXPECT_EQ(CellText(*w, 0, TMapImageGridModel::kContrast), "1.04");
  EXPECT_DOUBLE_EQ(e0.mKontrast, 1.02 * 1.02);  // not rounded to 1.04
  EXPECT_TRUE(m.ChangeSpinCell(0, TMapImageGridModel::kLimbMeasure, false, false, false));
  EXPECT_EQ(e0.mRandabschattungsMasz, 0.0);
  // All rows: every entry gets the row's new value.
  e1.mHelligkeit = 50;
  EXPECT_TRUE(m.ChangeSpinCell(0, TMapImageGridModel::kBrightness, true, true, true));
  EXPECT_EQ(e0.mHelligkeit, 10);
  EXPECT_EQ(e1.mHelligkeit, 10);
  // An inactive row takes no step and has no editor.
  m.ToggleActive(1);
  EXPECT_FALSE(m.ChangeSpinCell(1, TMapImageGridModel::kGamma, true, false, false));
  EXPECT_FALSE(m.flags(m.index(1, TMapImageGridModel::kGamma)) & Qt::ItemIsEditable);
  // A range shown rounded stays what it is until it is typed anew.
  e0.mVonLaenge = 12.7;
  m.Reload();
  EXPECT_EQ(CellText(*w, 0, TMapImageGridModel::kLongitudeFrom), "13");
  EXPECT_TRUE(m.setData(m.index(0, TMapImageGridModel::kLongitudeFrom), "13", Qt::EditRole));
  EXPECT_DOUBLE_EQ(e0.mVonLaenge, 12.7);
  EXPECT_FALSE(m.setData(m.index(0, TMapImageGridModel::kLongitudeFrom), "400", Qt::EditRole));
  EXPECT_FALSE(m.setData(m.index(0, TMapImageGridModel::kLatitudeTo), "95", Qt::EditRole));
  EXPECT_TRUE(m.setData(m.index(0, TMapImageGridModel::kLongitudeTo), "123.5", Qt::EditRole));
  EXPECT_DOUBLE_EQ(e0.mBisLaenge, 123.5);
}

TEST_F(MapWindow, InputChecksShowTheLastFailingOne) {
  frametest::ProgramFolder texts;  // the shipped English messages
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  struct Case {
    const char* left;
    const char* file;
    TStringID want;  // 0: valid
    bool valid;
  };
  const Case cases[] = {
      {"-90", "", _DlgMapComputation24, false},
      {"360", "", _DlgMapComputation24, true},
      {"10", "/maps/map.xyz", _DlgMapComputationMapFileExtension, false},
      {"10", "/maps/map", _DlgMapComputationMapFileExtension, false},
      {"-90", "/maps/map.xyz", _DlgMapComputation24, false},
      {"12.5", "/maps/map.png", _DlgMapComputation24, true},
  };
  for (const Case& c : cases) {
    w->LaengeKLinks->setText(c.left);
    w->MapFile->setText(c.file);
    w->CheckInput();
    EXPECT_EQ(w->IsValid(), c.valid) << c.left << " " << c.file;
    if (!c.valid) {
      // A refused map name says which extensions the map file may have.
      const QString want =
          c.want == _DlgMapComputationMapFileExtension
              ? QStringLiteral(
                    "Please enter a valid name for the map file, with one of the extensions .bmp, .gif, "
                    ".jpg, .jpeg, .jp2, .pcx, .png, .fit, .fts, .fits, .tif, .tiff.")
              : mFix.Config().GetIDString(c.want);
      EXPECT_EQ(w->StatusText(), want) << c.left << " " << c.file;
    }
    EXPECT_EQ(w->CompileMap->isEnabled(), c.valid);
  }
  // What the check accepted is stored, decimals included.
  EXPECT_DOUBLE_EQ(w->Settings().mData.mMapLongitudeLeft, 12.5);
  w->SetChosenMapFile("/maps/map.xyz");
  EXPECT_EQ(w->MapFile->text(), "/maps/map.xyz.png");
}

// A width typed beyond the bounds stays as typed and is named, as the left
// edge is: the status bar quotes the bounds, the run is refused, Enter keeps
// the width selected, and a width beyond the bounds is never stored (the
// digits typed on the way to it are, while they lie within). The arrows
// never leave the bounds.
TEST_F(MapWindow, ATypedWidthBeyondTheBoundsIsNamedNotCut) {
  frametest::ProgramFolder texts;  // the shipped English messages
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  w->show();
  QSpinBox* width = w->MapWidthEdit;
  const QString bounds = QStringLiteral("The map width must lie between 10 and 16000 pixels.");
  ASSERT_EQ(mFix.Config().GetIDString(_DlgMapComputation90), bounds);
  const struct {
    const char* typed;
    int stored;  // after Enter
    bool valid;
  } cases[] = {{"700", 700, true},  {"16001", 1600, false}, {"9", 1600, false},      {"16000", 16000, true},
               {"0", 16000, false}, {"10", 10, true},       {"123456", 12345, false}};
  for (const auto& c : cases) {
    width->setFocus();
    ASSERT_TRUE(testutil::WaitFor([&] { return width->hasFocus(); }));
    width->selectAll();
    QTest::keyClicks(width, QLatin1String(c.typed));
    EXPECT_EQ(width->text(), QLatin1String(c.typed));
    EXPECT_EQ(w->IsValid(), c.valid) << c.typed;
    EXPECT_EQ(w->CompileMap->isEnabled(), c.valid) << c.typed;
    if (!c.valid) EXPECT_EQ(w->StatusText(), bounds) << c.typed;
    QTest::keyClick(width, Qt::Key_Return);
    EXPECT_EQ(width->text(), QLatin1String(c.typed)) << c.typed;
    EXPECT_EQ(w->Settings().mData.mMapWidth, c.stored) << c.typed;
    if (!c.valid) {
      EXPECT_TRUE(width->hasFocus()) << c.typed;
      EXPECT_EQ(width->findChild<QLineEdit*>()->selectedText(), QLatin1String(c.typed)) << c.typed;
    }
  }
  // An arrow brings a width beyond the bounds back within them, and stops there.
  width->stepBy(-1);
  EXPECT_EQ(width->value(), 16000);
  EXPECT_TRUE(w->IsValid());
  width->stepBy(1);
  EXPECT_EQ(width->value(), 16000);
  width->setValue(10);
  width->stepBy(-1);
  EXPECT_EQ(width->value(), 10);
  EXPECT_EQ(w->Settings().mData.mMapWidth, 10);
}

TEST_F(MapWindow, MoonTakesNegativeLeftEdges) {
  maptest::TMapFixture moon(_Moon);
  TDialogMapComputation w(nullptr, moon.Config(), nullptr);
  w.LaengeKLinks->setText("-90");
  w.CheckInput();
  EXPECT_TRUE(w.IsValid()) << w.StatusText().toStdString();
  EXPECT_EQ(w.SpinEditSystem->maximum(), 1);
}

TEST_F(MapWindow, RunSavesMapWithTransformationFileAndOptimalRanges) {
  const double cm = mFix.CM2(maptest::kJD);
  // The second image half a rotation later: its central meridian 180 degrees on.
  const double halfTurn = 0.2067;
  // A bright spot on the equator at 40 degrees (system II).
  const auto spot = [](double lon, double lat) {
    const double d = std::remainder(lon - 40.0, 360.0);
    return 15000 + 40000 * std::exp(-(d * d + lat * lat) / 16.0);
  };
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("east", maptest::kJD, spot)));
  ASSERT_TRUE(w->AddImageMeasurement(Image("west", maptest::kJD + halfTurn, spot)));
  w->SetOptimalLongitudesClick();
  auto& list = w->Settings().mImageMeasurementList;
  ASSERT_EQ(list.size(), 2u);
  // Each image covers the half of the circle around its central meridian.
  for (auto& e : list) {
    const double c = EntryCentralMeridian(*e);
    const double span = std::fmod(e->mData.mBisLaenge - e->mData.mVonLaenge + 720, 360);
    EXPECT_NEAR(span, 180, 1.5);
    EXPECT_NEAR(std::fmod(e->mData.mVonLaenge + span / 2 - c + 720 + 180, 360) - 180, 0, 1.5);
  }
  (void)cm;
  const QString map = mFix.DataPath() + "out/jup.png";
  QDir().mkpath(mFix.DataPath() + "out");
  w->MapWidthEdit->setValue(360);
  w->MapFile->setText(map);
  w->CompileMapClick();
  EXPECT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 120000));
  EXPECT_TRUE(w->RetStr().isEmpty()) << w->RetStr().toStdString();
  EXPECT_TRUE(QFileInfo::exists(map));
  EXPECT_TRUE(QFileInfo::exists(mFix.DataPath() + "out/jup_png.GTS"));
  EXPECT_EQ(w->LastMapFile(), map);
  EXPECT_EQ(mShown, QStringList({map}));
  double x0 = 0;
  int best = -1;
  ExpectSpotReadsBack(map, mFix.DataPath() + "out/jup_png.GTS", 40, x0, best);
  EXPECT_NEAR(best, x0, 2.5);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_TRUE(w->CompileMap->isEnabled());
}

TEST_F(MapWindow, UntouchedSettingsSaveByteIdentical) {
  const QString one = Image("one", maptest::kJD);
  const QString two = Image("two", maptest::kJD + 0.3);
  QString first = mFix.DataPath() + "first.mcs";
  {
    auto w = MakeWindow();
    ASSERT_TRUE(w->AddImageMeasurement(one));
    ASSERT_TRUE(w->AddImageMeasurement(two));
    auto& e = w->Settings().mImageMeasurementList[0]->mData;
    e.mKontrast = 1.23456;
    e.mGamma = 0.777;
    e.mVonLaenge = 12.7;
    e.mBisBreite = 44.4;
    w->Settings().mData.mMapLongitudeLeft = 33;
    w->TransferSettings(true);
    ASSERT_TRUE(w->SaveSettingsFile(first));
  }
  auto w = MakeWindow();
  ASSERT_TRUE(w->LoadSettingsFile(first));
  const QString second = mFix.DataPath() + "second.mcs";
  ASSERT_TRUE(w->SaveSettingsFile(second));
  EXPECT_EQ(Read(first), Read(second));
  EXPECT_TRUE(w->windowTitle().contains("second"));
}

TEST_F(MapWindow, MeasurementOfAnotherBodyNamesThatBody) {
  TClassConfigImageMeasurement mars(_Mars);
  const QString foreign = mFix.DataPath() + "mars.ims";
  ASSERT_TRUE(mars.SaveData(foreign));
  auto w = MakeWindow();
  EXPECT_FALSE(w->AddImageMeasurement(foreign));
  ASSERT_EQ(mErrors.size(), 1);
  const TClassConfig& c = mFix.Config();
  EXPECT_EQ(mErrors[0], c.GetIDString(_DlgSelection05) + foreign +
                            FormatText(c.GetIDString(_DlgSelection06a), {c.PlanetName(_Mars)}));
  EXPECT_EQ(w->GridModel()->rowCount(), 0);
}

TEST_F(MapWindow, ReadingAgainAMeasurementThatBrokeNamesItsSettingsFile) {
  const QString good = Image("good", maptest::kJD), broken = Image("broken", maptest::kJD + 0.1);
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(good));
  ASSERT_TRUE(w->AddImageMeasurement(broken));
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no settings");
  f.close();
  w->RereadImageClick();
  ASSERT_EQ(mErrors.size(), 1);
  const TClassConfig& c = mFix.Config();
  EXPECT_EQ(mErrors[0], c.GetIDString(_DlgMeasurement05) + broken + c.GetIDString(_DlgMeasurement06));
}

TEST_F(MapWindow, DamagedAndForeignSettingsFilesAreNamed) {
  const QString damaged = mFix.DataPath() + "damaged.mcs";
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("**MCS** and nothing more");
  f.close();
  maptest::TMapFixture mars(_Mars);
  const QString foreign = mFix.DataPath() + "mars.mcs";
  ASSERT_TRUE(mars.Map().SaveData(foreign));
  auto w = MakeWindow();
  EXPECT_FALSE(w->LoadSettingsFile(damaged));
  EXPECT_FALSE(w->LoadSettingsFile(foreign));
  ASSERT_EQ(mErrors.size(), 2);
  const TClassConfig& c = mFix.Config();
  EXPECT_EQ(mErrors[0], c.GetIDString(_DlgMeasurement05) + damaged + c.GetIDString(_DlgMeasurement06));
  EXPECT_TRUE(mErrors[1].startsWith(c.GetIDString(_DlgSelection05) + foreign)) << mErrors[1].toStdString();
}

TEST_F(MapWindow, MacroRunsWriteTheMapOrSayWhyNot) {
  const QString settings = mFix.DataPath() + "macro.mcs";
  const QString map = mFix.DataPath() + "macro.png";
  {
    auto w = MakeWindow();
    ASSERT_TRUE(w->AddImageMeasurement(Image("m", maptest::kJD)));
    w->MapWidthEdit->setValue(200);
    w->MapFile->setText(map);
    ASSERT_TRUE(w->SaveSettingsFile(settings));
  }
  const QByteArray globalBefore = [&] {
    QString f = mFix.DataPath() + "global_before.mcs";
    mFix.Map().SaveData(f);
    return Read(f);
  }();
  struct Case {
    const char* name;
    std::function<QString()> file;
    bool cancel;
    bool written;
  };
  const Case cases[] = {
      {"saved settings", [&] { return settings; }, false, true},
      {"cancelled", [&] { return settings; }, true, false},
      {"missing file", [&] { return mFix.DataPath() + "none.mcs"; }, false, false},
      {"no active image",
       [&] {
         TClassConfigMapComputation s(_Jupiter);
         s.LoadData(settings);
         s.mImageMeasurementList[0]->mData.mActive = false;
         const QString f = mFix.DataPath() + "inactive.mcs";
         s.SaveData(f);
         return f;
       },
       false, false},
      {"another body",
       [&] {
         maptest::TMapFixture mars(_Mars);
         const QString f = mFix.DataPath() + "mars_macro.mcs";
         mars.Map().mMapFileNameRelativ_WIDE = map;
         mars.Map().SaveData(f);
         return f;
       },
       false, false},
  };
  for (const Case& c : cases) {
    QFile::remove(map);
    QFile::remove(MapTransformationFileName(map));
    TDialogMapComputation::TOptions options;
    options.mMacroFile = c.file();
    options.mOverwriteOutputFilesInMacroMode = true;
    auto w = MakeWindow(options);
    ASSERT_TRUE(w->IsMacroMode());
    bool cancel = c.cancel;
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr().isEmpty(), c.written) << c.name << ": " << w->RetStr().toStdString();
    EXPECT_EQ(QFileInfo::exists(map), c.written) << c.name;
    EXPECT_EQ(QFileInfo::exists(MapTransformationFileName(map)), c.written) << c.name;
    if (QLatin1String(c.name) == QLatin1String("another body")) {
      EXPECT_TRUE(w->RetStr().contains("mars_macro.mcs")) << w->RetStr().toStdString();
    }
    EXPECT_FALSE(w->isVisible());
    w.reset();
    // A macro window writes nothing back into the program's settings.
    const QString after = mFix.DataPath() + "global_after.mcs";
    mFix.Map().SaveData(after);
    EXPECT_EQ(Read(after), globalBefore) << c.name;
  }
}

// A map named without a folder, typed in the window or stored in a macro's
// settings, goes with its side files into the data folder wherever the
// program was started; the window after a restart, the drift extraction and
// the viewers find it there under the same name.
TEST_F(MapWindow, ABareMapNameMeansTheDataFolderWhereverTheProgramStarted) {
  testutil::TempFolder started;
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(started.path()));
  const std::shared_ptr<void> back(nullptr, [&](void*) { QDir::setCurrent(before); });
  const QString data = mFix.DataPath();
  const auto sideFiles = [](const QString& folder, const QString& map) {
    return QStringList{folder + map, MapTransformationFileName(folder + map), MapXmlFileName(folder + map)};
  };
  struct Case {
    const char* name;
    QString map;
    bool macro;
  };
  mFix.AddImage("one", maptest::kJD, Band);
  // The projection a description is written for.
  mFix.Map().mData.mMapProjectionType = _MP_QuadratischePlattkarte;
  for (const Case& c : {Case{"typed", "typed.png", false}, Case{"from a macro", "macro.png", true}}) {
    SCOPED_TRACE(c.name);
    mShown.clear();
    TDialogMapComputation::TOptions options;
    options.mCreateXmlFile = true;
    if (c.macro) {
      const QString settings = data + "bare.mcs";
      TClassConfigMapComputation s(_Jupiter);
      s.CopyData(mFix.Map());
      s.mData.mMapWidth = 120;
      s.mMapFileNameRelativ_WIDE = c.map;
      ASSERT_TRUE(s.SaveData(settings));
      options.mMacroFile = settings;
      options.mDoNotMinimizeAndCloseInMacroMode = true;
      auto w = MakeWindow(options);
      bool cancel = false;
      w->ExecuteMacro(&cancel);
      EXPECT_TRUE(w->RetStr().isEmpty()) << w->RetStr().toStdString();
    } else {
      auto w = MakeWindow(options);
      w->MapWidthEdit->setValue(120);
      w->MapFile->clear();
      QTest::keyClicks(w->MapFile, c.map);
      w->CompileMapClick();
      ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 120000));
      EXPECT_TRUE(w->RetStr().isEmpty()) << w->RetStr().toStdString();
      EXPECT_EQ(w->LastMapFile(), data + c.map);
      EXPECT_EQ(mShown, QStringList{data + c.map}) << "the viewer shows the file written";
      EXPECT_TRUE(w->BtnViewResultImage->isEnabled());
      // The window hands the name back to the program's settings as it closes.
    }
    for (const QString& f : sideFiles(data, c.map)) EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString& f : sideFiles(started.path(), c.map)) EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
  }
  EXPECT_EQ(mFix.Map().mMapFileNameRelativ_WIDE, "typed.png");

  // After a restart the window shows where the map is and views it.
  auto again = MakeWindow();
  EXPECT_EQ(again->MapFile->text(), data + "typed.png");
  EXPECT_TRUE(again->BtnViewResultImage->isEnabled());
  mShown.clear();
  again->ViewResultImageClick();
  EXPECT_EQ(mShown, QStringList{data + "typed.png"});

  // The drift extraction takes the same name typed without a folder: its
  // viewer opens the map, and a restart shows it with the map's system.
  QStringList viewed;
  TViewerOpeners openers;
  openers.image = [&](const QString& name) { viewed << name; };
  SetViewerOpeners(openers);
  const std::shared_ptr<void> noViewer(nullptr, [](void*) { SetViewerOpeners(TViewerOpeners{}); });
  {
    TDialogDriftExtraction drift(nullptr, mFix.Config(), nullptr);
    drift.mEditMap1->clear();
    QTest::keyClicks(drift.mEditMap1, "typed.png");
    ASSERT_TRUE(drift.mBtnViewMap1->isEnabled());
    drift.mBtnViewMap1->click();
    EXPECT_EQ(viewed, QStringList{data + "typed.png"});
  }
  TDialogDriftExtraction restarted(nullptr, mFix.Config(), nullptr);
  EXPECT_EQ(restarted.mEditMap1->text(), data + "typed.png");
  EXPECT_EQ(restarted.MapSystem(1), 2);
}

// A macro that may not overwrite asks before replacing a map: No keeps the
// earlier map and says the entry was skipped, Cancel ends the macro.
TEST_F(MapWindow, AMacroThatMayNotOverwriteSkipsOnNoAndEndsOnCancel) {
  const QString settings = mFix.DataPath() + "asking.mcs";
  const QString map = mFix.DataPath() + "asking.png";
  {
    auto w = MakeWindow();
    ASSERT_TRUE(w->AddImageMeasurement(Image("m", maptest::kJD)));
    w->MapWidthEdit->setValue(200);
    w->MapFile->setText(map);
    ASSERT_TRUE(w->SaveSettingsFile(settings));
  }
  const struct {
    TTaliskorButton answer;
    bool macroCancelled;
  } cases[] = {{tkbNo, false}, {tkbCancel, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.answer));
    QFile old(map);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly) && old.write("old") == 3);
    old.close();
    TDialogMapComputation::TOptions options;
    options.mMacroFile = settings;
    options.mOverwriteOutputFilesInMacroMode = false;
    auto w = MakeWindow(options);
    frametest::BoxAnswerer boxes;
    boxes.ThenClick(c.answer);
    bool cancel = false;
    w->ExecuteMacro(&cancel);
    ASSERT_EQ(boxes.seen().size(), 1u);
    EXPECT_TRUE(boxes.seen()[0].text.contains(map)) << boxes.seen()[0].text.toStdString();
    EXPECT_EQ(Read(map), QByteArray("old"));
    EXPECT_EQ(cancel, c.macroCancelled);
    if (!c.macroCancelled)
      EXPECT_EQ(w->RetStr(), FormatText(mFix.Config().GetIDString(_MacroOutputKeptEntrySkipped), {map}));
    EXPECT_FALSE(w->RetStr().isEmpty()) << "the entry is not taken for done";
  }
}

TEST_F(MapWindow, BlankMacroFileGivesAnOrdinaryWindow) {
  TDialogMapComputation::TOptions options;
  options.mMacroFile = "  \t ";
  auto w = MakeWindow(options);
  EXPECT_FALSE(w->IsMacroMode());
  bool cancel = false;
  w->ExecuteMacro(&cancel);
  EXPECT_TRUE(w->RetStr().isEmpty());
}

TEST_F(MapWindow, PageLayoutRefusesWhatIsNoWholeNumberVisibly) {
  TClassMapComputation engine(mFix.Config(), nullptr);
  mFix.Map().mData.mMapGridWidthForLongitudes = 30;
  struct Case {
    const char* text;
    bool taken;
    double stored;
  };
  const Case cases[] = {
      {"45", true, 45}, {"400", false, 30}, {"7.5", false, 30}, {"1000", false, 30}, {"abc", false, 30}};
  for (const Case& c : cases) {
    {
      TDialogMapComputationPageLayout dialog(nullptr, mFix.Config(), engine);
      dialog.RasterweiteLongitudesEdit->setText(c.text);
      dialog.ButtonOKClick();
      EXPECT_EQ(dialog.result() == QDialog::Accepted, c.taken) << c.text;
      if (!c.taken) {
        EXPECT_FALSE(dialog.StatusText().isEmpty()) << c.text;
      }
    }
    EXPECT_EQ(mFix.Map().mData.mMapGridWidthForLongitudes, c.stored) << c.text;
    mFix.Map().mData.mMapGridWidthForLongitudes = 30;
  }
  // Cancel leaves everything as it was.
  {
    TDialogMapComputationPageLayout dialog(nullptr, mFix.Config(), engine);
    dialog.RasterweiteLatitudesEdit->setText("15");
    dialog.reject();
  }
  EXPECT_EQ(mFix.Map().mData.mMapGridWidthForLatitudes, 30);
}

TEST_F(MapWindow, DriftCorrectionForecastOnlyForJupiter) {
  TClassMapComputation engine(mFix.Config(), nullptr);
  {
    TDialogMapComputationDriftCorrection dialog(nullptr, mFix.Config(), engine);
    dialog.show();
    EXPECT_TRUE(dialog.GroupMapShifting->isVisible());
    dialog.CheckMapShifting->setChecked(true);
    EXPECT_EQ(dialog.StatusText(), mFix.Config().GetIDString(_DlgMapComputation108).trimmed());
    EXPECT_FALSE(dialog.IsValid());
    EXPECT_FALSE(dialog.ButtonOK->isEnabled());
    dialog.CheckMapShifting->setChecked(false);
    EXPECT_TRUE(dialog.IsValid());
    dialog.CheckDriftCorrection->setChecked(true);
    dialog.ButtonOKClick();
  }
  EXPECT_TRUE(mFix.Map().mData5.mApplyDriftCorrection);
  // The target date's field keeps every digit typed, ones included, and
  // shows blanks while it is empty.
  {
    TDialogMapComputationDriftCorrection dialog(nullptr, mFix.Config(), engine);
    dialog.DateMaskEdit->clear();
    EXPECT_FALSE(dialog.DateMaskEdit->displayText().contains('1')) << dialog.DateMaskEdit->displayText().toStdString();
    dialog.DateMaskEdit->setText("2011/11/11");
    EXPECT_EQ(dialog.DateMaskEdit->text(), "2011/11/11");
  }
  maptest::TMapFixture mars(_Mars);
  TClassMapComputation marsEngine(mars.Config(), nullptr);
  TDialogMapComputationDriftCorrection dialog(nullptr, mars.Config(), marsEngine);
  dialog.show();
  EXPECT_FALSE(dialog.GroupMapShifting->isVisible());
}

TEST_F(MapWindow, PreviewNeverWritesTheSettingsFile) {
  // The map was moved beside its settings file: the preview finds it there
  // and leaves the settings file as it was.
  const QString folder = mFix.DataPath() + "moved/";
  QDir().mkpath(folder);
  QImage picture(20, 10, QImage::Format_RGB32);
  picture.fill(Qt::red);
  ASSERT_TRUE(picture.save(folder + "jup.png"));
  TClassConfigMapComputation s(_Jupiter);
  s.mMapFileNameRelativ_WIDE = mFix.DataPath() + "elsewhere/jup.png";
  ASSERT_TRUE(s.SaveData(folder + "jup.mcs"));
  const QByteArray before = Read(folder + "jup.mcs");
  TClassMapComputationSettingsPreviewGenerator preview(mFix.Config());
  QImage shown;
  EXPECT_TRUE(preview.DrawPreviewBitmap(folder + "jup.mcs", shown));
  EXPECT_EQ(shown.size(), QSize(20, 10));
  EXPECT_EQ(Read(folder + "jup.mcs"), before);
}

TEST_F(MapWindow, TemporarySettingsOfTheMeasurementWindowGiveAMapAndAWindowThatStays) {
  // Written as the measurement window writes them: the one image embedded
  // without its ".ims" name, no drift, the map named after image and template.
  mFix.AddImage("frame", maptest::kJD, Band);
  TClassConfigMapComputation& s = mFix.Map();
  s.mImageMeasurementList[0]->mImageMeasurementSettingsFileNameRelativ_WIDE.clear();
  s.mData.mNumberOfImageMeasurements = 1;
  s.mData7.mModLongNull = 0;
  s.mData7.mModDriftDegPerDay = 0;
  s.mData7.mModJDNull = 2451545.0;
  s.mData.mMapWidth = 200;
  const QString map = mFix.DataPath() + "frame_template.png";
  s.mMapFileNameRelativ_WIDE = map;
  const QString temp = mFix.DataPath() + "frame_$_TEMP_$.mcs";
  ASSERT_TRUE(s.SaveData(temp));
  s.mImageMeasurementList.clear();
  TDialogMapComputation::TOptions options;
  options.mMacroFile = temp;
  options.mOverwriteOutputFilesInMacroMode = true;
  options.mDoNotMinimizeAndCloseInMacroMode = true;
  auto w = MakeWindow(options);
  bool cancel = false;
  w->ExecuteMacro(&cancel);
  EXPECT_TRUE(w->RetStr().isEmpty()) << w->RetStr().toStdString();
  EXPECT_TRUE(QFileInfo::exists(map));
  EXPECT_TRUE(QFileInfo::exists(MapTransformationFileName(map)));
  w->LeaveMacroMode();
  EXPECT_FALSE(w->IsMacroMode());
  EXPECT_TRUE(w->testAttribute(Qt::WA_DeleteOnClose));
  EXPECT_EQ(w->GridModel()->rowCount(), 1);
  w->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
}

TEST_F(MapWindow, ShownWindowClosesWithItsGrid) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  w->show();
  EXPECT_TRUE(testutil::WaitFor([&] { return w->isVisible(); }));
  // The grid asks for its rows while the window is taken down.
  w.reset();
  mFix.Map().mImageMeasurementList.clear();
  SUCCEED();
}

TEST_F(MapWindow, GridKeysStepToggleAndCycle) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  auto& e = w->Settings().mImageMeasurementList[0]->mData;
  e.mKontrast = 1.0;
  e.mColorChannel = _Farbbild;
  TMapImageGridModel& m = *w->GridModel();
  auto key = [&](int k, Qt::KeyboardModifiers mods) {
    QKeyEvent press(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w->ImageMeasurementList, &press);
  };
  w->ImageMeasurementList->setCurrentIndex(m.index(0, TMapImageGridModel::kContrast));
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(e.mKontrast, 1.02);
  key(Qt::Key_Left, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(e.mKontrast, 1.0);
  w->ImageMeasurementList->setCurrentIndex(m.index(0, TMapImageGridModel::kChannel));
  key(Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(e.mColorChannel, _Rotkanal);
  key(Qt::Key_Up, Qt::ShiftModifier);
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(e.mColorChannel, _Graubild);  // before the first comes the last
  key(Qt::Key_Space, Qt::NoModifier);
  EXPECT_FALSE(e.mActive);
  // An inactive row takes no step.
  w->ImageMeasurementList->setCurrentIndex(m.index(0, TMapImageGridModel::kContrast));
  key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_DOUBLE_EQ(e.mKontrast, 1.0);
}

TEST_F(MapWindow, ClosingDuringARunIsRefused) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  w->MapWidthEdit->setValue(400);
  w->show();
  bool closedDuringRun = true, sawRun = false;
  QTimer::singleShot(0, w.get(), [&] {
    sawRun = w->IsRunning();
    closedDuringRun = w->close();
  });
  w->CompileMapClick();
  EXPECT_TRUE(sawRun);
  EXPECT_FALSE(closedDuringRun);
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->IsRunning());
  w->setAttribute(Qt::WA_DeleteOnClose, false);
}

// The grid's columns take their design shares of the window's scale; the
// name column takes what the grid has beyond its design width.
TEST_F(MapWindow, GridColumnsFollowTheDesignSharesWithoutCuttingTitles) {
  frametest::ProgramFolder texts;  // the shipped English titles
  auto w = MakeWindow();
  w->resize(1000, 600);
  w->show();
  QTableView* grid = w->ImageMeasurementList;
  const double scale = w->Config().GuiScaleFactor();
  const int arrow = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  const int design = qRound(791 * scale) - arrow - qRound(3 * scale);
  auto columns = [&] {
    int sum = 0;
    for (int c = 0; c < TMapImageGridModel::kColumnCount; ++c) sum += grid->columnWidth(c);
    return sum;
  };
  // The columns fill the grid beside its scroll bar, the name taking the rest.
  auto filled = [&] { return columns() == grid->width() - arrow - qRound(3 * scale); };
  ASSERT_TRUE(testutil::WaitFor(filled)) << columns() << " " << grid->width();
  const QHeaderView* header = grid->horizontalHeader();
  ASSERT_GT(grid->model()->headerData(TMapImageGridModel::kContrast, Qt::Horizontal, Qt::DisplayRole).toString().size(),
            3);
  for (int c = 0; c < TMapImageGridModel::kColumnCount; ++c) {
    const QString title = grid->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_GT(grid->columnWidth(c), header->fontMetrics().horizontalAdvance(title)) << title.toStdString();
  }
  // Columns whose titles fit their shares keep the design's shares.
  const struct {
    int column;
    double share;
  } shares[] = {{TMapImageGridModel::kNumber, 0.03}, {TMapImageGridModel::kChannel, 0.1238}};
  for (const auto& s : shares) EXPECT_EQ(grid->columnWidth(s.column), qRound(design * s.share)) << s.column;
  // A wider window widens the name column only.
  const int before = grid->width();
  const int name = grid->columnWidth(TMapImageGridModel::kName);
  const int contrast = grid->columnWidth(TMapImageGridModel::kContrast);
  w->resize(1300, 600);
  ASSERT_TRUE(testutil::WaitFor([&] { return grid->width() > before && filled(); }));
  EXPECT_EQ(grid->columnWidth(TMapImageGridModel::kName), name + grid->width() - before);
  EXPECT_EQ(grid->columnWidth(TMapImageGridModel::kContrast), contrast);
  // The smallest window still shows every title whole.
  w->resize(100, 100);
  ASSERT_TRUE(testutil::WaitFor([&] { return filled(); }));
  EXPECT_GE(grid->columnWidth(TMapImageGridModel::kName),
            header->fontMetrics().horizontalAdvance(
                grid->model()->headerData(TMapImageGridModel::kName, Qt::Horizontal, Qt::DisplayRole).toString()));
}

namespace {

// The room under the image list's button in its group, in pixels.
int GapBelowGrid(const TDialogMapComputation& w) {
  const QWidget* group = w.ImageMeasurementList->parentWidget();
  const QLayout* list = group->layout();
  return group->height() - list->contentsMargins().bottom() - (w.ListEditBtn->geometry().bottom() + 1) -
         list->spacing();
}

}  // namespace

// The window asks for seven rows of images in sight, and resizing keeps the
// grid at whole rows (the rest of the height goes below it).
TEST_F(MapWindow, TheGridShowsWholeRows) {
  auto w = MakeWindow();
  QTableView* grid = w->ImageMeasurementList;
  w->show();
  const int rowHeight = grid->verticalHeader()->defaultSectionSize();
  // The grid asks the window for seven rows (the small test screen caps the
  // opening size itself, so the hint is what is checked).
  EXPECT_EQ(grid->sizeHint().height(), 7 * rowHeight + grid->horizontalHeader()->height() + 2 * grid->frameWidth());
  // Never fewer rows than the room allows: the gap under the list's button is
  // less than a row.
  for (const int extra : {0, 13, 51, 140, 377}) {
    const int height = w->minimumHeight() + extra;
    w->resize(w->width(), height);
    ASSERT_TRUE(testutil::WaitFor([&] {
      return w->height() == height && grid->viewport()->height() % rowHeight == 0 && GapBelowGrid(*w) < rowHeight;
    })) << height
        << ": " << grid->viewport()->height() << " rows of " << rowHeight << ", " << GapBelowGrid(*w) << " below";
  }
}

namespace {

// Where an editor lies, in the coordinates of the grid's header viewport.
QRect InHeader(QTableView* grid, QWidget* editor) {
  QWidget* header = grid->horizontalHeader()->viewport();
  return QRect(header->mapFrom(grid->window(), editor->mapTo(grid->window(), QPoint(0, 0))), editor->size());
}

bool OverHeaderCell(QTableView* grid, QWidget* editor, int column) {
  if (!editor || !editor->isVisible()) return false;
  QHeaderView* header = grid->horizontalHeader();
  const QRect r = InHeader(grid, editor);
  return r.top() == 0 && r.height() == header->height() &&
         r.right() == header->sectionViewportPosition(column) + header->sectionSize(column) - 1 &&
         r.left() >= header->sectionViewportPosition(column);
}

}  // namespace

// A second click on the header of the current column sets the column for all
// rows: its editor lies over the header cell, stays there while the grid is
// laid out again, and what it sets goes into every row.
// The popup menu's hidden commands start the same all-rows modes as the
// header clicks, and what the column's editor then sets reaches every row.
TEST_F(MapWindow, HiddenMenuCommandsSetAColumnForAllRows) {
  auto w = MakeWindow();
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(w->AddImageMeasurement(Image(QStringLiteral("img%1").arg(i), maptest::kJD + 0.1 * i)));
  auto& list = w->Settings().mImageMeasurementList;
  for (int i = 0; i < 3; ++i) {
    auto& d = list[size_t(i)]->mData;
    d.mHelligkeit = 10 * i;
    d.mKontrast = d.mGamma = 1.0 + i;
    d.mRandabschattungsMasz = 0.1 * i;
    d.mRandabschattungskorrektur = i == 1;
    d.mVonBreite = -10.0 * i;
    d.mBisBreite = 20.0 + 10 * i;
  }
  w->GridModel()->Reload();
  w->resize(1100, 650);
  w->show();
  QTableView* grid = w->ImageMeasurementList;
  ASSERT_TRUE(testutil::WaitFor([&] { return grid->isVisible() && grid->horizontalHeader()->height() > 0; }));
  TMapImageGridModel& m = *w->GridModel();
  const struct {
    const char* command;
    int column;
  } cases[] = {
      {"AllResetChannel", TMapImageGridModel::kChannel},         {"AllResetBigtness", TMapImageGridModel::kBrightness},
      {"AllResetContrast", TMapImageGridModel::kContrast},       {"AllResetGamma", TMapImageGridModel::kGamma},
      {"AllResetLC", TMapImageGridModel::kLimbCorrection},       {"AllResetLCValue", TMapImageGridModel::kLimbMeasure},
      {"AllSetFromLatValue", TMapImageGridModel::kLatitudeFrom}, {"AllSetToLatValue", TMapImageGridModel::kLatitudeTo}};
  auto text = [&](int row, int column) { return m.index(row, column).data(Qt::DisplayRole).toString(); };
  for (const auto& c : cases) {
    QAction* command = nullptr;
    for (QAction* a : w->MeasurementsPopUp->actions())
      if (a->objectName() == QLatin1String(c.command)) command = a;
    ASSERT_NE(command, nullptr) << c.command;
    EXPECT_FALSE(command->isVisible()) << c.command;
    EXPECT_FALSE(command->text().isEmpty()) << c.command;
    grid->setCurrentIndex(m.index(1, TMapImageGridModel::kName));
    // Like the header click: the first only moves the current cell.
    command->trigger();
    EXPECT_EQ(w->AllRowsColumn(), -1) << c.command;
    command->trigger();
    ASSERT_EQ(w->AllRowsColumn(), c.column) << c.command;
    QWidget* editor = w->AllRowsEditor();
    ASSERT_NE(editor, nullptr) << c.command;
    ASSERT_TRUE(testutil::WaitFor([&] { return OverHeaderCell(grid, editor, c.column); })) << c.command;
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor)) {
      spin->stepUp();
    } else if (auto* box = qobject_cast<QComboBox*>(editor)) {
      const int item = (box->currentIndex() + 1) % box->count();
      box->setCurrentIndex(item);
      emit box->activated(item);
    } else {
      auto* edit = qobject_cast<QLineEdit*>(editor);
      ASSERT_NE(edit, nullptr) << c.command;
      edit->setFocus();
      edit->selectAll();
      QTest::keyClicks(edit, "33");
      QTest::keyClick(edit, Qt::Key_Return);
      EXPECT_EQ(text(1, c.column).trimmed(), "33") << c.command;
    }
    for (int row = 0; row < 3; ++row) EXPECT_EQ(text(row, c.column), text(1, c.column)) << c.command << " row " << row;
    // Selecting a cell ends the mode.
    grid->setCurrentIndex(m.index(0, TMapImageGridModel::kName));
    EXPECT_EQ(w->AllRowsColumn(), -1) << c.command;
  }
}

TEST_F(MapWindow, AllRowsModeEditsEveryRowFromTheHeader) {
  auto w = MakeWindow();
  ASSERT_NO_FATAL_FAILURE(ShowThreeImages(*w));
  auto& list = w->Settings().mImageMeasurementList;
  QTableView* grid = w->ImageMeasurementList;
  ASSERT_TRUE(testutil::WaitFor([&] { return grid->isVisible() && grid->horizontalHeader()->height() > 0; }));
  TMapImageGridModel& m = *w->GridModel();
  grid->setCurrentIndex(m.index(1, TMapImageGridModel::kBrightness));

  // The first click on another column's header only moves the current cell.
  w->StartAllRowsMode(TMapImageGridModel::kContrast);
  EXPECT_EQ(w->AllRowsColumn(), -1);
  EXPECT_EQ(grid->currentIndex(), m.index(1, TMapImageGridModel::kContrast));
  EXPECT_EQ(w->AllRowsEditor(), nullptr);
  w->StartAllRowsMode(TMapImageGridModel::kContrast);
  ASSERT_EQ(w->AllRowsColumn(), int(TMapImageGridModel::kContrast));
  auto* spin = qobject_cast<QAbstractSpinBox*>(w->AllRowsEditor());
  ASSERT_NE(spin, nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return OverHeaderCell(grid, spin, TMapImageGridModel::kContrast); }))
      << InHeader(grid, spin).x() << "," << InHeader(grid, spin).y() << " " << InHeader(grid, spin).width();
  spin->stepUp();
  for (auto& e : list) EXPECT_DOUBLE_EQ(e->mData.mKontrast, 2.0 * 1.02);
  // The grid laid out anew (a narrower window) leaves the editor over its header cell.
  w->resize(950, 600);
  QApplication::processEvents();
  ASSERT_TRUE(testutil::WaitFor([&] { return OverHeaderCell(grid, spin, TMapImageGridModel::kContrast); }));
  // Selecting a cell ends the mode and takes the editor away.
  QPointer<QWidget> gone = spin;
  grid->setCurrentIndex(m.index(0, TMapImageGridModel::kContrast));
  EXPECT_EQ(w->AllRowsColumn(), -1);
  EXPECT_EQ(w->AllRowsEditor(), nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return !gone || !gone->isVisible(); }));

  // A drop-down choice goes to every row and ends the mode.
  grid->setCurrentIndex(m.index(2, TMapImageGridModel::kChannel));
  w->StartAllRowsMode(TMapImageGridModel::kChannel);
  auto* box = qobject_cast<QComboBox*>(w->AllRowsEditor());
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return OverHeaderCell(grid, box, TMapImageGridModel::kChannel); }));
  EXPECT_EQ(InHeader(grid, box).width(), grid->horizontalHeader()->sectionSize(TMapImageGridModel::kChannel));
  box->setCurrentIndex(3);
  emit box->activated(3);
  for (auto& e : list) EXPECT_EQ(e->mData.mColorChannel, _Blaukanal);
  EXPECT_EQ(w->AllRowsColumn(), -1);
  EXPECT_EQ(w->AllRowsEditor(), nullptr);

  // A latitude: a refused value stays in the editor, a good one goes to every row.
  grid->setCurrentIndex(m.index(0, TMapImageGridModel::kLatitudeTo));
  w->StartAllRowsMode(TMapImageGridModel::kLatitudeTo);
  auto* edit = qobject_cast<QLineEdit*>(w->AllRowsEditor());
  ASSERT_NE(edit, nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return OverHeaderCell(grid, edit, TMapImageGridModel::kLatitudeTo); }));
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "95");
  EXPECT_EQ(w->StatusText(), mFix.Config().GetIDString(_DlgMapComputation25));
  EXPECT_FALSE(w->CompileMap->isEnabled());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(w->AllRowsEditor(), edit);
  EXPECT_EQ(edit->selectedText(), "95");
  for (auto& e : list) EXPECT_NE(e->mData.mBisBreite, 95.0);
  QTest::keyClicks(edit, "45");
  QTest::keyClick(edit, Qt::Key_Return);
  for (auto& e : list) EXPECT_DOUBLE_EQ(e->mData.mBisBreite, 45.0);
  EXPECT_EQ(w->AllRowsColumn(), -1);
  EXPECT_EQ(w->AllRowsEditor(), nullptr);
  // Esc ends the mode and keeps the values.
  w->StartAllRowsMode(TMapImageGridModel::kLatitudeTo);
  edit = qobject_cast<QLineEdit*>(w->AllRowsEditor());
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  edit->selectAll();
  QTest::keyClicks(edit, "30");
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_EQ(w->AllRowsColumn(), -1);
  for (auto& e : list) EXPECT_DOUBLE_EQ(e->mData.mBisBreite, 45.0);
  EXPECT_TRUE(testutil::WaitFor([&] { return w->CompileMap->isEnabled(); }));
  // Nothing is set for all rows of an empty list.
  w->AllDeleteClick();
  w->StartAllRowsMode(TMapImageGridModel::kLatitudeTo);
  w->StartAllRowsMode(TMapImageGridModel::kLatitudeTo);
  EXPECT_EQ(w->AllRowsColumn(), -1);
}

// With the mouse, as the help tells it: the first click on a column's title
// moves the current cell there and opens its editor for that image only; the
// second opens the editor over the title for every image; a click on a cell
// ends it.
TEST_F(MapWindow, TheFirstClickOnATitleEditsOneImageTheSecondEveryImage) {
  auto w = MakeWindow();
  ASSERT_NO_FATAL_FAILURE(ShowThreeImages(*w));
  auto& list = w->Settings().mImageMeasurementList;
  QTableView* grid = w->ImageMeasurementList;
  QHeaderView* header = grid->horizontalHeader();
  ASSERT_TRUE(testutil::WaitFor([&] { return grid->isVisible() && header->height() > 0; }));
  TMapImageGridModel& m = *w->GridModel();
  grid->setCurrentIndex(m.index(1, TMapImageGridModel::kBrightness));
  const int column = TMapImageGridModel::kContrast;
  const QPoint title(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);

  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
  EXPECT_EQ(grid->currentIndex(), m.index(1, column));
  EXPECT_EQ(w->AllRowsColumn(), -1);
  auto* own = qobject_cast<QAbstractSpinBox*>(grid->indexWidget(m.index(1, column)));
  ASSERT_NE(own, nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return own->isVisible(); }));
  own->stepUp();
  EXPECT_DOUBLE_EQ(list[0]->mData.mKontrast, 1.0);
  EXPECT_DOUBLE_EQ(list[1]->mData.mKontrast, 2.0 * 1.02);
  EXPECT_DOUBLE_EQ(list[2]->mData.mKontrast, 3.0);

  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, title);
  ASSERT_EQ(w->AllRowsColumn(), column);
  auto* spin = qobject_cast<QAbstractSpinBox*>(w->AllRowsEditor());
  ASSERT_NE(spin, nullptr);
  ASSERT_TRUE(testutil::WaitFor([&] { return OverHeaderCell(grid, spin, column); }));
  spin->stepUp();
  for (auto& e : list) EXPECT_DOUBLE_EQ(e->mData.mKontrast, 2.0 * 1.02 * 1.02);
  // A step keeps the mode; a click on a cell ends it.
  EXPECT_EQ(w->AllRowsColumn(), column);
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(m.index(0, column)).center());
  EXPECT_EQ(w->AllRowsColumn(), -1);
  EXPECT_EQ(grid->currentIndex(), m.index(0, column));
}

// The current cell of an image in the map has its editor open; a range typed
// there is checked while it is typed, Enter refuses a bad one and keeps it in
// the editor, selected, and Esc gives the cell's text back.
TEST_F(MapWindow, ATypedRangeIsCheckedWhileTyping) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  auto& e = w->Settings().mImageMeasurementList[0]->mData;
  e.mVonLaenge = 10;
  w->GridModel()->Reload();
  w->resize(1100, 650);
  w->show();
  QTableView* grid = w->ImageMeasurementList;
  const QModelIndex cell = w->GridModel()->index(0, TMapImageGridModel::kLongitudeFrom);
  grid->setCurrentIndex(cell);
  grid->setFocus();
  auto* edit = qobject_cast<QLineEdit*>(grid->indexWidget(cell));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "10");
  QTest::keyClick(grid, Qt::Key_Return);
  ASSERT_TRUE(testutil::WaitFor([&] { return edit->hasFocus(); }));
  QTest::keyClicks(edit, "400");
  EXPECT_EQ(w->StatusText(), mFix.Config().GetIDString(_DlgMapComputation24));
  EXPECT_FALSE(w->CompileMap->isEnabled());
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(grid->indexWidget(cell), edit);
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_EQ(edit->selectedText(), "400");
  EXPECT_DOUBLE_EQ(e.mVonLaenge, 10.0);
  QTest::keyClick(edit, Qt::Key_Escape);
  ASSERT_TRUE(testutil::WaitFor([&] { return w->CompileMap->isEnabled() && grid->hasFocus(); }));
  EXPECT_EQ(edit->text(), "10");
  EXPECT_DOUBLE_EQ(e.mVonLaenge, 10.0);
  // Typing on the grid goes into the cell's editor; Enter takes a good value.
  QTest::keyClicks(grid, "3");
  ASSERT_TRUE(edit->hasFocus());
  QTest::keyClicks(edit, "00");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_DOUBLE_EQ(e.mVonLaenge, 300.0);
  EXPECT_TRUE(testutil::WaitFor([&] { return grid->hasFocus() && w->CompileMap->isEnabled(); }));
  // Another cell takes the editor along; an image left out has none.
  const QModelIndex gamma = w->GridModel()->index(0, TMapImageGridModel::kGamma);
  grid->setCurrentIndex(gamma);
  EXPECT_EQ(grid->indexWidget(cell), nullptr);
  EXPECT_NE(qobject_cast<QAbstractSpinBox*>(grid->indexWidget(gamma)), nullptr);
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_FALSE(e.mActive);
  EXPECT_EQ(grid->indexWidget(gamma), nullptr);
  QTest::keyClick(grid, Qt::Key_Space);
  EXPECT_NE(grid->indexWidget(gamma), nullptr);
}

TEST_F(MapWindow, TheWindowWearsItsBodysIcon) {
  const auto pixels = [](const QIcon& icon) { return icon.pixmap(16, 16).toImage(); };
  auto w = MakeWindow();
  EXPECT_FALSE(w->windowIcon().isNull());
  EXPECT_EQ(pixels(w->windowIcon()), pixels(PlanetIcon(_Jupiter)));
  maptest::TMapFixture mars(_Mars);
  TDialogMapComputation m(nullptr, mars.Config(), nullptr);
  EXPECT_EQ(pixels(m.windowIcon()), pixels(PlanetIcon(_Mars)));
  EXPECT_NE(pixels(m.windowIcon()), pixels(PlanetIcon(_Jupiter)));
}

// An observer's walk: three images added through the add command come in name
// order; the two in the map, half a rotation apart with central meridians at
// 10 and 190 degrees, get the optimal ranges 280...100 and 100...280; the map,
// saved under its automatic name, reads a bright spot's longitude back at its
// pixel through the transformation file beside it.
TEST_F(MapWindow, WalkFromAddingImagesToTheMapUnderItsAutomaticName) {
  constexpr double kRate = 870.27;  // system II, degrees a day
  auto jdWithCM = [&](double cm, double jd) {
    for (int i = 0; i < 4; ++i) jd += std::remainder(cm - mFix.CM2(jd), 360.0) / kRate;
    return jd;
  };
  const double jd10 = jdWithCM(10, maptest::kJD);
  const double jd190 = jdWithCM(190, jd10 + 180 / kRate);
  const auto spot = [](double lon, double lat) {
    const double d = std::remainder(lon - 40.0, 360.0);
    return 15000 + 40000 * std::exp(-(d * d + lat * lat) / 16.0);
  };
  const QStringList chosen = {Image("c", jd10, spot), Image("A", jd190, spot), Image("b", jd10 + 0.05, spot)};
  const auto before = TDialogMapComputation::sChooseImsFiles;
  TDialogMapComputation::sChooseImsFiles = [&](QWidget*, const TClassConfig&, const QString&) { return chosen; };
  auto w = MakeWindow();
  w->AddImageClick();
  TDialogMapComputation::sChooseImsFiles = before;
  ASSERT_EQ(w->GridModel()->rowCount(), 3);
  EXPECT_EQ(CellText(*w, 0, TMapImageGridModel::kName), "A");
  EXPECT_EQ(CellText(*w, 1, TMapImageGridModel::kName), "b");
  EXPECT_EQ(CellText(*w, 2, TMapImageGridModel::kName), "c");
  EXPECT_EQ(CellText(*w, 0, TMapImageGridModel::kCentralMeridian), "190");
  EXPECT_EQ(CellText(*w, 2, TMapImageGridModel::kCentralMeridian), "10");
  w->SetCurrentRow(1);
  w->DeactivateImageClick();
  w->SetOptimalLongitudesClick();
  // The command sorts by the centres; each image keeps the half circle around its own.
  const auto& list = w->Settings().mImageMeasurementList;
  const auto entry = [&](const char* name) -> const TMapComputationImageMeasurementSettigs& {
    for (const auto& e : list)
      if (QFileInfo(e->mImageMeasurementSettingsFileNameRelativ_WIDE).completeBaseName() == QLatin1String(name))
        return e->mData;
    return list.front()->mData;
  };
  EXPECT_NEAR(entry("c").mVonLaenge, 280, 0.5);
  EXPECT_NEAR(entry("c").mBisLaenge, 100, 0.5);
  EXPECT_NEAR(entry("A").mVonLaenge, 100, 0.5);
  EXPECT_NEAR(entry("A").mBisLaenge, 280, 0.5);

  const QString automatic = w->GetAutomaticMapFileName(QStringLiteral(".png"));
  ASSERT_TRUE(automatic.endsWith(QStringLiteral("_MAP.png"))) << automatic.toStdString();
  w->SetChosenMapFile(automatic);
  w->MapWidthEdit->setValue(360);
  w->CompileMapClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 120000));
  EXPECT_TRUE(w->RetStr().isEmpty()) << w->RetStr().toStdString();
  const QString gts = automatic.left(automatic.size() - 4) + QStringLiteral("_png.GTS");
  ASSERT_TRUE(QFileInfo::exists(automatic));
  ASSERT_TRUE(QFileInfo::exists(gts));
  double x0 = 0;
  int best = -1;
  ExpectSpotReadsBack(automatic, gts, 40, x0, best);
}

// Esc, F12 and the run button all stop a run: no map is written and the
// return text says so.
TEST_F(MapWindow, EscF12AndTheRunButtonStopARun) {
  const QString ims = Image("one", maptest::kJD);
  const QString map = mFix.DataPath() + "stopped.png";
  const struct {
    const char* how;
    std::function<void(TDialogMapComputation&)> stop;
  } cases[] = {{"Esc", [](TDialogMapComputation& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
               {"F12", [](TDialogMapComputation& w) { QTest::keyClick(&w, Qt::Key_F12); }},
               {"button", [](TDialogMapComputation& w) { w.CompileMap->click(); }}};
  for (const auto& c : cases) {
    auto w = MakeWindow();
    ASSERT_TRUE(w->AddImageMeasurement(ims));
    w->MapWidthEdit->setValue(6000);
    w->MapFile->setText(map);
    w->show();
    bool sawRun = false;
    QTimer::singleShot(0, w.get(), [&] {
      sawRun = w->IsRunning();
      c.stop(*w);
    });
    w->CompileMapClick();
    EXPECT_TRUE(sawRun) << c.how;
    EXPECT_FALSE(w->IsRunning()) << c.how;
    EXPECT_FALSE(w->RetStr().isEmpty()) << c.how;
    EXPECT_FALSE(QFileInfo::exists(map)) << c.how;
    EXPECT_FALSE(QFileInfo::exists(MapTransformationFileName(map))) << c.how;
    EXPECT_TRUE(w->isVisible()) << c.how;  // Esc stops the run, it does not close the window
    EXPECT_TRUE(w->CompileMap->isEnabled()) << c.how;
    w->setAttribute(Qt::WA_DeleteOnClose, false);
  }
}

// However small the window is made, no option's text is cut and the design
// minimum holds.
TEST_F(MapWindow, OptionTextsAreNeverCut) {
  auto w = MakeWindow();
  w->show();
  w->resize(300, 200);
  QApplication::processEvents();
  QAbstractButton* options[] = {w->Projection[0],
                                w->Projection[1],
                                w->Projection[2],
                                w->Projection[3],
                                w->Orientation[0],
                                w->Orientation[1],
                                w->Latitudes[0],
                                w->Latitudes[1],
                                w->AutomaticBrightnessCorrection,
                                w->CheckPhotometricPlanarisation};
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QAbstractButton* b : options)
      if (b->width() < b->sizeHint().width()) return false;
    return true;
  })) << w->width();
  const double scale = w->Config().GuiScaleFactor();
  EXPECT_GE(w->width(), qRound(850 * scale));
  EXPECT_GE(w->height(), qRound(533 * scale));
}

// Double clicks on the header: the check column switches every image on or
// off, the name column sorts by date, the central-meridian column by meridian.
TEST_F(MapWindow, HeaderDoubleClicksSortAndSwitch) {
  constexpr double kRate = 870.27;  // system II, degrees a day
  auto w = MakeWindow();
  // Dates x < y < z; meridians of x, y, z about 300, 100, 200.
  const double x = maptest::kJD, y = x + 160 / kRate, z = y + 100 / kRate;
  ASSERT_TRUE(w->AddImageMeasurement(Image("z", z)));
  ASSERT_TRUE(w->AddImageMeasurement(Image("x", x)));
  ASSERT_TRUE(w->AddImageMeasurement(Image("y", y)));
  QHeaderView* header = w->ImageMeasurementList->horizontalHeader();
  auto names = [&] {
    QStringList n;
    for (int r = 0; r < w->GridModel()->rowCount(); ++r) n << CellText(*w, r, TMapImageGridModel::kName);
    return n;
  };
  auto byMeridian = [&] {
    QStringList n = names();
    std::sort(n.begin(), n.end(), [&](const QString& a, const QString& b) {
      auto cm = [&](const QString& name) {
        for (int r = 0; r < w->GridModel()->rowCount(); ++r)
          if (CellText(*w, r, TMapImageGridModel::kName) == name)
            return CellText(*w, r, TMapImageGridModel::kCentralMeridian).toDouble();
        return 0.0;
      };
      return cm(a) < cm(b);
    });
    return n;
  };
  emit header->sectionDoubleClicked(TMapImageGridModel::kName);
  EXPECT_EQ(names(), QStringList({"x", "y", "z"}));
  const QStringList meridianOrder = byMeridian();
  ASSERT_NE(meridianOrder, names());
  emit header->sectionDoubleClicked(TMapImageGridModel::kCentralMeridian);
  EXPECT_EQ(names(), meridianOrder);
  emit header->sectionDoubleClicked(TMapImageGridModel::kNumber);
  for (const auto& e : w->Settings().mImageMeasurementList) EXPECT_FALSE(e->mData.mActive);
  EXPECT_FALSE(w->CompileMap->isEnabled());
  emit header->sectionDoubleClicked(TMapImageGridModel::kNumber);
  for (const auto& e : w->Settings().mImageMeasurementList) EXPECT_TRUE(e->mData.mActive);
}

// After a run the window keeps where the engine found a moved image (beside
// its ".ims"), and an image that could not be read is named in a warning
// while the map is made from the others.
TEST_F(MapWindow, ARunKeepsImagesFoundAndNamesThoseMissing) {
  frametest::ProgramFolder program;  // the shipped English texts
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("moved", maptest::kJD)));
  ASSERT_TRUE(w->AddImageMeasurement(Image("lost", maptest::kJD + 0.2)));
  auto& list = w->Settings().mImageMeasurementList;
  list[0]->mImageMeasurementConfig.mImageFileNameRelative_WIDE = mFix.DataPath() + "elsewhere/moved.png";
  ASSERT_TRUE(QFile::remove(mFix.DataPath() + "lost.png"));
  const QString map = mFix.DataPath() + "found.png";
  w->MapWidthEdit->setValue(200);
  w->MapFile->setText(map);
  w->CompileMapClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !w->IsRunning(); }, 120000));
  EXPECT_TRUE(w->RetStr().isEmpty()) << w->RetStr().toStdString();
  EXPECT_TRUE(QFileInfo::exists(map));
  EXPECT_EQ(
      QFileInfo(ResolveStoredPathAgainst(mFix.DataPath(), list[0]->mImageMeasurementConfig.mImageFileNameRelative_WIDE))
          .canonicalFilePath(),
      QFileInfo(mFix.DataPath() + "moved.png").canonicalFilePath());
  ASSERT_EQ(mWarnings.size(), 1);
  EXPECT_TRUE(mWarnings[0].contains("lost.png")) << mWarnings[0].toStdString();
}

// Saving and loading settings keep the grid filling its room with whole rows.
TEST_F(MapWindow, TheGridKeepsItsRoomAfterSettingsAreSavedAndLoaded) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
  QTableView* grid = w->ImageMeasurementList;
  w->show();
  const int rowHeight = grid->verticalHeader()->defaultSectionSize();
  const int height = w->minimumHeight() + 377;
  w->resize(w->width(), height);
  ASSERT_TRUE(testutil::WaitFor([&] { return w->height() == height && GapBelowGrid(*w) < rowHeight; }));
  const int rows = grid->viewport()->height() / rowHeight;
  ASSERT_GT(rows, 7);
  const QString file = mFix.DataPath() + QStringLiteral("grid.mcs");
  ASSERT_TRUE(w->SaveSettingsFile(file));
  ASSERT_TRUE(w->LoadSettingsFile(file));
  testutil::ProcessEventsFor(200);
  ASSERT_TRUE(testutil::WaitFor([&] { return GapBelowGrid(*w) < rowHeight; }))
      << grid->viewport()->height() / rowHeight << " rows of " << rows << ", " << GapBelowGrid(*w) << " below";
  EXPECT_EQ(grid->viewport()->height() / rowHeight, rows);
}

// The same through the window's buttons and its real file dialogs (modal,
// answered when they open), on its own and inside the frame's child area.
TEST_F(MapWindow, TheGridKeepsItsRoomAfterTheSettingsDialogsClose) {
  for (const bool inArea : {false, true}) {
    SCOPED_TRACE(inArea ? "in a child area" : "on its own");
    auto w = MakeWindow();
    ASSERT_TRUE(w->AddImageMeasurement(Image("one", maptest::kJD)));
    QMdiArea area;
    QWidget* outer = w.get();
    if (inArea) {
      area.resize(1200, 1100);
      area.show();
      outer = area.addSubWindow(w.get());
      outer->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    QTableView* grid = w->ImageMeasurementList;
    outer->show();
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int height = w->minimumHeight() + 377;
    outer->resize(outer->width(), outer->height() - w->height() + height);
    ASSERT_TRUE(testutil::WaitFor([&] { return w->height() == height && GapBelowGrid(*w) < rowHeight; }));
    const int rows = grid->viewport()->height() / rowHeight;
    ASSERT_GT(rows, 7);
    const QString file = mFix.DataPath() + QStringLiteral("dialogs.mcs");
    {
      frametest::OnModal<TDialogSaveMapComputationSettings> save([&](TDialogSaveMapComputationSettings& d) {
        d.selectFile(file);
        static_cast<QDialog&>(d).accept();  // the file dialog's own accept, as its button does
      });
      w->SaveSettings->click();
      ASSERT_TRUE(save.done());
    }
    ASSERT_TRUE(QFileInfo::exists(file));
    ASSERT_TRUE(testutil::WaitFor([&] { return GapBelowGrid(*w) < rowHeight; }))
        << "after saving: " << grid->viewport()->height() / rowHeight << " rows of " << rows << ", " << GapBelowGrid(*w)
        << " below";
    EXPECT_EQ(grid->viewport()->height() / rowHeight, rows);
    {
      frametest::OnModal<TDialogOpenMapComputationSettings> open([&](TDialogOpenMapComputationSettings& d) {
        d.selectFile(file);
        static_cast<QDialog&>(d).accept();  // the file dialog's own accept, as its button does
      });
      w->LoadSettings->click();
      ASSERT_TRUE(open.done());
    }
    ASSERT_TRUE(testutil::WaitFor([&] { return GapBelowGrid(*w) < rowHeight; }))
        << "after loading: " << grid->viewport()->height() / rowHeight << " rows of " << rows << ", "
        << GapBelowGrid(*w) << " below";
    EXPECT_EQ(grid->viewport()->height() / rowHeight, rows);
    EXPECT_TRUE(mErrors.isEmpty());
    if (inArea) area.removeSubWindow(w.get());
  }
}

// Opened from the menu with Esc set to close windows: Esc while a cell of the
// image list shows its editor ends that cell's editing and leaves the window
// open (a step already taken stays); a click or typing edits the cell again,
// and Esc with no cell being edited closes the window.
TEST(MapWindowOpening, EscEndsACellsEditingBeforeItClosesTheWindow) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  maptest::TMapFixture images{_Jupiter};
  images.AddImage(QStringLiteral("one"), maptest::kJD, Band);
  TDialogHauptfenster frame;
  frame.resize(1600, 1000);
  frame.show();
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("Jupiter1")));
  frame.Config()->mGlobalData9.mCloseWindowWithESCKey = true;
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("Kartenberechnung")));
  QPointer<TDialogMapComputation> w;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* sub : frame.ChildWindows())
      if (auto* m = qobject_cast<TDialogMapComputation*>(sub->widget()); m && m->isVisible()) w = m;
    return !w.isNull();
  }));
  ASSERT_TRUE(w->AddImageMeasurement(images.ImsPath(QStringLiteral("one"))));
  QTableView* grid = w->ImageMeasurementList;
  TMapImageGridModel& m = *w->GridModel();
  const double limb = w->Settings().mImageMeasurementList[0]->mData.mRandabschattungsMasz;
  const auto editorShown = [&](const QModelIndex& cell) {
    QWidget* editor = grid->indexWidget(cell);
    return editor && editor->isVisible();
  };
  const struct {
    int column;
    const char* kind;
  } cells[] = {{TMapImageGridModel::kLimbMeasure, "step"},
               {TMapImageGridModel::kChannel, "drop-down"},
               {TMapImageGridModel::kLongitudeFrom, "text"}};
  for (const auto& c : cells) {
    const QModelIndex cell = m.index(0, c.column);
    grid->setCurrentIndex(cell);
    grid->setFocus();
    ASSERT_TRUE(testutil::WaitFor([&] { return editorShown(cell); })) << c.kind;
    if (auto* step = qobject_cast<QAbstractSpinBox*>(grid->indexWidget(cell))) step->stepUp();
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull()) << c.kind << ": Esc closed the window";
    EXPECT_TRUE(w->isVisible()) << c.kind;
    EXPECT_TRUE(testutil::WaitFor([&] { return !editorShown(cell); })) << c.kind;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(cell).topLeft() + QPoint(3, 3));
    EXPECT_TRUE(testutil::WaitFor([&] { return editorShown(cell); })) << c.kind << ": a click edits the cell again";
    QTest::keyClick(grid, Qt::Key_Escape);
    ASSERT_FALSE(w.isNull()) << c.kind;
  }
  EXPECT_NEAR(w->Settings().mImageMeasurementList[0]->mData.mRandabschattungsMasz, limb + 0.01, 1e-9);
  // Typing a range into a cell whose editing ended edits it again.
  const QModelIndex range = m.index(0, TMapImageGridModel::kLongitudeFrom);
  QTest::keyClicks(grid, "3");
  ASSERT_TRUE(testutil::WaitFor([&] { return editorShown(range); }));
  auto* edit = qobject_cast<QLineEdit*>(grid->indexWidget(range));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), QStringLiteral("3"));
  // Esc in the editor gives the cell's text back, the next ends its editing, the last closes the window.
  QTest::keyClick(edit, Qt::Key_Escape);
  EXPECT_NE(edit->text(), QStringLiteral("3"));
  QTest::keyClick(grid, Qt::Key_Escape);
  ASSERT_FALSE(w.isNull());
  EXPECT_TRUE(testutil::WaitFor([&] { return !editorShown(range); }));
  QTest::keyClick(grid, Qt::Key_Escape);
  EXPECT_TRUE(testutil::WaitFor([&] { return w.isNull() || !w->isVisible(); }));
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("CloseAll")));
}

// Opened from the menu in English, the map window takes every other language
// from the menu: its captions show whole inside its frame, and the image
// list's choices (channel, yes or no) read in the new language.
TEST(MapWindowOpening, EveryCaptionAndChoiceFollowsASwitchToAnyLanguage) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  program.AddShippedLanguages();
  maptest::TMapFixture images{_Jupiter};
  images.AddImage(QStringLiteral("one"), maptest::kJD, Band);
  TDialogHauptfenster frame;
  // A first start fills the screen (of 800 x 800 here): the window is made
  // larger than that by hand.
  frame.showNormal();
  frame.resize(1600, 1000);
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("Kartenberechnung")));
  TDialogMapComputation* w = nullptr;
  QMdiSubWindow* sub = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* s : frame.ChildWindows())
      if (auto* m = qobject_cast<TDialogMapComputation*>(s->widget()); m && m->isVisible()) w = m, sub = s;
    return w != nullptr;
  }));
  ASSERT_TRUE(w->AddImageMeasurement(images.ImsPath(QStringLiteral("one"))));
  // What keeps the window from being read whole: cut captions, or a window wider or higher than its frame shows.
  const auto unreadable = [&] {
    QStringList faults = frametest::CutCaptions(*w);
    if (!sub->rect().contains(QRect(w->mapTo(sub, QPoint(0, 0)), w->size())))
      faults << QStringLiteral("window %1x%2 in a frame %3x%4")
                    .arg(w->width())
                    .arg(w->height())
                    .arg(sub->width())
                    .arg(sub->height());
    return faults;
  };
  ASSERT_TRUE(testutil::WaitFor([&] { return unreadable().isEmpty(); })) << unreadable().join(", ").toStdString();
  const QModelIndex channel = w->GridModel()->index(0, TMapImageGridModel::kChannel);
  for (const char* language :
       {"France", "Deutsch", "Portugiesisch", "Spanisch", "Japanisch", "Chinesisch", "Chinesisch_traditionell"}) {
    ASSERT_TRUE(frame.RunMenuCommand(QLatin1String(language))) << language;
    EXPECT_TRUE(testutil::WaitFor([&] { return unreadable().isEmpty(); }))
        << language << ": " << unreadable().join(", ").toStdString();
    EXPECT_EQ(channel.data().toString().toStdString(), frame.Config()->GetIDString(_DlgMapComputation26).toStdString())
        << language;
  }
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("CloseAll")));
}

// A map wider than the program's window, at the width the window proposes:
// its viewer opens inside the child area, zoomed down to fit, its title bar
// and buttons in reach, the whole map in view, whether it opens after the run
// or from the map window's button for the map file (F4).
TEST(MapWindowOpening, AMapWiderThanTheProgramsWindowOpensItsViewerInsideIt) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  maptest::TMapFixture images{_Jupiter};
  // A disc of radius 220 px: its map's proposed width is 1,382 px.
  images.AddImage(QStringLiteral("one"), maptest::kJD, Band, 600, 220);
  TDialogHauptfenster frame;
  // A first start fills the screen: the window is sized by hand.
  frame.showNormal();
  frame.resize(1000, 720);
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("Jupiter1")));
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("Kartenberechnung")));
  QPointer<TDialogMapComputation> w;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* sub : frame.ChildWindows())
      if (auto* m = qobject_cast<TDialogMapComputation*>(sub->widget()); m && m->isVisible()) w = m;
    return !w.isNull();
  }));
  ASSERT_TRUE(w->AddImageMeasurement(images.ImsPath(QStringLiteral("one"))));
  w->SetOptimumMapWidthClick();
  QWidget* area = frame.ChildWindowArea()->viewport();
  ASSERT_GT(w->MapWidthEdit->value(), area->width());
  w->MapFile->setText(images.DataPath() + QStringLiteral("wide.png"));
  frametest::BoxAnswerer boxes;
  const std::pair<const char*, std::function<void()>> roads[] = {{"after the run", [&] { w->CompileMapClick(); }},
                                                                 {"F4", [&] { w->BtnViewResultImage->click(); }}};
  for (const auto& [road, open] : roads) {
    open();
    QPointer<TDialogImageView> view;
    ASSERT_TRUE(testutil::WaitFor(
        [&] {
          for (QMdiSubWindow* sub : frame.ChildWindows())
            if (auto* v = qobject_cast<TDialogImageView*>(sub->widget()); v && v->isVisible()) view = v;
          return !view.isNull();
        },
        120000))
        << road;
    auto* sub = qobject_cast<QMdiSubWindow*>(view->parentWidget());
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(area->rect().contains(sub->geometry()))
        << road << ": viewer " << sub->x() << "," << sub->y() << " " << sub->width() << "x" << sub->height()
        << " in an area of " << area->width() << "x" << area->height();
    EXPECT_LT(view->Zoom(), 1.0) << road;
    QScrollArea* scroll = view->ScrollArea();
    EXPECT_TRUE(testutil::WaitFor([&] {
      return scroll->horizontalScrollBar()->maximum() == 0 && scroll->verticalScrollBar()->maximum() == 0;
    })) << road
        << ": the map scrolls by " << scroll->horizontalScrollBar()->maximum() << " x "
        << scroll->verticalScrollBar()->maximum();
    sub->close();
    ASSERT_TRUE(testutil::WaitFor([&] { return view.isNull() || !view->isVisible(); })) << road;
  }
  ASSERT_TRUE(frame.RunMenuCommand(QStringLiteral("CloseAll")));
}
