/*
 * Copies one measurement record into the settings of the ephemeris and of image measurement. The
 * record supplies the time, position, codes and texts, while site and image orientation come from
 * its image reference if there is one. Nothing is written back to the record.
 */
#include "views/measurement_list_tools.h"

#include "astro/config_ephem.h"
#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "records/config_image_measurement.h"
#include "records/measurement_record.h"

void TakeRecordIntoEphemerisSettings(const TClassObjectPositionMeasurement& record,
                                     const TClassConfigImageMeasurement* reference, TEphemData& ephemeris) {
  ephemeris.mJD = record.GetJulianDate();
  // Without a reference, only the date changes and the previous site and orientation stay.
  if (!reference) return;
  ephemeris.mGLongDeg = reference->mData.mGLongDeg;
  ephemeris.mGLatDeg = reference->mData.mGLatDeg;
  ephemeris.mOrientierung = reference->GetCurrentBildorientierung();
}

void TakeRecordIntoImageMeasurementSettings(const TClassObjectPositionMeasurement& record,
                                            TClassConfigImageMeasurement& settings) {
  const auto& d = record.mData;
  settings.mData.mJD = record.GetJulianDate();
  const TPlanet body = record.GetPlanet();
  double lat = d.mLat;
  // The cross is placed by planetographic latitude, so other latitudes are converted first. A
  // record without a latitude of its own is left out of the conversion.
  if (!HasPlanetographicLatitudes(body) && record.HasOriginalLatitude())
    lat = CentricToGraphicLatitude(lat, PolarRadiusFactor(body));
  settings.SetKreuzPositionFromPlanetographicCoordinates(record.GetLongitudeInSystem(1, true), lat);
  settings.mAuswerter_WIDE = d.mMeasurerCode_ANSI.Text();
  settings.mObjectID_WIDE = d.mObjectId_ANSI.Text();
  settings.mColorChannelStr_WIDE = d.mChannel_ANSI.Text();
  settings.mObjectDscrStr_WIDE = d.mObjectDscr_ANSI.Text();
  settings.mBildInfo_WIDE = d.mNote_WIDE.Text();
  // Stored in the formatted form, since CreateRecordFromImageMeasurement removes the fourth
  // character of this setting again.
  settings.mObjectCode_WIDE = record.GetFormatedObjectCode();
  settings.mRegionCode_WIDE = d.mRegionCode.Text();
  settings.mData5.mGemessenePositionen_Sichtbar = true;
  settings.mData5.mObjektbeschreibungen_Sichtbar = true;
}
