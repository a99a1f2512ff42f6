#include "test_util.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstdint>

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

namespace {
// The sanitized build runs the program's own work several times slower, and
// a wait only bounds how long a failure takes to show.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kWaitScale = 4;
#else
constexpr int kWaitScale = 1;
#endif
}  // namespace

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  timeoutMs = static_cast<int>(std::min<int64_t>(int64_t{timeoutMs} * kWaitScale, int64_t{INT_MAX}));
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > timeoutMs) return done();
    // Waits in the event loop until the next event or at most 5 ms, so the
    // condition is looked at again as soon as anything happens.
    QEventLoop loop;
    QTimer::singleShot(5, &loop, &QEventLoop::quit);
    loop.exec();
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
