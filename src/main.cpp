#include "app/batch_mode.h"
#include "base/paths.h"
#include "app/ui/main_window.h"
#include "platform/process_info.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <exception>
#include <memory>

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  // The central-meridian question is answered without any window, so that
  // scripts can ask it where no display exists.
  const QStringList arguments = platform::CommandLineParameters();
  if (HasCentralMeridianQuery(arguments)) return RunCentralMeridianQuery(arguments, stdout, stderr);

  QApplication app(argc, argv);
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
