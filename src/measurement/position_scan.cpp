/*
 * Keeps the two starters in function-local statics, built on first use. Installing replaces both,
 * and until then each is an empty std::function.
 */
#include "measurement/position_scan.h"

namespace {

TPositionScanStarter& ScanSlot() {
  static TPositionScanStarter starter;
  return starter;
}

TMeaFileWatchStarter& WatchSlot() {
  static TMeaFileWatchStarter starter;
  return starter;
}

}  // namespace

void SetPositionScanStarters(TPositionScanStarter scan, TMeaFileWatchStarter watch) {
  ScanSlot() = std::move(scan);
  WatchSlot() = std::move(watch);
}

const TPositionScanStarter& PositionScanStarter() { return ScanSlot(); }
const TMeaFileWatchStarter& MeaFileWatchStarter() { return WatchSlot(); }
