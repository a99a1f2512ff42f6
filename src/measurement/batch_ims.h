#pragma once
// Measurement settings for a whole image set from one measured image (the
// template): in every other image of the series the planet's disc is found by
// thresholding, the template's outline frame is moved onto it, and date, time
// and observer come from the file name (or the EXIF time). The new settings
// go into "<date>-<hhmm.t>[-observer][-info][_name].ims" with its XML form
// beside the image.
//
// The work of one image (loading, threshold, region search) runs on a worker
// and touches only copies; writing the files, the questions about existing
// files and the list of recently used files belong to the window's thread.

#include "base/progress.h"
#include "records/config_image_measurement.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

// What the template gives every image: outline centre minus the centroid of
// its sunlit disc, the count of those pixels, and the angle of the body's axis
// against the vertical at the template's time (for alt-azimuth mounts).
struct TBatchIMSTemplateData {
  double mXOfs = 0;
  double mYOfs = 0;
  int64_t mNumberOfSurfacePixel = 0;
  double mOriginalHorizontalWinkelInRad = 0;
};

// From the template's settings and its ephemeris alone; offsets 0 when the lit
// disc cannot be computed.
TBatchIMSTemplateData GetCurrentImageData(const TClassConfigImageMeasurement& tmpl);

enum class TCreateIMSStatus : uint8_t { Prepared, NoDate, NotLoaded, NoDisc, Stopped };

struct TCreateIMSResult {
  TCreateIMSStatus mStatus = TCreateIMSStatus::NoDate;
  QString mImageFileName;
  QString mSettingsFileName;
  std::unique_ptr<TClassConfigImageMeasurement> mSettings;
  int32_t mThreshold = 0;
};

// The settings of one image (steps up to the file name); nothing is written.
TCreateIMSResult PrepareIMSForImage(const TClassConfigImageMeasurement& tmpl, const TBatchIMSTemplateData& t,
                                    const QString& imageFileName, const TProgress* stop);

// The settings file name for an image time and its names: "2021-08-14-2137.4",
// "-observer", "-info", and for a time from EXIF "_" and the image's base name.
QString IMSBaseName(double jd, const QString& observer, const QString& info, const QString& exifImageName);

// Writes the .ims and its .ims.xml (absolute paths, no de-rotation data); no
// XML file when the .ims could not be written. Gives the file that could not
// be written (the .ims, or the XML beside a written .ims), empty when both were.
QString SaveIMSFiles(const TClassConfigImageMeasurement& settings, const QString& settingsFileName);

// The whole batch. Run() is the worker's part; TakeResult and Write run on
// the window's thread while the worker goes on.
class TBatchCreateIMS {
 public:
  enum TAnswer : uint8_t { _Yes, _YesToAll, _No };

  TBatchCreateIMS(const TClassConfigImageMeasurement& tmpl, QStringList files);

  // The template data, then every selected file but the template image;
  // ends before the next image once stop is asked.
  void Run(TProgress& progress);
  // The next prepared image, oldest first; false when none waits.
  bool TakeResult(TCreateIMSResult& result);

  // Writes a prepared image: a name this run wrote already is never
  // overwritten; a file that existed before the run is replaced only after
  // askReplace says Yes (or Yes to all once). True when the .ims was written;
  // a file that could not be written is in NotWritten.
  bool Write(TCreateIMSResult& result, const std::function<TAnswer(const QString& fileName)>& askReplace);

  int SelectedCount() const { return int(mFiles.size()); }
  int CreatedCount() const { return mCreated; }
  QStringList WrittenFiles() const { return mWrittenList; }
  QStringList PassedOver() const { return mPassedOver; }  // no date, unreadable or no disc
  QStringList NameTaken() const { return mNameTaken; }    // same name as an earlier image of the run
  QStringList Kept() const { return mKept; }              // existing file kept after No
  QStringList NotWritten() const { return mNotWritten; }  // a .ims, or the XML of a written .ims
  const TBatchIMSTemplateData& TemplateData() const { return mTemplateData; }

 private:
  std::unique_ptr<TClassConfigImageMeasurement> mTemplate;
  QStringList mFiles;
  QString mTemplateImage;
  TBatchIMSTemplateData mTemplateData;
  std::mutex mMutex;
  std::deque<TCreateIMSResult> mResults;
  std::set<QString> mWritten;
  QStringList mWrittenList, mPassedOver, mNameTaken, mKept, mNotWritten;
  bool mYesToAll = false;
  int mCreated = 0;
};
