// The measurement window from the user's side: the frame over the picture,
// the cross placed with the mouse, a position saved into a measurement file
// and the clipboard commands of the positions tab.

#include "settings/config.h"
#include "astro/disc_coordinates.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "measurement/position_saving.h"
#include "measurement/ui/image_canvas.h"
#include "measurement/ui/image_measurement_window.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement_fixtures.h"
#include "saved_record_checks.h"
#include "numerics/angles.h"
#include "numerics/julian_date.h"
#include "records/config_image_measurement.h"
#include "records/image_references.h"
#include "records/measurement_files.h"
#include "records/measurement_record.h"
#include "test_util.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Drives a real measurement window on a small test picture and checks what mouse, button and
// clipboard actions leave in the settings, the clipboard and the measurement file. Each test
// builds one fixture, which opens the picture, places the outline and selects the positions tab.
// The tests then convert between picture pixels (Org), disc units (Karth) and canvas pixels (View)
// to aim their mouse events. The window's settings object is the shared state: tests write to it
// directly, act, and read it back. Saving goes through a replaceable handler, so no record editor
// opens.
constexpr double kDeg = std::numbers::pi / 180.0;

// sendEvent delivers synchronously, so the widget has handled the event when this returns. The
// button argument is the one that changed, while buttons holds those still down after the event; a
// plain move therefore passes NoButton for both.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(p), w->mapToGlobal(QPointF(p)), button, buttons, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &event);
}

void Click(QWidget* w, QPoint p) {
  SendMouse(w, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton);
  SendMouse(w, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton);
}

struct PositionsFixture {
  testutil::TempFolder dir;
  TClassConfig global{false, true};
  QStringList messages;
  // QPointer turns null if the window is destroyed elsewhere, which the destructor relies on.
  QPointer<TDialogImageMeasurements> window;
  TPlanet planet;

  // The body and the image time go into the global configuration before the window is built from
  // it, and the message hooks are replaced before the picture is opened, so texts land in
  // messages.
  explicit PositionsFixture(TPlanet body) : planet(body) {
    global.mGlobalData.mApplicationPlanet = body;
    global.Data(body).mImageMeasurementConfig->mData.mJD = DateTimeToJD(2021, 8, 20, 0, 0, false);
    window = new TDialogImageMeasurements(nullptr, &global, nullptr, false, false);
    window->mShowInformation = [this](const QString&, const QString& text) { messages << text; };
    // Answers every yes/no warning with No, so no modal question can block the run.
    window->mAskYesNoWarning = [](const QString&) { return false; };
    window->Interaction().mShowError = [this](const QString& text) { messages << text; };
    window->resize(1100, 800);
    window->show();
    // The canvas gets its size from the layout only after the window is shown. The tests map
    // picture points to canvas pixels, so the fixture waits for a usable width first.
    EXPECT_TRUE(testutil::WaitFor([this] { return window->ImageCanvas->width() > 200; }));
    EXPECT_TRUE(window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("disc.png"))));
    TClassConfigImageMeasurement& s = Settings();
    // The PNG's disc: centre (80, 60), radius 40 pixels.
    s.mData.mUmrandung_xOrg = 80, s.mData.mUmrandung_yOrg = 60, s.mData.mUmrandung_rOrg = 40;
    s.mData.mUmrandung_RotWinkelInRad = 0;
    s.mData.mUmrandung_Sichtbar = true;
    // The outline was written straight into the settings, past the controls, so the paint has to
    // be requested here.
    window->ImageCanvasPaint();
    window->PageControl->setCurrentIndex(2);
    // The release that follows opening an image from the file dialog is ignored.
    SendMouse(window->ImageCanvas, QEvent::MouseButtonRelease, QPoint(1, 1), Qt::LeftButton, Qt::NoButton);
  }
  // The handler is set through a free function and outlives the window, and test handlers hold
  // references to local counters. Clearing it keeps the next test from calling into a finished
  // one.
  ~PositionsFixture() {
    SetSavePositionHandler(nullptr);
    if (window) window->close();
    delete window;
  }
  TClassConfigImageMeasurement& Settings() const { return window->Settings(); }
  // Returns a reference to the window's live ephemeris parameters, not a snapshot, so it must not
  // be used after the window is gone.
  const TClassEphemeridenParameter& Ephemeris() const { return *window->Ephem().mParameter; }
  // Puts the cross on the surface point lon (system `system`), lat (planetographic).
  void PutCrossOn(double lonDeg, int system, double latDeg) {
    const TClassEphemeridenParameter& e = Ephemeris();
    // The central meridian must belong to the same longitude system as lonDeg. A system other than
    // 1 or 2 is treated as system 3.
    const double cm = system == 1 ? e.mL01Deg : system == 2 ? e.mL02Deg : e.mL03Deg;
    double x, y, z;
    // Angles go in as degrees except the last argument, which is converted to radians. The z
    // result is not checked, so callers must choose a longitude on the near side of the disc.
    LonLatToDiskVector(lonDeg, cm, latDeg, PolarRadiusFactor(planet), x, y, z, IsLongitudeReversed(planet),
                       e.mDejDeg * kDeg);
    Settings().KarthToOrg(x, y, Settings().mData.mKreuz_xOrg, Settings().mData.mKreuz_yOrg);
    window->ImageCanvasPaint();
  }
};

// Appends the record with its image reference as the record editor does.
TSavePositionResult FakeEditor(TSavePositionRequest& request, int& calls) {
  // Counted before any step that can fail, so the counter tells whether the handler was reached,
  // not whether it saved.
  ++calls;
  TClassConfigImageMeasurement saved(request.mSettings->GetPlanet());
  // Reads the settings back from the file named in the request, so that file must have been
  // written before the save button is clicked.
  if (!saved.LoadData(request.mImsFileName)) return TSavePositionResult::Failed;
  TClassObjectFileMEA file(saved.GetPlanet(), request.mMeaFileName, false, true, false);
  if (!file.OpenObjectFile()) return TSavePositionResult::Failed;
  uint32_t id = 0;
  // The image reference is appended first because the record has to carry its id when it is
  // written.
  if (!file.GetImageReferences()->AppendReferenceInfo(saved, &id)) return TSavePositionResult::Failed;
  request.mRecord->mData.mImageRefID = id;
  // The result is kept rather than returned at once, so the file is closed whether or not the
  // append worked.
  const bool ok = file.AppendObject(*request.mRecord);
  file.CloseObjectFile();
  return ok ? TSavePositionResult::Saved : TSavePositionResult::Failed;
}

}  // namespace

TEST(MeasurementPositions, TheFrameIsDrawnOverThePictureInPaintEvent) {
  PositionsFixture f(_Jupiter);
  ASSERT_TRUE(f.Ephemeris().mPlanetenEphemeridenGueltig);
  f.Settings().mData.mUmrandung_Grauwert = -1;
  f.window->PageControl->setCurrentIndex(kPageAdjust);  // where the frame is placed
  double vx, vy;
  // With no rotation the limb lies at the centre plus the radius, 80 + 40 = 120, on the centre's
  // row 60.
  ASSERT_TRUE(f.window->View().OrgToView(120, 60, vx, vy));  // the east limb
  // grab() renders the widget through its paint event, so it includes what is drawn on top of the
  // cached picture.
  const QImage shown = f.window->ImageCanvas->grab().toImage();
  const QImage& picture = f.window->LastPaintedPicture();
  const QPoint p(int(std::lround(vx)), int(std::lround(vy)));
  bool differs = false;
  // Rounding can put the drawn line one pixel to the side, so three neighbouring pixels are
  // compared and one difference is enough.
  for (int dx = -1; dx <= 1; ++dx) differs |= shown.pixel(p + QPoint(dx, 0)) != picture.pixel(p + QPoint(dx, 0));
  EXPECT_TRUE(differs) << "the limb of the frame is drawn over the cached picture";
}

TEST(MeasurementPositions, ALeftClickOnThePositionsTabPlacesTheCross) {
  PositionsFixture f(_Jupiter);
  double vx, vy;
  ASSERT_TRUE(f.window->View().OrgToView(90, 50, vx, vy));
  Click(f.window->ImageCanvas, QPoint(int(vx), int(vy)));
  // The click is cut to whole canvas pixels, hence the tolerance. The point (90, 50) is about 14
  // pixels from the centre, well inside the radius of 40, so the save button is expected to be
  // enabled.
  EXPECT_NEAR(f.Settings().mData.mKreuz_xOrg, 90, 1.0);
  EXPECT_NEAR(f.Settings().mData.mKreuz_yOrg, 50, 1.0);
  EXPECT_TRUE(f.window->Interaction().SavePosition->isEnabled());
  EXPECT_FALSE(f.window->Interaction().PosL1->text().isEmpty());
}

TEST(MeasurementPositions, SavingTheCrossWritesOneRecordMatchingTheEphemeris) {
  PositionsFixture f(_Jupiter);
  const TClassEphemeridenParameter& e = f.Ephemeris();
  ASSERT_TRUE(e.mPlanetenEphemeridenGueltig);
  // 25 degrees from the central meridian keeps the point on the visible side. Mod360 handles the
  // wrap: a meridian of 350 gives 375, which becomes 15.
  const double lon2 = Mod360(e.mL02Deg + 25), lat = 17.5;
  f.PutCrossOn(lon2, 2, lat);
  const QString ims = f.dir.path() + QStringLiteral("/disc.ims");
  // The settings must be on disk before the click, since the fake editor loads them from this
  // file.
  ASSERT_TRUE(f.Settings().SaveData(ims));
  f.window->Config().Data(_Jupiter).mImageMeasurementSettingsFileNameRelativ_WIDE = AbsoluteToRelativePath(ims);
  const QString mea = f.dir.path() + QStringLiteral("/jupiter.mea");
  f.Settings().mMeaFileNameRelative_WIDE = AbsoluteToRelativePath(mea);
  int calls = 0;
  SetSavePositionHandler([&calls](TSavePositionRequest& r) { return FakeEditor(r, calls); });
  f.window->Interaction().SavePosition->click();
  ASSERT_EQ(calls, 1) << f.messages.join('\n').toStdString();

  meastest::ExpectOneSavedCross(mea, ims, e, lon2, lat);

  // A read-only file is never written.
  QFile::setPermissions(mea, QFileDevice::ReadOwner | QFileDevice::ReadUser);
  // Emptied so that the count below covers the second click alone: one message and an unchanged
  // call counter mean the save was refused before the handler was reached.
  f.messages.clear();
  f.window->Interaction().SavePosition->click();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(f.messages.size(), 1);
  // Write permission is given back so the temporary folder can be removed; Windows does not delete
  // read-only files.
  QFile::setPermissions(mea, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(MeasurementPositions, ACrossOffTheDiscSavesNothing) {
  PositionsFixture f(_Jupiter);
  // The point (5, 5) is 75 pixels left of and 55 above the centre, about 93 away against a radius
  // of 40.
  f.Settings().mData.mKreuz_xOrg = 5;
  f.Settings().mData.mKreuz_yOrg = 5;
  f.window->ImageCanvasPaint();
  EXPECT_FALSE(f.window->Interaction().SavePosition->isEnabled());
  int calls = 0;
  SetSavePositionHandler([&calls](TSavePositionRequest& r) { return FakeEditor(r, calls); });
  // click() does nothing on a disabled button, so the slot is called directly to show that it
  // makes its own check.
  f.window->Interaction().SavePositionClick();
  EXPECT_EQ(calls, 0);
}

TEST(MeasurementPositions, MarsLineHasTenFieldsWhenLitAndRestoringMovesTheCross) {
  PositionsFixture f(_Mars);
  ASSERT_TRUE(f.Ephemeris().mPlanetenEphemeridenGueltig);
  f.Settings().KarthToOrg(0, 0, f.Settings().mData.mKreuz_xOrg, f.Settings().mData.mKreuz_yOrg);
  f.window->Interaction().CopyPosDataToWindowsClipboardClick();
  QString line = QGuiApplication::clipboard()->text();
  ASSERT_TRUE(line.endsWith(QStringLiteral("\t\r\n"))) << line.toStdString();
  // Removes only the line end. The trailing tab stays, and split keeps empty parts, so nine tabs
  // give ten fields with the last one empty.
  line.chop(2);
  const QStringList fields = line.split('\t');
  ASSERT_EQ(fields.size(), 10);
  EXPECT_TRUE(fields[9].isEmpty());
  EXPECT_EQ(fields[5], QStringLiteral("0.0000"));

  // A full line is not a disc point: nothing moves.
  QGuiApplication::clipboard()->setText(line);
  f.window->Interaction().RestorePosDataFromWindowsClipboard();
  double x, y;
  f.Settings().OrgToKarth(f.Settings().mData.mKreuz_xOrg, f.Settings().mData.mKreuz_yOrg, x, y);
  EXPECT_NEAR(x, 0, 1e-9);
  QGuiApplication::clipboard()->setText(QStringLiteral("0.5\t-0.25\r\n"));
  f.window->Interaction().RestorePosDataFromWindowsClipboard();
  f.Settings().OrgToKarth(f.Settings().mData.mKreuz_xOrg, f.Settings().mData.mKreuz_yOrg, x, y);
  EXPECT_NEAR(x, 0.5, 1e-9);
  EXPECT_NEAR(y, -0.25, 1e-9);
  QGuiApplication::clipboard()->setText(QStringLiteral("150\t0"));
  f.window->Interaction().RestorePosDataFromWindowsClipboard();
  f.Settings().OrgToKarth(f.Settings().mData.mKreuz_xOrg, f.Settings().mData.mKreuz_yOrg, x, y);
  // 150 lies far outside the disc and is refused, so the cross still has the 0.5 from the restore
  // before.
  EXPECT_NEAR(x, 0.5, 1e-9);
}

TEST(MeasurementPositions, StoredPositionUnderTheMouseIsFoundThroughTheGrid) {
  PositionsFixture f(_Jupiter);
  const TClassEphemeridenParameter& e = f.Ephemeris();
  f.Settings().mData5.mGemessenePositionen_Sichtbar = true;
  f.Settings().mData5.mGemessenePositionenGroesse = 5;
  std::vector<TStoredPosition> positions;
  for (int i = 0; i < 300; ++i) {
    TStoredPosition p;
    p.mPlanet = _Jupiter;
    p.mSystem = 2;
    // The positions form a grid of 30 columns and 10 rows: longitudes from 60 degrees below the
    // central meridian to 56 above it in steps of 4, latitudes from -40 to 32 in steps of 8.
    // Record 155 has column 5 and row 5, so it lies 40 degrees below the meridian at latitude 0.
    p.mLongitudeDeg = Mod360(e.mL02Deg - 60 + (i % 30) * 4);
    p.mLatitudeDeg = -40 + (i / 30) * 8;
    p.mJD = e.mJd;
    p.mDescription = QStringLiteral("record %1").arg(i);
    positions.push_back(p);
  }
  f.window->Interaction().SetStoredPositions(positions);
  // repaint() paints at once, whereas update() would only schedule it.
  f.window->ImageCanvas->repaint();
  double x, y;
  StoredPositionToDisc(positions[155], e, x, y);
  double xOrg, yOrg, vx, vy;
  f.Settings().KarthToOrg(x, y, xOrg, yOrg);
  ASSERT_TRUE(f.window->View().OrgToView(xOrg, yOrg, vx, vy));
  SendMouse(f.window->ImageCanvas, QEvent::MouseMove, QPoint(int(std::lround(vx)), int(std::lround(vy))), Qt::NoButton,
            Qt::NoButton);
  EXPECT_TRUE(testutil::WaitFor([&] { return f.window->Interaction().PositionUnderMouse() >= 0; }));
}

TEST(MeasurementPositions, OneKnownPointScalesTheFrameAndACancelLeavesItAlone) {
  PositionsFixture f(_Jupiter);
  f.window->PageControl->setCurrentIndex(1);
  TClassConfigImageMeasurement& s = f.Settings();
  // A reference into the live settings, so the valid flags checked below show what each click did.
  TImageJustifyData2& points = s.mImageJustifyData.mData2;
  // The command puts point 1 on the disc centre; the click gives point 2.
  points.mPoint1Org_x = 80, points.mPoint1Org_y = 60, points.mPoint1Karth_x = 0, points.mPoint1Karth_y = 0;
  points.mPoint1_valid = true;
  f.window->SetJustifyStatus(_jsDefine1PointsAdjustment);
  QStringList asked;
  f.window->Interaction().mAskPointCoordinates = [&asked](const QString& name, double& x, double& y) {
    asked << name;
    x = 1, y = 0;
    // 1 accepts the coordinates; the second half of the test answers 2 to cancel.
    return 1;
  };
  double vx, vy;
  ASSERT_TRUE(f.window->View().OrgToView(100, 60, vx, vy));
  Click(f.window->ImageCanvas, QPoint(int(std::lround(vx)), int(std::lround(vy))));
  EXPECT_EQ(asked.size(), 1);
  // The click at (100, 60) is 20 pixels from point 1 at (80, 60), and the answer places it 1 disc
  // unit from the centre, so the radius becomes 20 / 1 = 20 instead of the fixture's 40.
  EXPECT_NEAR(s.mData.mUmrandung_rOrg, 20, 1.0);
  EXPECT_EQ(f.window->JustifyStatus(), _jsNormal);
  EXPECT_FALSE(points.mPoint1_valid || points.mPoint2_valid) << "the points are used up";

  // Two points: a cancel on the second ends the mode and keeps the frame.
  const double radius = s.mData.mUmrandung_rOrg;
  f.window->SetJustifyStatus(_jsDefine2PointsAdjustment);
  int answer = 1;
  // The answer is captured by reference, so the test can switch from accepting to cancelling
  // between the clicks without a new hook.
  f.window->Interaction().mAskPointCoordinates = [&answer](const QString&, double& x, double& y) {
    x = 0.5, y = 0;
    return answer;
  };
  Click(f.window->ImageCanvas, QPoint(int(std::lround(vx)), int(std::lround(vy))));
  EXPECT_TRUE(points.mPoint1_valid);
  answer = 2;
  // Five canvas pixels to the left, so the second point does not coincide with the first.
  Click(f.window->ImageCanvas, QPoint(int(std::lround(vx)) - 5, int(std::lround(vy))));
  EXPECT_EQ(f.window->JustifyStatus(), _jsNormal);
  EXPECT_DOUBLE_EQ(s.mData.mUmrandung_rOrg, radius);
  EXPECT_TRUE(f.window->ShowUmrandung->isChecked());
}

TEST(MeasurementPositions, GreyLevelBarsCrossSizeAndObserverSetTheSettings) {
  PositionsFixture f(_Jupiter);
  auto* invert = f.window->findChild<QToolButton*>(QStringLiteral("BarOutlineColor_9"));
  ASSERT_NE(invert, nullptr);
  // Starts from a different value, so the -1 can only come from the click.
  f.Settings().mData.mUmrandung_Grauwert = 0;
  invert->click();
  EXPECT_EQ(f.Settings().mData.mUmrandung_Grauwert, -1);
  f.window->findChild<QToolButton*>(QStringLiteral("BarMeaPosColor_4"))->click();
  EXPECT_EQ(f.Settings().mData5.mGemessenePositionen_Grauwert, 128);
  QSpinBox* size = f.window->Interaction().KreuzGroesse;
  size->setValue(10);
  // 10 is the top of the range, so a further step must leave both the box and the setting there.
  size->stepUp();
  EXPECT_EQ(f.Settings().mPositionsKreuzGroesse, 10);
  // The spacecraft has no site on Earth: both site rows go, captions and
  // the observing-places button included, and come back for an observer on Earth.
  std::vector<QWidget*> site = {f.window->GLMaskEdit, f.window->GBMaskEdit, f.window->Label7, f.window->Label8,
                                f.window->ButtonObservingPlaces};
  for (const char* caption : {"Label5", "Label6"}) site.push_back(f.window->findChild<QLabel*>(caption));
  for (QWidget* w : site) ASSERT_NE(w, nullptr);
  f.window->EditObserver->setText(QStringLiteral("new horizons"));
  EXPECT_EQ(f.Settings().mData3.mObservingPlace, _SpaceCraftNewHorizons);
  // isHidden() reports the widget's own state, whereas isVisible() would also be false for a
  // widget on a tab page that is not showing.
  for (QWidget* w : site) EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
  f.window->EditObserver->setText(QStringLiteral("Someone"));
  EXPECT_EQ(f.Settings().mData3.mObservingPlace, _PlanetEarth);
  for (QWidget* w : site) EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
}

TEST(MeasurementPositions, ContextMenuOverAStoredPositionOffersOnlyItsRecord) {
  PositionsFixture f(_Jupiter);
  const TClassEphemeridenParameter& e = f.Ephemeris();
  f.Settings().mData5.mGemessenePositionen_Sichtbar = true;
  TStoredPosition p;
  p.mPlanet = _Jupiter;
  p.mSystem = 2;
  p.mLongitudeDeg = e.mL02Deg;
  p.mJD = e.mJd;
  // Differs from the position's list index, 0, so a mix-up of index and record number would show
  // in the last check.
  p.mRecordNumber = 6;
  f.window->Interaction().SetStoredPositions({p});
  QMenu* normal = f.window->Interaction().ImagePopupMenu();
  EXPECT_GT(normal->actions().size(), 10);
  // The menu is handed over to the caller, which has to delete it.
  delete normal;
  double x, y, xOrg, yOrg, vx, vy;
  StoredPositionToDisc(p, e, x, y);
  f.Settings().KarthToOrg(x, y, xOrg, yOrg);
  ASSERT_TRUE(f.window->View().OrgToView(xOrg, yOrg, vx, vy));
  // The menu's content depends on the position under the mouse, so the move has to come before the
  // menu is built.
  SendMouse(f.window->ImageCanvas, QEvent::MouseMove, QPoint(int(std::lround(vx)), int(std::lround(vy))), Qt::NoButton,
            Qt::NoButton);
  ASSERT_EQ(f.window->Interaction().PositionUnderMouse(), 0);
  QMenu* record = f.window->Interaction().ImagePopupMenu();
  QStringList texts;
  for (QAction* a : record->actions()) {
    if (!a->isSeparator()) texts << a->text();
  }
  EXPECT_EQ(texts.size(), 3);
  int edited = -1;
  f.window->Interaction().mRecordCommand = [&edited](bool edit, const TStoredPosition& position) {
    // -2 marks a command other than edit and -1 means no call at all, so a 6 proves that the
    // default action edits this very record.
    edited = edit ? position.mRecordNumber : -2;
  };
  record->defaultAction()->trigger();
  EXPECT_EQ(edited, 6);
  delete record;
}
