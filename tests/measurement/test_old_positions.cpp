// Stored positions over the picture: the time window of the track bar and
// its label, which positions are shown (inside the window, at its edge,
// later than the image), the description box above the mouse, and the
// controls that change them at once and keep them in the settings.

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/string_id.h"
#include "measurement/old_positions.h"
#include "measurement/ui/measurement_interaction.h"
#include "measurement_fixtures.h"
#include "measurement_window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QSlider>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using meastest::CommandWindow;

// Fixed texts keep the expected labels independent of the program's language. An id that is not
// listed gives an empty string, so a wrong one shows up as a missing unit.
QString Texts(int id) {
  switch (id) {
    case _DlgMeasurementDeltaTimeDescr: return QStringLiteral("T ");
    case _DlgMeasurementDeltaTimeMinute: return QStringLiteral(" min");
    case _DlgMeasurementDeltaTimeHour: return QStringLiteral(" h");
    case _DlgMeasurementDeltaTimeDay: return QStringLiteral(" d");
    case _DlgMeasurementDeltaTimeMonth: return QStringLiteral(" mo");
    default: return QString();
  }
}

TEST(OldPositions, TrackBarTimeWindowBothWays) {
  // From position 1 on the window is 2 * exp(p / 10) minutes, so 1 gives 2.21 and 100 gives
  // 44052.93. Position 0 is set apart: the formula would give 2, but it stands for 1 minute.
  EXPECT_DOUBLE_EQ(GetTimeWindowFromTrackBar(0), 1.0);
  EXPECT_NEAR(GetTimeWindowFromTrackBar(1), 2.21, 0.005);
  EXPECT_NEAR(GetTimeWindowFromTrackBar(100), 44052.93, 0.01);
  EXPECT_EQ(GetTrackBarPositionFromTimeWindow(1), 0);
  EXPECT_EQ(GetTrackBarPositionFromTimeWindow(120), 41);  // Round(ln 60 / 10 * 100)
  // Windows beyond either end are held at the ends of the bar. Zero needs this as well, since it
  // has no logarithm.
  EXPECT_EQ(GetTrackBarPositionFromTimeWindow(1e9), 100);
  EXPECT_EQ(GetTrackBarPositionFromTimeWindow(0), 0);
  // Starts at 1 because position 0 does not follow the formula; the checks above cover it in both
  // directions.
  for (int p = 1; p <= 100; ++p) EXPECT_EQ(GetTrackBarPositionFromTimeWindow(GetTimeWindowFromTrackBar(p)), p);
}

TEST(OldPositions, TimeWindowLabelPicksItsUnit) {
  const struct {
    double minutes;
    const char* text;
  } rows[] = {
      {1, "T 1 min"},    {119, "T 119 min"}, {120, "T 2 h"},
      {2879, "T 48 h"},  {2880, "T 2 d"},    {GetTimeWindowFromTrackBar(100), "T 31 d"},
      {86400, "T 2 mo"},
  };
  // A unit begins at two of its kind: 120 minutes, 2880 minutes for 2 days, and 86400 minutes for
  // 2 months of 30 days. Numbers are rounded, so 2879 minutes are 47.98 hours and read 48 h, and
  // the end of the bar, 30.6 days, reads 31 d.
  for (const auto& r : rows) EXPECT_EQ(GetTimeWindowText(r.minutes, Texts), QLatin1String(r.text)) << r.minutes;
}

TEST(OldPositions, WhichStoredPositionsAreShown) {
  const double image = 2459446.5;
  // Julian dates count days, so a minute is 1 / 1440. A double of this size resolves about 0.00004
  // seconds: offsets of a second survive the addition, but a position at the edge may come out
  // slightly beyond it.
  const double minute = 1.0 / 1440, second = minute / 60;
  const struct {
    const char* what;
    double offset;  // days from the image
    double window;  // minutes
    bool noFuture, shown;
  } rows[] = {
      {"inside", 5 * minute, 10, false, true},
      {"at the later edge", 10 * minute, 10, false, true},
      {"at the earlier edge", -10 * minute, 10, false, true},
      {"beyond the edge", 10 * minute + 2 * second, 10, false, false},
      {"a window below a minute counts as one", minute, 0.2, false, true},
      {"one second later, future hidden", second, 10, true, false},
      {"one second later, future shown", second, 10, false, true},
      {"at the image time, future hidden", 0, 10, true, true},
      {"earlier, future hidden", -5 * minute, 10, true, true},
  };
  for (const auto& r : rows) {
    // The window reaches equally far to both sides, and its edges belong to it. The switch against
    // later positions is applied on top: one second after the image is enough to hide a position,
    // while the image time itself still counts as shown.
    EXPECT_EQ(StoredPositionShown(image + r.offset, image, r.window, r.noFuture), r.shown) << r.what;
  }
}

TEST(OldPositions, DescriptionBoxSitsAboveTheMouse) {
  // A row is the text height of 13 plus 4, so 17. Half a row is 8 in integers, which puts the
  // bottom edge at y = 92 and, with a height of 23, the top at 69.
  const int h = 13 + 4;
  const TDescriptionBox one = DescriptionBoxLayout(QPoint(200, 100), 80, 13, 1);
  EXPECT_EQ(one.mBox.height(), h + 6);
  // Top plus height is used because QRect::bottom() returns one less than that sum.
  EXPECT_EQ(one.mBox.top() + one.mBox.height(), 100 - h / 2);  // bottom edge half a row above the mouse
  EXPECT_EQ(one.mBox.left(), 200 - 45);
  EXPECT_EQ(one.mBox.width(), 90);
  ASSERT_EQ(one.mBottoms.size(), 1u);
  // The text starts 6 to the right of the left edge and stands 5 above the bottom edge, at (161,
  // 87).
  EXPECT_EQ(one.mBottoms[0], QPoint(200 - 45 + 6, 100 - h / 2 - 5));
  const TDescriptionBox three = DescriptionBoxLayout(QPoint(200, 100), 80, 13, 3);
  EXPECT_EQ(three.mBox.height(), 3 * h + 6);
  ASSERT_EQ(three.mBottoms.size(), 3u);
  // More rows make the box grow upwards. The first row is two rows of 17 above the 87 of a single
  // one, at 53.
  EXPECT_EQ(three.mBottoms[0].y(), 100 - h / 2 - 2 * h - 5);  // top row first
  EXPECT_TRUE(DescriptionBoxLayout(QPoint(0, 0), 10, 10, 0).mBottoms.empty());
}

// ------------------------------------------------------------ the window

struct Loaded : CommandWindow {
  testutil::TempFolder dir;
  // Brings the window into the state in which stored positions are drawn: a picture is loaded, the
  // frame lies on its disc, the markers are switched on and the page with index 2 is open.
  Loaded() {
    EXPECT_TRUE(window->OpenImageFile(meastest::WritePng(dir.path(), QStringLiteral("disc.png"))));
    TClassConfigImageMeasurement& s = Settings();
    s.mData.mUmrandung_xOrg = 80, s.mData.mUmrandung_yOrg = 60, s.mData.mUmrandung_rOrg = 40;
    s.mData.mUmrandung_RotWinkelInRad = 0;
    s.mData5.mGemessenePositionen_Sichtbar = true;
    s.mData5.mGemessenePositionenGroesse = 5;
    window->CheckShowOldPositions->setChecked(true);
    window->PageControl->setCurrentIndex(2);
    window->ImageCanvasPaint();
    // The release that follows opening an image from the file dialog is ignored.
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), window->ImageCanvas->mapToGlobal(QPointF(1, 1)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once, so the one ignored release is used up before a test sends its
    // own mouse events.
    QCoreApplication::sendEvent(window->ImageCanvas, &release);
  }
  const TClassEphemeridenParameter& Ephemeris() const { return *window->Ephem().mParameter; }
  // Longitude and time are offsets from the window's current ephemeris, so a test does not depend
  // on the date the picture happens to have. The description carries the offset, which tells the
  // spots apart.
  TStoredPosition At(double longitude, double dayOffset) const {
    TStoredPosition p;
    p.mPlanet = _Jupiter;
    p.mSystem = 2;
    p.mLongitudeDeg = Ephemeris().mL02Deg + longitude;
    p.mJD = Ephemeris().mJd + dayOffset;
    p.mDescription = QStringLiteral("Spot %1").arg(longitude);
    return p;
  }
  // Takes the way the drawing has to take: from the planet to the disc, through the frame to
  // picture coordinates, then through zoom and scroll to the canvas, rounded to whole pixels. The
  // result holds only until the frame, the view or the ephemeris changes.
  QPoint ViewPointOf(const TStoredPosition& p) const {
    double x, y, xOrg, yOrg, vx = 0, vy = 0;
    StoredPositionToDisc(p, Ephemeris(), x, y);
    Settings().KarthToOrg(x, y, xOrg, yOrg);
    window->View().OrgToView(xOrg, yOrg, vx, vy);
    return QPoint(int(std::lround(vx)), int(std::lround(vy)));
  }
  // Sends the event straight to the canvas without moving the real cursor. The tests wait for the
  // effect with WaitFor instead of expecting it on return.
  void MoveTo(QPoint p) const {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), window->ImageCanvas->mapToGlobal(QPointF(p)), Qt::NoButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window->ImageCanvas, &e);
  }
};

TEST(OldPositionsWindow, LaterPositionsVanishAtOnceWhenAsked) {
  Loaded w;
  const double second = 1.0 / 86400;
  const TStoredPosition later = w.At(20, second);
  w.window->Interaction().SetStoredPositions({w.At(-20, 0), later});
  w.window->CheckNoFutureMeasurements->setChecked(false);
  // repaint() draws before it returns, so the new positions have been through a paint when the
  // mouse arrives.
  w.window->ImageCanvas->repaint();
  w.MoveTo(w.ViewPointOf(later));
  // The result is the index in the list that was set: 1 is the later position, 0 the one at the
  // image time, and -1 means none.
  EXPECT_TRUE(testutil::WaitFor([&] { return w.window->Interaction().PositionUnderMouse() == 1; }));
  w.window->CheckNoFutureMeasurements->setChecked(true);
  EXPECT_TRUE(w.Settings().mData6.mShowNoFutureMeasurements);
  w.window->ImageCanvas->repaint();
  // Only one pixel from the place that was hit before, so -1 comes from the hidden position and
  // not from a miss.
  w.MoveTo(w.ViewPointOf(later) + QPoint(1, 0));
  EXPECT_TRUE(testutil::WaitFor([&] { return w.window->Interaction().PositionUnderMouse() == -1; }));
  // On another page no stored position is drawn or found.
  w.window->CheckNoFutureMeasurements->setChecked(false);
  w.window->PageControl->setCurrentIndex(1);
  w.window->ImageCanvas->repaint();
  w.window->PageControl->setCurrentIndex(2);
  w.MoveTo(w.ViewPointOf(w.At(-20, 0)));
  // Finding index 0 again shows that the visit to the other page has not lost the positions.
  EXPECT_TRUE(testutil::WaitFor([&] { return w.window->Interaction().PositionUnderMouse() == 0; }));
}

TEST(OldPositionsWindow, TheDescriptionBoxIsDrawnAboveTheMarker) {
  Loaded w;
  const TStoredPosition p = w.At(0, 0);
  w.window->Interaction().SetStoredPositions({p});
  w.window->ImageCanvas->repaint();
  const QPoint at = w.ViewPointOf(p);
  const QColor cream(255, 251, 240);
  QFont listFont = w.window->ImageCanvas->font();
  // The row height must be measured with the list font from the settings, because the box is laid
  // out with it. With another font the point below could miss the box.
  w.window->Config().mListFont.CopyToFont(listFont);
  const int h = QFontMetrics(listFont).height() + 4;
  // Just inside the box's bottom edge, below the text.
  const QPoint inside(at.x(), at.y() - h / 2 - 2);
  const auto creamAbove = [&] {
    const QImage shot = w.window->ImageCanvas->grab().toImage();
    // The grabbed image is in device pixels: at a ratio of 2 the point (100, 90) is found at (200,
    // 180).
    return shot.pixelColor(inside * shot.devicePixelRatio()) == cream;
  };
  w.window->CheckShowObjDescr->setChecked(false);
  w.MoveTo(at);
  ASSERT_TRUE(testutil::WaitFor([&] { return w.window->Interaction().PositionUnderMouse() == 0; }));
  // The marker is hit while descriptions are off, and there is no cream at the point. So the cream
  // found later comes from the box and not from the picture.
  EXPECT_FALSE(creamAbove());
  w.window->CheckShowObjDescr->setChecked(true);
  EXPECT_TRUE(w.Settings().mData5.mObjektbeschreibungen_Sichtbar);
  // The mouse has not moved since, so the check box alone must bring up the box.
  EXPECT_TRUE(testutil::WaitFor(creamAbove));
}

TEST(OldPositionsWindow, BarAndSizeChangeTheSettingsAndFollowThem) {
  CommandWindow w;
  w.window->TrackTimeDiff->setValue(41);
  // Position 41 gives 2 * exp(4.1), about 120.7 minutes, which the label shows as 2 hours.
  EXPECT_NEAR(w.Settings().mData5.mZeitIntervallInMinutenPositionenAndere, 2 * std::exp(4.1), 1e-9);
  EXPECT_TRUE(w.window->LabelTimeDiff->text().contains(QStringLiteral("2")));
  w.window->SizeOldPositions->setValue(7);
  EXPECT_EQ(w.Settings().mData5.mGemessenePositionenGroesse, 7);
  // Settings put into the window move the controls, and the stored window is kept.
  w.Settings().mData5.mZeitIntervallInMinutenPositionenAndere = 120;
  w.Settings().mData5.mGemessenePositionenGroesse = 3;
  w.window->ExchangeSettings(true);
  EXPECT_EQ(w.window->TrackTimeDiff->value(), 41);
  EXPECT_EQ(w.window->SizeOldPositions->value(), 3);
  // Position 41 stands for 120.7 minutes, not 120. Moving the bar from the settings must therefore
  // not write its value back, or each exchange would shift the stored window.
  EXPECT_DOUBLE_EQ(w.Settings().mData5.mZeitIntervallInMinutenPositionenAndere, 120);
  EXPECT_EQ(w.window->LabelTimeDiff->text(),
            GetTimeWindowText(120, [&](int id) { return w.window->Config().GetIDString(TStringID(id)); }));
}

TEST(OldPositionsWindow, ControlsNeedAFileAndTheMarkersShown) {
  testutil::TempFolder dir;
  CommandWindow w;
  // Drops the measurement file first, so that the test begins without one whatever the fixture has
  // set up.
  w.window->CommandMeasFileDeleteClick();
  EXPECT_FALSE(w.window->CheckShowOldPositions->isEnabled());
  EXPECT_FALSE(w.window->TrackTimeDiff->isEnabled());
  ASSERT_TRUE(w.window->AssignMeasurementFile(dir.file(QStringLiteral("j.mea")), true));
  w.window->CheckShowOldPositions->setChecked(true);
  EXPECT_TRUE(w.window->CheckShowOldPositions->isEnabled());
  EXPECT_TRUE(w.window->TrackTimeDiff->isEnabled() && w.window->SizeOldPositions->isEnabled());
  w.window->CheckShowOldPositions->setChecked(false);
  // The check box itself stays enabled with a file assigned, otherwise the markers could not be
  // switched on again. The controls that depend on it go off.
  EXPECT_TRUE(w.window->CheckShowOldPositions->isEnabled());
  EXPECT_FALSE(w.window->TrackTimeDiff->isEnabled() || w.window->CheckNoFutureMeasurements->isEnabled());
  w.window->CheckShowOldPositions->setChecked(true);
  // The markers are switched on again before the file is dropped, so the disabled controls are due
  // to the missing file alone.
  w.window->CommandMeasFileDeleteClick();
  EXPECT_FALSE(w.window->CheckShowOldPositions->isEnabled() || w.window->CheckShowObjDescr->isEnabled());
}

}  // namespace
