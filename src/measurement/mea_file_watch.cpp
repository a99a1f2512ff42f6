#include "measurement/mea_file_watch.h"

#include "base/file_watch.h"

#include <QFileInfo>

TMeaFileWatch::TMeaFileWatch(const QString& fileName, std::function<void()> changed) : mChanged(std::move(changed)) {
  if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir()) return;
  mWatch = std::make_unique<TFileWatch>(fileName, nullptr);
  // A vanished file is news too: the window's next scan finds no file and
  // clears the markers.
  QObject::connect(mWatch.get(), &TFileWatch::FileChanged, mWatch.get(), [this] {
    if (mChanged) mChanged();
  });
  QObject::connect(mWatch.get(), &TFileWatch::FileGone, mWatch.get(), [this] {
    if (mChanged) mChanged();
  });
}

TMeaFileWatch::~TMeaFileWatch() { Terminate(); }

void TMeaFileWatch::Terminate() {
  if (mWatch) {
    // Disconnected first, freed by the event loop: safe even from inside a notice.
    mWatch->disconnect();
    mWatch.release()->deleteLater();
  }
  mChanged = nullptr;
}

TMeaFileWatchStarter NewMeaFileWatchStarter() {
  return [](const QString& fileName, std::function<void()> changed) -> std::unique_ptr<TMeaFileWatchHandle> {
    return std::make_unique<TMeaFileWatch>(fileName, std::move(changed));
  };
}
