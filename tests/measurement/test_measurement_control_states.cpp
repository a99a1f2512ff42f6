// The measurement window's smaller controls: the shading-correction steps,
// the control states that follow body, picture and measurement file, the
// image information, the polarisation value at the cross and the keys and
// position memory of the point-coordinates dialog.

#include "base/image_tag_list.h"
#include "base/window_prop.h"
#include "imaging/image_io.h"
#include "measurement/shading_steps.h"
#include "measurement/window_tools.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/ui/point_coordinates_dialog.h"
#include "measurement_fixtures.h"
#include "measurement_window_fixture.h"
#include "viewer/ui/image_view_openers.h"

#include <QCheckBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using meastest::CommandWindow;

// Sends the event directly, so the widget has handled the key by the time Press returns and the
// next line can check the result. There is no release event, so a test sees what the press alone
// does.
void Press(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QKeyEvent e(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(w, &e);
}

// Searches all descendants by object name. An unknown name gives null and the callers use the
// result unchecked, so the names here must match the object names in the window.
QToolButton* Button(QWidget* window, const char* name) { return window->findChild<QToolButton*>(QLatin1String(name)); }

}  // namespace

// The two step functions work without a window. A strength step is 0.01 and stops at 0.01 and
// 9.99; an angle step is one degree and stops at 0 and 90. A step past an end returns the value
// unchanged.
TEST(ShadingSteps, ValuesStayWithinTheirRanges) {
  struct Case {
    double value;
    bool up;
    double expected;
  } strength[] = {{0.01, false, 0.01}, {9.99, true, 9.99}, {1.0, true, 1.01}, {1.0, false, 0.99}, {0.02, false, 0.01}};
  for (const Case& c : strength) EXPECT_DOUBLE_EQ(StepShadingStrength(c.value, c.up), c.expected) << c.value;
  // A hundred steps up from 1 land on 2 exactly as shown.
  double v = 1.0;
  // Each result feeds the next step, so rounding errors of the 0.01 steps could add up; after a
  // hundred of them the value must still compare equal to 2.
  for (int i = 0; i < 100; ++i) v = StepShadingStrength(v, true);
  EXPECT_DOUBLE_EQ(v, 2.0);
  EXPECT_EQ(StepShadingAngle(0, false), 0);
  EXPECT_EQ(StepShadingAngle(90, true), 90);
  EXPECT_EQ(StepShadingAngle(65, true), 66);
}

// Takes one of two paths, depending on whether the shading correction is available: either the
// buttons are off and leave the settings alone, or they step the settings and the edits follow.
TEST(MeasurementControlStates, ShadingStepButtonsChangeTheSettingsAndTheEdits) {
  CommandWindow w;
  if (!IsMeasurementToolAvailable(TMeasurementTool::kShadingCorrection)) {
    // Until the correction can be computed its steps are off and change nothing.
    w.Settings().mData2.mShadingMasz = 1.0;
    // click() on a disabled button emits nothing in Qt, so the strength set above must still be
    // 1.0 after all four clicks.
    for (const char* name : {"LDCorValUp", "LDCorValDown", "UpDownLCBCorrAngUp", "UpDownLCBCorrAngDown"}) {
      EXPECT_FALSE(Button(w.window, name)->isEnabled()) << name;
      Button(w.window, name)->click();
    }
    EXPECT_DOUBLE_EQ(w.Settings().mData2.mShadingMasz, 1.0);
    return;
  }
  // Starts at the lower end: down keeps 0.01, then up gives 0.02. The value is put into the
  // settings without refreshing the edit, so the step has to start from the stored value.
  w.Settings().mData2.mShadingMasz = 0.01;
  Button(w.window, "LDCorValDown")->click();
  EXPECT_DOUBLE_EQ(w.Settings().mData2.mShadingMasz, 0.01);
  Button(w.window, "LDCorValUp")->click();
  EXPECT_DOUBLE_EQ(w.Settings().mData2.mShadingMasz, 0.02);
  EXPECT_EQ(w.window->LDCorValEdit->text().trimmed(), QStringLiteral("0.02"));
  // The same at the upper end of the angle: up from 90 stays at 90, down gives 89, and the edit
  // shows the new number.
  w.Settings().mData4.mSCBrightnessCorrAngleDeg = 90;
  Button(w.window, "UpDownLCBCorrAngUp")->click();
  EXPECT_EQ(w.Settings().mData4.mSCBrightnessCorrAngleDeg, 90);
  Button(w.window, "UpDownLCBCorrAngDown")->click();
  EXPECT_EQ(w.Settings().mData4.mSCBrightnessCorrAngleDeg, 89);
  EXPECT_EQ(w.window->EditLCBCorrAng->text().trimmed(), QStringLiteral("89"));
}

// The states depend on the name of the measurement file being set; no such file is created here.
// The object description box needs a second condition as well, that old positions are switched on.
TEST(MeasurementControlStates, OldPositionControlsNeedAMeasurementFile) {
  CommandWindow w;
  TMeasurementInteraction& in = w.window->Interaction();
  w.Settings().mMeaFileNameRelative_WIDE.clear();
  // The settings were changed behind the window's back, so the controls have to be told to follow
  // them.
  in.RefreshControlStates();
  EXPECT_FALSE(w.window->CheckShowOldPositions->isEnabled());
  EXPECT_FALSE(w.window->CheckShowObjDescr->isEnabled());
  EXPECT_FALSE(w.window->AddImage->isEnabled()) << "no picture yet";
  w.Settings().mMeaFileNameRelative_WIDE = QStringLiteral("some.mea");
  // Unchecked before the refresh, so that the description box stays off although a file name is
  // now set.
  w.window->CheckShowOldPositions->setChecked(false);
  in.RefreshControlStates();
  EXPECT_TRUE(w.window->CheckShowOldPositions->isEnabled());
  EXPECT_FALSE(w.window->CheckShowObjDescr->isEnabled());
  // No refresh follows this line: toggling the box must itself enable the box that depends on it.
  w.window->CheckShowOldPositions->setChecked(true);
  EXPECT_TRUE(w.window->CheckShowObjDescr->isEnabled());
  EXPECT_TRUE(w.window->CheckNoFutureMeasurements->isEnabled());
}

// Jupiter shows the second and third column, Venus the second, Mars both and the clipboard button,
// the Moon none of these. isHidden tells whether a control itself was hidden, which also works
// while its window is not on screen.
TEST(MeasurementControlStates, InformationColumnsFollowTheBody) {
  struct Case {
    TPlanet planet;
    bool second, third, clipboard;
  } cases[] = {{_Jupiter, true, true, false},
               {_Venus, true, false, false},
               {_Mars, true, true, true},
               {_Moon, false, false, false}};
  for (const Case& c : cases) {
    CommandWindow w(c.planet);
    TMeasurementInteraction& in = w.window->Interaction();
    in.RefreshControlStates();
    EXPECT_EQ(!in.InfoZM2->isHidden(), c.second) << c.planet;
    EXPECT_EQ(!in.InfoL3->isHidden(), c.third) << c.planet;
    EXPECT_EQ(!in.CopyPosDataToWindowsClipboard->isHidden(), c.clipboard) << c.planet;
  }
}

// The same command has two outcomes: for a FITS file the header goes to the text viewer, for a PNG
// a message gives the size.
TEST(MeasurementControlStates, ImageInformationShowsAFitsHeaderOrTheSize) {
  CommandWindow w;
  testutil::TempFolder dir;
  QString title, text;
  // Replaces the viewer with a hook that stores what it is given. It refers to locals of this
  // test, so it is taken out again at the end.
  SetViewerTextShower([&](const QString& t, const QString& body) { title = t, text = body; });
  ASSERT_TRUE(
      w.window->OpenImageFile(meastest::WriteFits(dir.path(), QStringLiteral("h.fits"), "2021-08-20", "01:02:03")));
  EXPECT_TRUE(w.window->AddImage->isEnabled());
  w.window->Interaction().PopUpImageInfoClick();
  EXPECT_TRUE(title.endsWith(QStringLiteral("h.fits")))
      << title.toStdString() << "|" << w.Settings().mImageFileNameRelative_WIDE.toStdString() << "|"
      << w.messages.join('|').toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("DATE-OBS"))) << text.toStdString();
  // Emptied so that a text still empty after the PNG proves that the viewer was not called again.
  text.clear();
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  // Drops what opening the files may have reported, leaving the one message of the click to be
  // counted.
  w.messages.clear();
  w.window->Interaction().PopUpImageInfoClick();
  EXPECT_TRUE(text.isEmpty());
  ASSERT_EQ(w.messages.size(), 1);
  EXPECT_TRUE(w.messages[0].contains(QStringLiteral("160"))) << w.messages[0].toStdString();
  SetViewerTextShower(nullptr);
}

// A polarisation direction repeats after 180 degrees, so 135 is shown as 135 - 180 = -45.
TEST(MeasurementControlStates, PolarisationAngleImageShowsTheFoldedAngleAtTheCross) {
  CommandWindow w;
  testutil::TempFolder dir;
  // Half red, full green codes 135 degrees: shown as -45.
  QImage picture(64, 48, QImage::Format_RGB888);
  picture.fill(QColor(128, 255, 0));
  TClassImageTagList tags;
  // The tag is what marks the picture as an angle image. It is passed to the saving call and the
  // window is given just the file, so it has to be found there on opening.
  tags.setTagForPolarisationAngleImage();
  const QString file = dir.path() + QStringLiteral("/angle.tif");
  ASSERT_TRUE(SaveBitmapToImageFile(nullptr, file, picture, &tags, false, true, 0));
  ASSERT_TRUE(w.window->OpenImageFile(file));
  // Any point inside the 64 x 48 picture would do, as it has one colour throughout.
  w.Settings().mData.mKreuz_xOrg = 30, w.Settings().mData.mKreuz_yOrg = 20;
  TMeasurementInteraction& in = w.window->Interaction();
  in.ShowCrossPositionInfo();
  EXPECT_FALSE(in.PolarisationAngle->isHidden());
  EXPECT_TRUE(in.Polarisation->isHidden());
  // The decimals are left open because 128 is not exactly half of 255, so the angle is not exactly
  // -45.
  EXPECT_TRUE(in.PolarisationAngle->text().startsWith(QStringLiteral("-45.")))
      << in.PolarisationAngle->text().toStdString();
  EXPECT_TRUE(in.PolarisationAngle->text().endsWith(QStringLiteral("° ")));
  // An ordinary picture shows none of the three.
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  in.ShowCrossPositionInfo();
  EXPECT_TRUE(in.PolarisationAngle->isHidden());
}

// The dialog does not move the point itself but reports unit steps to the callback given at
// construction. Y grows downwards, so Alt+Up is (0, -1) and Alt+Right is (1, 0).
TEST(PointCoordinatesDialogKeys, AltArrowsMoveF8OpensTheEphemerisAndEscFollowsTheSetting) {
  CommandWindow w;
  std::vector<QPoint> moves;
  TDialogCoordinatesForPoint dialog(
      w.window, w.window->Config(), w.window->Ephem(), QStringLiteral("P1"),
      [&moves](int dx, int dy) { moves.emplace_back(dx, dy); }, false);
  int ephemeris = 0;
  EXPECT_TRUE(dialog.Ephemeriden->isHidden());
  // The ephemeris button stays hidden until there is something for it to open.
  dialog.SetEphemerisOpener([&ephemeris] { ++ephemeris; });
  EXPECT_FALSE(dialog.Ephemeriden->isHidden());
  dialog.show();
  Press(&dialog, Qt::Key_Up, Qt::AltModifier);
  Press(&dialog, Qt::Key_Right, Qt::AltModifier);
  Press(&dialog, Qt::Key_Up);  // without Alt: not a move
  EXPECT_EQ(moves, (std::vector<QPoint>{{0, -1}, {1, 0}}));
  Press(&dialog, Qt::Key_F8);
  Press(&dialog, Qt::Key_F8, Qt::ShiftModifier);
  // Two presses but one opening: F8 together with Shift must not count.
  EXPECT_EQ(ephemeris, 1);
  // The setting is switched while the dialog is open, so it has to be looked up when Esc is
  // pressed, not when the dialog is built.
  w.window->Config().mGlobalData9.mCloseWindowWithESCKey = false;
  Press(&dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog.isVisible());
  w.window->Config().mGlobalData9.mCloseWindowWithESCKey = true;
  Press(&dialog, Qt::Key_Escape);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), TDialogCoordinatesForPoint::kCancelled);
}

// Two dialogs in turn share one TClassWindowProp, which carries the position from the first to the
// second. The first must be finished before the second is given the object.
TEST(PointCoordinatesDialogKeys, TheDialogComesBackWhereItWasLeft) {
  CommandWindow w;
  TClassWindowProp prop(true);
  QPoint left;
  {
    TDialogCoordinatesForPoint first(w.window, w.window->Config(), w.window->Ephem(), QStringLiteral("P1"), nullptr,
                                     false);
    first.UseWindowProp(&prop);
    first.show();
    // Moved away from its starting place, so that a second dialog merely opening at the default
    // position would not pass.
    first.move(first.pos() + QPoint(37, 23));
    ASSERT_TRUE(testutil::WaitFor([&] { return first.isVisible(); }));
    // Read back rather than calculated, since the window system may put the window somewhere other
    // than asked.
    left = first.pos();
    first.done(TDialogCoordinatesForPoint::kCancelled);
  }
  TDialogCoordinatesForPoint second(w.window, w.window->Config(), w.window->Ephem(), QStringLiteral("P2"), nullptr,
                                    true);
  // The stored position has to be applied right here; the second dialog is not shown before the
  // check.
  second.UseWindowProp(&prop);
  EXPECT_EQ(second.pos(), left);
}

TEST(MeasurementControlStates, ResetAsksFirstAndThenEmptiesThePictureAndTheSettings) {
  CommandWindow w;
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  w.window->Config().Data(_Jupiter).mImageMeasurementSettingsFileNameRelativ_WIDE = QStringLiteral("some.ims");
  // An arbitrary radius to recognise: it must survive a No and be gone after a Yes.
  w.Settings().mData.mUmrandung_rOrg = 33;
  QPushButton* reset = w.window->findChild<QPushButton*>(QStringLiteral("ResetSettings"));
  ASSERT_NE(reset, nullptr);
  // The prepared answer stands for No: the question is asked once, and picture and settings stay
  // as they are.
  w.answers = {false};
  reset->click();
  EXPECT_EQ(w.questions.size(), 1);
  EXPECT_FALSE(w.window->View().mBitmap.Empty());
  EXPECT_EQ(w.Settings().mData.mUmrandung_rOrg, 33);
  w.answers = {true};
  reset->click();
  EXPECT_TRUE(w.window->View().mBitmap.Empty());
  // Checks that the old radius is gone without fixing what the default is.
  EXPECT_NE(w.Settings().mData.mUmrandung_rOrg, 33);
  EXPECT_TRUE(w.window->Config().Data(_Jupiter).mImageMeasurementSettingsFileNameRelativ_WIDE.isEmpty());
  EXPECT_FALSE(w.window->AddImage->isEnabled());
  EXPECT_TRUE(w.window->Interaction().PosL1->text().isEmpty());
}

// Separators are left out of the count, giving four commands. The first one is zoom 1, which is
// checked in a new window. The menu belongs to the caller, hence the delete.
TEST(MeasurementControlStates, ImageCommandMenuMarksZoomAndRotation) {
  CommandWindow w;
  QMenu* menu = w.window->Interaction().ImageCommandMenu();
  QStringList texts;
  for (QAction* a : menu->actions()) {
    if (!a->isSeparator()) texts << a->text();
  }
  EXPECT_EQ(texts.size(), 4);
  EXPECT_TRUE(menu->actions()[0]->isChecked()) << "zoom 1";
  delete menu;
}

TEST(MeasurementControlStates, ContextMenuResetsTheFrameOnlyWhereItIsPlaced) {
  CommandWindow w;
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  // The entry is found by its caption in the configured language, so the test does not depend on a
  // certain translation.
  const QString reset = w.window->Config().GetIDString(_DlgMeasurementResetSettingsCaptionA);
  // Gives 1 for an enabled entry, 0 for a disabled one and -1 when the menu has no such entry, so
  // a missing entry is not taken for a disabled one. The page is switched before the menu is
  // built, because the menu is made for the current page.
  const auto resetEnabled = [&](int page) {
    w.window->PageControl->setCurrentIndex(page);
    QMenu* menu = w.window->Interaction().ImagePopupMenu();
    int enabled = -1;
    for (QAction* a : menu->actions()) {
      if (a->text() == reset) enabled = a->isEnabled();
    }
    delete menu;
    return enabled;
  };
  EXPECT_EQ(resetEnabled(1), 1);
  EXPECT_EQ(resetEnabled(2), 0);
}
