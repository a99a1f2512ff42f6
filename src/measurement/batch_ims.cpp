/*
 * Turns one measured image into settings for a whole series, with a computing half that fills a
 * queue and a writing half that empties it. Run takes the template's lit-disc offset and axis
 * angle once, then passes each image to PrepareIMSForImage, which reads its time, finds the disc
 * and returns a status with, on success, a complete settings object. TakeResult hands the results
 * out one at a time, and Write stores them and sorts the file names into lists. The mutex guards
 * only the queue; the name lists, the counter and the yes-to-all flag have no lock and belong to
 * the thread that calls Write.
 */
#include "measurement/batch_ims.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "base/paths.h"
#include "imaging/image_file_names.h"
#include "imaging/image_io.h"
#include "imaging/image_matrix48.h"
#include "imgproc/planet_centre.h"
#include "numerics/angle_constants.h"
#include "numerics/julian_date.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Planet and observing place come from the settings but the time from jd, so the template's own
// mJD plays no part in this angle.
double HorizontalAngleDeg(const TClassConfigImageMeasurement& s, double jd) {
  const TClassEphem ephem(s.GetPlanet(), jd, s.mData.mGLongDeg, s.mData.mGLatDeg, s.mData3.mObservingPlace, false);
  return ephem.mParameter->mHposwDeg;
}

// Time and names of an image: from its name (or FITS header), else the EXIF
// GPS time; exifName is set only when the time came from EXIF.
bool ImageTime(const QString& image, double& jd, QString& observer, QString& info, QString& exifName) {
  int year = 0, month = 0, day = 0, hour = 0;
  double minutes = 0;
  // A name that parses but gives no positive Julian date counts as a failure, and the EXIF time is
  // tried instead.
  if (GetImageInfoFromFileName(image, observer, year, month, day, hour, minutes, jd, info) && jd > 0) return true;
  // Whatever the failed parse left here would otherwise reach the settings and the file name of an
  // image timed by EXIF.
  observer.clear(), info.clear();
  double lon = 0, lat = 0, alt = 0;
  if (!ReadEXIFGPSData(image, jd, lon, lat, alt)) return false;
  exifName = QFileInfo(image).completeBaseName();
  return true;
}

}  // namespace

TBatchIMSTemplateData GetCurrentImageData(const TClassConfigImageMeasurement& tmpl) {
  TBatchIMSTemplateData t;
  const TClassEphem ephem(tmpl.GetPlanet(), tmpl.mData.mJD, tmpl.mData.mGLongDeg, tmpl.mData.mGLatDeg,
                          tmpl.mData3.mObservingPlace, false);
  t.mOriginalHorizontalWinkelInRad = ephem.mParameter->mHposwDeg * kDegToRad;
  TLitDiscOutline outline;
  outline.planet = tmpl.GetPlanet();
  outline.xOrg = tmpl.mData.mUmrandung_xOrg;
  outline.yOrg = tmpl.mData.mUmrandung_yOrg;
  outline.rOrg = tmpl.mData.mUmrandung_rOrg;
  outline.rotRad = tmpl.mData.mUmrandung_RotWinkelInRad;
  outline.aspect = tmpl.mData.mUmrandung_Aspekt;
  outline.mirrored = tmpl.mData.mBildIstSeitenverkehrt;
  outline.shadingMasz = tmpl.mData2.mShadingMasz;
  if (!GetLitDiscCentroidOffset(outline, *ephem.mParameter, 0, t.mXOfs, t.mYOfs, t.mNumberOfSurfacePixel)) {
    t.mXOfs = t.mYOfs = 0;
  }
  return t;
}

QString IMSBaseName(double jd, const QString& observer, const QString& info, const QString& exifImageName) {
  int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
  JDToDateTimeTenths(jd, false, day, month, year, hour, minute, tenth);
  // Zero-padded fields make the names sort by time: hour 4, minute 5 and 6 tenths give "0405.6".
  // Images within the same tenth of a minute can get equal names, which Write catches through
  // mWritten.
  QString name = QString::asprintf("%.4d-%.2d-%.2d-%.2d%.2d.%1d", year, month, day, hour, minute, tenth);
  if (!observer.isEmpty()) name += QLatin1Char('-') + observer;
  if (!info.isEmpty()) name += QLatin1Char('-') + info;
  if (!exifImageName.isEmpty()) name += QLatin1Char('_') + exifImageName;
  return name;
}

TCreateIMSResult PrepareIMSForImage(const TClassConfigImageMeasurement& tmpl, const TBatchIMSTemplateData& t,
                                    const QString& imageFileName, const TProgress* stop) {
  TCreateIMSResult r;
  r.mImageFileName = imageFileName;
  double jd = 0;
  QString observer, info, exifName;
  if (!ImageTime(imageFileName, jd, observer, info, exifName)) return r;

  // Each stage first sets the status that its own failure would give, so the early returns need no
  // assignment; only a stop overrides it.
  r.mStatus = TCreateIMSStatus::NotLoaded;
  bool isGrey = false, is8Bit = false;
  FreeImagePtr bitmap = LoadImageFileAsRGBA16(imageFileName, nullptr, isGrey, is8Bit);
  if (!bitmap) return r;
  const TImageMatrix48 matrix(bitmap.get());
  bitmap.reset();
  if (matrix.mWidth <= 0 || matrix.mHeight <= 0) return r;
  if (stop && stop->Stopped()) {
    r.mStatus = TCreateIMSStatus::Stopped;
    return r;
  }

  r.mStatus = TCreateIMSStatus::NoDisc;
  TBitmapData data;
  InitBitmapData(data);
  if (!GetThresholdAndBackground(&matrix, tmpl.GetPlanet(), t.mNumberOfSurfacePixel, data)) return r;
  r.mThreshold = GetMeanThresholdValue(data);
  // On a noiseless black sky the template's count of lit pixels can exceed the
  // disc's: the level falls to 0 and would take the whole picture as the disc.
  if (r.mThreshold <= 0 && t.mNumberOfSurfacePixel > 0) {
    // The retry passes 0 as the pixel count, so the level no longer depends on the template's
    // disc. The data are reset first because the first try has filled them.
    InitBitmapData(data);
    if (!GetThresholdAndBackground(&matrix, tmpl.GetPlanet(), 0, data)) return r;
    r.mThreshold = GetMeanThresholdValue(data);
  }
  // A picture without contrast holds no disc, though every pixel reaches 0.
  if (r.mThreshold <= 0) return r;
  double x = 0, y = 0;
  if (!GetPlanetaryCenterByRegions(&matrix, r.mThreshold, true, stop, x, y)) {
    // The search returns false for a stop as well as for a missing disc; without this check a
    // cancelled image would be reported as having no disc.
    if (stop && stop->Stopped()) r.mStatus = TCreateIMSStatus::Stopped;
    return r;
  }

  auto s = std::make_unique<TClassConfigImageMeasurement>(tmpl.GetPlanet());
  s->CopyData(tmpl, false);
  // The offset is outline centre minus lit centroid, so adding it to the centroid found here gives
  // the outline centre: 400 with an offset of 3.5 gives 403.5.
  s->mData.mUmrandung_xOrg = x + t.mXOfs;
  s->mData.mUmrandung_yOrg = y + t.mYOfs;
  s->mData.mJD = jd;
  s->mImageFileNameRelative_WIDE = AbsoluteToRelativePath(imageFileName);
  s->mBeobachter_WIDE = observer;
  s->mBildInfo_WIDE = info;
  // With the axis at 30 degrees for the template and 42 for this image, the outline angle grows by
  // 12 degrees.
  if (tmpl.mData7.mTelescopeMount == _AltAzimuth) {
    // The frame turns with the field rotation of an alt-azimuth mount.
    s->mData.mUmrandung_RotWinkelInRad -= t.mOriginalHorizontalWinkelInRad - HorizontalAngleDeg(tmpl, jd) * kDegToRad;
  }
  r.mSettingsFileName = QDir(QFileInfo(imageFileName).absolutePath())
                            .filePath(IMSBaseName(jd, observer, info, exifName) + QStringLiteral(".ims"));
  r.mSettings = std::move(s);
  r.mStatus = TCreateIMSStatus::Prepared;
  return r;
}

QString SaveIMSFiles(const TClassConfigImageMeasurement& settings, const QString& settingsFileName) {
  if (!settings.SaveData(settingsFileName)) return settingsFileName;
  const QString xml = settingsFileName + QStringLiteral(".xml");
  return settings.SaveAsXMLFile(xml, true, -1, -1.0) ? QString() : xml;
}

// ---------------------------------------------------------------- the batch

TBatchCreateIMS::TBatchCreateIMS(const TClassConfigImageMeasurement& tmpl, QStringList files)
    : mTemplate(std::make_unique<TClassConfigImageMeasurement>(tmpl.GetPlanet())), mFiles(std::move(files)) {
  mTemplate->CopyData(tmpl, false);
  // Run compares this path with the listed files as text, so it must be absolute like them.
  // Without a template image it stays empty.
  if (!tmpl.mImageFileNameRelative_WIDE.isEmpty())
    mTemplateImage = RelativeToAbsolutePath(tmpl.mImageFileNameRelative_WIDE);
}

void TBatchCreateIMS::Run(TProgress& progress) {
  // The extra step stands for the template data computed before the first image.
  progress.SetMaximum(mFiles.size() + 1);
  mTemplateData = GetCurrentImageData(*mTemplate);
  progress.Step();
  for (const QString& file : mFiles) {
    if (progress.Stopped()) return;
    if (file != mTemplateImage) {
      TCreateIMSResult r = PrepareIMSForImage(*mTemplate, mTemplateData, file, &progress);
      if (r.mStatus == TCreateIMSStatus::Stopped) return;
      // The lock is taken only once the image is prepared, so TakeResult never waits for an image
      // computation.
      std::lock_guard lock(mMutex);
      mResults.push_back(std::move(r));
    }
    progress.Step();
  }
}

bool TBatchCreateIMS::TakeResult(TCreateIMSResult& result) {
  std::lock_guard lock(mMutex);
  if (mResults.empty()) return false;
  result = std::move(mResults.front());
  mResults.pop_front();
  return true;
}

bool TBatchCreateIMS::Write(TCreateIMSResult& r, const std::function<TAnswer(const QString&)>& askReplace) {
  if (r.mStatus != TCreateIMSStatus::Prepared || !r.mSettings) {
    mPassedOver << r.mImageFileName;
    return false;
  }
  // This test must come before the one for existing files: a file written by this run exists too,
  // and after yes-to-all it would be overwritten without a question.
  const QString key = QFileInfo(r.mSettingsFileName).absoluteFilePath();
  if (mWritten.count(key)) {
    mNameTaken << r.mImageFileName;
    return false;
  }
  if (QFileInfo::exists(r.mSettingsFileName) && !mYesToAll) {
    const TAnswer answer = askReplace ? askReplace(r.mSettingsFileName) : _No;
    if (answer == _No) {
      mKept << r.mSettingsFileName;
      return false;
    }
    if (answer == _YesToAll) mYesToAll = true;
  }
  const QString unwritten = SaveIMSFiles(*r.mSettings, r.mSettingsFileName);
  if (!unwritten.isEmpty()) mNotWritten << unwritten;
  // When only the XML failed, unwritten names the XML, and the image still counts as created.
  if (unwritten == r.mSettingsFileName) return false;
  mWritten.insert(key);
  mWrittenList << r.mSettingsFileName;
  ++mCreated;
  return true;
}
