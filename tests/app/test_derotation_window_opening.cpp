// The image de-rotation window is reached from the Tools menu and opens as a
// child window of the frame on the current body's settings.

#include <gtest/gtest.h>

#include "app/ui/main_window.h"
#include "derotation/ui/dialog_derotation_of_images.h"
#include "frame_test_util.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"
#include "test_util.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

TEST(DeRotationWindowOpening, ToolsMenuOpensTheWindowOnTheBodysSettings) {
  frametest::ProgramFolder program;
  frametest::PortableRun portable;
  TDialogHauptfenster w;
  w.show();
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("Jupiter1")));
  w.Config()->Data(_Jupiter).mDeRotationOfImagesConfig->mObserver_WIDE = QStringLiteral("AB");
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("DeRotationOfImages")));
  TDialogDeRotationOfImages* window = nullptr;
  ASSERT_TRUE(testutil::WaitFor([&] {
    for (QMdiSubWindow* c : w.ChildWindows())
      if (auto* d = dynamic_cast<TDialogDeRotationOfImages*>(c->widget())) window = d;
    return window != nullptr;
  }));
  EXPECT_FALSE(window->IsMacroMode());
  EXPECT_EQ(window->EditObserver->text(), "AB");
  // What the window changes goes back to the program's settings when it closes.
  window->EditObserver->setText(QStringLiteral("CD"));
  ASSERT_TRUE(w.RunMenuCommand(QStringLiteral("CloseAll")));
  // The window is freed after it closed.
  EXPECT_TRUE(testutil::WaitFor(
      [&] { return w.Config()->Data(_Jupiter).mDeRotationOfImagesConfig->mObserver_WIDE == QLatin1String("CD"); }));
}
