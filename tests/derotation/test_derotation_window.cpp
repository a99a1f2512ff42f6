// The image de-rotation window: the image list and its steps, adding images,
// the reference time, the options dialogs, runs that save the image with its
// measurement and XML, settings files, frame series and macro runs.

#include "file_bytes.h"
#include "frame_test_util.h"
#include "result_window_fixture.h"

#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/text_format.h"
#include "derotation/derotation_of_images.h"
#include "derotation/ui/derotation_image_list.h"
#include "derotation/ui/derotation_options_dialogs.h"
#include "derotation/ui/derotation_settings_dialogs.h"
#include "derotation/ui/dialog_derotation_of_images.h"
#include "imaging/image_t.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"
#include "test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QPushButton>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QFontDatabase>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

const double kJD0 = DateTimeToJD(2009, 8, 15, 20, 0, false);

// Measured images of one body in a data folder of the test's own: a banded
// disc painted through the outline frame, saved with its ".ims".
class DeRotationWindow : public DeRotationResultWindowTest {
 protected:
  void SetUp() override { UseBody(_Jupiter); }

  void UseBody(TPlanet planet) {
    UseBodyAndFolder(planet);
    Settings().ResetData();
  }
  TClassConfigDeRotationOfImages& Settings() { return *mConfig.Data(mPlanet).mDeRotationOfImagesConfig; }

  // Writes name.ims (and name.png unless settingsOnly) for an image taken at jd.
  QString Ims(const QString& name, double jd, double radius = 40, bool settingsOnly = false,
              TObservingPlace place = _PlanetEarth, const QString& observer = QString()) {
    const int size = 120;
    TClassConfigImageMeasurement ims(mPlanet);
    ims.mData.mPlanet = mPlanet, ims.mData.mJD = jd, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = size / 2.0 - 0.5;
    ims.mData.mUmrandung_rOrg = radius, ims.mData.mUmrandung_Aspekt = 1, ims.mData.mUmrandung_RotWinkelInRad = 0;
    ims.mData2.mShadingMasz = 0.7;
    ims.mData3.mObservingPlace = place;
    ims.mBeobachter_WIDE = observer;
    if (!settingsOnly) {
      TClassEphem ephem(mPlanet, jd, 15, 50, _PlanetEarth, false);
      const TClassEphemeridenParameter& p = *ephem.mParameter;
      QImage picture(size, size, QImage::Format_RGBX64);
      for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
        for (int x = 0; x < size; ++x) {
          double X, Y, l1, l2, l3, lat;
          ims.OrgToKarth(x, y, X, Y);
          double v = 1000;
          if (DiskToLonLat(X, Y, p.mDejDeg * M_PI / 180, l1, l2, l3, lat, p.mL01Deg, p.mL02Deg, p.mL03Deg,
                           PolarRadiusFactor(mPlanet), IsLongitudeReversed(mPlanet)))
            v = 30000 + 9000 * std::sin(l2 * M_PI / 12) * std::cos(lat * M_PI / 9);
          const auto w = quint16(std::lround(v));
          row[x] = QRgba64::fromRgba64(w, w, w, 65535);
        }
      }
      picture.save(Path(name + ".png"));
      ims.mImageFileNameRelative_WIDE = ToStoredPath(Path(name + ".png"));
    }
    ims.SaveData(Path(name + ".ims"));
    return Path(name + ".ims");
  }

  std::unique_ptr<TDialogDeRotationOfImages> MakeWindow(const QString& macroFile = QString(), bool overwrite = false) {
    auto w = std::make_unique<TDialogDeRotationOfImages>(nullptr, mConfig, nullptr, macroFile, overwrite);
    Collect(*w);
    w->mShowWarning = [this](const QString& t) { mWarnings << t; };
    return w;
  }

  // A window with three Jupiter images 10 minutes apart, written to out/.
  std::unique_ptr<TDialogDeRotationOfImages> ThreeImages() {
    Settings().ResetData();  // a window closed before handed its list back
    auto w = MakeWindow();
    w->AddImageMeasurements({Ims("j1", kJD0), Ims("j2", kJD0 + 10 / 1440.0), Ims("j3", kJD0 + 20 / 1440.0)});
    QDir(mDir.path()).mkpath(QStringLiteral("out"));
    w->EditDestDir->setText(Path("out"));
    return w;
  }

  QStringList mWarnings;
};

}  // namespace

// ---------------------------------------------------------------- the list

TEST_F(DeRotationWindow, StepsStopAtTheirLimitsAndTheHeaderStepsEveryRow) {
  auto w = MakeWindow();
  w->AddImageMeasurements({Ims("a", kJD0, 40, true), Ims("b", kJD0 + 0.01, 40, true)});
  TDeRotationImageListModel& m = *w->ListModel();
  auto& list = w->Settings().mImageMeasurementList;
  ASSERT_EQ(list.size(), 2u);
  struct Case {
    int column;
    double start;
    bool up;
    int steps;
    double expected;
    const char* shown;
  } cases[] = {
      {TDeRotationImageListModel::kWeight, 0.95, true, 1, 1.0, "1.00"},
      {TDeRotationImageListModel::kWeight, 0.2, false, 5, 0.0, "0.00"},
      {TDeRotationImageListModel::kWeight, 0.0, true, 10, 1.0, "1.00"},
      {TDeRotationImageListModel::kWeight, 1.0, true, 3, 1.0, "1.00"},
      {TDeRotationImageListModel::kLimbDarkening, 0.03, false, 5, 0.01, "0.01"},
      {TDeRotationImageListModel::kLimbDarkening, 9.98, true, 5, 9.99, "9.99"},
      {TDeRotationImageListModel::kLimbDarkening, 1.0, true, 1, 1.01, "1.01"},
  };
  for (const Case& c : cases) {
    double& v = c.column == 1 ? list[0]->mData.mWeightingVal : list[0]->mData.mLDCorVal;
    v = c.start;
    for (int i = 0; i < c.steps; ++i) EXPECT_TRUE(m.StepCell(0, c.column, c.up, false));
    EXPECT_NEAR(v, c.expected, 1e-12) << c.column << " from " << c.start;
    EXPECT_EQ(m.index(0, c.column).data().toString(), QString::fromLatin1(c.shown));
  }
  // The blank row and the name column take no step.
  EXPECT_FALSE(m.StepCell(5, 1, true, false));
  EXPECT_FALSE(m.StepCell(0, 0, true, false));

  // Header click, then a step: every weight takes the selected row's new value.
  list[0]->mData.mWeightingVal = 0.5, list[1]->mData.mWeightingVal = 0.9;
  w->SetCurrentCell(1, 0);
  w->StartResetAllMode(TDeRotationImageListModel::kWeight);
  EXPECT_EQ(w->ResetAllColumn(), 1);
  EXPECT_EQ(w->ImageMeasurementList->currentIndex().column(), 1);
  EXPECT_EQ(w->CurrentRow(), 1);
  w->StepCellValue(true);
  EXPECT_DOUBLE_EQ(list[0]->mData.mWeightingVal, 1.0);
  EXPECT_DOUBLE_EQ(list[1]->mData.mWeightingVal, 1.0);
  // Selecting a cell ends the mode.
  w->SetCurrentCell(0, 1);
  EXPECT_EQ(w->ResetAllColumn(), -1);
  w->StepCellValue(false);
  EXPECT_NEAR(list[0]->mData.mWeightingVal, 0.9, 1e-12);
  EXPECT_DOUBLE_EQ(list[1]->mData.mWeightingVal, 1.0);
}

TEST_F(DeRotationWindow, AddedImagesSetTheSizeUnlessItIsLocked) {
  struct Case {
    TPlanet planet;
    bool locked;
    int expected;
  } cases[] = {{_Saturn, false, 1087}, {_Jupiter, false, 480}, {_Jupiter, true, 500}};
  for (const Case& c : cases) {
    UseBody(c.planet);
    mConfig.Data(c.planet).mFixImageSize = c.locked;
    mConfig.Data(c.planet).mFixImageSizeInPixel = 500;
    auto w = MakeWindow();
    ASSERT_TRUE(w->AddImageMeasurement(Ims(QStringLiteral("r%1").arg(int(c.planet)), kJD0, 200, true)));
    EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, c.locked ? Settings().mData.mImageSizeInPixel : c.expected)
        << c.planet;
    EXPECT_EQ(w->EditRgbImageSize->value(), c.expected) << c.planet;
    // The first image's limb-darkening value and weight.
    EXPECT_DOUBLE_EQ(w->Settings().mImageMeasurementList[0]->mData.mLDCorVal, 0.7);
    EXPECT_DOUBLE_EQ(w->Settings().mImageMeasurementList[0]->mData.mWeightingVal, 1.0);
  }
}

// A radius that is not a number, or too large for any image, sets no size:
// the file is refused by name and the list stays as it was.
TEST_F(DeRotationWindow, AnOutlineRadiusThatGivesNoImageSizeIsRefusedByName) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->AddImageMeasurement(Ims("good", kJD0, 40, true)));
  const int32_t size = w->Settings().mData.mImageSizeInPixel;
  for (const double radius : {std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300, 7000.0}) {
    mErrors.clear();
    const QString bad = Ims("bad", kJD0, radius, true);
    EXPECT_FALSE(w->AddImageMeasurement(bad)) << radius;
    EXPECT_EQ(mErrors, QStringList{FormatText(mConfig.GetIDString(_DlgDeRotationImsRadiusUnusable), {bad})}) << radius;
    EXPECT_EQ(w->ListModel()->rowCount(), 1);
    EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, size);
  }
}

TEST_F(DeRotationWindow, FilesComeInNameOrderAndRefusedOnesAreNamed) {
  auto w = MakeWindow();
  const QString c = Ims("c", kJD0, 40, false, _PlanetEarth, "first");
  const QString a = Ims("A", kJD0 + 0.01, 40, false, _PlanetEarth, "X");
  const QString b = Ims("b", kJD0 + 0.02, 40, false);
  w->AddImageMeasurements({c, a, b});
  ASSERT_EQ(w->ListModel()->rowCount(), 3);
  EXPECT_EQ(w->ListModel()->index(0, 0).data().toString(), "A");
  EXPECT_EQ(w->ListModel()->index(1, 0).data().toString(), "b");
  EXPECT_EQ(w->ListModel()->index(2, 0).data().toString(), "c");
  // The first image names the observer; later ones only fill an empty one.
  EXPECT_EQ(w->EditObserver->text(), "X");
  // The folder of the images becomes the destination.
  EXPECT_EQ(QDir(w->EditDestDir->text()).canonicalPath(), QDir(mDir.path()).canonicalPath());

  const QString probe = Ims("probe", kJD0, 40, true, _SpaceCraftNewHorizons);
  EXPECT_FALSE(w->AddImageMeasurement(probe));
  ASSERT_EQ(mErrors.size(), 1);
  EXPECT_EQ(mErrors[0], FormatText(mConfig.GetIDString(_DlgImageComputation38), {probe}));
  const QString broken = Path("broken.ims");
  QFile f(broken);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("no settings");
  f.close();
  EXPECT_FALSE(w->AddImageMeasurement(broken));
  ASSERT_EQ(mErrors.size(), 2);
  EXPECT_EQ(mErrors[1], mConfig.GetIDString(_DlgMeasurement05) + broken + mConfig.GetIDString(_DlgMeasurement06));
  EXPECT_EQ(w->ListModel()->rowCount(), 3);
}

TEST_F(DeRotationWindow, ATypedTimeClearsTheMarkAndResetBringsBackTheMean) {
  auto w = MakeWindow();
  w->AddImageMeasurements({Ims("t1", kJD0, 40, true), Ims("t2", kJD0 + 20 / 1440.0, 40, true)});
  const QString mean = mConfig.GetUTStr(kJD0 + 10 / 1440.0);
  EXPECT_EQ(w->MaskEditRefTime->text(), mean);
  EXPECT_TRUE(w->IsValid());
  EXPECT_EQ(w->StatusText(), FormatText(mConfig.GetIDString(_DlgImageComputation79), {"2", "20"}));
  w->SetCurrentCell(1, 0);
  w->CommandSetAsReferenceClick();
  EXPECT_TRUE(w->Settings().mImageMeasurementList[1]->mIsTimeReferenceImage);
  EXPECT_EQ(w->MaskEditRefTime->text(), mConfig.GetUTStr(kJD0 + 20 / 1440.0));
  EXPECT_TRUE(w->ListModel()->index(1, 0).data().toString().contains(mConfig.GetIDString(_DlgImageComputation52)));

  const double typed = kJD0 + 5 / 1440.0;
  w->MaskEditRefTime->setText(mConfig.GetUTStr(typed));
  EXPECT_FALSE(w->Settings().mImageMeasurementList[1]->mIsTimeReferenceImage);
  EXPECT_NEAR(w->Settings().mJDRef, typed, 1e-6);
  EXPECT_EQ(w->EditFileName->text(), w->Engine().getDateTimeFileName(typed) + ".png");

  w->MaskEditRefTime->setText(QStringLiteral("ab"));
  EXPECT_FALSE(w->IsValid());
  EXPECT_EQ(w->StatusText(), mConfig.GetIDString(_DlgImageComputation58));

  w->ResetReferenceTimeClick();
  EXPECT_LT(w->Settings().mJDRef, 0);
  EXPECT_EQ(w->MaskEditRefTime->text(), mean);
  EXPECT_TRUE(w->IsValid());
}

TEST_F(DeRotationWindow, AnEmptyListIsOneBlankRowAndCannotRun) {
  auto w = MakeWindow();
  EXPECT_EQ(w->ListModel()->rowCount(), 1);
  EXPECT_FALSE(w->IsValid());
  EXPECT_EQ(w->StatusText(), mConfig.GetIDString(_DlgImageComputation37));
  EXPECT_FALSE(w->CompileImage->isEnabled());
  w->CompileImageClick();
  EXPECT_EQ(w->RetStr(), mConfig.GetIDString(_DlgGraphic89));
}

TEST_F(DeRotationWindow, OnlyVenusShowsTheSystemRow) {
  for (TPlanet planet : {_Venus, _Jupiter}) {
    UseBody(planet);
    auto w = MakeWindow();
    EXPECT_EQ(!w->SpinEditSystem->isHidden(), planet == _Venus) << planet;
    EXPECT_EQ(!w->LabelSystem->isHidden(), planet == _Venus) << planet;
    if (planet == _Venus) {
      EXPECT_EQ(w->SpinEditSystem->maximum(), 2);
      EXPECT_EQ(w->SpinEditSystem->value(), 2);
    }
  }
}

// ---------------------------------------------------------------- options dialogs

TEST_F(DeRotationWindow, OptionsShowMoonsAndRingsByBodyAndStoreHiddenValues) {
  struct Case {
    TPlanet planet;
    bool moons, rings;
  } cases[] = {{_Jupiter, true, false}, {_Saturn, true, true}, {_Venus, false, false}};
  for (const Case& c : cases) {
    UseBody(c.planet);
    Settings().mData9.mCorrectMoonsAndShadows = true;
    Settings().mData9.mPixelRadiusPSF = 17;
    Settings().mDeRotatePlanetaryRings = false;
    Settings().mOptimizeOutlineFrames = false;
    Settings().mOptimizeOutlineFramesType = _TransScaleOpt;
    Settings().mSaveOptimizedImageMeasurements = true;
    TDialog_DeRotationOfImages_Options d(nullptr, mConfig);
    TDeRotationMoonsAndRingsRows& r = *d.MoonsAndRings;
    EXPECT_EQ(!r.CheckBoxCorrectionOfMoonsAndShadows->isHidden(), c.moons) << c.planet;
    EXPECT_EQ(!r.CheckBoxDeRotationOfPlanetaryRings->isHidden(), c.rings) << c.planet;
    EXPECT_EQ(!r.EditPixelRadiusOfPSF->isHidden(), c.moons) << c.planet;  // moons checked
    EXPECT_TRUE(d.RadioButtonTranslationScaling->isHidden());
    EXPECT_TRUE(d.CheckBoxSaveOptimizedIMS->isHidden());
    d.CheckOptimizeOutlineFrames->setChecked(true);
    EXPECT_FALSE(d.RadioButtonTranslationScaling->isHidden());
    EXPECT_TRUE(d.RadioButtonTranslationScaling->isChecked());
    d.CheckOptimizeOutlineFrames->setChecked(false);
    r.EditPixelRadiusOfPSF->setValue(30);
    d.accept();
    // Hidden values are stored as they are.
    EXPECT_FALSE(Settings().mOptimizeOutlineFrames);
    EXPECT_EQ(Settings().mOptimizeOutlineFramesType, _TransScaleOpt);
    EXPECT_TRUE(Settings().mSaveOptimizedImageMeasurements);
    EXPECT_TRUE(Settings().mData9.mCorrectMoonsAndShadows);
    EXPECT_EQ(Settings().mData9.mPixelRadiusPSF, 30);
    EXPECT_FALSE(Settings().mDeRotatePlanetaryRings);
  }
  // Cancel stores nothing.
  TDialog_DeRotationOfImages_Options d(nullptr, mConfig);
  d.CheckOptimizeOutlineFrames->setChecked(true);
  d.reject();
  EXPECT_FALSE(Settings().mOptimizeOutlineFrames);
}

TEST_F(DeRotationWindow, FrameSeriesDialogReadsItsNumber) {
  TDialog_DeRotationOfImages_VideoOptions zero(nullptr, mConfig, 0);
  EXPECT_EQ(zero.EditTimeSpanInSeconds->text(), "1");
  EXPECT_EQ(zero.EditNumberOfImages->text(), "0");
  TDialog_DeRotationOfImages_VideoOptions d(nullptr, mConfig, 1200.4);
  EXPECT_EQ(d.EditTimeSpanInSeconds->text(), "1200");
  const std::pair<const char*, int> cases[] = {{"1500000", 999999}, {"12a", 0}, {"", 0}, {" 7 ", 7}, {"-3", -3}};
  for (const auto& [text, expected] : cases) {
    d.EditNumberOfImages->setText(QString::fromLatin1(text));
    d.accept();
    EXPECT_EQ(d.mNumberOfFrames, expected) << text;
  }
}

// The option boxes of fixed size show their titles whole in every language,
// also under a window manager: each is as wide as its title in the font of
// window titles, bold as most window managers draw it, with the title bar's
// icon and three buttons beside it (with their gaps nearly five bar heights
// under Openbox).
TEST(DeRotationOptionBoxes, TheOptionBoxesShowTheirTitlesWholeInEveryLanguage) {
  frametest::ProgramFolder program;
  program.AddShippedLanguages();
  TClassConfig config(false, false);
  QFont title = QFontDatabase::systemFont(QFontDatabase::TitleFont);
  title.setBold(true);
  for (int language = _ENGLISH; language < kLanguageCount; ++language) {
    config.mGlobalData.mSprache = TProgrammSprache(language);
    TDialog_DeRotationOfImages_VideoOptions frames(nullptr, config, 60);
    ASSERT_TRUE(frames.windowTitle().startsWith(config.GetIDStringWithoutUnderline(_DlgSaveMovie01)));
    TDialog_DeRotationOfImages_Options options(nullptr, config, TDeRotationOptionsBinding{});
    for (QDialog* d : {static_cast<QDialog*>(&frames), static_cast<QDialog*>(&options)}) {
      d->show();
      ASSERT_TRUE(testutil::WaitFor([&] { return d->isVisible(); }));
      const int bar = d->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, d);
      EXPECT_GE(d->width(), QFontMetrics(title).horizontalAdvance(d->windowTitle()) + 5 * bar)
          << d->windowTitle().toStdString();
      d->reject();
    }
  }
}

// ---------------------------------------------------------------- runs and files

TEST_F(DeRotationWindow, ARunSavesImageMeasurementAndXmlAndShowsTheImage) {
  auto w = ThreeImages();
  ASSERT_TRUE(w->IsValid()) << w->StatusText().toStdString();
  ASSERT_TRUE(w->CompileImage->isEnabled());
  w->CompileImageClick();
  EXPECT_EQ(w->RetStr(), "");
  EXPECT_TRUE(w->Succeeded());
  const QString image = Path("out/" + w->Engine().getDateTimeFileName(kJD0 + 10 / 1440.0) + ".png");
  EXPECT_EQ(QFileInfo(w->LastImageFile()).canonicalFilePath(), QFileInfo(image).canonicalFilePath());
  const QString ims = Path("out/" + QFileInfo(image).completeBaseName() + ".ims");
  EXPECT_TRUE(QFileInfo::exists(image));
  EXPECT_TRUE(QFileInfo::exists(ims));
  EXPECT_TRUE(QFileInfo::exists(ims + ".xml"));
  ASSERT_EQ(mShown.size(), 1);
  EXPECT_EQ(QFileInfo(mShown[0]).fileName(), QFileInfo(image).fileName());
  EXPECT_EQ(mShownWidth, w->Settings().mData.mImageSizeInPixel);
  // The result's measurement opens in the measurement window, its frame on the disc.
  EXPECT_TRUE(w->BtnOpenResultImageMeasurement->isEnabled());
  EXPECT_TRUE(w->BtnViewResultImage->isEnabled());
  bool opened = false;
  TDialogDeRotationOfImages::sOpenImageMeasurement = [&](TClassConfig& config, QWidget*) {
    opened = true;
    const TClassConfigImageMeasurement& m = *config.Data(_Jupiter).mImageMeasurementConfig;
    const int size = w->Settings().mData.mImageSizeInPixel;
    EXPECT_NEAR(m.mData.mUmrandung_xOrg, size / 2.0, size * 0.05);
    EXPECT_NEAR(m.mData.mUmrandung_yOrg, size / 2.0, size * 0.05);
    EXPECT_GT(m.mData.mUmrandung_rOrg, size / 4.0);
    EXPECT_NEAR(m.mData.mJD, kJD0 + 10 / 1440.0, 1e-6);
  };
  w->OpenResultImageMeasurementClick();
  TDialogDeRotationOfImages::sOpenImageMeasurement = nullptr;
  EXPECT_TRUE(opened);
  TClassConfigImageMeasurement saved(_Jupiter);
  ASSERT_TRUE(saved.LoadData(ims));
  EXPECT_NEAR(saved.mData.mJD, kJD0 + 10 / 1440.0, 1e-6);

  // Declining to replace the image keeps the old image and ".ims"; the
  // viewer still shows the new image, without a name.
  const QByteArray before = Read(image), beforeIms = Read(ims);
  QFile::remove(ims + ".xml");
  mAnswer = false;
  w->CompileImageClick();
  EXPECT_FALSE(w->Succeeded());
  EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgImageComputationImageNotWritten),
                                    {w->Settings().getFullImageFileName()}));
  EXPECT_EQ(Read(image), before);
  EXPECT_EQ(Read(ims), beforeIms);
  EXPECT_FALSE(QFileInfo::exists(ims + ".xml"));
  ASSERT_EQ(mShown.size(), 2);
  EXPECT_EQ(mShown[1], "");
}

// A folder where the description of the result's settings goes: the run
// says so, as for the settings themselves, and does not count as done.
TEST_F(DeRotationWindow, ADescriptionThatCannotBeWrittenIsReported) {
  auto w = ThreeImages();
  const QFileInfo image(w->Settings().getFullImageFileName());
  const QString ims = QDir(image.path()).filePath(image.completeBaseName() + ".ims");
  ASSERT_TRUE(QDir().mkpath(ims + ".xml"));
  w->CompileImageClick();
  const QString told = FormatText(mConfig.GetIDString(_DlgImsNotWritten), {ims + ".xml"});
  EXPECT_EQ(w->RetStr(), told);
  EXPECT_EQ(mErrors, QStringList{told});
  EXPECT_FALSE(w->Succeeded());
  EXPECT_TRUE(QFileInfo(ims).isFile());
}

TEST_F(DeRotationWindow, FitsAsksBeforeReplacingAFileLikeTheOtherTypes) {
  auto w = ThreeImages();
  w->ImageType->setCurrentIndex(1);  // FITS (float)
  ASSERT_EQ(w->Settings().mData.mImageFileType, _itFITS);
  const QString fits = w->Settings().getFullImageFileName();
  ASSERT_TRUE(fits.endsWith(".fits"));
  QFile f(fits);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("old");
  f.close();
  mAnswer = false;
  w->CompileImageClick();
  ASSERT_EQ(mQuestions.size(), 1);
  EXPECT_TRUE(mQuestions[0].contains(QFileInfo(fits).fileName()));
  EXPECT_EQ(Read(fits), "old");
  mAnswer = true;
  w->CompileImageClick();
  EXPECT_TRUE(w->Succeeded());
  EXPECT_TRUE(Read(fits).startsWith("SIMPLE"));
}

TEST_F(DeRotationWindow, ALockedSizeRunsAtTheSizeTheFieldShows) {
  auto w = ThreeImages();
  w->EditRgbImageSize->setValue(150);
  w->LockImageSizeClick(true);
  EXPECT_EQ(mConfig.Data(_Jupiter).mFixImageSizeInPixel, 150);  // reaches the global configuration at once
  w->Settings().mData.mImageSizeInPixel = 90;                   // as loaded settings may hold
  w->CompileImageClick();
  ASSERT_TRUE(w->Succeeded()) << w->RetStr().toStdString();
  EXPECT_EQ(mShownWidth, 150);
}

TEST_F(DeRotationWindow, SettingsFileRoundTripsByteForByte) {
  auto w = ThreeImages();
  w->EditObserver->setText("AB");
  w->SetCurrentCell(2, 0);
  w->CommandSetAsOptReferenceClick();
  const QString first = Path("s1.icm"), second = Path("s2.icm");
  ASSERT_TRUE(w->SaveSettingsFile(first));
  EXPECT_TRUE(w->windowTitle().endsWith("  s1"));
  mAnswer = true;
  w->ResetClick();
  EXPECT_TRUE(w->Settings().mImageMeasurementList.empty());
  ASSERT_TRUE(w->LoadSettingsFile(first));
  EXPECT_EQ(w->ListModel()->rowCount(), 3);
  EXPECT_EQ(w->EditObserver->text(), "AB");
  ASSERT_TRUE(w->SaveSettingsFile(second));
  EXPECT_EQ(Read(first), Read(second));
  EXPECT_FALSE(Read(first).isEmpty());

  // The preview of a settings file is the image those settings name, while it exists.
  TClassDeRotationOfImagesSettingsPreviewGenerator preview(mConfig);
  QImage picture;
  EXPECT_FALSE(preview.DrawPreviewBitmap(first, picture));  // not computed yet
  w->CompileImageClick();
  ASSERT_TRUE(w->Succeeded());
  ASSERT_TRUE(w->SaveSettingsFile(first));
  const QByteArray settingsBefore = Read(first);
  EXPECT_TRUE(preview.DrawPreviewBitmap(first, picture));
  EXPECT_EQ(picture.width(), w->Settings().mData.mImageSizeInPixel);
  EXPECT_EQ(Read(first), settingsBefore);  // looking never writes
  QFile::remove(w->Settings().getFullImageFileName());
  EXPECT_FALSE(preview.DrawPreviewBitmap(first, picture));

  // Another body's file names that body and changes nothing.
  UseBody(_Saturn);
  TClassConfigDeRotationOfImages saturn(_Saturn);
  ASSERT_TRUE(saturn.SaveData(Path("saturn.icm")));
  UseBody(_Jupiter);
  auto other = MakeWindow();
  EXPECT_FALSE(other->LoadSettingsFile(Path("saturn.icm")));
  ASSERT_FALSE(mErrors.isEmpty());
  EXPECT_EQ(mErrors.back(), mConfig.GetIDString(_DlgSelection05) + Path("saturn.icm") +
                                FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
}

TEST_F(DeRotationWindow, FrameSeriesNamesEachFrameByItsTimeAndGoesOnAfterAStop) {
  struct Case {
    int frames;
    int stopAt;  // -1: none
    std::vector<double> minutes;
  } cases[] = {{1, -1, {10}}, {3, -1, {0, 10, 20}}, {5, 1, {0, 10, 15, 20}}};
  for (const Case& c : cases) {
    auto w = ThreeImages();
    QDir out(Path("out"));
    for (const QString& f : out.entryList(QDir::Files)) out.remove(f);
    w->mChooseNumberOfFrames = [&](double span, int& n) {
      EXPECT_NEAR(span, 1200, 1e-3);
      n = c.frames;
      return true;
    };
    int run = 0;
    w->mOnRunStarted = [&] {
      // A click on the run button while the frame runs stops it.
      if (run++ == c.stopAt) w->CompileImageClick();
    };
    mAnswer = false;  // go on after the stop
    mQuestions.clear();
    w->CompileVideoClick();
    QStringList expected;
    for (double m : c.minutes) expected << w->Engine().getDateTimeFileName(kJD0 + m / 1440.0) + ".png";
    QStringList written = out.entryList(QDir::Files, QDir::Name);
    expected.sort();
    EXPECT_EQ(written, expected) << c.frames;
    EXPECT_EQ(mQuestions.size(), c.stopAt >= 0 ? 1 : 0);
    EXPECT_EQ(mShown.size(), 0);  // frames open no viewer
    mShown.clear();
    EXPECT_TRUE(w->IsValid());
    EXPECT_EQ(w->StatusText(), FormatText(mConfig.GetIDString(_DlgImageComputation79), {"3", "20"}));
  }
}

// "Image sequence" with no two images of different times (none, one, two of
// the same time, one of two unreadable) says so in the program's warning box
// and asks for no number of frames; two times apart ask for it and say nothing.
TEST_F(DeRotationWindow, AnImageSequenceWithoutTwoTimesSaysWhy) {
  frametest::ProgramFolder texts;  // the shipped English messages
  const QString why =
      QStringLiteral("An image sequence needs at least two readable images in the list, taken at different times.");
  const struct {
    const char* name;
    std::vector<double> minutes;  // one image each; NAN: its ".ims" cannot be read
    bool series;
  } cases[] = {{"none", {}, false},
               {"one", {0}, false},
               {"same time", {5, 5}, false},
               {"one unreadable", {0, NAN}, false},
               {"two times", {0, 10}, true}};
  for (const auto& c : cases) {
    Settings().ResetData();
    auto w = std::make_unique<TDialogDeRotationOfImages>(nullptr, mConfig, nullptr, QString(), false);
    Collect(*w);  // the warning goes to the program's own box
    QStringList files;
    for (size_t i = 0; i < c.minutes.size(); ++i) {
      const QString name = QStringLiteral("%1-%2").arg(QString::fromLatin1(c.name).replace(' ', '_')).arg(i);
      files << Ims(name, kJD0 + (std::isnan(c.minutes[i]) ? 0 : c.minutes[i]) / 1440.0);
    }
    w->AddImageMeasurements(files);
    for (size_t i = 0; i < c.minutes.size(); ++i)
      if (std::isnan(c.minutes[i])) QFile::remove(files[int(i)]);
    int asked = 0;
    w->mChooseNumberOfFrames = [&](double, int&) {
      ++asked;
      return false;
    };
    w->show();
    frametest::BoxAnswerer boxes;
    if (!c.series) boxes.ThenClick(tkbOK);
    boxes.CloseUnexpected();
    w->CompileVideo->click();
    EXPECT_TRUE(testutil::WaitFor([&] { return boxes.done(); })) << c.name;
    EXPECT_EQ(asked, c.series ? 1 : 0) << c.name;
    if (c.series) {
      EXPECT_TRUE(boxes.seen().empty()) << c.name;
    } else {
      ASSERT_EQ(boxes.seen().size(), 1u) << c.name;
      EXPECT_EQ(boxes.seen()[0].text, why) << c.name;
    }
    EXPECT_TRUE(mErrors.isEmpty()) << c.name;
  }
}

// Ended by Yes to the question after a stop: the frames saved so far stay,
// and the window says the series was stopped and how many frames it kept.
TEST_F(DeRotationWindow, AStoppedFrameSeriesSaysSoAndNamesTheFramesKept) {
  auto w = ThreeImages();
  QDir out(Path("out"));
  w->mChooseNumberOfFrames = [](double, int& n) {
    n = 5;
    return true;
  };
  int run = 0;
  w->mOnRunStarted = [&] {
    if (run++ == 2) w->CompileImageClick();  // the third frame is stopped
  };
  mAnswer = true;  // end the series
  w->CompileVideoClick();
  EXPECT_EQ(run, 3);
  EXPECT_EQ(out.entryList(QDir::Files).size(), 2);
  const QString said = mConfig.GetIDString(_DlgImageComputationStopped) + '\n' +
                       FormatText(mConfig.GetIDString(_DlgImageComputationFramesKept), {"2", "5"});
  EXPECT_EQ(mWarnings, QStringList{said});
  EXPECT_EQ(w->RetStr(), said);
  EXPECT_TRUE(mErrors.isEmpty());
}

// Results into a place that cannot be written (a file stands where the
// folder should be): a frame series stops at the first frame it cannot save
// with one message that names the file and the frames kept; a single run
// says it once and shows the result only without a file name.
TEST_F(DeRotationWindow, AFolderThatCannotBeWrittenStopsTheSeriesWithOneMessage) {
  auto w = ThreeImages();
  QFile blocked(Path("blocked"));
  ASSERT_TRUE(blocked.open(QIODevice::WriteOnly));
  blocked.close();
  w->EditDestDir->setText(Path("blocked"));
  w->mChooseNumberOfFrames = [](double, int& n) {
    n = 4;
    return true;
  };
  int run = 0;
  w->mOnRunStarted = [&] { ++run; };
  w->CompileVideoClick();
  EXPECT_EQ(run, 1);
  ASSERT_EQ(mErrors.size(), 1) << mErrors.join('\n').toStdString();
  EXPECT_TRUE(mErrors[0].endsWith(FormatText(mConfig.GetIDString(_DlgImageComputationFramesKept), {"0", "4"})))
      << mErrors[0].toStdString();
  EXPECT_TRUE(mErrors[0].contains(QStringLiteral("blocked/"))) << mErrors[0].toStdString();
  EXPECT_EQ(w->RetStr(), mErrors[0]);
  EXPECT_TRUE(mWarnings.isEmpty());
  EXPECT_TRUE(mShown.isEmpty());
  EXPECT_FALSE(w->IsRunning());

  mErrors.clear();
  w->CompileImageClick();
  ASSERT_EQ(mErrors.size(), 1) << mErrors.join('\n').toStdString();
  EXPECT_TRUE(mErrors[0].contains(QStringLiteral("blocked/"))) << mErrors[0].toStdString();
  EXPECT_FALSE(w->Succeeded());
  EXPECT_EQ(mShown, QStringList{QString()});
}

TEST_F(DeRotationWindow, WhileRunningOnlyStopWorksAndEscStops) {
  auto w = ThreeImages();
  bool checked = false;
  w->mOnRunStarted = [&] {
    checked = true;
    EXPECT_TRUE(w->IsRunning());
    EXPECT_EQ(w->CompileImage->text(), mConfig.GetIDString(_DlgMapComputation64));
    EXPECT_TRUE(w->CompileImage->isEnabled());
    EXPECT_FALSE(w->RgbImageGroup->isEnabled());
    EXPECT_FALSE(w->ImageMeasurementsGroup->isEnabled());
    EXPECT_FALSE(w->CompileVideo->isEnabled());
    EXPECT_FALSE(w->close());  // closing is refused
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &esc);
  };
  w->CompileImageClick();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_FALSE(w->Succeeded());
  EXPECT_EQ(w->RetStr(), mConfig.GetIDString(_DlgImageComputationStopped));
  EXPECT_FALSE(QFileInfo::exists(w->Settings().getFullImageFileName()));
  EXPECT_TRUE(w->RgbImageGroup->isEnabled());
  EXPECT_EQ(w->CompileImage->text(), mConfig.GetIDString(_DlgImageComputation08));
  EXPECT_TRUE(mErrors.isEmpty());  // a stop is no error
}

TEST_F(DeRotationWindow, TheRunButtonShowsStartOrCancelAndNoGlyphWhileItCannotRun) {
  // MakeWindow has nothing to compute yet.
  ExpectRunGlyphsThroughARun(MakeWindow(), ThreeImages());
}

// ---------------------------------------------------------------- macros

TEST_F(DeRotationWindow, MacroRunsWriteTheResultOrSayWhyNot) {
  QString icm;
  {
    auto w = ThreeImages();
    icm = Path("macro.icm");
    ASSERT_TRUE(w->SaveSettingsFile(icm));
  }
  bool cancel = false;
  {
    auto w = MakeWindow(icm, false);
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(), "");
    EXPECT_TRUE(w->Succeeded());
    const QString result = w->Settings().getFullImageFileName();
    EXPECT_TRUE(QFileInfo::exists(result));
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(result).path() + "/" + QFileInfo(result).completeBaseName() + ".ims"));
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(result).path() + "/" + QFileInfo(result).completeBaseName() + ".ims.xml"));
    EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(mShown.isEmpty());
    EXPECT_TRUE(mErrors.isEmpty());
    // Again without the overwrite flag: the macro asks.
    ExpectMacroAsksBeforeReplacing([&] { return MakeWindow(icm, false); }, result, mConfig);
    EXPECT_TRUE(mQuestions.isEmpty()) << "the window's own question is not the macro's";
    // With the flag it is replaced without a question.
    auto overwrite = MakeWindow(icm, true);
    overwrite->ExecuteMacro(&cancel);
    EXPECT_TRUE(overwrite->Succeeded());
  }
  // A window without a settings file does nothing.
  {
    auto w = MakeWindow();
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(), "");
    EXPECT_FALSE(w->Succeeded());
  }
  // No readable measurement: the settings are not valid.
  {
    TClassConfigDeRotationOfImages s(_Jupiter);
    auto e = std::make_unique<TClassDeRotationOfImagesListElement>();
    e->mImageMeasurementSettingsFileRelativ_WIDE = ToStoredPath(Path("gone.ims"));
    s.mImageMeasurementList.push_back(std::move(e));
    ASSERT_TRUE(s.SaveData(Path("gone.icm")));
    auto w = MakeWindow(Path("gone.icm"));
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(), mConfig.GetIDString(_DlgGraphic89));
    EXPECT_FALSE(w->Succeeded());
  }
  // An engine that refuses the settings says why.
  {
    TClassConfigDeRotationOfImages s(_Jupiter);
    ASSERT_TRUE(s.LoadData(icm));
    s.mReferenceSystem = 7;
    ASSERT_TRUE(s.SaveData(Path("refused.icm")));
    auto w = MakeWindow(Path("refused.icm"), true);
    w->ExecuteMacro(&cancel);
    EXPECT_FALSE(w->Succeeded());
    EXPECT_FALSE(w->RetStr().isEmpty());
  }
  // An unreadable settings file names itself.
  {
    auto w = MakeWindow(Path("missing.icm"));
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(),
              mConfig.GetIDString(_DlgSelection05) + Path("missing.icm") + mConfig.GetIDString(_DlgSelection06));
  }
  // A macro's stop ends the run with a text.
  {
    auto w = MakeWindow(icm, true);
    bool stop = true;
    w->ExecuteMacro(&stop);
    EXPECT_FALSE(w->Succeeded());
    EXPECT_EQ(w->RetStr(), mConfig.GetIDString(_DlgImageComputationStopped));
  }
  EXPECT_TRUE(mErrors.isEmpty());
}
