#include <gtest/gtest.h>

#include <QApplication>

#include "platform/process_info.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
  ::testing::InitGoogleTest(&argc, argv);
  platform::SetCommandLine(QStringList{QStringLiteral("taliskor")});
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
