// The measurement window's keys and frame commands through the window: the
// frame moves by screen pixels, the radius keeps its lower limit, grey values
// cycle, Esc ends a point mode without closing, the telescope scale needs
// known values, and the two small dialogs store what the user typed.

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "imaging/image_matrix48.h"
#include "imaging/ser_file.h"
#include "base/text_format.h"
#include "measurement/markers.h"
#include "measurement/ui/equatorial_vector_dialog.h"
#include "measurement/ui/telescope_parameter_dialog.h"
#include "measurement_fixtures.h"
#include "measurement_window_fixture.h"
#include "numerics/mars_polygons.h"
#include "records/image_justify_data.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <QKeyEvent>

#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <thread>

namespace {

using meastest::CommandWindow;

// A window with a PNG opened from its own temporary folder and page 1 selected, which is where the
// frame, gamma and zoom keys used below take effect. The base is constructed before the members,
// so the window exists when the constructor body runs.
struct Loaded : CommandWindow {
  testutil::TempFolder dir;
  Loaded() {
    // EXPECT and not ASSERT, because ASSERT returns from the function with a value-less return,
    // which a constructor does not allow.
    EXPECT_TRUE(window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("k.png"))));
    window->PageControl->setCurrentIndex(1);
  }
};

// The settings hold the frame centre in image coordinates while the arrows step in screen pixels.
// Both positions are therefore converted to the view before they are compared, which keeps the
// expected steps independent of the zoom.
TEST(MeasurementKeys, ArrowsMoveTheFrameByScreenPixels) {
  Loaded w;
  TImageMeasurementSettings& d = w.Settings().mData;
  double x0, y0, x1, y1;
  ASSERT_TRUE(w.window->View().OrgToView(d.mUmrandung_xOrg, d.mUmrandung_yOrg, x0, y0));
  w.Key(Qt::Key_Left, Qt::ControlModifier);
  ASSERT_TRUE(w.window->View().OrgToView(d.mUmrandung_xOrg, d.mUmrandung_yOrg, x1, y1));
  EXPECT_NEAR(x1 - x0, -10, 1e-6);
  EXPECT_NEAR(y1 - y0, 0, 1e-6);
  w.Key(Qt::Key_Down, Qt::ShiftModifier);
  ASSERT_TRUE(w.window->View().OrgToView(d.mUmrandung_xOrg, d.mUmrandung_yOrg, x0, y0));
  // x1 and y1 from the first key are the starting point of the second, so the difference is the
  // Shift step alone: a tenth of a pixel downwards.
  EXPECT_NEAR(y0 - y1, 0.1, 1e-6);
}

TEST(MeasurementKeys, RadiusLimitGreyCycleToneAndResets) {
  Loaded w;
  TImageMeasurementSettings& d = w.Settings().mData;
  // Just above the lower limit of 0.5, so that one step down would pass it and has to be cut off
  // there.
  d.mUmrandung_rOrg = 0.6;
  w.Key(Qt::Key_PageDown);
  EXPECT_DOUBLE_EQ(d.mUmrandung_rOrg, 0.5);
  d.mUmrandung_Grauwert = 224;
  w.Key(Qt::Key_F10);
  EXPECT_EQ(d.mUmrandung_Grauwert, 255);
  w.Key(Qt::Key_F10);
  EXPECT_EQ(d.mUmrandung_Grauwert, -1);
  // The starting gamma is read and not assumed. Shift+G divides by the small step and G multiplies
  // by it, so the pair must lead back to this value.
  const double gamma = d.mGamma;
  w.Key(Qt::Key_G, Qt::ShiftModifier);
  EXPECT_NEAR(d.mGamma, gamma / std::pow(1.22, 1.0 / 8), 1e-12);
  w.Key(Qt::Key_G);
  EXPECT_NEAR(d.mGamma, gamma, 1e-12);
  w.window->SetImageRotation(0.7);
  w.Key(Qt::Key_0, Qt::ControlModifier);
  EXPECT_DOUBLE_EQ(d.mRotationswinkelInRad, 0);
  d.mZoomFaktor = 2;
  w.Key(Qt::Key_0, Qt::AltModifier);
  EXPECT_DOUBLE_EQ(d.mZoomFaktor, 1);
}

TEST(MeasurementKeys, EscEndsAPointModeAndThenCloses) {
  Loaded w;
  w.Settings().mData.mUmrandung_RotWinkelInRad = 0;
  w.window->PopUpDefineVectorClick();
  ASSERT_EQ(w.window->ImageJustifyStatus(), _jsDefineEquatorialVector);
  w.Key(Qt::Key_Escape);
  EXPECT_EQ(w.window->ImageJustifyStatus(), _jsNormal);
  EXPECT_TRUE(w.window->isVisible());
  w.Key(Qt::Key_Escape);
  // Closing may destroy the window, so the pointer is tested before isVisible is called on it.
  EXPECT_TRUE(testutil::WaitFor([&] { return !w.window || !w.window->isVisible(); }));
}

TEST(MeasurementCommands, TelescopeScaleNeedsKnownValues) {
  Loaded w;
  // The planet's apparent diameter comes from the ephemeris, so without valid values the scale
  // could not be computed at all.
  ASSERT_TRUE(w.window->Ephem().mParameter->mPlanetenEphemeridenGueltig);
  TClassConfigImageMeasurement& s = w.Settings();
  s.mData.mUmrandung_rOrg = 42;
  s.mData7.mFocalLengthMM = 10000;
  s.mData7.mSensorElementSizeMM = 0;  // typed 0: unknown, never an infinite frame
  // The radius is a quotient by the element size, so 0 would give an infinite frame. The call must
  // fail, keep the radius of 42 and report one error.
  EXPECT_FALSE(w.window->ApplyTelescopeScaling());
  EXPECT_EQ(s.mData.mUmrandung_rOrg, 42);
  EXPECT_EQ(w.errors.size(), 1);
  s.mData7.mSensorElementSizeMM = 0.0056;
  ASSERT_TRUE(w.window->ApplyTelescopeScaling());
  const double diameter = w.window->Ephem().mParameter->mAequDurchmDegSec;
  // The diameter in arcseconds becomes an angle in radians; its tangent times the focal length is
  // the size of the image on the sensor in mm, divided by the element size gives pixels, and half
  // of that is the radius. With 40 arcseconds: 0.000194 * 10000 = 1.94 mm, / 0.0056 = 346 pixels,
  // so a radius of about 173.
  EXPECT_NEAR(s.mData.mUmrandung_rOrg, std::tan(diameter / 3600 * M_PI / 180) * 10000 / 0.0056 / 2, 1e-9);
}

TEST(MeasurementCommands, FrameCommandsTurnTheFrame) {
  Loaded w;
  TImageMeasurementSettings& d = w.Settings().mData;
  const double posw = w.window->Ephem().mParameter->mPoswDeg;
  d.mUmrandung_RotWinkelInRad = 0.1;
  w.window->PopUpCommandEquatorialClick();
  // The command stores the angle in the range from 0 to 2 pi. Adding a full turn before fmod
  // brings a negative position angle there: -10 degrees becomes 350.
  EXPECT_NEAR(d.mUmrandung_RotWinkelInRad, std::fmod(posw * M_PI / 180 + 2 * M_PI, 2 * M_PI), 1e-9);
  // One No for the first click; the second click is past the end of the list and gets Yes.
  w.answers = {false};
  const double x = d.mUmrandung_xOrg;
  d.mUmrandung_xOrg += 17;
  w.window->SpeedBtnCenterBorderClick();  // No: stays
  EXPECT_DOUBLE_EQ(d.mUmrandung_xOrg, x + 17);
  w.window->SpeedBtnCenterBorderClick();  // Yes: back on the view centre
  // Within one pixel only, because the centre of the view need not fall exactly on the centre the
  // frame had at first.
  EXPECT_NEAR(d.mUmrandung_xOrg, x, 1.0);
}

TEST(TelescopeParameterDialog, StoresWhatConvertsAndShowsZeroAsEmpty) {
  CommandWindow w;
  TClassConfigImageMeasurement& s = w.Settings();
  s.mData7.mFocalLengthMM = 2500;
  // Values that are not positive count as unknown and are shown as an empty field: -1 here, and 0
  // at the end of the test.
  s.mData7.mSensorElementSizeMM = -1;
  {
    TDialogTelescopeParameter dialog(w.window, &w.window->Config(), &s);
    EXPECT_EQ(dialog.EditFocalLength->text(), QStringLiteral("2500.0"));
    EXPECT_TRUE(dialog.EditSensorElementSize->text().isEmpty());
    dialog.EditFocalLength->setText(QStringLiteral("-3"));
    // Typed in micrometres with blanks around it, but stored in millimetres: 5.2 / 1000 = 0.0052.
    dialog.EditSensorElementSize->setText(QStringLiteral(" 5.2 "));
    dialog.ButtonOkClick();
  }
  EXPECT_DOUBLE_EQ(s.mData7.mFocalLengthMM, 2500);  // negative: kept
  EXPECT_DOUBLE_EQ(s.mData7.mSensorElementSizeMM, 0.0052);
  {
    TDialogTelescopeParameter dialog(w.window, &w.window->Config(), &s);
    // Unlike a negative number, 0 is accepted and stored; it is how the user makes the value
    // unknown again.
    dialog.EditSensorElementSize->setText(QStringLiteral("0"));
    dialog.ButtonOkClick();
  }
  EXPECT_DOUBLE_EQ(s.mData7.mSensorElementSizeMM, 0);
  TDialogTelescopeParameter again(w.window, &w.window->Config(), &s);
  EXPECT_TRUE(again.EditSensorElementSize->text().isEmpty());
}

// Writes a small video of a drifting disc, lets the dialog find the drift and hands the result to
// the window. The direction must survive the search, and the window must then move the start of
// the vector to the centre of its frame.
TEST(EquatorialVectorDialog, AVideoGivesAVectorOnTheFrameCentre) {
  Loaded w;
  const QString ser = w.dir.file(QStringLiteral("drift.ser"));
  {
    TSER_Header h = MakeSERHeader();
    h.mImageWidth = 120, h.mImageHeight = 90, h.mPixelDepth = 16, h.mLittleEndian = 1;
    TClassSERFile out(ser);
    ASSERT_TRUE(out.OpenForWrite(h));
    // A bright disc of radius 8 moves by (10, 5) per frame, from (20, 20) in the first to (90, 55)
    // in the eighth. It stays wholly inside the 120 x 90 frame, so its centre is never distorted
    // by a cut edge.
    for (int i = 0; i < 8; ++i) {
      TImageMatrix48 m(120, 90, TRGBTriple48{500, 500, 500, 0});
      for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 120; ++x)
          if (std::hypot(x - 20 - 10 * i, y - 20 - 5 * i) <= 8) m.SetPoint(x, y, TRGBTriple48{60000, 60000, 60000, 0});
      ASSERT_TRUE(out.WriteFrame(&m, 0, ctALL));
    }
    // Closed before the dialog opens the file, so that it reads a complete video.
    ASSERT_TRUE(out.Close());
  }
  TDialogEquatorialVectorFromVideo dialog(w.window, &w.window->Config(), w.dir.path());
  QStringList errors;
  dialog.mShowError = [&](const QString& t) { errors << t; };
  // A name without a file behind it must keep the start button disabled.
  dialog.EditAVIFileName->setText(w.dir.file(QStringLiteral("missing.ser")));
  EXPECT_FALSE(dialog.ButtonExecute->isEnabled());
  dialog.EditAVIFileName->setText(ser);
  dialog.ButtonExecuteClick();
  ASSERT_TRUE(testutil::WaitFor([&] { return !dialog.ProcessInProgress(); }));
  ASSERT_EQ(dialog.result(), QDialog::Accepted) << errors.join('\n').toStdString();
  // The preview keeps the first frame with the centres marked red.
  ASSERT_EQ(dialog.TrackImage().size(), QSize(120, 90));
  EXPECT_EQ(dialog.TrackImage().pixelColor(20, 20), QColor(255, 0, 0));
  // The centre in the last frame, 20 + 7 * 10 and 20 + 7 * 5, is marked although the picture shown
  // is the first frame.
  EXPECT_EQ(dialog.TrackImage().pixelColor(90, 55), QColor(255, 0, 0));
  const TImageJustifyData& v = dialog.ImageJustifyData().mData;
  // Uses atan2 of the differences so that a vector pointing backwards fails as well. Expected are
  // about 26.6 degrees, with half a degree left for centres measured on a disc made of whole
  // pixels.
  EXPECT_NEAR(std::atan2(v.mLineP2Org_y - v.mLineP1Org_y, v.mLineP2Org_x - v.mLineP1Org_x) * 180 / M_PI,
              std::atan2(5, 10) * 180 / M_PI, 0.5);
  w.window->TakeEquatorialVector(dialog.ImageJustifyData());
  const TImageJustifyData& taken = w.Settings().mImageJustifyData.mData;
  EXPECT_DOUBLE_EQ(taken.mLineP1Org_x, w.Settings().mData.mUmrandung_xOrg);
  EXPECT_DOUBLE_EQ(taken.mLineP1Org_y, w.Settings().mData.mUmrandung_yOrg);
  EXPECT_TRUE(taken.mLineP1_valid && taken.mLineP2_valid);
}

// A search that runs until it is told to stop, having found centres on a
// horizontal line by then.
TEquatorialVectorResult RunUntilStopped(TProgress& progress, std::atomic<bool>& started) {
  // Set on entry so that the test can wait until the run has really begun before it tries to close
  // or cancel.
  started = true;
  // Polls the stop request the test's Escape brings; gives up after a minute.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (!progress.Stopped() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  TEquatorialVectorResult r;
  // Three centres on the line y = 50 with x from 10 to 50, so the fitted vector must be horizontal
  // and 40 pixels long; the test checks both.
  r.mCentres = {{10, 50}, {30, 50}, {50, 50}};
  r.mFrameWidth = 100, r.mFrameHeight = 80;
  r.mStatus = FitDriftLine(r.mCentres, kMinDriftSpreadPx, r.mP1, r.mP2) ? TEquatorialVectorStatus::kOk
                                                                        : TEquatorialVectorStatus::kNoLine;
  return r;
}

TEST(EquatorialVectorDialog, ARunCannotBeClosedAndEscapeAsksBeforeCancelling) {
  Loaded w;
  const QString video = w.dir.file(QStringLiteral("v.ser"));
  // The content does not matter because mCompute replaces the search; the file only has to exist
  // for the run to start.
  ASSERT_TRUE(w.dir.write(QStringLiteral("v.ser"), QByteArray(200, '\0')));
  TDialogEquatorialVectorFromVideo dialog(w.window, &w.window->Config(), w.dir.path());
  std::atomic<bool> started{false};
  dialog.mCompute = [&](const QString&, TProgress& progress, const std::function<void(const QImage&)>&) {
    return RunUntilStopped(progress, started);
  };
  QStringList questions, help;
  // One answer for each Escape. The callback takes them from the front without checking for an
  // empty list, so a new question in this test needs another entry here.
  std::deque<bool> answers = {false, true};
  dialog.mAskYesNo = [&](const QString& text) {
    questions << text;
    const bool a = answers.front();
    answers.pop_front();
    return a;
  };
  dialog.mShowHelp = [&](const QString& topic) { help << topic; };
  dialog.EditAVIFileName->setText(video);
  dialog.show();
  const auto key = [&](int k) {
    // sendEvent delivers the key before it returns, so the effects of a key that starts no run can
    // be checked on the next line.
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &e);
  };
  key(Qt::Key_F1);
  EXPECT_EQ(help, QStringList({"ImageMeasurementJustify"}));
  key(Qt::Key_F12);
  ASSERT_TRUE(testutil::WaitFor([&] { return started.load(); }));
  EXPECT_TRUE(dialog.ProcessInProgress());
  EXPECT_EQ(dialog.ButtonExecute->text(), w.window->Config().GetIDString(_DlgConverting_22));
  EXPECT_FALSE(dialog.EditAVIFileName->isEnabled());
  // Both ways out are tried, since close() and reject() reach the dialog by different routes, and
  // neither may end it during a run.
  EXPECT_FALSE(dialog.close()) << "no closing while the run goes";
  dialog.reject();
  EXPECT_TRUE(dialog.isVisible());
  key(Qt::Key_Escape);  // answered No: the run goes on
  EXPECT_EQ(questions.size(), 1);
  EXPECT_TRUE(dialog.ProcessInProgress());
  // The second answer sets the stop request for which RunUntilStopped is polling. A cancelled run
  // that yields a line still ends with Accepted.
  key(Qt::Key_Escape);  // Yes: it stops, and the centres found so far still give the vector
  ASSERT_TRUE(testutil::WaitFor([&] { return !dialog.ProcessInProgress(); }));
  EXPECT_EQ(questions.size(), 2);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const TImageJustifyData& v = dialog.ImageJustifyData().mData;
  EXPECT_NEAR(v.mLineP1Org_y, 50, 1e-9);
  EXPECT_NEAR(v.mLineP2Org_x - v.mLineP1Org_x, 40, 1e-9);
}

}  // namespace

namespace {

TEST(MeasurementCommands, VectorFilesKeepOrMoveTheVector) {
  Loaded w;
  TClassConfigImageJustifyData& v = w.Settings().mImageJustifyData;
  // The points stay the same and only the stored image width varies. The test image is 160 x 120,
  // so 160 makes a vector that fits the open image and 999 one that comes from a different image.
  auto set = [&](int width) {
    v.mData.mLineP1Org_x = 10, v.mData.mLineP1Org_y = 20, v.mData.mLineP2Org_x = 50, v.mData.mLineP2Org_y = 30;
    v.mData.mLineP1_valid = v.mData.mLineP2_valid = true;
    v.mData.mImageWidth = width, v.mData.mImageHeight = 120;
  };
  set(160);
  // Given without an extension; the save command must add ".ijd" itself.
  w.files = {w.dir.file(QStringLiteral("same"))};
  w.window->CommandIaOFSaveVectorClick();
  ASSERT_TRUE(QFileInfo::exists(w.dir.file(QStringLiteral("same.ijd"))));
  set(999);
  w.files = {w.dir.file(QStringLiteral("other.ijd"))};
  w.window->CommandIaOFSaveVectorClick();
  // Cleared so that the coordinates checked next can only have come from the file.
  v.ResetData();
  w.files = {w.dir.file(QStringLiteral("same.ijd"))};
  w.window->CommandIaOFLoadVectorClick();
  EXPECT_DOUBLE_EQ(v.mData.mLineP1Org_x, 10);  // the same image size: where it was saved
  w.files = {w.dir.file(QStringLiteral("other.ijd"))};
  w.window->CommandIaOFLoadVectorClick();
  const TImageMeasurementSettings& d = w.Settings().mData;
  // The stored size differs from the open image, so the old place means nothing there: the start
  // moves to the frame centre and the second point moves with it, which keeps the length in x at
  // 50 - 10 = 40.
  EXPECT_DOUBLE_EQ(v.mData.mLineP1Org_x, d.mUmrandung_xOrg);
  EXPECT_DOUBLE_EQ(v.mData.mLineP2Org_x - v.mData.mLineP1Org_x, 40);
  EXPECT_TRUE(w.errors.isEmpty()) << w.errors.join('\n').toStdString();
  w.files = {w.dir.file(QStringLiteral("k.png"))};  // no vector file
  w.window->CommandIaOFLoadVectorClick();
  EXPECT_EQ(w.errors.size(), 1);
}

// A regions drawing beside the program that ends inside a polyline: the
// frame of a Mars image is drawn without regions, and the user is told once,
// with the file named.
TEST(MeasurementCommands, ADamagedMarsRegionsDrawingIsToldOnce) {
  // The regions are kept between uses, so a list read by an earlier test would hide the damaged
  // drawing. The call at the end does the same for the tests that follow.
  ForgetMarsRegionsForTest();
  CommandWindow w(_Mars);
  const QString drawing = w.texts.path() + kMarsRegionsFileName;
  {
    QFile file(drawing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Ends right after group code 20, so the first vertex has its x of 10.0 but no y.
    file.write("  0\nLWPOLYLINE\nAcDbPolyline\n 10\n10.0\n 20\n");
  }
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("mars.png"))));
  TClassConfigImageMeasurement& s = w.Settings();
  // The frame must be visible and the additional graphics switched on, otherwise painting has no
  // reason to read the regions.
  s.mData.mUmrandung_Sichtbar = true;
  s.mData5.mTypeOfAdditionalGraphicsForImageAdjustment = 1;
  w.window->PageControl->setCurrentIndex(1);
  w.window->ImageCanvasPaint();
  // Waits for the message instead of expecting it straight after painting, because it may only
  // arrive with the event loop.
  ASSERT_TRUE(testutil::WaitFor([&] { return !w.errors.isEmpty(); }));
  EXPECT_EQ(w.errors, QStringList{FormatText(w.global.GetIDString(_DlgMeasurementMarsRegionsDamaged),
                                             {QDir::toNativeSeparators(drawing)})});
  // The list exists but is empty, so later paints find a finished result and neither draw a
  // partial region nor report again.
  ASSERT_NE(GetMarsPolygonList(kMarsPolygonsFileSet), nullptr);
  EXPECT_TRUE(GetMarsPolygonList(kMarsPolygonsFileSet)->empty()) << "nothing drawn from it";
  w.window->ImageCanvasPaint();
  w.window->ImageCanvas->repaint();
  // Gives a second message time to arrive; without this the count could be checked too early.
  testutil::ProcessEventsFor(100);
  EXPECT_EQ(w.errors.size(), 1) << "told once";
  ForgetMarsRegionsForTest();
}

}  // namespace
