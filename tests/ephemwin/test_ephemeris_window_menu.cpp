/*
 * Runs the main window through the ten bodies from _Sun to _Pluto: each is switched to first, then
 * the menu command is run by its text, and the newly active MDI child must be an ephemeris window
 * holding that body's title and valid data.
 */
#include "ephemwin/ui/ephemeris_window.h"

#include "frame_test_util.h"
#include "settings/config.h"
#include "app/ui/main_window.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

namespace {

TEST(EphemerisWindowMenu, OpensFromTheMainMenuForEveryBody) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  for (int b = _Sun; b <= _Pluto; ++b) {
    w.SwitchPlanet(TPlanet(b));
    ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Ephemeridenrechnung"))) << b;
    QMdiSubWindow* sub = w.MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr) << b;
    auto* window = dynamic_cast<TDialogEphemeriden*>(sub->widget());
    ASSERT_NE(window, nullptr) << b;
    EXPECT_TRUE(window->windowTitle().contains(w.Config()->PlanetName(b))) << window->windowTitle().toStdString();
    EXPECT_EQ(window->Ephem().mParameter->mPlanet, b);
    EXPECT_TRUE(window->Ephem().mParameter->mPlanetenEphemeridenGueltig) << b;
  }
  // No child is closed inside the loop, so ten commands must leave ten windows.
  EXPECT_EQ(w.MdiArea()->subWindowList().size(), 10);
  w.MdiArea()->closeAllSubWindows();
  EXPECT_TRUE(testutil::WaitFor([&] { return w.MdiArea()->subWindowList().isEmpty(); }));
}

}  // namespace
