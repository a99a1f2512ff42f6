#pragma once
// The watcher of the measurement window's measurement file: any change of the
// file or of an entry of its folder (another program appending records, an
// ".ims" written beside it, the file replaced or removed) tells the window,
// coalesced over half a second, so that it collects its stored positions again.

#include "measurement/position_scan.h"

#include <functional>
#include <memory>

class TFileWatch;

class TMeaFileWatch : public TMeaFileWatchHandle {
 public:
  // Lives on the thread that creates it (the window's); changed is called
  // there. A folder that cannot be watched gives a watch that never calls.
  TMeaFileWatch(const QString& fileName, std::function<void()> changed);
  ~TMeaFileWatch() override;
  TMeaFileWatch(const TMeaFileWatch&) = delete;
  TMeaFileWatch& operator=(const TMeaFileWatch&) = delete;

  // Immediate: once it has returned, changed is never called again.
  void Terminate() override;
  bool IsWatching() const { return mWatch != nullptr; }

 private:
  std::unique_ptr<TFileWatch> mWatch;
  std::function<void()> mChanged;
};

// The starter the measurement window uses for its watcher.
TMeaFileWatchStarter NewMeaFileWatchStarter();
