/*
 * Supplies the steps of building a transmission archive: names, map settings, exported image and
 * settings files, and the ZIP itself. The functions share no state, so the caller carries the
 * paths from one to the next and must have written the files before WriteZipArchive runs.
 * PrepareTransmitMapSettings takes over a map entry, such as FillMapEntryFromMeasurement fills,
 * and makes it the map's only image.
 */
#include "measurement/transmission_archive.h"

#include "base/paths.h"
#include "base/text_format.h"
#include "imaging/freeimage_support.h"
#include "imaging/image_io.h"
#include "maps/quiet_image_services.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <zip.h>

#include <cmath>
#include <numbers>

QString EnglishBodyName(TPlanet planet) {
  static const char* const kNames[] = {"Sun",     "Mercury", "Venus",  "Moon",    "Mars",
                                       "Jupiter", "Saturn",  "Uranus", "Neptune", "Pluto"};
  // The distance from _Sun is the index, so the names must stand in the order of the TPlanet
  // values.
  const int index = int(planet) - int(_Sun);
  return index >= 0 && index < 10 ? QString::fromLatin1(kNames[index]) : QString();
}

TTransmissionArchiveNames TransmissionArchiveNames(const QString& base) {
  TTransmissionArchiveNames n;
  n.image = base + QStringLiteral(".fits");
  n.xml = base + QStringLiteral(".xml");
  n.ims = base + QStringLiteral(".ims");
  n.map = base + QStringLiteral("_MAP.fits");
  n.mapXml = base + QStringLiteral("_MAP.xml");
  n.mapTransformation = base + QStringLiteral("_MAP_fits.gts");
  n.archive = base + QStringLiteral(".zip");
  return n;
}

int TransmitMapWidth(double frameRadius) {
  const double width = std::round(2.0 * std::numbers::pi * frameRadius);
  // The width is the disc's circumference, which gives the map about the image's scale at the
  // disc's centre. A radius of 200 gives 1257; a radius of 100 gives 628 and is raised to 640. NaN
  // and infinity also end at 640, and the cap at a million keeps the conversion to int in range.
  return width < 640.0 || !std::isfinite(width) ? 640 : width > 1e6 ? 1000000 : int(width);
}

int TransmitMapLongitudeSystem(TPlanet planet) {
  if (planet == _Venus) return 2;
  if (planet == _Jupiter || planet == _Saturn) return 3;
  return 1;
}

bool FillMapEntryFromMeasurement(TConfigMapComputationImageMeasurementSettings& entry,
                                 const TClassConfigImageMeasurement& settings, int mapLongitudeSystem) {
  // A refused copy ends here, before any of the tone values below are set.
  if (!entry.mImageMeasurementConfig.CopyData(settings, false)) return false;
  // The image as the window shows it.
  entry.mData.mColorChannel = settings.mData.mColorChannel;
  // The entry holds brightness as a whole number: 12.6 becomes 13, and halves round away from
  // zero.
  entry.mData.mHelligkeit = int32_t(std::lround(settings.mData.mHelligkeit));
  entry.mData.mKontrast = settings.mData.mKontrast;
  entry.mData.mGamma = settings.mData.mGamma;
  entry.mData.mRandabschattungskorrektur = settings.mData2.mWithShadingCorrection;
  entry.mData.mRandabschattungsMasz = settings.mData2.mShadingMasz;
  entry.mData2.mSCBrightnessCorrAngleDeg = settings.mData4.mSCBrightnessCorrAngleDeg;
  entry.mData.mSystem = mapLongitudeSystem;
  return true;
}

void PrepareTransmitMapSettings(TClassConfigMapComputation& map,
                                std::unique_ptr<TConfigMapComputationImageMeasurementSettings> entry,
                                double frameRadius, const QString& exportedImage, const QString& mapFile,
                                const QString& programVersion) {
  TMapComputationSettings& d = map.mData;
  d.mMapProjectionType = _MP_QuadratischePlattkarte;
  d.mMapLatitudes = _ML_Planetozentrisch;
  d.mMapOrientation = _MO_NordOben;
  d.mMapLongitudeSystem = TransmitMapLongitudeSystem(map.GetPlanet());
  map.mData7.mModLongNull = 0;
  map.mData7.mModDriftDegPerDay = 0;
  map.mData7.mModJDNull = 2451545.0;
  d.mMapWidth = TransmitMapWidth(frameRadius);
  d.mMapBkColor = 0;
  d.mMapWithGrid = false;
  map.mWithAutomaticBrightnessCorrection = false;
  map.mData2.mWithTitelText = true;
  map.mTitelText.mText_WIDE = QStringLiteral("Map projection of ") + ExtractFileName(exportedImage) +
                              QStringLiteral("\n(computed with Taliskor ") + programVersion + QLatin1Char(')');
  // Overrides the system the entry came with, so that image and map count longitudes alike.
  entry->mData.mSystem = d.mMapLongitudeSystem;
  entry->mImageMeasurementConfig.mImageFileNameRelative_WIDE = exportedImage;
  entry->mImageMeasurementSettingsFileNameRelativ_WIDE = ExtractFileName(exportedImage);
  map.mImageMeasurementList.clear();
  // The move leaves entry null, so its fields have to be set before this point. The count below
  // must match the list's length.
  map.mImageMeasurementList.push_back(std::move(entry));
  d.mNumberOfImageMeasurements = 1;
  map.mMapFileNameRelativ_WIDE = mapFile;
}

bool ExportImageForTransmission(const TClassConfig& config, const QString& source, const QString& alternateDir,
                                const QString& target, double jd, bool* is8BitOut, QString& error) {
  // Nothing is asked here: the work runs away from the window's thread.
  const TQuietImageServices services(config, nullptr);
  QString file = source;
  if (!QFileInfo::exists(file) && !alternateDir.isEmpty()) {
    QString folder = alternateDir;
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    // A file of the same name in alternateDir stands in only when the source path itself does not
    // exist. The error text below names the original source in either case.
    const QString beside = folder + ExtractFileName(source);
    if (QFileInfo::exists(beside)) file = beside;
  }
  bool isGrey = false, is8Bit = true;
  FreeImagePtr bitmap = QFileInfo::exists(file) ? LoadImageFileAsRGBA16(file, nullptr, isGrey, is8Bit) : nullptr;
  if (!bitmap) {
    error = FormatText(config.GetIDString(_DlgMeasurementETransmitErrorLoading), {source});
    return false;
  }
  // Set as soon as the picture is loaded, so the caller learns the depth even if saving fails;
  // after a failed load it stays untouched.
  if (is8BitOut) *is8BitOut = is8Bit;
  bool saved = false;
  if (is8Bit) {
    QImage picture;
    // 8-bit sources take the way through a QImage, and a failed conversion skips the save. Deeper
    // ones are written straight from the loaded bitmap.
    saved = FreeBitmapToBitmap(bitmap.get(), picture) &&
            SaveBitmapToImageFile(&services, target, picture, nullptr, isGrey, true, jd);
  } else {
    saved = SaveImage48ToImageFile(&services, target, bitmap.get(), nullptr, isGrey, true, jd);
  }
  if (!saved) {
    // Keeps a partly written file from being taken for a finished export.
    QFile::remove(target);
    error = FormatText(config.GetIDString(_DlgMeasurementETransmitErrorWriting), {target});
  }
  return saved;
}

bool ExportSettingsForTransmission(const TClassConfig& config, TClassConfigImageMeasurement& settings,
                                   const QString& imageName, const QString& xmlFile, const QString& imsFile,
                                   QString& error) {
  // Changes the caller's settings, and the new name stays after the return, on failure too. It is
  // set before both saves so that both files name the exported image.
  settings.mImageFileNameRelative_WIDE = imageName;
  if (!settings.SaveAsXMLFile(xmlFile, false, -1, -1)) {
    error = FormatText(config.GetIDString(_DlgMeasurementETransmitErrorWriting), {xmlFile});
    return false;
  }
  // When this save fails, the XML file written above stays on disk.
  if (!settings.SaveData(imsFile)) {
    error = FormatText(config.GetIDString(_DlgMeasurementETransmitErrorWriting), {imsFile});
    return false;
  }
  return true;
}

bool WriteZipArchive(const QString& zipFile, const std::vector<TArchiveEntry>& entries, QString& error) {
  int code = 0;
  const QByteArray path = QFile::encodeName(zipFile);
  // ZIP_TRUNCATE drops the entries of an archive that already exists. libzip writes the new ones
  // only in zip_close, so the source files must stay in place until then.
  zip_t* archive = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!archive) {
    zip_error_t e;
    zip_error_init_with_code(&e, code);
    error = QString::fromUtf8(zip_error_strerror(&e));
    zip_error_fini(&e);
    return false;
  }
  const auto fail = [&] {
    // The message belongs to the archive and has to be copied before zip_discard frees it.
    error = QString::fromUtf8(zip_strerror(archive));
    zip_discard(archive);
    QFile::remove(zipFile);
    return false;
  };
  for (const TArchiveEntry& entry : entries) {
    if (!QFileInfo(entry.file).isFile()) {
      // No libzip call has failed here, so error carries just the path of the missing file.
      error = entry.file;
      zip_discard(archive);
      QFile::remove(zipFile);
      return false;
    }
    zip_source_t* source = zip_source_file(archive, QFile::encodeName(entry.file).constData(), 0, -1);
    if (!source) return fail();
    const QByteArray name = ExtractFileName(entry.name).toUtf8();
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
      // zip_file_add takes over the source only when it succeeds; after a failure it is still ours
      // to free.
      zip_source_free(source);
      return fail();
    }
    if (zip_set_file_compression(archive, zip_uint64_t(index), ZIP_CM_DEFLATE, 0) != 0) return fail();
  }
  // A failed zip_close leaves the archive open, which is why fail can still read its message and
  // discard it.
  if (zip_close(archive) != 0) return fail();
  return QFileInfo(zipFile).isFile();
}
