#include "test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace testutil {

TempFolder::TempFolder() : mDir(std::make_unique<QTemporaryDir>()) {}

QString TempFolder::path() const { return mDir->path() + QLatin1Char('/'); }

bool TempFolder::write(const QString& name, const QByteArray& bytes) const {
  const QString full = file(name);
  QDir().mkpath(QFileInfo(full).absolutePath());
  QFile f(full);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

QByteArray TempFolder::read(const QString& name) const {
  QFile f(file(name));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return done();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);  // leaves the processor to the workers being waited for
  }
  return true;
}

void ProcessEventsFor(int ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

QString TestDataDir() { return QStringLiteral(TALISKOR_TEST_DATA_DIR "/"); }
QString SharedDataDir() { return QStringLiteral(TALISKOR_SHARED_DATA_DIR "/"); }

}  // namespace testutil
