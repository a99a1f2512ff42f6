#pragma once
// The road of the drift tests on rendered Jupiter discs: nights of images
// mapped through the map window as a user makes them, the drift extraction
// through its window (or headless for the measurements), and the drift-data
// records read back.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "map_fixture.h"

class TClassConfigDriftExtraction;
class TDialogMapComputation;

namespace jupitertruth {

// A record's latitude and its first, third and sixth values: for a global
// drift the drift, its error and the significance; values[1] is the second
// (for least and greatest values, the greatest drift in the current system).
struct TRecord {
  double latG, drift, err, q;
  double second = 0;
};

// Two days after kJD at the clock time that shows the same meridians: five
// turns of system II.
double SecondNight();

// A map through the map window: a fresh window on the default map settings,
// the measurements added, the optimal longitude ranges set, `prepare` (when
// given) on the window, Start. The map's file name, empty when it failed.
QString MapThroughWindow(maptest::TMapFixture& f, const QStringList& imsFiles, const QString& name,
                         const std::function<void(TDialogMapComputation&)>& prepare = {});

// The drift extraction window on two inputs with the body's settings reset
// and then `tweak`ed, Start, and the records of the file it wrote. A failure
// of the window or of the run is a test failure.
std::vector<TRecord> ExtractThroughWindow(maptest::TMapFixture& f, const QString& a, const QString& b,
                                          const std::function<void(TClassConfigDriftExtraction&)>& tweak = {},
                                          QStringList* protocol = nullptr);

// The same run headless, without the window.
std::vector<TRecord> Extract(const QString& dataPath, const QString& a, const QString& b,
                             const std::function<void(TClassConfigDriftExtraction&)>& tweak, QStringList* protocol);

}  // namespace jupitertruth
