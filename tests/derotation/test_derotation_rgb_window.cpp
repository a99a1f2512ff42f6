// The colour-frame de-rotation window: value steps, the time reference, the
// channel rows with their measurements, the luminance question, the options
// and luminance dialogs, the settings-file preview, runs that save the colour
// image with its measurement and XML, and macro runs.

#include "file_bytes.h"
#include "result_window_fixture.h"
#include "spotted_jupiter.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "derotation/ui/derotation_rgb_dialogs.h"
#include "derotation/ui/dialog_derotation_of_rgb_frames.h"
#include "imaging/image_t.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "test_util.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyleOptionSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using W = TDialogDeRotationOfRGBFrames;

// Fixture for the tests below. On top of the base fixture's config, temporary folder and recorded
// errors, questions and shown images, it writes measurement files, paints frames and builds
// windows whose luminance question is answered by the test instead of a dialog. Tests run the real
// window code and then compare its settings, its controls and the files in the folder.
class RGBWindow : public DeRotationResultWindowTest {
 protected:
  void SetUp() override { UseBody(_Jupiter); }

  // Tests that loop over bodies call this again in each pass. Resetting the settings and clearing
  // the remembered settings file name keeps a window built afterwards from starting with values of
  // the pass before.
  void UseBody(TPlanet planet) {
    UseBodyAndFolder(planet);
    Settings().ResetData();
    mConfig.Data(planet).mDeRotationOfRGBFramesSettingsFileNameRelativ_WIDE.clear();
  }
  // Looks the settings up through mPlanet at each call, so it follows UseBody. Don't keep the
  // reference across a change of body.
  TClassConfigDeRotationOfRGBFrames& Settings() { return *mConfig.Data(mPlanet).mDeRotationOfRGBFramesConfig; }

  // Settings of a picture of the body (no picture unless one is named).
  QString Ims(const QString& name, double radius = 40, TBildKanal channel = _Graubild,
              TObservingPlace place = _PlanetEarth, const QString& image = QString(), TPlanet planet = _Unknown) {
    // A default argument can't refer to a member such as mPlanet, so _Unknown stands for the
    // fixture's current body. Naming another planet gives a file that the window has to refuse.
    const TPlanet body = planet == _Unknown ? mPlanet : planet;
    TClassConfigImageMeasurement ims(body);
    ims.mData.mPlanet = body, ims.mData.mJD = spotted::kJD2000, ims.mData.mGLongDeg = 15, ims.mData.mGLatDeg = 50;
    ims.mData.mUmrandung_xOrg = ims.mData.mUmrandung_yOrg = 99.5;
    // The radius is stored unchecked, which lets a test put NaN or 1e300 into a file.
    ims.mData.mUmrandung_rOrg = radius, ims.mData.mUmrandung_Aspekt = 1;
    ims.mData.mColorChannel = channel;
    ims.mData2.mShadingMasz = 0.7;
    ims.mData3.mObservingPlace = place;
    ims.mBeobachter_WIDE = QStringLiteral("XY");
    // The path is stored whether or not the picture exists; the luminance test uses this to name a
    // picture that isn't there.
    if (!image.isEmpty()) ims.mImageFileNameRelative_WIDE = ToStoredPath(image);
    // EXPECT and not ASSERT, because a fatal assertion needs a function that returns void. After a
    // failed save the path is still returned.
    EXPECT_TRUE(ims.SaveData(Path(name + ".ims")));
    return Path(name + ".ims");
  }

  // A painted Jupiter frame with a spot at minutes after 20:00.
  QString Frame(const QString& name, double minutes) {
    TClassConfigImageMeasurement ims(_Jupiter);
    // Julian dates count days, so minutes are divided by 1440: 5 minutes add about 0.00347. The
    // centre 99.5 is the middle of the pixel indices 0 to 199, which fits the 200 given to
    // PaintFrame.
    spotted::DescribeFrame(ims, spotted::kJD2000 + minutes / 1440.0, 99.5, 99.5, 80, ToStoredPath(Path(name + ".png")));
    EXPECT_TRUE(spotted::PaintFrame(ims, 200).save(Path(name + ".png")));
    EXPECT_TRUE(ims.SaveData(Path(name + ".ims")));
    return Path(name + ".ims");
  }

  // An empty macroFile gives an ordinary window; with a settings file the window is meant for
  // ExecuteMacro. Collect comes before the window is used, so that its messages and questions
  // reach the fixture's lists.
  std::unique_ptr<W> MakeWindow(const QString& macroFile = QString(), bool overwrite = false) {
    auto w = std::make_unique<W>(nullptr, mConfig, nullptr, macroFile, overwrite);
    Collect(*w);
    // The answer is read when the question comes up, not when the window is made, so a test can
    // change mLuminAnswer between two measurements. The lambda holds the fixture's this pointer,
    // so the window must not outlive the test.
    w->mChooseLuminChannel = [this] {
      ++mLuminQuestions;
      return mLuminAnswer;
    };
    return w;
  }

  // A window with red, green and blue Jupiter frames five minutes apart,
  // writing to out/.
  std::unique_ptr<W> ThreeFrames() {
    auto w = MakeWindow();
    // Red comes first and the folder and size are set after it, since loading a red measurement
    // fills in both itself. Set earlier, they would be replaced.
    EXPECT_TRUE(w->SetChannelMeasurement(W::kRed, Frame("red", 0)));
    EXPECT_TRUE(w->SetChannelMeasurement(W::kGreen, Frame("green", 5)));
    EXPECT_TRUE(w->SetChannelMeasurement(W::kBlue, Frame("blue", 10)));
    QDir(mDir.path()).mkpath(QStringLiteral("out"));
    w->EditDestDir->setText(Path("out"));
    // The size is typed into the field like a user's entry; the runs later expect a picture 200
    // pixels wide.
    w->EditRgbImageSize->setValue(200);
    return w;
  }

  // The measurement lies beside the image under the same name. completeBaseName drops just the
  // last suffix, so "a.b.png" becomes "a.b.ims" and dots inside the name survive.
  static QString ImsOf(const QString& image) {
    const QFileInfo info(image);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".ims");
  }

  // Counts how often the window asked, so that a test can tell an unasked default from an answer
  // with the same result.
  int mLuminQuestions = 0;
  // What the replaced question returns: 1 picks red, 3 picks blue, and 0 stands for a dialog
  // closed without a choice.
  int mLuminAnswer = 0;
};

}  // namespace

// ---------------------------------------------------------------- value steps

TEST_F(RGBWindow, ValueStepsKeepTheirLimits) {
  struct Case {
    int channel, column;
    double start;
    bool up;
    int steps;
    double expected;
    const char* shown;
  };
  // Limb darkening moves by 0.01 within 0.01 to 9.99, so 9.985 stops at 9.99 instead of 9.995. The
  // luminance weighting moves by 0.1 within 0 to 1. Gamma moves by a factor: 8 steps give 1.22, so
  // one step is the eighth root, about 1.025; 8 steps down give 1 / 1.22 = 0.8197, shown as 0.82,
  // and 80 steps give 1.22 to the power of 10, about 7.30.
  const Case cases[] = {
      {W::kRed, W::kLimbDarkening, 0.01, false, 1, 0.01, " 0.01"},
      {W::kLumin, W::kLimbDarkening, 9.99, true, 1, 9.99, " 9.99"},
      {W::kBlue, W::kLimbDarkening, 9.985, true, 1, 9.99, " 9.99"},
      {W::kGreen, W::kLimbDarkening, 0.70, true, 3, 0.73, " 0.73"},
      {W::kLumin, W::kGammaOrWeighting, 0.95, true, 1, 1.0, " 1.00"},
      {W::kLumin, W::kGammaOrWeighting, 0.05, false, 1, 0.0, " 0.00"},
      {W::kLumin, W::kGammaOrWeighting, 0.5, true, 2, 0.7, " 0.70"},
      {W::kRed, W::kGammaOrWeighting, 1.0, true, 8, 1.22, " 1.22"},
      {W::kBlue, W::kGammaOrWeighting, 1.0, false, 8, 1 / 1.22, " 0.82"},
      {W::kGreen, W::kGammaOrWeighting, 1.0, true, 80, std::pow(1.22, 10), " 7.30"},
  };
  auto w = MakeWindow();
  for (const Case& c : cases) {
    auto& s = w->Settings();
    // Indexed by the channel constants, so the order red, green, blue, luminance has to match
    // their values.
    double* ld[] = {&s.mData.mLDCorValRed, &s.mData.mLDCorValGreen, &s.mData.mLDCorValBlue, &s.mData.mLDCorValLumin};
    // The fourth entry is a weighting and not a gamma, which is why the same column steps
    // differently for the luminance row.
    double* gamma[] = {&s.mData2.mGammaValRed, &s.mData2.mGammaValGreen, &s.mData2.mGammaValBlue,
                       &s.mData2.mWeightingValLumin};
    // Points into the window's own settings. The start value goes there and not into the edit
    // field, so the step has to work from the stored number and then refresh the text.
    double* value = c.column == W::kLimbDarkening ? ld[c.channel] : gamma[c.channel];
    *value = c.start;
    for (int i = 0; i < c.steps; ++i) w->StepValue(c.channel, c.column, c.up);
    EXPECT_NEAR(*value, c.expected, 1e-9) << c.channel << "/" << c.column << " from " << c.start;
    const QLineEdit* edit = c.column == W::kLimbDarkening ? w->Row[c.channel].LDCorVal : w->Row[c.channel].GammaVal;
    EXPECT_EQ(edit->text(), c.shown);
  }
  // Steps leave the result measurement as it was.
  w->Settings().mData.mResultImageMeasurementIsValid = true;
  w->StepValue(W::kRed, W::kGammaOrWeighting, true);
  EXPECT_TRUE(w->Settings().mData.mResultImageMeasurementIsValid);
}

// The arrows are a spin box without its text part. Both the geometry and the clicks depend on the
// real widget size, so the window is shown first.
TEST_F(RGBWindow, StepArrowsHaveNoEmptyBoxAndClicksStep) {
  auto w = MakeWindow();
  w->show();
  ASSERT_TRUE(testutil::WaitFor([&] { return w->isVisible(); }));
  QAbstractSpinBox* arrows = w->Row[W::kRed].LDCorValUpDown;
  // The style is asked for the edit field's rectangle with an option built by hand from the
  // widget's size and state, because the spin box doesn't publish that rectangle itself.
  QStyleOptionSpinBox opt;
  opt.initFrom(arrows);
  opt.frame = true;
  opt.buttonSymbols = QAbstractSpinBox::UpDownArrows;
  const QRect edit = arrows->style()->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, arrows);
  EXPECT_LE(edit.width(), 1);  // nothing but the arrows
  // Press and release are both sent, since a held press on a spin box starts its auto-repeat. The
  // x position is the middle of the arrows; y decides which arrow is hit.
  auto click = [&](int y) {
    const QPointF at(arrows->width() / 2.0, y);
    QMouseEvent press(QEvent::MouseButtonPress, at, arrows->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(arrows, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, arrows->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(arrows, &release);
  };
  w->Settings().mData.mLDCorValRed = 0.70;
  // A quarter of the height lies on the upper arrow and three quarters on the lower one: 0.70 goes
  // up to 0.71, then two clicks down lead to 0.69.
  click(arrows->height() / 4);
  EXPECT_NEAR(w->Settings().mData.mLDCorValRed, 0.71, 1e-9);
  click(arrows->height() * 3 / 4);
  click(arrows->height() * 3 / 4);
  EXPECT_NEAR(w->Settings().mData.mLDCorValRed, 0.69, 1e-9);
}

TEST_F(RGBWindow, OnlyVenusShowsTheSystemRow) {
  for (TPlanet planet : {_Venus, _Jupiter, _Saturn, _Mars}) {
    UseBody(planet);
    // Stored before the window is built, so the constructor meets a 2 even for a body with fewer
    // systems.
    Settings().mReferenceSystem = 2;
    auto w = MakeWindow();
    // isVisible is false for a child of a window that isn't shown, so without this the Venus
    // checks would fail and the others would pass for nothing.
    w->show();
    const bool venus = planet == _Venus;
    EXPECT_EQ(w->SpinEditSystem->isVisible(), venus) << planet;
    EXPECT_EQ(w->LabelSystem->isVisible(), venus);
    if (venus || planet == _Mars) {
      // Venus offers systems up to 2 and Mars up to 1. For Jupiter and Saturn the test checks just
      // that the row is hidden.
      EXPECT_EQ(w->SpinEditSystem->maximum(), venus ? 2 : 1);
    }
    if (venus) {
      EXPECT_EQ(w->EditSystem->text(), "2");
      w->SpinEditSystem->setValue(1);
      EXPECT_EQ(w->Settings().mReferenceSystem, 1);
    }
    if (planet == _Mars) {
      EXPECT_EQ(w->SpinEditSystem->value(), 1);  // held within the body's systems
    }
  }
}

// ---------------------------------------------------------------- channels

TEST_F(RGBWindow, DoubleClicksMoveTheTimeReference) {
  // A double click on a channel's label works as a toggle: it makes that channel the time
  // reference, and a second one returns to automatic. The cases without a file come first, while
  // all rows are still empty.
  auto w = MakeWindow();
  auto dblClick = [&](int c) {
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    // Sent straight to the label, so the window needn't be shown and the position (2, 2) just has
    // to lie inside it.
    QApplication::sendEvent(w->Row[c].Label, &e);
  };
  // Green without a file: nothing.
  dblClick(W::kGreen);
  EXPECT_EQ(w->Settings().mTimeReference, _trAutomatic);
  // Green as reference without a file: back to automatic.
  w->Settings().mTimeReference = _trGreenImage;
  dblClick(W::kGreen);
  EXPECT_EQ(w->Settings().mTimeReference, _trAutomatic);
  // The luminance label without a file does nothing, even when it is the reference.
  w->Settings().mTimeReference = _trLuminImage;
  dblClick(W::kLumin);
  // This differs from green above, where the same situation falls back to automatic. Merging the
  // two paths would break one of these checks.
  EXPECT_EQ(w->Settings().mTimeReference, _trLuminImage);
  w->Settings().mTimeReference = _trAutomatic;
  ASSERT_TRUE(w->SetChannelMeasurement(W::kRed, Ims("r")));
  dblClick(W::kRed);
  EXPECT_EQ(w->Settings().mTimeReference, _trRedImage);
  EXPECT_TRUE(w->Row[W::kRed].Label->font().bold());
  // The reference is marked twice, by the bold label and by a remark after the file name. Both
  // have to vanish when the reference is taken back.
  EXPECT_EQ(w->Row[W::kRed].Edit->text(), "r.ims  (" + mConfig.GetIDString(_DlgImageComputation52) + ")");
  dblClick(W::kRed);
  EXPECT_EQ(w->Settings().mTimeReference, _trAutomatic);
  EXPECT_FALSE(w->Row[W::kRed].Label->font().bold());
  EXPECT_EQ(w->Row[W::kRed].Edit->text(), "r.ims");
  ASSERT_TRUE(w->SetChannelMeasurement(W::kLumin, Ims("l")));
  dblClick(W::kLumin);
  EXPECT_EQ(w->Settings().mTimeReference, _trLuminImage);
  dblClick(W::kLumin);
  EXPECT_EQ(w->Settings().mTimeReference, _trAutomatic);
}

TEST_F(RGBWindow, RedSetsSizeFolderAndObserverUnlessLocked) {
  struct Case {
    TPlanet planet;
    bool locked;
    int expected;
  };
  // The radius of 250 gives 600 pixels for Jupiter, 2.4 times the radius, but 1359 for Saturn,
  // about 5.44 times. In the third case the size is locked and the 777 has to stay.
  for (const Case& c : {Case{_Jupiter, false, 600}, Case{_Saturn, false, 1359}, Case{_Jupiter, true, 777}}) {
    UseBody(c.planet);
    mConfig.Data(c.planet).mFixImageSize = c.locked;
    mConfig.Data(c.planet).mFixImageSizeInPixel = 777;
    // The same 777 is put into the settings in all three cases, so an unlocked case has to replace
    // it and the locked one has to leave it.
    Settings().mData.mImageSizeInPixel = 777;
    auto w = MakeWindow();
    ASSERT_TRUE(w->SetChannelMeasurement(W::kRed, Ims("red250", 250)));
    EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, c.expected) << c.planet;
    EXPECT_EQ(w->EditRgbImageSize->value(), c.expected);
    // "XY" and the 0.7 below are what Ims wrote into the file, so both show that red's measurement
    // was read, locked or not.
    EXPECT_EQ(w->Settings().mObserver_WIDE, "XY");
    EXPECT_DOUBLE_EQ(w->Settings().mData.mLDCorValRed, 0.7);
    EXPECT_FALSE(w->Settings().mDestinationDirRelativ_WIDE.isEmpty());
    // Green takes its limb darkening only.
    w->Settings().mData.mImageSizeInPixel = 5;
    // The size was set to 5 just before, a value that no measurement here would give, so any
    // change by green would be noticed.
    ASSERT_TRUE(w->SetChannelMeasurement(W::kGreen, Ims("green250", 250)));
    EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, 5);
    EXPECT_DOUBLE_EQ(w->Settings().mData.mLDCorValGreen, 0.7);
  }
}

TEST_F(RGBWindow, RefusedMeasurementsAreNamedAndChangeNothing) {
  auto w = MakeWindow();
  const QString saturn = Ims("saturn", 40, _Graubild, _PlanetEarth, QString(), _Saturn);
  // The three refusals have different causes: another body, an observing place that isn't
  // accepted, and a file that doesn't exist. mErrors keeps their order, so the checks below go by
  // index.
  EXPECT_FALSE(w->SetChannelMeasurement(W::kRed, saturn));
  EXPECT_FALSE(w->SetChannelMeasurement(W::kRed, Ims("probe", 40, _Graubild, _SpaceCraftNewHorizons)));
  EXPECT_FALSE(w->SetChannelMeasurement(W::kRed, Path("missing.ims")));
  ASSERT_EQ(mErrors.size(), 3);
  EXPECT_EQ(mErrors[0], mConfig.GetIDString(_DlgSelection05) + saturn +
                            FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
  EXPECT_EQ(mErrors[1], FormatText(mConfig.GetIDString(_DlgImageComputation38), {Path("probe.ims")}));
  EXPECT_EQ(mErrors[2],
            mConfig.GetIDString(_DlgMeasurement05) + Path("missing.ims") + mConfig.GetIDString(_DlgMeasurement06));
  // An outline radius that gives no image size.
  const int32_t size = w->Settings().mData.mImageSizeInPixel;
  // The two values fail in different ways: NaN makes every ordered comparison false, so a plain
  // limit check can let it through, while 1e300 is a valid double that doesn't fit into a 32-bit
  // size.
  for (const double radius : {std::nan(""), 1e300}) {
    mErrors.clear();
    const QString bad = Ims("bad", radius);
    EXPECT_FALSE(w->SetChannelMeasurement(W::kRed, bad)) << radius;
    EXPECT_EQ(mErrors, QStringList{FormatText(mConfig.GetIDString(_DlgDeRotationImsRadiusUnusable), {bad})});
    EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, size);
  }
  // After five refused files red's stored name and its field are still empty, so a refusal doesn't
  // leave half a channel behind.
  EXPECT_TRUE(w->Settings().mRedChannelImageMeasurementSettingsFileRelativ_WIDE.isEmpty());
  EXPECT_TRUE(w->Row[W::kRed].Edit->text().isEmpty());
}

TEST_F(RGBWindow, TheLuminanceAsksForAColourOnlyOfAColourPicture) {
  QImage colour(20, 20, QImage::Format_RGB32);
  colour.fill(QColor(200, 100, 50));
  ASSERT_TRUE(colour.save(Path("colour.png")));
  // This file is marked as a colour picture in case c5 although it holds just grey. The window
  // therefore has to look into the picture and not rely on the measurement's channel.
  QImage grey(20, 20, QImage::Format_Grayscale16);
  grey.fill(Qt::gray);
  ASSERT_TRUE(grey.save(Path("grey.png")));
  struct Case {
    const char* name;
    TBildKanal channel;
    QString image;
    int answer;
    int questions;
    ChannelT expected;
  };
  // A question comes up in c1 to c3 alone, where the measurement says colour and the picture
  // exists and has colour. With the picture gone or grey the result is _Rank_Value, and for c6 to
  // c8 the measurement's own channel decides without a picture. The answer 3 is set in the unasked
  // cases too, where it must have no effect.
  const Case cases[] = {
      {"c1", _Farbbild, Path("colour.png"), 3, 1, _Blue_Channel},
      {"c2", _Farbbild, Path("colour.png"), 1, 1, _Red_Channel},
      {"c3", _Farbbild, Path("colour.png"), 0, 1, _Rank_Value},  // closed without a choice
      {"c4", _Farbbild, Path("gone.png"), 3, 0, _Rank_Value},
      {"c5", _Farbbild, Path("grey.png"), 3, 0, _Rank_Value},
      {"c6", _Rotkanal, QString(), 3, 0, _Red_Channel},
      {"c7", _Gruenkanal, QString(), 3, 0, _Green_Channel},
      {"c8", _Blaukanal, QString(), 3, 0, _Blue_Channel},
      {"c9", _Graubild, QString(), 3, 0, _Rank_Value},
  };
  auto w = MakeWindow();
  for (const Case& c : cases) {
    mLuminQuestions = 0;
    mLuminAnswer = c.answer;
    // None of the cases expects _GB_Channels, so a value left unset can't pass for a right one.
    w->Settings().mLuminChannel = _GB_Channels;
    ASSERT_TRUE(w->SetChannelMeasurement(W::kLumin, Ims(c.name, 40, c.channel, _PlanetEarth, c.image)));
    EXPECT_EQ(mLuminQuestions, c.questions) << c.name;
    EXPECT_EQ(w->Settings().mLuminChannel, c.expected) << c.name;
  }
  // The row still shows the last case, c9, with a remark after the file name.
  EXPECT_EQ(w->Row[W::kLumin].Edit->text(), "c9.ims" + mConfig.GetIDString(_DlgImageComputation43));
}

TEST_F(RGBWindow, DeletingAChannelInvalidatesTheResult) {
  auto w = MakeWindow();
  ASSERT_TRUE(w->SetChannelMeasurement(W::kBlue, Ims("b")));
  // Set by hand, as no run has taken place. Deleting a channel has to clear it, whereas stepping a
  // value leaves it alone, as the first test shows.
  w->Settings().mData.mResultImageMeasurementIsValid = true;
  w->DeleteChannelClick(W::kBlue);
  EXPECT_TRUE(w->Settings().mBlueChannelImageMeasurementSettingsFileRelativ_WIDE.isEmpty());
  EXPECT_FALSE(w->Settings().mData.mResultImageMeasurementIsValid);
  EXPECT_TRUE(w->Row[W::kBlue].Edit->text().isEmpty());
}

TEST_F(RGBWindow, OffsetsAreStoredAtOnce) {
  auto w = MakeWindow();
  // There is no confirming step: changing the spin box writes to the settings directly.
  w->Row[W::kGreen].SpinEditXOfs->setValue(-3);
  w->Row[W::kLumin].SpinEditYOfs->setValue(4);
  // The entry of 40 is cut to 10 by the spin box, so the settings receive 10 and not 40.
  w->Row[W::kLumin].SpinEditYOfs->setValue(40);  // held within -10 to 10
  EXPECT_FLOAT_EQ(w->Settings().mData8.mXOffsetGreen, -3);
  EXPECT_FLOAT_EQ(w->Settings().mData8.mYOffsetLumin, 10);
}

// ---------------------------------------------------------------- the small dialogs

TEST_F(RGBWindow, OptionsDialogShowsByBodyAndKeepsAnUnlistedKind) {
  struct Case {
    TPlanet planet;
    bool moons, rings;
  };
  for (const Case& c : {Case{_Jupiter, true, false}, Case{_Saturn, true, true}, Case{_Venus, false, false}}) {
    UseBody(c.planet);
    // None of the dialog's three radio buttons stands for _RotOpt. It opens with none checked, and
    // OK then has to leave the stored kind alone instead of writing a default.
    Settings().mOptimizeOutlineFramesType = _RotOpt;
    Settings().mData.mOptimizeOutlineFrames = true;
    // With the correction off the radius field stays hidden for all three bodies, even where the
    // check box for it is shown.
    Settings().mData9.mCorrectMoonsAndShadows = false;
    Settings().mData9.mPixelRadiusPSF = 10;
    TDialog_DeRotationOfRGBFrames_Options d(nullptr, mConfig);
    // Needed for the isVisible checks; accept can then be called directly, without exec.
    d.show();
    EXPECT_EQ(d.MoonsAndRings->CheckBoxCorrectionOfMoonsAndShadows->isVisible(), c.moons) << c.planet;
    EXPECT_EQ(d.MoonsAndRings->CheckBoxDeRotationOfPlanetaryRings->isVisible(), c.rings);
    EXPECT_FALSE(d.MoonsAndRings->EditPixelRadiusOfPSF->isVisible());
    EXPECT_FALSE(d.RadioButtonTranslation->isChecked() || d.RadioButtonTranslationScaling->isChecked() ||
                 d.RadioButtonTranslationRotationScaling->isChecked());
    d.MoonsAndRings->EditPixelRadiusOfPSF->setValue(17);  // hidden, stored on OK
    d.CheckBoxSaveOptimizedIMS->setChecked(true);
    d.accept();
    EXPECT_EQ(Settings().mOptimizeOutlineFramesType, _RotOpt);
    EXPECT_EQ(Settings().mData9.mPixelRadiusPSF, 17);
    EXPECT_TRUE(Settings().mData.mSaveOptimizedImageMeasurements);
  }
  // Cancel stores nothing; a radio button chosen is stored on OK.
  Settings().mOptimizeOutlineFramesType = _TransOpt;
  {
    // The stored kind is one of the listed ones this time, so its button is checked on opening.
    TDialog_DeRotationOfRGBFrames_Options d(nullptr, mConfig);
    EXPECT_TRUE(d.RadioButtonTranslation->isChecked());
    d.RadioButtonTranslationScaling->setChecked(true);
    d.reject();
    // The dialog edits its controls and not the settings, so reject needs no undo.
    EXPECT_EQ(Settings().mOptimizeOutlineFramesType, _TransOpt);
  }
  {
    TDialog_DeRotationOfRGBFrames_Options d(nullptr, mConfig);
    d.RadioButtonTranslationScaling->setChecked(true);
    d.accept();
    EXPECT_EQ(Settings().mOptimizeOutlineFramesType, _TransScaleOpt);
  }
}

// The result of exec is the chosen channel counted from 1, with 0 for no choice. This is the same
// numbering that the window's luminance question uses.
TEST_F(RGBWindow, LuminanceDialogGivesGreenAtOnceAndNothingWhenClosed) {
  {
    TDialogLumineszenzkanal d(nullptr, mConfig);
    // exec blocks, so the click is queued beforehand and runs once the dialog's own event loop has
    // started. Without a selection by the user the result is 2, green.
    QTimer::singleShot(0, &d, [&] { d.CloseButton->click(); });
    EXPECT_EQ(d.exec(), 2);
  }
  {
    TDialogLumineszenzkanal d(nullptr, mConfig);
    QTimer::singleShot(0, &d, [&] {
      // Index 2 of the buttons gives the result 3, one more than the index.
      d.Kanal[2]->setChecked(true);
      d.CloseButton->click();
    });
    EXPECT_EQ(d.exec(), 3);
  }
  {
    TDialogLumineszenzkanal d(nullptr, mConfig);
    QTimer::singleShot(0, &d, [&] { d.close(); });  // the title bar's close
    EXPECT_EQ(d.exec(), 0);
  }
  {
    // Esc confirms only when Esc closes windows; otherwise it does nothing.
    mConfig.mGlobalData9.mCloseWindowWithESCKey = false;
    TDialogLumineszenzkanal d(nullptr, mConfig);
    int result = -1;
    QTimer::singleShot(0, &d, [&] {
      QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(&d, &esc);
      // Still open after the first Esc. The option is then changed while the dialog runs, so the
      // second Esc shows that it is read at the key press and not when the dialog is built.
      EXPECT_TRUE(d.isVisible());
      mConfig.mGlobalData9.mCloseWindowWithESCKey = true;
      QApplication::sendEvent(&d, &esc);
    });
    result = d.exec();
    // Esc gives the preselected 2 like the close button, and not the 0 of the title bar.
    EXPECT_EQ(result, 2);
  }
}

TEST_F(RGBWindow, SettingsPreviewShowsTheResultImageWhileItExists) {
  QImage picture(30, 20, QImage::Format_RGB32);
  picture.fill(Qt::red);
  QDir(mDir.path()).mkpath(QStringLiteral("out"));
  ASSERT_TRUE(picture.save(Path("out/result.png")));
  TClassConfigDeRotationOfRGBFrames s(_Jupiter);
  // The folder is stored with its trailing slash and the file name separately; the preview has to
  // join them to find the image.
  s.mDestinationDirRelativ_WIDE = ToStoredPath(Path("out/"));
  s.mImageFileName_WIDE = QStringLiteral("result.png");
  ASSERT_TRUE(s.SaveData(Path("p.ics")));
  // Kept to compare at the end, because the preview loads the settings and must not save them
  // back.
  const QByteArray before = Read(Path("p.ics"));
  TClassDeRotationOfRGBFramesSettingsPreviewGenerator preview(mConfig);
  QImage shown;
  EXPECT_TRUE(preview.DrawPreviewBitmap(Path("p.ics"), shown));
  EXPECT_EQ(shown.size(), QSize(30, 20));
  QString text;
  // False although the file is there and valid: this preview has a picture to offer but no text.
  EXPECT_FALSE(preview.FillPreviewText(Path("p.ics"), text));
  ASSERT_TRUE(QFile::remove(Path("out/result.png")));
  QImage none;
  // The settings file still exists, but without the result image there is nothing to draw. A
  // missing settings file ends the same way.
  EXPECT_FALSE(preview.DrawPreviewBitmap(Path("p.ics"), none));
  EXPECT_FALSE(preview.DrawPreviewBitmap(Path("missing.ics"), none));
  EXPECT_EQ(Read(Path("p.ics")), before);  // looking never writes
}

// ---------------------------------------------------------------- settings files

TEST_F(RGBWindow, SettingsFilesLoadWithTheLockedSizeShownAndResetKeepsIt) {
  auto w = ThreeFrames();
  ASSERT_TRUE(w->SaveSettingsFile(Path("a.ics")));
  EXPECT_TRUE(w->windowTitle().endsWith("  a"));
  const QByteArray saved = Read(Path("a.ics"));
  // Loading and saving again gives the same bytes.
  w->DeleteChannelClick(W::kGreen);
  // Green was deleted just before, so its return shows that loading really replaces the window's
  // settings and isn't merely accepted.
  ASSERT_TRUE(w->LoadSettingsFile(Path("a.ics")));
  EXPECT_FALSE(w->Row[W::kGreen].Edit->text().isEmpty());
  ASSERT_TRUE(w->SaveSettingsFile(Path("b.ics")));
  EXPECT_EQ(Read(Path("b.ics")), saved);
  // With the lock down the field shows the locked size; the settings keep the file's.
  w->EditRgbImageSize->setValue(321);
  // Pressing the lock copies the current field value, 321, into the config of the body, where it
  // outlasts loading and resetting.
  w->SpeedButtonLockImageSize->click();
  EXPECT_TRUE(mConfig.Data(_Jupiter).mFixImageSize);
  EXPECT_EQ(mConfig.Data(_Jupiter).mFixImageSizeInPixel, 321);
  // From here on the field and the settings differ: a.ics holds 200 while the field shows the
  // locked 321. Code that copied the field back into the settings on loading would lose the file's
  // value.
  ASSERT_TRUE(w->LoadSettingsFile(Path("a.ics")));
  EXPECT_EQ(w->EditRgbImageSize->value(), 321);
  EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, 200);
  // A red measurement leaves the locked size alone; a reset keeps it.
  ASSERT_TRUE(w->SetChannelMeasurement(W::kRed, Ims("big", 250)));
  EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, 200);
  // The reset empties the channels but keeps both numbers, 200 in the settings and 321 in the
  // field.
  w->ResetClick();
  EXPECT_TRUE(w->Row[W::kRed].Edit->text().isEmpty());
  EXPECT_EQ(w->Settings().mData.mImageSizeInPixel, 200);
  EXPECT_EQ(w->EditRgbImageSize->value(), 321);
  // Another body's file names that body; the current name stays.
  TClassConfigDeRotationOfRGBFrames saturn(_Saturn);
  // The file itself is well formed; the body stored inside it is the reason for the refusal.
  ASSERT_TRUE(saturn.SaveData(Path("s.ics")));
  mErrors.clear();
  EXPECT_FALSE(w->LoadSettingsFile(Path("s.ics")));
  ASSERT_EQ(mErrors.size(), 1);
  EXPECT_EQ(mErrors[0], mConfig.GetIDString(_DlgSelection05) + Path("s.ics") +
                            FormatText(mConfig.GetIDString(_DlgSelection06a), {mConfig.PlanetName(_Saturn)}));
}

// ---------------------------------------------------------------- runs

TEST_F(RGBWindow, ARunSavesTheColourImageItsMeasurementAndXml) {
  auto w = ThreeFrames();
  ASSERT_TRUE(w->IsValid()) << w->StatusText().toStdString();
  ASSERT_TRUE(w->CompileImage->isEnabled());
  // Returns after the run has ended, so the results can be checked at once without waiting.
  w->CompileImageClick();
  EXPECT_TRUE(w->Succeeded()) << w->RetStr().toStdString();
  EXPECT_EQ(w->RetStr(), "");
  const QString image = w->Settings().getFullImageFileName();
  EXPECT_TRUE(image.startsWith(Path("out/")));
  EXPECT_EQ(w->LastImageFile(), image);
  EXPECT_TRUE(QFileInfo::exists(image));
  EXPECT_TRUE(QFileInfo::exists(ImsOf(image)));
  EXPECT_TRUE(QFileInfo::exists(ImsOf(image) + ".xml"));
  // Exactly one image is handed to the viewer, under its full file name; the declined run further
  // down hands over an empty name instead.
  ASSERT_EQ(mShown, QStringList{image});
  EXPECT_EQ(mShownWidth, 200);
  EXPECT_TRUE(w->Settings().mData.mResultImageMeasurementIsValid);
  EXPECT_TRUE(w->BtnViewResultImage->isEnabled());
  EXPECT_TRUE(w->BtnOpenResultImageMeasurement->isEnabled());
  TClassConfigImageMeasurement result(_Jupiter);
  ASSERT_TRUE(result.LoadData(ImsOf(image)));
  // Red lies at 0 and blue at 10 minutes, so the automatic reference is 5 minutes, about 0.00347
  // days. The tolerance of 1e-6 days is a little under a tenth of a second.
  EXPECT_NEAR(result.mData.mJD, spotted::kJD2000 + 5 / 1440.0, 1e-6);  // the mean of red and blue
  // The colour image carries each channel's own picture: a grey disc in all three.
  QImage written(image);
  ASSERT_FALSE(written.isNull());
  const QColor centre = written.pixelColor(100, 100);
  // Rules out a black picture, for which the comparison of red and blue below would hold as well.
  EXPECT_GT(centre.red(), 50);
  EXPECT_NEAR(centre.red(), centre.blue(), 10);
  EXPECT_TRUE(mErrors.isEmpty());

  // Again, declining to replace: no file written, the image shown without a name.
  const QByteArray before = Read(image);
  const QByteArray imsBefore = Read(ImsOf(image));
  // Removed so that a measurement written in spite of the refusal would show up as a new file.
  QFile::remove(ImsOf(image));
  mAnswer = false;
  mShown.clear();
  w->CompileImageClick();
  EXPECT_FALSE(w->Succeeded());
  EXPECT_EQ(w->RetStr(), FormatText(mConfig.GetIDString(_DlgImageComputationImageNotWritten), {image}));
  // One question in all, so the first run, which found no file in the way, didn't ask.
  ASSERT_EQ(mQuestions.size(), 1);
  EXPECT_EQ(mQuestions[0],
            mConfig.GetIDString(_DlgMapComputation05) + image + mConfig.GetIDString(_DlgMapComputation10a));
  EXPECT_EQ(Read(image), before);
  EXPECT_FALSE(QFileInfo::exists(ImsOf(image)));
  EXPECT_EQ(mShown, QStringList{QString()});
  EXPECT_FALSE(imsBefore.isEmpty());
}

// A folder where the description of the result's settings goes: the run
// says so, as for the settings themselves, and does not count as done.
TEST_F(RGBWindow, ADescriptionThatCannotBeWrittenIsReported) {
  auto w = ThreeFrames();
  // The name is fixed before the run, so the obstacle can be put in place ahead of it.
  const QString image = w->Settings().getFullImageFileName();
  // A folder at the place of the XML file makes opening that file for writing fail on any
  // platform, without changing access rights.
  ASSERT_TRUE(QDir().mkpath(ImsOf(image) + ".xml"));
  w->CompileImageClick();
  const QString told = FormatText(mConfig.GetIDString(_DlgImsNotWritten), {ImsOf(image) + ".xml"});
  EXPECT_EQ(w->RetStr(), told);
  EXPECT_EQ(mErrors, QStringList{told});
  EXPECT_FALSE(w->Succeeded());
  // The measurement itself was written and stays; a failure at the XML step doesn't undo it.
  EXPECT_TRUE(QFileInfo(ImsOf(image)).isFile());
}

TEST_F(RGBWindow, AFailedRunSaysWhyAndWritesNothing) {
  auto w = ThreeFrames();
  // Blue's picture is gone: the engine refuses, and the window says so.
  ASSERT_TRUE(QFile::remove(Path("blue.png")));
  w->CompileImageClick();
  EXPECT_FALSE(w->Succeeded());
  EXPECT_FALSE(w->RetStr().isEmpty());
  ASSERT_EQ(mErrors.size(), 1);
  EXPECT_EQ(mErrors[0], w->RetStr());
  EXPECT_FALSE(QFileInfo::exists(w->Settings().getFullImageFileName()));
  EXPECT_TRUE(mShown.isEmpty());
}

TEST_F(RGBWindow, WhileRunningOnlyStopWorksAndEscStops) {
  auto w = ThreeFrames();
  // The checks on the running state sit inside the hook. If it weren't called they would be
  // skipped silently, so this flag proves that it was.
  bool checked = false;
  w->mOnRunStarted = [&] {
    checked = true;
    EXPECT_TRUE(w->IsRunning());
    // The start button turns into the stop button: its text changes and it stays enabled while the
    // groups around it are disabled.
    EXPECT_EQ(w->CompileImage->text(), mConfig.GetIDString(_DlgMapComputation64));
    EXPECT_TRUE(w->CompileImage->isEnabled());
    EXPECT_FALSE(w->RgbImageGroup->isEnabled());
    EXPECT_FALSE(w->ImageMeasurementsGroup->isEnabled());
    // close returns false when the window refuses to close, which it must do while the run is
    // still using it.
    EXPECT_FALSE(w->close());
    QKeyEvent f12(QEvent::KeyPress, Qt::Key_F12, Qt::NoModifier);
    QApplication::sendEvent(w.get(), &f12);  // ignored while running
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc asks for a stop from inside the hook; the run then ends in its regular way, and the
    // checks below see the window restored.
    QApplication::sendEvent(w.get(), &esc);
  };
  w->CompileImageClick();
  EXPECT_TRUE(checked);
  EXPECT_FALSE(w->IsRunning());
  EXPECT_FALSE(w->Succeeded());
  EXPECT_EQ(w->RetStr(), mConfig.GetIDString(_DlgImageComputationStopped));
  EXPECT_FALSE(QFileInfo::exists(w->Settings().getFullImageFileName()));
  EXPECT_TRUE(w->RgbImageGroup->isEnabled());
  // A stop by the user gives a text in RetStr but isn't reported as an error.
  EXPECT_TRUE(mErrors.isEmpty());
}

TEST_F(RGBWindow, TheRunButtonShowsStartOrCancelAndNoGlyphWhileItCannotRun) {
  // MakeWindow has nothing to compute yet.
  ExpectRunGlyphsThroughARun(MakeWindow(), ThreeFrames());
}

TEST_F(RGBWindow, MacroRunsWriteTheResultOrSayWhyNot) {
  QString ics;
  {
    // This window is destroyed at the end of the block, so the macro windows below get their input
    // from the saved file.
    auto w = ThreeFrames();
    ics = Path("macro.ics");
    ASSERT_TRUE(w->SaveSettingsFile(ics));
  }
  // The macro receives the address of this flag, by which the caller can end it. It stays false
  // here; the last block passes one that is already true.
  bool cancel = false;
  QString result;
  {
    auto w = MakeWindow(ics, false);
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(), "");
    EXPECT_TRUE(w->Succeeded());
    result = w->Settings().getFullImageFileName();
    EXPECT_TRUE(QFileInfo::exists(result));
    EXPECT_TRUE(QFileInfo::exists(ImsOf(result) + ".xml"));
    // A macro run keeps its window hidden and doesn't hand the image to the viewer, unlike a click
    // on the button.
    EXPECT_TRUE(w->isHidden());
    EXPECT_TRUE(mShown.isEmpty());
  }
  {
    // Without the overwrite flag the macro asks.
    ExpectMacroAsksBeforeReplacing([&] { return MakeWindow(ics, false); }, result, mConfig);
    EXPECT_TRUE(mQuestions.isEmpty()) << "the window's own question is not the macro's";
    auto overwrite = MakeWindow(ics, true);
    overwrite->ExecuteMacro(&cancel);
    EXPECT_TRUE(overwrite->Succeeded());
  }
  {
    // An empty destination folder: not valid, nothing written.
    TClassConfigDeRotationOfRGBFrames s(_Jupiter);
    // Starting from the working file and clearing just the folder leaves the empty folder as the
    // single reason for the refusal.
    ASSERT_TRUE(s.LoadData(ics));
    s.mDestinationDirRelativ_WIDE.clear();
    ASSERT_TRUE(s.SaveData(Path("nofolder.ics")));
    // Listed after nofolder.ics has been saved, otherwise the test's own file would count as a
    // difference. entryList looks at this folder alone, not at out/.
    const QStringList before = QDir(mDir.path()).entryList(QDir::Files);
    auto w = MakeWindow(Path("nofolder.ics"), true);
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(), mConfig.GetIDString(_DlgGraphic89));
    EXPECT_FALSE(w->Succeeded());
    EXPECT_EQ(QDir(mDir.path()).entryList(QDir::Files), before);
  }
  {
    auto w = MakeWindow(Path("missing.ics"));
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(),
              mConfig.GetIDString(_DlgSelection05) + Path("missing.ics") + mConfig.GetIDString(_DlgSelection06));
  }
  {
    // A window without a settings file does nothing.
    auto w = MakeWindow();
    w->ExecuteMacro(&cancel);
    EXPECT_EQ(w->RetStr(), "");
    EXPECT_FALSE(w->Succeeded());
  }
  {
    // The caller's stop ends the run with a text.
    auto w = MakeWindow(ics, true);
    // True before the start, so the run has to notice the flag without any event from outside. The
    // text is the same as after Esc.
    bool stop = true;
    w->ExecuteMacro(&stop);
    EXPECT_FALSE(w->Succeeded());
    EXPECT_EQ(w->RetStr(), mConfig.GetIDString(_DlgImageComputationStopped));
  }
  // Failures in a macro are told through RetStr alone, so no block above may have raised an error
  // message.
  EXPECT_TRUE(mErrors.isEmpty());
}

TEST_F(RGBWindow, SavingOverAFileAndAnsweringNoShowsTheSaveDialogAgain) {
  auto w = ThreeFrames();
  ASSERT_TRUE(w->SaveSettingsFile(Path("a.ics")));
  const QByteArray before = Read(Path("a.ics"));
  mAnswer = false;
  // First the existing file (declined), then a new name without its extension.
  QStringList answers{Path("a.ics"), Path("b")};
  QStringList proposals;
  w->mChooseSettingsFileToSave = [&](const QString& proposal) {
    proposals << proposal;
    // Once the answers are used up, an empty string acts as a cancelled dialog. takeFirst must not
    // be called on an empty list, and a further request would show in the count of proposals.
    return answers.isEmpty() ? QString() : answers.takeFirst();
  };
  w->SaveSettingsClick();
  ASSERT_EQ(proposals.size(), 2);
  // The proposal: the current file's folder and the result's name.
  EXPECT_EQ(proposals[0], Path(QFileInfo(w->Settings().mImageFileName_WIDE).completeBaseName()));
  ASSERT_EQ(mQuestions.size(), 1);
  EXPECT_EQ(mQuestions[0],
            mConfig.GetIDString(_DlgMapComputation05) + Path("a.ics") + mConfig.GetIDString(_DlgMapComputation10a));
  EXPECT_EQ(Read(Path("a.ics")), before);
  EXPECT_TRUE(QFileInfo::exists(Path("b.ics")));
  EXPECT_TRUE(w->windowTitle().endsWith("  b"));
  // Without the question when overwrite questions are skipped.
  mConfig.mGlobalData.mSkipOverwriteQuestions = true;
  mQuestions.clear();
  answers = QStringList{Path("a.ics")};
  w->SaveSettingsClick();
  EXPECT_TRUE(mQuestions.isEmpty());
  EXPECT_TRUE(w->windowTitle().endsWith("  a"));
}
