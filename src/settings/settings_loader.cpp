#include "settings/settings_loader.h"

#include "settings/config_synchronisation.h"
#include "settings/config.h"
#include "settings/config_error_computation.h"
#include "settings/config_positional_averages.h"
#include "settings/config_graphic.h"
#include "settings/config_period_export.h"
#include "settings/config_derotation_of_images.h"
#include "settings/config_derotation_of_rgb_frames.h"
#include "settings/config_derotation_of_video_streams.h"
#include "settings/config_drift_extraction.h"
#include "settings/config_drift_extraction_averages.h"
#include "settings/config_drift_graphic.h"
#include "settings/config_map_computation.h"
#include "settings/config_polarisation_computation.h"
#include "records/config_image_measurement.h"
#include "records/file_types.h"
#include "settings/config_selection.h"

namespace {

using TFactory = std::unique_ptr<TClassSerializeableAbstract> (*)(const QString& fileName, TPlanet planet);

struct TSettingsKind {
  int type;
  TFactory create;  // nullptr: not opened as a settings block here
};

template <class T>
std::unique_ptr<TClassSerializeableAbstract> Make(const QString&, TPlanet planet) {
  return std::make_unique<T>(planet);
}

// Whole-program settings: a configuration that is not the global one and
// computes no screen scale factor; it belongs to no body.
std::unique_ptr<TClassSerializeableAbstract> MakeProgramSettings(const QString&, TPlanet) {
  return std::make_unique<TClassConfig>(false, false);
}

// The 18 settings-file kinds. The two without a factory (the image references
// and the macro file) have readers of their own and are passed over here.
constexpr TSettingsKind kKinds[] = {
    {_ftTaliskorSes, &Make<TClassConfigSelection>},
    {_ftTaliskorGrs, &Make<TClassConfigGraphic>},
    {16, nullptr},  // image references of the measurement file of the same name
    {_ftTaliskorDas, &Make<TClassConfigDriftExtractionAverages>},
    {_ftTaliskorTkm, nullptr},  // macro execution
    {_ftTaliskorAvs, &Make<TClassConfigPositionalAverages>},
    {_ftTaliskorEcs, &Make<TClassConfigErrorComputation>},
    {_ftTaliskorDes, &Make<TClassConfigDriftExtraction>},
    {_ftTaliskorMcs, &Make<TClassConfigMapComputation>},
    {_ftTaliskorIcs, &Make<TClassConfigDeRotationOfRGBFrames>},
    {_ftTaliskorIms, &Make<TClassConfigImageMeasurement>},
    {39, &MakeProgramSettings},
    {_ftTaliskorPes, &Make<TClassConfigPeriodExport>},
    {_ftTaliskorDgs, &Make<TClassConfigDriftGraphic>},
    {_ftTaliskorSys, &Make<TClassConfigSynchronisation>},
    {_ftTaliskorDrs, &Make<TClassConfigDeRotationOfVideoStreams>},
    {_ftTaliskorIcm, &Make<TClassConfigDeRotationOfImages>},
    {_ftTaliskorPcs, &Make<TClassConfigPolarisationComputation>},
};

const TSettingsKind* FindKind(const QString& fileName) {
  const int type = GetFileTypeFromFileName(fileName);
  for (const TSettingsKind& kind : kKinds) {
    if (kind.type == type) return &kind;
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
