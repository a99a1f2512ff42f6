/*
 * Wraps the map engine's two disc corrections in a callable that sets up its own engine and its
 * own copy of the disc parameters on each call.
 */
#include "measurement/shading_correction.h"

#include "astro/ephemeris_engine.h"
#include "maps/disc_corrections.h"
#include "maps/map_engine.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"

TShadingCorrector MapEngineShadingCorrector(TClassConfig& config) {
  return [&config](const ImageT& source, const TClassConfigImageMeasurement& settings, const TClassEphem* ephem,
                   ImageT& corrected) {
    if (!ephem || !ephem->mParameter || source.Empty()) return false;
    const int body = settings.GetPlanet();
    ParamT P = DiscParamOf(settings, *ephem->mParameter);
    P.mShadCorr = true;
    TClassMapComputation engine(config, nullptr);
    const TBildKanal channel = settings.mData.mColorChannel;
    std::unique_ptr<ImageT> result =
        body == _Moon ? engine.Helligkeitsanpassung(&source, P, body, channel, 0.2, settings.mData2.mShadingMasz)
                      : engine.GetShadingkorrekturNachLambert(&source, P, body, channel, *ephem);
    // The engine's picture lives only until this return, so it is copied out; no picture or a
    // failed copy gives false.
    return result && corrected.CopyFrom(*result);
  };
}
