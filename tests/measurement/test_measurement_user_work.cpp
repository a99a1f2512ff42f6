// The measurement window worked the way a user works it: keys typed into the
// control that has the focus, the menu's commands triggered, a picture with
// its time in the header opened, the view scrolled in memory-saving mode.

#include "astro/config_ephem.h"
#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement/window_tools.h"
#include "measurement_fixtures.h"
#include "measurement_window_fixture.h"
#include "numerics/julian_date.h"
#include "rendered_body.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

namespace {

using meastest::CommandWindow;

// A key typed into a control that has the focus.
void TypeInto(QWidget* control, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  control->setFocus();
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QCoreApplication::sendEvent(control, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QCoreApplication::sendEvent(control, &release);
}

QAction* MenuAction(QMenu* menu, const QString& text) {
  for (QAction* a : menu->actions()) {
    if (a->text() == text) return a;
  }
  return nullptr;
}

// Where the frame centre lies on the paint box.
QPointF FrameOnCanvas(const CommandWindow& w) {
  const TImageMeasurementSettings& d = w.Settings().mData;
  double x = -1, y = -1;
  EXPECT_TRUE(w.window->View().OrgToView(d.mUmrandung_xOrg, d.mUmrandung_yOrg, x, y));
  return {x, y};
}

QPointF CanvasCentre(const CommandWindow& w) {
  return {w.window->ImageCanvas->width() / 2.0, w.window->ImageCanvas->height() / 2.0};
}

// The picture at zoom 4 in memory-saving mode, the view scrolled by (-30, 20)
// with the scroll bars.
void ScrolledMemorySavingView(CommandWindow& w, const QString& png) {
  w.window->Config().mGlobalData.mMinimizeMemUsage = true;
  ASSERT_TRUE(w.window->OpenImageFile(png));
  w.window->PageControl->setCurrentIndex(kPageAdjust);
  w.window->SetZoomFactor(4);
  QScrollBar* h = w.window->ScrollBarHorizontal;
  QScrollBar* v = w.window->ScrollBarVertical;
  ASSERT_TRUE(h->isEnabled() && v->isEnabled());
  h->setValue(h->value() - 30);
  v->setValue(v->value() + 20);
  int32_t mh = 0, mv = 0;
  w.window->View().GetViewShift(mh, mv);
  ASSERT_EQ(mh, -30);
  ASSERT_EQ(mv, 20);
}

}  // namespace

// Each command that puts the frame at the view centre, or the view centre on
// the frame, lands there with the view scrolled in memory-saving mode.
TEST(MeasurementUserWork, FrameCommandsMeetTheViewCentreInMemorySavingMode) {
  const struct {
    const char* name;
    std::function<void(CommandWindow&, const QString& png)> act;
  } cases[] = {
      {"Ctrl+Z",
       [](CommandWindow& w, const QString&) {
         w.Settings().mData.mUmrandung_xOrg = 20, w.Settings().mData.mUmrandung_yOrg = 15;
         TypeInto(w.window->ZoomEdit, Qt::Key_Z, Qt::ControlModifier);
       }},
      {"Page Up after Ctrl+Z",
       [](CommandWindow& w, const QString&) {
         TypeInto(w.window->ZoomEdit, Qt::Key_Z, Qt::ControlModifier);
         const double r = w.Settings().mData.mUmrandung_rOrg;
         TypeInto(w.window->ZoomEdit, Qt::Key_PageUp);
         EXPECT_NEAR(w.Settings().mData.mUmrandung_rOrg, r + 0.25, 1e-9);  // one screen pixel at zoom 4
       }},
      {"centre the view on the frame",
       [](CommandWindow& w, const QString&) {
         w.Settings().mData.mUmrandung_xOrg = 70, w.Settings().mData.mUmrandung_yOrg = 55;
         QMenu* menu = w.window->Interaction().ImagePopupMenu();
         QAction* centre = MenuAction(menu, w.window->Config().GetIDString(_DlgMeasurementCenterBorderWithImage));
         ASSERT_NE(centre, nullptr);
         centre->trigger();
         delete menu;
       }},
      {"a new frame on opening",
       [](CommandWindow& w, const QString& png) {
         w.Settings().mData.mUmrandung_rOrg = 1.0;  // no frame placed yet
         ASSERT_TRUE(w.window->OpenImageFile(png));
       }},
  };
  for (const auto& c : cases) {
    CommandWindow w;
    testutil::TempFolder dir;
    const QString png = meastest::WritePng(dir.path(), QStringLiteral("p.png"));
    ScrolledMemorySavingView(w, png);
    c.act(w, png);
    const QPointF frame = FrameOnCanvas(w), centre = CanvasCentre(w);
    EXPECT_NEAR(frame.x(), centre.x(), 1.0) << c.name;
    EXPECT_NEAR(frame.y(), centre.y(), 1.0) << c.name;
  }
}

// The window's keys come first, whichever control of the positions page has
// the focus, also the controls built after the window's own.
TEST(MeasurementUserWork, UpMovesTheCrossFromEveryControlOfThePositionsPage) {
  CommandWindow w;
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  w.window->PageControl->setCurrentIndex(kPagePositions);
  w.Settings().mData.mKreuz_Sichtbar = true;
  w.window->ShowPos->setChecked(true);
  TMeasurementInteraction& in = w.window->Interaction();
  in.KreuzGroesse->setValue(5);
  QWidget* controls[] = {in.KreuzGroesse, w.window->KreuzTypComboBox, w.window->ShowPos, w.window->OpenMeaFile,
                         w.window->CheckShowOldPositions};
  for (QWidget* control : controls) {
    const double y = w.Settings().mData.mKreuz_yOrg;
    const int type = w.window->KreuzTypComboBox->currentIndex();
    TypeInto(control, Qt::Key_Up);
    EXPECT_NEAR(w.Settings().mData.mKreuz_yOrg, y - 1, 1e-9) << control->objectName().toStdString();
    EXPECT_EQ(in.KreuzGroesse->value(), 5) << control->objectName().toStdString();
    EXPECT_EQ(w.window->KreuzTypComboBox->currentIndex(), type) << control->objectName().toStdString();
  }
}

// Up and Down walk through date, UT, longitude and latitude; the latitude
// keeps Down and the date keeps Up.
TEST(MeasurementUserWork, ArrowsWalkThroughTheTimeAndSiteEdits) {
  CommandWindow w;
  w.window->PageControl->setCurrentIndex(kPageImage);
  QLineEdit* edits[] = {w.window->DateMaskEdit, w.window->UTMaskEdit, w.window->GLMaskEdit, w.window->GBMaskEdit};
  for (int i = 0; i < 3; ++i) {
    TypeInto(edits[i], Qt::Key_Down);
    EXPECT_EQ(w.window->focusWidget(), static_cast<QWidget*>(edits[i + 1])) << i;
  }
  for (int i = 3; i > 0; --i) {
    TypeInto(edits[i], Qt::Key_Up);
    EXPECT_EQ(w.window->focusWidget(), static_cast<QWidget*>(edits[i - 1])) << i;
  }
  TypeInto(w.window->GBMaskEdit, Qt::Key_Down);
  EXPECT_EQ(w.window->focusWidget(), static_cast<QWidget*>(w.window->GBMaskEdit));
  TypeInto(w.window->UTMaskEdit, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(w.window->focusWidget(), static_cast<QWidget*>(w.window->UTMaskEdit));
}

// A rendered disc saved as FITS with its time in the header: the panels and
// the scale are there at once, the scale follows the frame, and F8 asks for
// the ephemeris of the image's body at the image's moment although the main
// window has another body.
TEST(MeasurementUserWork, AFitsDiscFillsThePanelsAndF8ShowsItsBodyAtItsMoment) {
  CommandWindow w(_Jupiter);
  w.global.mGlobalData.mApplicationPlanet = _Mars;
  testutil::TempFolder dir;
  const double jd = DateTimeToJD(2021, 8, 20, 3, 30, false);
  auto ephem = TClassEphem::CreateNew(_Jupiter, _PlanetEarth);
  ephem->SetParameter(_Jupiter, jd, 15, 50, _PlanetEarth);
  QImage picture(320, 240, QImage::Format_BGR888);
  TPlanetImageFrame frame;
  ASSERT_TRUE(
      testutil::RenderTexturedBody(*ephem, _Jupiter, QStringLiteral("Jupiter"), _goCelestialBody, picture, frame));
  const QString fits =
      meastest::WriteFitsPicture(dir.path(), QStringLiteral("jupiter.fits"), picture, "2021-08-20", "03:30:00");
  ASSERT_TRUE(w.window->OpenImageFile(fits));
  TMeasurementInteraction& in = w.window->Interaction();
  EXPECT_FALSE(in.InfoZM1->text().isEmpty());
  EXPECT_FALSE(in.InfoZB->text().isEmpty());
  const QString scale = w.window->StatusText(2);
  EXPECT_FALSE(scale.isEmpty());
  EXPECT_TRUE(w.window->Ephemeriden->isEnabled());
  w.window->PageControl->setCurrentIndex(kPageAdjust);
  TypeInto(w.window->ZoomEdit, Qt::Key_PageUp, Qt::ControlModifier);
  EXPECT_NE(w.window->StatusText(2), scale);

  int body = -1, place = -1;
  QObject::connect(w.window, &TDialogImageMeasurements::ephemerisWindowRequested, [&](int b, int p) {
    body = b;
    place = p;
  });
  TypeInto(w.window->ZoomEdit, Qt::Key_F8);
  EXPECT_EQ(body, int(_Jupiter));
  EXPECT_EQ(place, int(_PlanetEarth));
  EXPECT_NEAR(w.global.Data(_Jupiter).mEphemConfig->mData.mJD, jd, 1.0 / 1440);
}

// An invalid date or site empties the panels and the scale and disables the
// ephemeris button; a valid one fills them again.
TEST(MeasurementUserWork, InvalidInputBlanksThePanels) {
  CommandWindow w;
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  TMeasurementInteraction& in = w.window->Interaction();
  ASSERT_FALSE(in.InfoZM1->text().isEmpty());
  const QString date = w.window->DateMaskEdit->text();
  const QString longitude = w.window->GLMaskEdit->text();
  for (QLineEdit* edit : {w.window->DateMaskEdit, w.window->GLMaskEdit}) {
    edit->setText(QString());
    EXPECT_TRUE(in.InfoZM1->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_TRUE(in.InfoOrie->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_TRUE(w.window->StatusText(2).isEmpty()) << edit->objectName().toStdString();
    EXPECT_FALSE(w.window->Ephemeriden->isEnabled()) << edit->objectName().toStdString();
    w.window->DateMaskEdit->setText(date);
    w.window->GLMaskEdit->setText(longitude);
    EXPECT_FALSE(in.InfoZM1->text().isEmpty()) << edit->objectName().toStdString();
    EXPECT_TRUE(w.window->Ephemeriden->isEnabled()) << edit->objectName().toStdString();
  }
}

// The captions of the position panel name the latitude kind of the body, the
// ring-longitude system and the drift unit.
TEST(MeasurementUserWork, PositionCaptionsFollowTheBody) {
  const struct {
    TPlanet planet;
    TStringID latitude;
    int ringSystem;
  } rows[] = {{_Jupiter, _DlgMeasurementPlanetographicLatitudes, 3},
              {_Mars, _DlgMeasurementPlanetocentricLatitudes, 1},
              {_Venus, _DlgMeasurementPlanetocentricLatitudes, 2}};
  for (const auto& r : rows) {
    CommandWindow w(r.planet);
    const TClassConfig& c = w.window->Config();
    TMeasurementInteraction& in = w.window->Interaction();
    EXPECT_EQ(in.Label18->text(), c.GetIDString(r.latitude)) << r.planet;
    EXPECT_EQ(in.LabelRingLong->text(),
              QString::asprintf(c.GetIDString(_DlgMeasurementRingLongitude).toUtf8().constData(), r.ringSystem))
        << r.planet;
    EXPECT_EQ(in.LabelRadius->text(), c.GetIDString(_DlgMeasurementRingRadius)) << r.planet;
    EXPECT_TRUE(in.LabelDrift->text().contains(c.GetIDString(_DlgSelection60))) << r.planet;
  }
}

// A language change reaches the open window: captions, panels and the
// picture come back in the new language.
TEST(MeasurementUserWork, ALanguageChangeReachesTheOpenWindow) {
  CommandWindow w;
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  const QString english = w.window->Interaction().Label18->text();
  w.global.mGlobalData.mSprache = _GERMAN;
  w.window->RefreshFromGlobalConfig();
  EXPECT_EQ(w.window->Interaction().Label18->text(),
            w.window->Config().GetIDString(_DlgMeasurementPlanetographicLatitudes));
  EXPECT_NE(w.window->Interaction().Label18->text(), english);
  EXPECT_EQ(w.window->View().mBitmap.Width(), 160);
}

// A flat grey disc of radius 80 in a 200 x 200 picture.
QString WriteFlatDisc(const QString& folder) {
  QImage picture(200, 200, QImage::Format_RGBX64);
  for (int y = 0; y < 200; ++y) {
    auto* row = reinterpret_cast<QRgba64*>(picture.scanLine(y));
    for (int x = 0; x < 200; ++x) {
      const quint16 v = std::hypot(x - 100.0, y - 100.0) < 80 ? 30000 : 500;
      row[x] = QRgba64::fromRgba64(v, v, v, 65535);
    }
  }
  const QString file = folder + QStringLiteral("/disc.png");
  return picture.save(file) ? file : QString();
}

// The red value of the shown (corrected) picture at a pixel.
int64_t ShownRed(TDialogImageMeasurements& w, int x, int y) {
  int64_t p = 0;
  w.View().mBitmapShadingCorrected.GetPoint(x, y, p);
  return ImageT::RedValue(p);
}

// Ctrl+F11 switches the shading correction on: the limb of a flat disc comes
// out brighter than its centre, and the switch and its strength come back
// with the settings file.
TEST(MeasurementUserWork, ShadingCorrectionChangesThePictureAndIsSavedWithTheSettings) {
  ASSERT_TRUE(IsMeasurementToolAvailable(TMeasurementTool::kShadingCorrection));
  testutil::TempFolder dir;
  const QString ims = dir.path() + QStringLiteral("/disc.ims");
  {
    CommandWindow w;
    ASSERT_TRUE(w.window->OpenImageFile(WriteFlatDisc(dir.path())));
    TImageMeasurementSettings& d = w.Settings().mData;
    d.mUmrandung_xOrg = d.mUmrandung_yOrg = 100;
    d.mUmrandung_rOrg = 80;
    d.mUmrandung_Aspekt = 1;
    d.mUmrandung_RotWinkelInRad = 0;
    for (QWidget* c : std::initializer_list<QWidget*>{w.window->WithShadingCorrection, w.window->LDCorValEdit,
                                                      w.window->EditLCBCorrAng}) {
      EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
    }
    EXPECT_EQ(ShownRed(*w.window, 100, 100), ShownRed(*w.window, 165, 100)) << "uncorrected: flat";
    w.window->PageControl->setCurrentIndex(kPageAdjust);
    TypeInto(w.window->ZoomEdit, Qt::Key_F11, Qt::ControlModifier);
    ASSERT_TRUE(w.Settings().mData2.mWithShadingCorrection);
    EXPECT_TRUE(w.window->WithShadingCorrection->isChecked());
    ASSERT_TRUE(testutil::WaitFor([&] { return ShownRed(*w.window, 165, 100) > ShownRed(*w.window, 100, 100); }))
        << ShownRed(*w.window, 165, 100) << " " << ShownRed(*w.window, 100, 100);
    w.Settings().mData2.mShadingMasz = 0.7;
    w.files.push_back(ims);
    w.window->SaveSettingsAsClick();
    ASSERT_TRUE(QFileInfo::exists(ims));
  }
  CommandWindow again;
  ASSERT_TRUE(again.window->LoadSettingsFile(ims));
  EXPECT_TRUE(again.window->WithShadingCorrection->isChecked());
  EXPECT_DOUBLE_EQ(again.Settings().mData2.mShadingMasz, 0.7);
  // The box arrives checked and can be cleared.
  again.window->WithShadingCorrection->click();
  EXPECT_FALSE(again.Settings().mData2.mWithShadingCorrection);
}

// The context menu turns the image until the frame's equator lies horizontal.
TEST(MeasurementUserWork, ContextMenuTurnsTheEquatorHorizontal) {
  CommandWindow w;
  testutil::TempFolder dir;
  ASSERT_TRUE(w.window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("p.png"))));
  w.Settings().mData.mUmrandung_RotWinkelInRad = 0.3;
  QMenu* menu = w.window->Interaction().ImagePopupMenu();
  QAction* item = MenuAction(menu, w.window->Config().GetIDString(_DlgMeasurementEquatorHorizontal));
  ASSERT_NE(item, nullptr);
  item->trigger();
  delete menu;
  // Against the frame's angle, half a turn more for a south-up image, the
  // other way round for a mirrored one.
  const int o = w.Settings().GetCurrentBildorientierung();
  double a = -0.3;
  if (o == 0 || o == 1) a = std::remainder(a + std::numbers::pi, 2 * std::numbers::pi);
  const double expected = o == 1 || o == 3 ? -a : a;
  EXPECT_NEAR(w.Settings().mData.mRotationswinkelInRad, expected, 1e-9);
}
