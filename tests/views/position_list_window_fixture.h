#pragma once
// What the selection and average list window tests share: the English texts,
// a temporary folder with the list's file, a Jupiter configuration, the
// modification and chart shift a test may hand over, and the window, closed
// with the file dialog hook and the window links reset after each test.

#include "frame_test_util.h"
#include "settings/config.h"
#include "base/ui/file_dialog.h"
#include "position_list_fixtures.h"
#include "test_util.h"
#include "views/ui/position_list_links.h"

#include <gtest/gtest.h>

#include <QPointer>

namespace posfixtures {

template <class Window>
class PositionListWindowTest : public testing::Test {
 protected:
  void SetUp() override { mConfig.mGlobalData.mApplicationPlanet = _Jupiter; }
  void TearDown() override {
    delete mWindow.data();
    PositionListLinks() = {};
    SetFileDialogHook(nullptr);
  }
  // Shows window at width and waits until it is visible.
  Window& Show(Window* window, int width) {
    mWindow = window;
    mWindow->resize(width, 400);
    mWindow->show();
    EXPECT_TRUE(testutil::WaitFor([this] { return mWindow->isVisible(); }));
    return *mWindow;
  }
  QString Text(TStringID id) const { return mConfig.GetIDString(id); }

  frametest::ProgramFolder mProgram;  // the English texts
  testutil::TempFolder mDir;
  TClassConfig mConfig{false, false};
  QString mName;
  TClassObjectPositionModification mMod{_Jupiter};
  TRecordChartShift mShift;
  QPointer<Window> mWindow;
};

}  // namespace posfixtures
