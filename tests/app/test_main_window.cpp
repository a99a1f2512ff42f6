#include <gtest/gtest.h>

#include "app/paths.h"
#include "app/ui/main_window.h"
#include "platform/process_info.h"
#include "test_util.h"

#include <QMdiArea>

TEST(MainWindow, OpensAsMultipleDocumentFrame) {
  testutil::TempFolder prog;
  platform::OverrideProgramFolder(prog.path());
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor"), QStringLiteral("/portable")});
  {
    TDialogHauptfenster w;
    w.show();
    EXPECT_FALSE(w.IsClosed());
    ASSERT_NE(w.MdiArea(), nullptr);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Taliskor"));
    EXPECT_TRUE(w.close());
  }
  platform::OverrideProgramFolder(QString());
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
}
