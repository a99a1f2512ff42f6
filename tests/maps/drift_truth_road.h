#pragma once
// The road of the drift tests on rendered Jupiter discs: nights of images
// mapped through the map window as a user makes them, the drift extraction
// through its window (or headless for the measurements), and the drift-data
// records read back.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "map_fixture.h"
#include "rendered_jupiter.h"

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

// The nights of a road: pictures of size x size values showing discs of
// radius r, `images` a night stepMinutes apart.
struct TNightShape {
  int size = 300;
  double r = 120;
  int images = 8;
  double stepMinutes = 10;
};

using TSurfaceAtDays = std::function<double(double lonII, double latGraphic, double days)>;
using TTruth = std::function<std::optional<double>(double latGraphic)>;

QString ImageName(size_t law, uint64_t seed, int night, int i);
// Both nights (starting at nights[0] and nights[1]), each image drawn once for
// every law and noised once per seed (with the seeds AddNight gives), saved
// under ImageName.
void RenderNights(maptest::TMapFixture& f, const std::vector<TLaw>& laws, const std::vector<uint64_t>& seeds,
                  const TSurfaceAtDays& surface, const double nights[2], const TNightShape& shape = {});
// The ".ims" files of one night of RenderNights.
QStringList NightFiles(const maptest::TMapFixture& f, size_t law, uint64_t seed, int night, int images = 8);

// What a pair gave against the truth: records, those outside their stated
// error, those where nothing drifts, and the latitudes within
// featureHalfWidth of -22 and +18 degrees whose drift is true.
struct TTally {
  int records = 0, outside = 0, plain = 0, spot[2] = {0, 0};
  QString notes;
};
TTally Tally(const std::vector<TRecord>& records, const TTruth& truthOf, double featureHalfWidth = 4);
QString Line(const char* law, uint64_t seed, const char* kind, const TTally& t);

// Two days after kJD at the clock time that shows the same meridians: five
// turns of system II.
double SecondNight();

// A map through the map window: a fresh window on the default map settings,
// the measurements added, the optimal longitude ranges set (unless
// optimalLongitudes is false: every image's window then spans the whole
// circle, as added), `prepare` (when given) on the window, Start. The map's
// file name, empty when it failed.
QString MapThroughWindow(maptest::TMapFixture& f, const QStringList& imsFiles, const QString& name,
                         const std::function<void(TDialogMapComputation&)>& prepare = {},
                         bool optimalLongitudes = true);

// When the environment variable `variable` names a folder, copies each map
// there with its transformation file, its name led by `prefix`, to look at
// them and to open them in the program.
void KeepMaps(const char* variable, const QString& prefix, const QStringList& maps);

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
