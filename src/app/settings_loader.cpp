#include "app/settings_loader.h"

#include "app/paths.h"
#include "averages/config_error_computation.h"
#include "averages/config_positional_averages.h"
#include "records/config_image_measurement.h"
#include "selection/config_selection.h"

#include <QFileInfo>

namespace {

using TFactory = std::unique_ptr<TClassSerializeableAbstract> (*)(const QString& fileName, TPlanet planet);

struct TSettingsKind {
  int type;
  const char* ext;
  TFactory create;  // nullptr while the class is not built
};

template <class T>
std::unique_ptr<TClassSerializeableAbstract> Make(const QString&, TPlanet planet) {
  return std::make_unique<T>(planet);
}

// The 18 settings-file kinds. Kinds without a factory belong to tools that
// are not built yet; they join the table together with their class.
constexpr TSettingsKind kKinds[] = {
    {12, "ses", &Make<TClassConfigSelection>},
    {15, "grs", nullptr},  // position chart settings
    {16, "imr", nullptr},  // image references of a measurement file
    {17, "das", nullptr},  // drift extraction averages
    {18, "tkm", nullptr},  // macro execution
    {24, "avs", &Make<TClassConfigPositionalAverages>},
    {28, "ecs", &Make<TClassConfigErrorComputation>},
    {29, "des", nullptr},  // drift extraction
    {34, "mcs", nullptr},  // map computation
    {35, "ics", nullptr},  // de-rotation of RGB frames
    {38, "ims", &Make<TClassConfigImageMeasurement>},
    {39, "tks", nullptr},  // whole-program settings
    {40, "pes", nullptr},  // PERIOD export
    {41, "dgs", nullptr},  // drift graphic
    {43, "sys", nullptr},  // synchronisation
    {47, "drs", nullptr},  // de-rotation of video streams
    {48, "icm", nullptr},  // de-rotation of images
    {49, "pcs", nullptr},  // polarisation computation
};

const TSettingsKind* FindKind(const QString& fileName) {
  const QString ext = QFileInfo(fileName).suffix();
  if (ext.isEmpty()) return nullptr;
  for (const TSettingsKind& kind : kKinds) {
    if (ext.compare(QLatin1String(kind.ext), Qt::CaseInsensitive) == 0) return &kind;
  }
  return nullptr;
}

}  // namespace

int SettingsFileTypeFromFileName(const QString& fileName) {
  const TSettingsKind* kind = FindKind(fileName);
  return kind != nullptr ? kind->type : 0;
}

std::unique_ptr<TClassSerializeableAbstract> CreateSettingsForFile(const QString& fileName, TPlanet planet) {
  const TSettingsKind* kind = FindKind(fileName);
  if (kind == nullptr || kind->create == nullptr) return nullptr;
  return kind->create(fileName, planet);
}
