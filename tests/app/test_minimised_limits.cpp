// The chart and map windows drop their size limits while minimised under the
// program's own styles and get them back with the normal state.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/ui/main_window.h"
#include "frame_test_util.h"
#include "platform/ui/visual_style.h"
#include "test_util.h"

namespace {

// The window is declared last, so it is built after the program folder and destroyed before it.
class MinimisedLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    mWindow.resize(1600, 1200);
    mWindow.show();
    ASSERT_TRUE(mWindow.RunMenuCommand(QStringLiteral("Jupiter1")));
  }
  void TearDown() override {
    mWindow.MdiArea()->closeAllSubWindows();
    // The style applies to the whole application, so it is put back for the tests that follow.
    platform::TrySetStyle(platform::kStyleWindows);
  }

  frametest::ProgramFolder mProgram;
  frametest::PortableRun mPortable;
  TDialogHauptfenster mWindow;
};

}  // namespace

// Each window type is opened anew under each style, minimised and restored. The Windows style
// serves as the counter-check: there the limits must stay.
TEST_F(MinimisedLimits, ChartAndMapWindowsDropTheirLimitsOnlyUnderTheProgramsStyles) {
  const struct {
    QString style;
    bool dropped;
  } styles[] = {{platform::kStyleTaliskorDark, true}, {platform::kStyleWindows, false}};
  for (const char* command : {"Grafik", "Kartenberechnung"}) {
    for (const auto& s : styles) {
      SCOPED_TRACE(std::string(command) + " under " + s.style.toStdString());
      ASSERT_TRUE(platform::TrySetStyle(s.style));
      ASSERT_TRUE(mWindow.RunMenuCommand(QString::fromLatin1(command)));
      QMdiSubWindow* frame = nullptr;
      // The sub-window can become active before its content is visible, so all conditions are
      // polled together.
      ASSERT_TRUE(testutil::WaitFor([&] {
        frame = mWindow.MdiArea()->activeSubWindow();
        return frame && frame->widget() && frame->widget()->isVisible();
      }));
      QWidget* form = frame->widget();
      // The map window sets its limits once its layout has settled.
      QApplication::processEvents();
      const QSize limits = form->minimumSize();
      // Without positive limits at the start, a dropped limit of 0 could not be told from an
      // unchanged one.
      ASSERT_GT(limits.width(), 0);
      ASSERT_GT(limits.height(), 0);

      frame->showMinimized();
      QApplication::processEvents();
      ASSERT_TRUE(frame->isMinimized());
      EXPECT_EQ(form->minimumSize(), s.dropped ? QSize(0, 0) : limits);
      if (s.dropped) EXPECT_EQ(frame->minimumSize(), QSize(0, 0));

      frame->showNormal();
      QApplication::processEvents();
      EXPECT_FALSE(frame->isMinimized());
      // Compared with the values recorded before minimising, so a restored but different limit
      // also fails.
      EXPECT_EQ(form->minimumSize(), limits);
      // Closed before the next pass, so that the active sub-window found there is the new one.
      mWindow.MdiArea()->closeAllSubWindows();
      QApplication::processEvents();
    }
  }
}
