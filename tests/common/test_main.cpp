#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include "base/recent_folders.h"
#include "base/ui/sound_player.h"
#include "platform/process_info.h"
#include "settings/config_screen.h"

namespace {
// Every test starts without the folders earlier tests wrote to.
class TForgetRecentFolders : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { ForgetRecentFolders(); }
};
}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM",
          qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  // No test may touch the user's own data folder: point the XDG data home at a
  // folder that lives as long as the test program.
  QTemporaryDir dataHome;
  if (dataHome.isValid()) qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
  ::testing::InitGoogleTest(&argc, argv);
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
  QApplication app(argc, argv);
  InstallConfigScreenServices();
  // Tests listen through the sound hook; nothing is played for real.
  SetProgramSoundsSilent(true);
  ::testing::UnitTest::GetInstance()->listeners().Append(new TForgetRecentFolders);
  return RUN_ALL_TESTS();
}
