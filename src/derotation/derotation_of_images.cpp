/*
 * De-rotates several measured planet images to one common date and averages them into a single
 * picture, with a floating point FITS twin. computeDerotatedImage loads the stored measurements,
 * fixes the destination's ephemeris and ellipse, and calls RunPass, whose workers hand finished
 * rows to a shared row collector. When optimising is on, the first pass also yields one frame per
 * input; the outlines are fitted against a reference frame and a second pass repeats the work.
 * Settings are read and results written through one reference into the configuration, while the
 * description record carries the reference date, position and file name between calls. A second
 * group of functions draws a schematic preview of the disc, with the central meridian of each
 * input.
 */
#include "derotation/derotation_of_images.h"

#include "astro/ephemeris_engine.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "base/paths.h"
#include "base/progress.h"
#include "base/text_format.h"
#include "derotation/derotation_pixels.h"
#include "derotation/derotation_view.h"
#include "derotation/derotation_worker.h"
#include "imaging/bitmap_helpers.h"
#include "imaging/fits_file.h"
#include "imaging/image_mono16.h"
#include "imaging/image_stack.h"
#include "imaging/image_stack_fits.h"
#include "imaging/image_t.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"
#include "numerics/ellipse.h"
#include "numerics/parallel_for.h"
#include "records/config_image_measurement.h"
#include "settings/config.h"
#include "settings/config_derotation_of_images.h"

#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <new>
#include <vector>

namespace {
// The ends of the valid date window (1583-01-01 and 2100-01-01), swapped.
constexpr double kFirstValidJD = 2299238.5, kLastValidJD = 2488069.5;

// The kinds of fit that computeDerotatedImage passes on to computeOptimumOutlineFrames. With any
// other kind the result of the first pass is returned with a warning.
bool Solvable(TFitOutlineFrameType type) {
  return type == _TransOpt || type == _TransScaleOpt || type == _TransRotScaleOpt;
}

// The table is indexed by the numeric value of the enumeration, so its order must follow that of
// the enumerators.
TStringID FitTypeText(TFitOutlineFrameType type) {
  static const TStringID kTexts[] = {_DlgImageComputation70, _DlgImageComputation71, _DlgImageComputation72,
                                     _DlgImageComputation73, _DlgImageComputation74, _DlgImageComputation75,
                                     _DlgImageComputation76};
  // The value can come from a settings file, so it is clamped before it indexes the table: 9 reads
  // entry 6 and -1 reads entry 0.
  return kTexts[std::clamp(int(type), 0, 6)];
}
// The result of one pass made row by row as the inputs hand their rows in.
// A row of the result is made as soon as every input that can give it has
// given it, while its sums are still in the cache; the rows some input left
// out (its picture did not load) are made at the end. An only input's rows
// never touch the stack. The stack, the result and its FITS twin all start
// as untouched zero pages, first written by the threads that make the rows.
class TResultRows {
 public:
  // Running out of memory does not leave the constructor as an exception. The members made so far
  // stay, and Ok() then returns false, so it must be asked before the first Add. The row counters
  // are only set up once all buffers exist.
  TResultRows(int32_t size, int32_t inputs) : mSize(size), mInputs(inputs) {
    try {
      mStack = std::make_unique<TImageStack>(size, size);
      mStack->m8BitFrames = false;
      mImage = std::make_unique<ImageT>();
      if (mImage->CreateImage(size, size)) mFits = NewStackedFITSImageFloat32(size, size);
      if (Ok()) mGiven.assign(size_t(size), 0);
    } catch (const std::bad_alloc&) {
    }
  }
  // The number of cells is compared in 64 bits, because size times size no longer fits 32 bits
  // from 46341 on.
  bool Ok() const {
    return mStack && int64_t(mStack->mMatrix.size()) == int64_t(mSize) * mSize && mImage && mImage->Width() == mSize &&
           mFits && mFits->HasPixels();
  }
  // Row y of one input (called from several threads at once, never twice
  // for the same input and row).
  void Add(int32_t y, const uint64_t* words) {
    // Rows outside the result are dropped without being counted.
    if (y < 0 || y >= mSize) return;
    // With a single input each row is complete at once, so neither lock nor stack is needed. The
    // count is still set to 1, which equals mInputs and keeps FinishLeftOut from making the row
    // again out of the empty stack.
    if (mInputs == 1) {
      // One buffer for each thread, kept between calls to save the allocation; assign() zeroes it
      // for every row, as the words are added to what it holds.
      thread_local std::vector<TInt64RGBA> cells;
      cells.assign(size_t(mSize), TInt64RGBA{});
      TImageStack::AddWordsWithWeight(cells.data(), mSize, words);
      mGiven[size_t(y)] = 1;
      Finish(y, cells.data());
      return;
    }
    // Set under the lock but used after it is released, so the averaging of a complete row does
    // not hold up other rows that share the lock.
    bool complete;
    {
      // A row of the stack takes one row at a time (locks by row, striped).
      const std::lock_guard<std::mutex> guard(mRowLocks[size_t(y % kRowLocks)]);
      // Adding and counting must stay under the same lock. Then exactly one thread sees the count
      // reach mInputs, and by that time the sums of all inputs are in the row. With three inputs,
      // the third call for a row finishes it.
      mStack->AddRow48WithWeight(y, words);
      complete = ++mGiven[size_t(y)] == mInputs;
    }
    // No input adds to a complete row any more.
    if (complete) Finish(y, StackRow(y));
  }
  // After all inputs: the rows not every input gave; the stack is let go.
  void FinishLeftOut() {
    // If one of three inputs did not load, its rows stand at 2 and are made here from the two that
    // came. Rows with a count of 0 are skipped and keep their initial content. This reads the
    // counters without locks, so all workers must have ended.
    ParallelFor(0, mSize - 1, [&](int32_t y) {
      const int32_t g = mGiven[size_t(y)];
      if (g > 0 && g < mInputs) Finish(y, StackRow(y));
    });
    mStack.reset();
  }
  // Hands over ownership. Ok() is false afterwards, and no further row may be added.
  std::unique_ptr<ImageT> TakeImage() { return std::move(mImage); }
  std::unique_ptr<TFITSImage> TakeFits() { return std::move(mFits); }

 private:
  // Rows 64 apart share a mutex, for example rows 5 and 69. That costs at most a short wait and
  // spares one mutex per row.
  static constexpr int32_t kRowLocks = 64;
  const TInt64RGBA* StackRow(int32_t y) const { return mStack->mMatrix.data() + size_t(y) * size_t(mSize); }
  // Makes row y of the picture and of its FITS twin from the same sums. It writes nothing but that
  // row, which is why different rows can be finished at the same time.
  void Finish(int32_t y, const TInt64RGBA* cells) {
    TImageStack::WeightedAverageRow48(cells, mSize, false, *mImage, y);
    StackedRowToFITSFloat32(cells, mSize, *mFits, y);
  }

  const int32_t mSize, mInputs;
  std::unique_ptr<TImageStack> mStack;
  std::unique_ptr<ImageT> mImage;
  std::unique_ptr<TFITSImage> mFits;
  std::vector<int32_t> mGiven;  // inputs that gave each row
  std::mutex mRowLocks[kRowLocks];
};

}  // namespace

// The objects of one run, shared by its passes.
struct TClassDeRotationOfImages::TPass {
  // Entry i belongs to entry i of the settings' image list. Entries that fail to load stay as null
  // so that the indexes keep matching.
  std::vector<std::unique_ptr<TClassConfigImageMeasurement>> inputs;  // null: its ".ims" did not load
  double A = 0;                                                       // largest outline radius of the inputs
  std::unique_ptr<TClassEphem> ephem;
  std::unique_ptr<EllipseT> ellipse;
  std::unique_ptr<TDeRotationView> view;  // the destination's geometry, shared by both passes
  // Indexed like the inputs; an entry is null when its input gave no frame.
  TDeRotationFrameList frames;            // in input order
  std::unique_ptr<ImageT> image;
  std::unique_ptr<TFITSImage> fits;
};

TClassDeRotationOfImages::TClassDeRotationOfImages(TClassConfig& config, TProgress& progress)
    : TClassMapComputation(config, &progress), mProgress(progress) {
  resetImageDescriptionRecord();
}

TClassDeRotationOfImages::~TClassDeRotationOfImages() = default;

// Although the method is const, the reference is to the live settings in the configuration, so
// whatever is written through it stays there after the run.
TClassConfigDeRotationOfImages& TClassDeRotationOfImages::DeRotationSettings() const {
  return *mConfig.Data(Planet()).mDeRotationOfImagesConfig;
}

// Radius and image type are not touched here; calculateImageDescriptionRecord sets both when it
// succeeds.
void ResetDeRotationDescription(TImageDescriptionRecord& r, int body) {
  r.mValid = false;
  r.mPlanet = TPlanet(body);
  r.mJD = -1.0;
  r.mGLongDeg = r.mGLatDeg = 0;
  r.mFileNameBase.clear();
  r.mFilePathDefault.clear();
}

// Null stands both for an empty path and for a file that fails to load. A caller that wants to
// warn about the second case has to check the path itself, as computeDerotatedImage does.
std::unique_ptr<TClassConfigImageMeasurement> LoadDeRotationInput(const TClassConfig& config, int body,
                                                                  const QString& stored) {
  if (stored.isEmpty()) return nullptr;
  auto ims = std::make_unique<TClassConfigImageMeasurement>(TPlanet(body));
  if (!ims->LoadData(ResolveStoredPathAgainst(config.GetDataPath(), stored))) return nullptr;
  return ims;
}

// Writes beside the measurement's own file and leaves that one as it is. Only the last suffix is
// cut off, so "m.2.ims" gives "m.2_opt.ims".
void SaveOptimizedDeRotationInput(const TClassConfig& config, const TClassMonoImageAndConfigImageMeasurement& frame) {
  if (frame.GetImageMeasurement() == nullptr) return;
  const QFileInfo ims(ResolveStoredPathAgainst(config.GetDataPath(), frame.GetImageMeasurementSettingsFileRelativ()));
  frame.GetImageMeasurement()->SaveData(ims.path() + QLatin1Char('/') + ims.completeBaseName() +
                                        QStringLiteral("_opt.ims"));
}

void TClassDeRotationOfImages::resetImageDescriptionRecord() {
  ResetDeRotationDescription(mImageDescriptionRecord, Planet());
}

std::unique_ptr<TClassConfigImageMeasurement> TClassDeRotationOfImages::LoadInput(const QString& storedIms) const {
  return LoadDeRotationInput(mConfig, Planet(), storedIms);
}

// Loads every measurement of the list and skips those that fail. The reference date is that of the
// marked image, or else the mean of all loaded dates: 2460000.25 and 2460000.75 give 2460000.5.
// When nothing loads it returns false and leaves jdRef unset.
bool TClassDeRotationOfImages::getReferenceJDInfo(double& jdRef, double& jdMin, double& jdMax,
                                                  int& numberOfUsedImages) const {
  numberOfUsedImages = 0;
  // The minimum starts at the late end and the maximum at the early end, so the first loaded date
  // within the window replaces both.
  jdMin = kLastValidJD, jdMax = kFirstValidJD;
  double sum = 0, tRef = 0;
  for (const auto& e : DeRotationSettings().mImageMeasurementList) {
    const auto ims = LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE);
    if (!ims) continue;
    const double jd = ims->mData.mJD;
    ++numberOfUsedImages;
    jdMin = std::min(jdMin, jd), jdMax = std::max(jdMax, jd);
    sum += jd;
    if (e->mIsTimeReferenceImage) tRef = jd;  // the last marked image wins
  }
  if (numberOfUsedImages == 0) return false;
  // Zero means that no marked image was loaded, in which case the mean is taken.
  jdRef = tRef > 0 ? tRef : sum / numberOfUsedImages;
  return true;
}

// A positive date in the settings overrides the one derived from the images, but at least one
// image must still load for the method to succeed.
bool TClassDeRotationOfImages::getReferenceJD(double& jdRef) const {
  double jdMin, jdMax;
  int n;
  if (!getReferenceJDInfo(jdRef, jdMin, jdMax, n)) return false;
  if (DeRotationSettings().mJDRef > 0) jdRef = DeRotationSettings().mJDRef;
  return true;
}

// Fills the record from the inputs that load: the radius is the largest of them, while folder,
// longitude and latitude are those of the last one. The record is reset first and marked valid
// only at the end, so a failure leaves it invalid.
bool TClassDeRotationOfImages::calculateImageDescriptionRecord() {
  resetImageDescriptionRecord();
  double jdRef = 0;
  if (!getReferenceJD(jdRef)) return false;
  TImageDescriptionRecord& r = mImageDescriptionRecord;
  double radius = 0;
  bool any = false;
  for (const auto& e : DeRotationSettings().mImageMeasurementList) {
    const auto ims = LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE);
    if (!ims) continue;
    any = true;
    r.mFilePathDefault =
        ExtractFilePath(ResolveStoredPathAgainst(mConfig.GetDataPath(), ims->mImageFileNameRelative_WIDE));
    radius = std::max(radius, ims->mData.mUmrandung_rOrg);
    r.mGLongDeg = ims->mData.mGLongDeg, r.mGLatDeg = ims->mData.mGLatDeg;
  }
  if (!any) return false;
  r.mValid = true;
  r.mPlanet = TPlanet(Planet());
  r.mJD = jdRef;
  r.mFileNameBase = getDateTimeFileName(jdRef);
  r.mRadiusInPixel = radius;
  r.mImageType.clear();
  return true;
}

QString TClassDeRotationOfImages::getDateTimeFileName(double jd) const {
  return DateTimeFileName(jd, DeRotationSettings().mOutputNamingConvention);
}

// Needs a valid description record and returns an empty name without one. A positive video frame
// date replaces the record's file name base, so each frame of a video is named by its own date.
QString TClassDeRotationOfImages::getImageFileName(double videoFrameReferenceJD) const {
  if (!isValid()) return QString();
  const TClassConfigDeRotationOfImages& s = DeRotationSettings();
  const QString base =
      videoFrameReferenceJD > 0 ? getDateTimeFileName(videoFrameReferenceJD) : mImageDescriptionRecord.mFileNameBase;
  return ResultImageFileName(base, Planet(), s.mOutputNamingConvention, s.mObserver_WIDE, s.mImageInfo_WIDE,
                             s.mData.mImageFileType);
}

// Returns true with both pictures, or false with the reason in retStr. Inputs that are left out do
// not fail the run but are listed in mWarnings. False can still come with pictures, when the first
// pass succeeded and the second did not.
bool TClassDeRotationOfImages::computeDerotatedImage(std::unique_ptr<ImageT>& image,
                                                     std::unique_ptr<TFITSImage>& imageFITS, bool macroMode,
                                                     bool overwriteOutputFiles, double videoFrameReferenceJD,
                                                     QString& retStr) {
  retStr.clear();
  mWarnings.clear();
  image.reset();
  imageFITS.reset();
  TClassConfigDeRotationOfImages& s = DeRotationSettings();
  // The result of an earlier run is dropped before the first check, so a run that fails early does
  // not leave an old measurement marked as valid.
  s.mResultImageMeasurementConfig.ResetData();
  s.mData.mResultImageMeasurementIsValid = false;
  retStr = DeRotationSettingsProblem(mConfig, s.mData.mImageSizeInPixel, s.mReferenceSystem);
  if (!retStr.isEmpty()) return false;
  if (!isValid() && !calculateImageDescriptionRecord()) {
    retStr = mConfig.GetIDString(_DlgDeRotationNoInput);
    return false;
  }

  TPass pass;
  for (const auto& e : s.mImageMeasurementList) {
    pass.inputs.push_back(LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE));
    if (pass.inputs.back())
      pass.A = std::max(pass.A, pass.inputs.back()->mData.mUmrandung_rOrg);
    else if (!e->mImageMeasurementSettingsFileRelativ_WIDE.isEmpty())
      mWarnings.append(
          FormatText(mConfig.GetIDString(_DlgDeRotationImsLeftOut),
                     {ResolveStoredPathAgainst(mConfig.GetDataPath(), e->mImageMeasurementSettingsFileRelativ_WIDE)}));
  }
  // The radius is still 0 when no input loaded, and the ellipse below cannot be built from it.
  if (pass.A <= 0) {
    retStr = mConfig.GetIDString(_DlgDeRotationNoInput);
    return false;
  }
  const bool optimise = s.mOptimizeOutlineFrames;
  const int64_t steps = int64_t(pass.inputs.size()) + (s.mData.mStretchLuminToMaximumDynamic ? 1 : 0);
  // Each pass makes one step per list entry plus one for the stretch; the fit between the passes
  // adds one more. Five inputs with stretching take 6 steps, or 13 when optimising.
  mProgress.SetMaximum(optimise ? 2 * steps + 1 : steps);
  mProgress.SetPosition(0);
  if (videoFrameReferenceJD > 0) mImageDescriptionRecord.mJD = videoFrameReferenceJD;

  const TImageDescriptionRecord& d = mImageDescriptionRecord;
  pass.ephem = std::make_unique<TClassEphem>(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, true);
  pass.ellipse = std::make_unique<EllipseT>();
  EllipseT& u = *pass.ellipse;
  // Pixel centres have whole coordinates, so the middle of 800 pixels, numbered 0 to 799, is
  // 399.5. FillDeRotationResultMeasurement uses the same formula, and the two must agree for the
  // measurement to fit the picture.
  u.mX0 = u.mY0 = s.mData.mImageSizeInPixel / 2.0 - 0.5;
  u.mA = pass.A;
  u.mB = pass.A / AxisRatioOf(d.mPlanet);
  u.mPhiRad = 0;
  u.mAspekt = 1;
  u.mOrie = s.mData.mNorthAtTop ? _NR : _SR;
  u.mDejRad = pass.ephem->mParameter->mDejDeg * kDeg;

  // Frames are only asked for when a fit is to follow.
  if (!RunPass(pass, optimise, retStr)) return false;
  // The first result goes to the caller before the fit starts, so every later exit, including a
  // failed second pass, leaves it in place.
  image = std::move(pass.image);
  imageFITS = std::move(pass.fits);
  if (!optimise) return true;
  if (!Solvable(s.mOptimizeOutlineFramesType)) {
    // Such a kind cannot come from the window; an old or edited file can hold it.
    mWarnings.append(FormatText(mConfig.GetIDString(_DlgDeRotationFitTypeUnsolved),
                                {mConfig.GetIDString(FitTypeText(s.mOptimizeOutlineFramesType))}));
    return true;
  }
  const TImageMatrixMono16* frameRef = nullptr;
  // If several images are marked, the last one that gave a frame is used. With none, frameRef
  // stays null and computeOptimumOutlineFrames chooses one itself.
  for (size_t i = 0; i < pass.frames.size(); ++i)
    if (pass.frames[i] && s.mImageMeasurementList[i]->mIsOptReferenceImage) frameRef = pass.frames[i]->GetImage();
  // False means that no outline was changed, so a second pass would gain nothing.
  if (!computeOptimumOutlineFrames(pass.frames, frameRef, &s.mResultImageMeasurementConfig,
                                   s.mOptimizeOutlineFramesType))
    return true;
  mProgress.Step();
  QString second;
  // A second pass that is stopped keeps the first pass's results.
  if (RunPass(pass, false, second)) {
    image = std::move(pass.image);
    imageFITS = std::move(pass.fits);
    return true;
  }
  retStr = second;
  FillResultMeasurement(pass);
  return false;
}

// Runs one worker per loaded input and collects their rows. On success the pictures are in the
// pass and the result measurement is filled; on failure retStr holds the reason and the pass gets
// no new pictures. The first call builds the destination's view, which the second reuses.
bool TClassDeRotationOfImages::RunPass(TPass& pass, bool makeFrames, QString& retStr) {
  const TClassConfigDeRotationOfImages& s = DeRotationSettings();
  const int32_t size = s.mData.mImageSizeInPixel;
  const int n = int(pass.inputs.size());
  auto loaded = [](const std::unique_ptr<TClassConfigImageMeasurement>& i) { return bool(i); };
  // The collector must expect only the inputs whose measurement loaded. Null entries never give a
  // row, and counting them would leave every row to FinishLeftOut.
  TResultRows rows(size, int32_t(std::count_if(pass.inputs.begin(), pass.inputs.end(), loaded)));
  std::mutex lock;
  // Also set by the workers, so that inputs not yet started are skipped once one of them runs out
  // of memory.
  std::atomic<bool> noMemory = !rows.Ok();
  if (makeFrames) pass.frames.clear(), pass.frames.resize(size_t(n));
  const TDeRotatateImagesThread::TRowSink addRow = [&](int32_t y, const uint64_t* words) { rows.Add(y, words); };
  auto makeWorker = [&](int32_t i) {
    return std::make_unique<TDeRotatateImagesThread>(*pass.ephem, *pass.ellipse, *s.mImageMeasurementList[size_t(i)],
                                                     *pass.inputs[size_t(i)], addRow, mImageDescriptionRecord, mConfig,
                                                     makeFrames, mProgress);
  };
  // The first input's picture loads while the destination's geometry is made.
  const auto first = int32_t(std::find_if(pass.inputs.begin(), pass.inputs.end(), loaded) - pass.inputs.begin());
  // Stays null in the second pass, where the view already exists; every worker is then made inside
  // the loop.
  std::unique_ptr<TDeRotatateImagesThread> early;
  if (!noMemory && !pass.view) {
    try {
      if (first < n) early = makeWorker(first);
      std::function<void()> alongside;
      if (early) alongside = [&] { early->Prepare(); };
      pass.view = std::make_unique<TDeRotationView>(*pass.ephem->mParameter, mImageDescriptionRecord.mPlanet,
                                                    *pass.ellipse, s.mReferenceSystem, size, alongside);
    } catch (const std::bad_alloc&) {
      noMemory = true;
    }
  }
  if (!noMemory) {
    ParallelForPieces(0, n - 1, 1, [&](int32_t i) {
      TClassConfigImageMeasurement* input = pass.inputs[size_t(i)].get();
      if (input != nullptr && !mProgress.Stopped() && !noMemory) {
        // Only the iteration with i equal to first looks at the early worker, so it can be moved
        // out without a lock.
        const std::unique_ptr<TDeRotatateImagesThread> own = i == first && early ? std::move(early) : makeWorker(i);
        TDeRotatateImagesThread& worker = *own;
        worker.Execute(*pass.view);
        // Several workers can end at the same moment, and the list of warnings is shared between
        // them.
        const std::lock_guard<std::mutex> guard(lock);
        switch (worker.Outcome()) {
          case TDeRotatateImagesThread::_Done:
            if (makeFrames) pass.frames[size_t(i)] = worker.TakeFrame();
            break;
          case TDeRotatateImagesThread::_NotLoaded: {
            // Named once, though a second pass tries it again.
            const QString text = FormatText(mConfig.GetIDString(_DlgDeRotationImageLeftOut), {worker.ImageFileName()});
            if (!mWarnings.contains(text)) mWarnings.append(text);
            break;
          }
          case TDeRotatateImagesThread::_NoMemory: noMemory = true; break;
          case TDeRotatateImagesThread::_Stopped: break;
        }
      }
      // Steps for null and skipped entries too, because the maximum was counted over the whole
      // list.
      mProgress.Step();
    });
  }
  // Checked before the stop, so lack of memory is the reason reported when both happened.
  if (noMemory) {
    retStr = FormatText(mConfig.GetIDString(_DlgDeRotationNoMemory), {QString::number(size), QString::number(size)});
    return false;
  }
  if (mProgress.Stopped()) {
    retStr = mConfig.GetIDString(_DlgConverting_13);
    return false;
  }
  // May only run once the loop has ended, and must come before the pictures are taken, since it
  // still writes rows into them.
  rows.FinishLeftOut();
  pass.image = rows.TakeImage();
  pass.fits = rows.TakeFits();
  // Only the picture is stretched; the FITS twin keeps the averaged values.
  if (s.mData.mStretchLuminToMaximumDynamic) {
    stretchLuminToMaximumDynamic(*pass.image);
    mProgress.Step();
  }
  FillResultMeasurement(pass);
  return true;
}

// Stores the measurement of the result in the settings and marks it valid.
// computeOptimumOutlineFrames takes its geometry from there, so it has to be filled before the
// fit.
void TClassDeRotationOfImages::FillResultMeasurement(const TPass& pass) const {
  TClassConfigDeRotationOfImages& s = DeRotationSettings();
  FillDeRotationResultMeasurement(s.mResultImageMeasurementConfig, mImageDescriptionRecord, s.mData.mImageSizeInPixel,
                                  pass.A, s.mData.mNorthAtTop, Planet(),
                                  {s.getFullImageFileName(), s.mObserver_WIDE, s.mImageInfo_WIDE,
                                   mConfig.mGlobalData.mImageMeasurementMeasurerCode});
  s.mData.mResultImageMeasurementIsValid = true;
}

// Describes the computed picture as if it had been measured by hand: unscaled, with the outline
// centred and of radius A. A picture of 800 pixels gets its centre at 399.5 in both directions.
void FillDeRotationResultMeasurement(TClassConfigImageMeasurement& r, const TImageDescriptionRecord& d, int32_t size,
                                     double A, bool northAtTop, int body, const TDeRotationResultText& text) {
  TImageMeasurementSettings& m = r.mData;
  const double centre = size / 2.0 - 0.5;
  m.mJD = d.mJD, m.mGLongDeg = d.mGLongDeg, m.mGLatDeg = d.mGLatDeg;
  m.mColorChannel = _Farbbild;
  m.mZoomFaktor = m.mGamma = m.mKontrast = 1.0;
  m.mRotationswinkelInRad = m.mHelligkeit = 0;
  m.mHorizPos = m.mVertPos = 0.5;
  m.mUmrandung_xOrg = m.mUmrandung_yOrg = centre;
  m.mUmrandung_rOrg = A;
  // With north at the bottom the outline is turned by half a circle.
  m.mUmrandung_RotWinkelInRad = northAtTop ? 0 : M_PI;
  m.mUmrandung_Aspekt = 1.0;
  m.mUmrandung_Sichtbar = true, m.mUmrandung_Grauwert = 255;
  m.mKreuz_xOrg = m.mKreuz_yOrg = centre;
  m.mKreuz_Sichtbar = true, m.mKreuz_Grauwert = 70;
  m.mBildIstSeitenverkehrt = false;
  r.mData2.mWithShadingCorrection = false, r.mData2.mShadingMasz = 1.0;
  r.mPositionsKreuzType = _KleinesKreuzMitUmrandung, r.mPositionsKreuzGroesse = 3;
  r.mImageFileNameRelative_WIDE = AbsoluteToPlanetRelativePath(text.fullImageFileName, body);
  r.mBeobachter_WIDE = text.observer;
  r.mAuswerter_WIDE = text.measurer;
  r.mBildInfo_WIDE = text.info;
  // The settings keep this object between runs, so texts that do not apply to a computed picture
  // are emptied.
  for (QString* t : {&r.mColorChannelStr_WIDE, &r.mObjectDscrStr_WIDE, &r.mMeaFileNameRelative_WIDE, &r.mObjectID_WIDE,
                     &r.mObjectCode_WIDE, &r.mRegionCode_WIDE})
    t->clear();
}

// Compares each frame with the reference and carries the difference in centre, radius and rotation
// over to the frame's measurement. Frames whose fit fails keep their outline. Returns true if at
// least one outline was changed.
bool TClassDeRotationOfImages::computeOptimumOutlineFrames(TDeRotationFrameList& frameList,
                                                           const TImageMatrixMono16* frameRef,
                                                           const TClassConfigImageMeasurement* resultMeasurement,
                                                           TFitOutlineFrameType fitType) {
  if (resultMeasurement == nullptr) return false;
  const TImageMeasurementSettings& rm = resultMeasurement->mData;
  const TClassEphem ephem(resultMeasurement->GetPlanet(), rm.mJD, rm.mGLongDeg, rm.mGLatDeg,
                          resultMeasurement->mData3.mObservingPlace, true);
  const std::unique_ptr<EllipseT> ellipse = resultMeasurement->GetEllipse();
  const double aspect = rm.mUmrandung_Aspekt > 0 ? rm.mUmrandung_Aspekt : 1.0;
  const int32_t mirror = rm.mBildIstSeitenverkehrt ? -1 : 1;
  // The block size follows the radius: 240 pixels give 20. Halves go to the even number in the
  // default rounding mode, so 150 gives 12.
  const int32_t block = int32_t(std::nearbyint(rm.mUmrandung_rOrg / 12));
  auto counts = [](const std::unique_ptr<TClassMonoImageAndConfigImageMeasurement>& f) {
    return f && f->GetImage() && f->GetImageMeasurement() &&
           !f->GetImageMeasurement()->mImageFileNameRelative_WIDE.isEmpty();
  };
  // The reference is masked as well, and all masking is done before the first comparison.
  for (auto& f : frameList)
    if (counts(f)) MaskMoonsAndShadowsOnImage(*f, *resultMeasurement);
  if (frameRef == nullptr)
    for (auto& f : frameList)
      if (counts(f)) frameRef = f->GetImage();  // the last counting frame
  if (frameRef == nullptr) return false;
  bool any = false;
  for (auto& f : frameList) {
    // The reference is recognised by its image pointer and keeps its outline, as the others are
    // fitted to it.
    if (!counts(f) || f->GetImage() == frameRef) continue;
    double x, y, r, phi;
    if (!computeOptimum(*frameRef, *f->GetImage(), block, fitType, *ellipse, ephem, mirror, aspect, x, y, r, phi))
      continue;
    TClassConfigImageMeasurement& in = *f->GetImageMeasurement();
    double dx, dy;
    ImageToDisk(x, y, dx, dy, *ellipse);
    // The centre is converted first, while radius and rotation of the input still hold their old
    // values.
    in.KarthToOrg(dx, dy, in.mData.mUmrandung_xOrg, in.mData.mUmrandung_yOrg);
    // The radius changes by the fitted ratio, not to the fitted value, since input and result may
    // differ in scale: 202 against 200 enlarges the input's radius by one percent.
    in.mData.mUmrandung_rOrg *= r / rm.mUmrandung_rOrg;
    // Wrapped so that a small turn stays small: a difference of 6.2 is added as about -0.083.
    in.mData.mUmrandung_RotWinkelInRad += ModPlusMinusPi(phi - rm.mUmrandung_RotWinkelInRad);
    saveOptimizedImageMeasurement(*f);
    any = true;
  }
  return any;
}

void TClassDeRotationOfImages::saveOptimizedImageMeasurement(
    const TClassMonoImageAndConfigImageMeasurement& frame) const {
  if (DeRotationSettings().mSaveOptimizedImageMeasurements) SaveOptimizedDeRotationInput(mConfig, frame);
}

// Spreads lightness over the full 16-bit range and leaves hue and saturation alone. The first loop
// finds the extremes, the second maps them to 0 and 65535: with extremes 10000 and 30000 the scale
// is 3.27675, and 20000 becomes 32767.5.
void TClassDeRotationOfImages::stretchLuminToMaximumDynamic(ImageT& image) {
  double lo = 1e300, hi = -1e300;
  for (int32_t y = 0; y < image.Height(); ++y)
    for (int32_t x = 0; x < image.Width(); ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      double h, s, l;
      RGBToHSL16(double(ImageT::RedValue(p)), double(ImageT::GreenValue(p)), double(ImageT::BlueValue(p)), h, s, l);
      lo = std::min(lo, l), hi = std::max(hi, l);
    }
  // An evenly light picture would divide by zero. An empty one also ends here, as lo and hi keep
  // their start values.
  if (!(hi > lo)) return;
  const double scale = 65535.0 / (hi - lo);
  ParallelFor(0, image.Height() - 1, [&](int32_t y) {
    for (int32_t x = 0; x < image.Width(); ++x) {
      int64_t p;
      image.GetPoint(x, y, p);
      double h, s, l, r, g, b;
      RGBToHSL16(double(ImageT::RedValue(p)), double(ImageT::GreenValue(p)), double(ImageT::BlueValue(p)), h, s, l);
      HSLToRGB16(h, s, scale * (l - lo), r, g, b);
      // Rounded and limited, as the conversion back works in floating point and each channel must
      // fit 16 bits.
      auto c = [](double v) { return int64_t(std::clamp(std::nearbyint(v), 0.0, 65535.0)); };
      image.SetPoint(x, y, ImageT::RGBPoint(c(r), c(g), c(b)));
    }
  });
}

// Returns the meridian at angle g from the central one as short lines from pole to pole. There are
// 90 points, the first at a pole and the others 2 degrees apart from 3 to 179. On the far side,
// where cos(g) is negative, every second line is left out, which makes the meridian appear dashed.
std::vector<QLineF> TClassDeRotationOfImages::MeridianSegments(double g, double cx, double cy, double R, double m,
                                                               double sign) {
  std::vector<QPointF> points{QPointF(cx, cy + sign * R * m)};
  for (int u = 3; u <= 179; u += 2)
    points.emplace_back(cx + R * std::sin(g) * std::sin(u * kDeg) * sign, cy + R * m * std::cos(u * kDeg) * sign);
  std::vector<QLineF> segments;
  const bool farSide = std::cos(g) < 0;
  for (size_t i = 1; i < points.size(); ++i)
    if (!farSide || i % 2 == 1) segments.emplace_back(points[i - 1], points[i]);
  return segments;
}

// Uses the description record as it stands, so calculateImageDescriptionRecord must have filled it
// before.
bool TClassDeRotationOfImages::getPreviewImage(QImage& bitmap, int size) const {
  const TClassConfigDeRotationOfImages& s = DeRotationSettings();
  std::vector<std::unique_ptr<TClassConfigImageMeasurement>> inputs;
  for (const auto& e : s.mImageMeasurementList)
    if (auto ims = LoadInput(e->mImageMeasurementSettingsFileRelativ_WIDE)) inputs.push_back(std::move(ims));
  // Borrowed pointers; the inputs above own the measurements until the drawing is done.
  std::vector<const TClassConfigImageMeasurement*> list;
  for (const auto& ims : inputs) list.push_back(ims.get());
  // The system is limited to 1 to 3 because it picks one of three central meridians by index.
  return DrawSchematicDiscPreview(bitmap, size, mImageDescriptionRecord, s.mData.mImageSizeInPixel, s.mData.mNorthAtTop,
                                  std::clamp(int(s.mReferenceSystem), 1, 3), list);
}

// Shows where the central meridian of each input lies at the reference date. Without inputs, or
// with a size of 0 or less, it returns false and leaves the bitmap alone.
bool DrawSchematicDiscPreview(QImage& bitmap, int size, const TImageDescriptionRecord& d, int32_t imageSizeInPixel,
                              bool northAtTop, int system,
                              const std::vector<const TClassConfigImageMeasurement*>& inputs) {
  double rMax = 0;
  for (const TClassConfigImageMeasurement* ims : inputs) rMax = std::max(rMax, ims->mData.mUmrandung_rOrg);
  if (inputs.empty() || size <= 0) return false;
  rMax = std::max(rMax, 1.0);
  const TClassEphem ephem(d.mPlanet, d.mJD, d.mGLongDeg, d.mGLatDeg, _PlanetEarth, false);
  const TClassEphemeridenParameter& p = *ephem.mParameter;
  bitmap = QImage(size, size, QImage::Format_RGB888);
  bitmap.fill(Qt::black);
  // Preview pixels per result pixel: a result of 800 shown at 400 gives 0.5, so a radius of 300 is
  // drawn as 150. The -1 for an unusable size keeps the globe from being painted.
  const double scale = imageSizeInPixel < 2 ? -1 : double(size) / imageSizeInPixel;
  const double R = scale * rMax, cx = size / 2.0 - 0.5, cy = size / 2.0 - 0.5;
  const double q = PolarRadiusFactor(d.mPlanet), cosD = std::cos(p.mDejDeg * kDeg);
  // Apparent flattening of the tilted globe. With a polar factor of 0.9 it is 0.9 when seen from
  // the equator's plane and 1, a full circle, when seen from above a pole.
  const double m = std::sqrt(1 - (1 - q * q) * cosD * cosD);
  const double sign = northAtTop ? 1 : -1;
  QPainter painter(&bitmap);
  painter.setRenderHint(QPainter::Antialiasing);
  PaintDeRotationPreviewBody(painter, d.mPlanet, p, cx, cy, R, m, sign, scale > 0);
  // Set after the body is painted, as that leaves the painter with a black pen.
  painter.setPen(QColor(128, 128, 128));
  const double refCM[3] = {p.mL01Deg, p.mL02Deg, p.mL03Deg};
  for (const auto& ims : inputs) {
    const TClassEphem e(d.mPlanet, ims->mData.mJD, ims->mData.mGLongDeg, ims->mData.mGLatDeg,
                        ims->mData3.mObservingPlace, false);
    const double cm[3] = {e.mParameter->mL01Deg, e.mParameter->mL02Deg, e.mParameter->mL03Deg};
    // Reference minus input, wrapped so that the short way round is taken: 10 minus 350 is -340
    // and becomes 20 degrees. With north at the top, that meridian crosses the middle of the disc
    // about a third of the radius to the right.
    const double g = Mod180(refCM[system - 1] - cm[system - 1]) * kDeg;
    for (const QLineF& line : TClassDeRotationOfImages::MeridianSegments(g, cx, cy, R, m, sign)) painter.drawLine(line);
  }
  return true;
}

// The order of painting gives the depth: the back half of the rings, the globe over it, then the
// front half and the equator on top.
void PaintDeRotationPreviewBody(QPainter& painter, int body, const TClassEphemeridenParameter& p, double cx, double cy,
                                double R, double m, double sign, bool withGlobe) {
  const double sinD = std::sin(p.mDejDeg * kDeg);
  auto ringHalves = [&](bool back) {
    if (body != _Saturn) return;
    // The half of each ring edge behind the globe lies on the side of the visible pole.
    const bool upper = (p.mDejDeg < 0) == (sign > 0);
    // Since y grows downwards, angles from 0 to 180 draw above the centre and those from 180 to
    // 360 below. With north at the top and a tilt of -10 degrees, the back half starts at 180 and
    // so lies below.
    const double from = (upper == back) ? 180 : 0;
    painter.setPen(QColor(255, 255, 0));
    // Both ring edges are in units of the globe's radius.
    for (double rr : {p.mRri, p.mRra}) {
      QPolygonF arc;
      for (int u = 0; u <= 180; u += 3)
        arc << QPointF(cx + R * rr * std::cos((from + u) * kDeg),
                       cy - R * std::fabs(sinD * rr) * std::sin((from + u) * kDeg));
      painter.drawPolyline(arc);
    }
  };
  ringHalves(true);
  if (withGlobe) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(192, 192, 192));
    painter.drawEllipse(QPointF(cx, cy), R, R * m);
  }
  ringHalves(false);
  painter.setPen(Qt::black);
  // Only the near half of the equator is drawn. With north at the top and a positive tilt it bends
  // below the centre.
  QPolygonF equator{QPointF(cx + R, cy)};
  for (int u = 3; u <= 179; u += 2)
    equator << QPointF(cx + R * std::cos(u * kDeg), cy + R * sinD * std::sin(u * kDeg) * sign);
  painter.drawPolyline(equator);
}
