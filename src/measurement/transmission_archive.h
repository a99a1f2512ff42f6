#pragma once
// The transmission archive of a measured image: one ZIP file that carries the
// image as FITS, its measurement settings (XML and ".ims") and a map of it
// with its description and transformation, for sending to other observers.
// Everything is written into a private staging folder first; only the
// finished archive reaches the chosen folder, under a temporary name that
// replaces the target after the question about an existing file. Also the
// copying of the measurement window's image into a map entry, which the map
// command shares.

#include "astro/planet_constants.h"

#include <QString>

#include <memory>
#include <vector>

class TClassConfig;
class TClassConfigImageMeasurement;
class TClassConfigMapComputation;
class TConfigMapComputationImageMeasurementSettings;

// "Sun" .. "Pluto" for the ten bodies; empty for any other.
QString EnglishBodyName(TPlanet planet);

// The file names of one archive, without folder, from its base name
// (body "_" date, time, observer and info of the image).
struct TTransmissionArchiveNames {
  QString image;              // base.fits
  QString xml;                // base.xml
  QString ims;                // base.ims
  QString map;                // base_MAP.fits
  QString mapXml;             // base_MAP.xml
  QString mapTransformation;  // base_MAP_fits.gts (the entry's name in the archive)
  QString archive;            // base.zip
};
TTransmissionArchiveNames TransmissionArchiveNames(const QString& base);

// The map of the archive: 2 pi times the frame radius, rounded, at least 640.
int TransmitMapWidth(double frameRadius);
// The longitude system the archive's map uses: Venus 2, Jupiter and Saturn 3, others 1.
int TransmitMapLongitudeSystem(TPlanet planet);

// Puts the window's settings (image, frame, tone values, shading correction)
// into a map entry, with the longitude system the map uses. False when the
// settings cannot be copied (another body).
bool FillMapEntryFromMeasurement(TConfigMapComputationImageMeasurementSettings& entry,
                                 const TClassConfigImageMeasurement& settings, int mapLongitudeSystem);

// The map settings of the archive's map: rectangular projection, planetocentric
// latitudes, north up, the body's longitude system, no drift, black without
// grid, no automatic brightness correction, titled with the image's name and
// the program version; entry becomes the only image. The entry's image is the
// exported image.
void PrepareTransmitMapSettings(TClassConfigMapComputation& map,
                                std::unique_ptr<TConfigMapComputationImageMeasurementSettings> entry,
                                double frameRadius, const QString& exportedImage, const QString& mapFile,
                                const QString& programVersion);

// Loads the picture and writes it as FITS (8-bit sources with 8 bits; is8Bit
// tells which).
// On failure error names the file: "Error loading <source>" or "Error writing
// <target>" in the configuration's language.
bool ExportImageForTransmission(const TClassConfig& config, const QString& source, const QString& alternateDir,
                                const QString& target, double jd, bool* is8Bit, QString& error);

// Writes the settings as XML and ".ims", the image named without folder.
bool ExportSettingsForTransmission(const TClassConfig& config, TClassConfigImageMeasurement& settings,
                                   const QString& imageName, const QString& xmlFile, const QString& imsFile,
                                   QString& error);

// One file of the archive: where it is and its name in the archive.
struct TArchiveEntry {
  QString file;
  QString name;
};
// Writes a ZIP file of the entries in this order, each deflated and stored
// without folder. A failure leaves no file of that name (error says why).
bool WriteZipArchive(const QString& zipFile, const std::vector<TArchiveEntry>& entries, QString& error);
