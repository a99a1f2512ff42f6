/*
 * Checks that the planner and the calculators open as children of the main frame, with each
 * command adding a new window.
 */
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "frame_test_util.h"
#include "app/ui/main_menu.h"
#include "app/ui/main_window.h"
#include "ephemwin/ui/calculator_windows.h"
#include "ephemwin/ui/calendar_calculator.h"
#include "ephemwin/ui/observation_planning_window.h"
#include "settings/config.h"

namespace {

using frametest::PortableRun;
using frametest::ProgramFolder;

// Counts the children whose content is a T; the cast looks at the widget inside the subwindow, not
// at the subwindow.
template <class T>
int Count(TDialogHauptfenster& w) {
  int n = 0;
  for (QMdiSubWindow* c : w.ChildWindows()) n += dynamic_cast<T*>(c->widget()) != nullptr ? 1 : 0;
  return n;
}

TEST(MainWindowTools, PlannerAndCalculatorsOpenAsChildrenSeveralAtOnce) {
  ProgramFolder program;
  PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QLatin1String(kPlanetMenuItems[_Jupiter])));
  // The latitude calculator is named twice, so a second call must open another window and not
  // raise the first.
  for (const char* item : {"Planningofobservations1", "LatitudeCalculator", "CalendarCalculator", "DistanceCalculator",
                           "LatitudeCalculator"}) {
    EXPECT_TRUE(w.MainMenu()->Item(QLatin1String(item))->isEnabled()) << item;
    ASSERT_TRUE(w.RunMenuCommand(QLatin1String(item))) << item;
  }
  EXPECT_EQ(Count<TDialogObservationalPlanning>(w), 1);
  EXPECT_EQ(Count<TDialogLatitudeCalculator>(w), 2);
  EXPECT_EQ(Count<TDialogCalendarCalculator>(w), 1);
  EXPECT_EQ(Count<TDialogDistanceCalculator>(w), 1);
  // Each child opens in the corner, without a cascade.
  for (QMdiSubWindow* c : w.ChildWindows()) EXPECT_EQ(c->pos(), QPoint(0, 0));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  // Waits, so children that leave only through the event loop are allowed for.
  EXPECT_TRUE(testutil::WaitFor([&] { return w.MdiArea()->subWindowList().isEmpty(); }));
}

}  // namespace
