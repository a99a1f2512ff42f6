#include "app/batch_mode.h"
#include "base/paths.h"
#include "app/ui/main_window.h"
#include "platform/process_info.h"
#include "settings/config_screen.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <memory>

// The program with its windows; `taliskor` (main.cpp) starts it for every
// command line that is not the batch question.
int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  // Started directly, it still answers the question without any window.
  const QStringList arguments = platform::CommandLineParameters();
  if (HasCentralMeridianQuery(arguments)) return RunCentralMeridianQuery(arguments, stdout, stderr);

  QApplication app(argc, argv);
  InstallConfigScreenServices();
  QApplication::setApplicationName(kProductName);
  QApplication::setApplicationVersion(QStringLiteral(TALISKOR_VERSION));

  std::unique_ptr<TDialogHauptfenster> mainWindow;
  try {
    mainWindow = std::make_unique<TDialogHauptfenster>(nullptr, true);
  } catch (const TProgramEndRequest& end) {
    return end.mExitCode;
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kProductName, QString::fromUtf8(e.what()));
    return 1;
  }
  mainWindow->show();
  return app.exec();
}
