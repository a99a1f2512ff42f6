#include "app/paths.h"
#include "app/ui/main_window.h"
#include "platform/process_info.h"

#include <QApplication>
#include <QMessageBox>

#include <exception>
#include <memory>

int main(int argc, char** argv) {
  platform::SetCommandLine(argc, argv);
  QApplication app(argc, argv);
  QApplication::setApplicationName(kProductName);
  QApplication::setApplicationVersion(QStringLiteral(TALISKOR_VERSION));

  std::unique_ptr<TDialogHauptfenster> mainWindow;
  try {
    mainWindow = std::make_unique<TDialogHauptfenster>();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, kProductName, QString::fromUtf8(e.what()));
    return 1;
  }
  mainWindow->show();
  return app.exec();
}
