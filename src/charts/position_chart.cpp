// The run of a position chart and the plotting of its data points.

#include "charts/position_chart.h"

#include "astro/planet_constants.h"
#include "base/string_id.h"
#include "base/text_format.h"
#include "ephemwin/value_format.h"
#include "platform/font_substitutes.h"
#include "records/measurement_files.h"
#include "records/record_shared.h"
#include "settings/config.h"
#include "viewer/object_position_info.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>
#include <optional>

namespace {
// The valid date window of record files: 1583-01-01 and 2100-01-01, 0h UT.
constexpr double kFirstValidJD = 2299238.5;
constexpr double kLastValidJD = 2488069.5;
// More copies of one position than this would only come from a nonsensical
// longitude range.
constexpr int kMaxCopies = 4096;

// The object is only made here; OpenIndexRange opens it for reading. Null stands for a file type
// that is neither selection nor means, and callers must test for it.
std::unique_ptr<TClassObjectFileAbstract> OpenChartFile(const TClassConfigGraphic& settings,
                                                        const TClassGraFilesListElement& entry) {
  const QString path = settings.GetDataFilePath(entry);
  const TPlanet planet = settings.mData.mPlanet;
  if (IsChartSelectionFileType(entry.mFileType))
    return std::make_unique<TClassObjectFileWSE>(planet, path, true, false, false);
  if (IsChartMeansFileType(entry.mFileType))
    return std::make_unique<TClassObjectFilePAV>(planet, path, true, false, false);
  return nullptr;
}

// A file object that can be read: valid, and of the chart's body.
bool Readable(const TClassObjectFileAbstract* file) {
  return file && file->IsValid() && (file->GetFilePlanet() == _Unknown || file->GetFilePlanet() == file->GetPlanet());
}

// The index range of a file for the search dates, the file opened for
// reading; false when it cannot be opened.
bool OpenIndexRange(TClassObjectFileAbstract& file, double jdA, double jdB, int& first, int& last) {
  // Both ends are inclusive. An unsorted file has no usable date index, so -1 widens to the whole
  // file. An empty unsorted file gives 0 and -1, a range over which the reading loops do nothing.
  first = last = -1;
  if (file.IsSorted()) {
    first = file.GetIndexNextOfJulianDate(jdA);
    last = file.GetIndexNextOfJulianDate(jdB);
    // Search dates in reverse order shrink to one record: indices 40 and 12 become 40 and 40.
    if (last < first) last = first;
  }
  if (!file.OpenObjectFileForRead()) return false;
  if (first < 0) first = 0;
  if (last < 0) last = file.GetLength() - 1;
  return true;
}

}  // namespace

// ------------------------------------------------------------ chart types

char ChartQuantityOnX(TGraphicType type) {
  // The type's value is the index: J is the date, L the longitude, B the latitude, so type 4 has
  // longitude on x and latitude on y. The table for y and the two ChartShows tests below encode
  // the same six types and must change together with this one.
  static const char kX[] = {'J', 'L', 'J', 'B', 'L', 'B'};
  return int(type) <= 5 ? kX[int(type)] : 'J';
}
char ChartQuantityOnY(TGraphicType type) {
  static const char kY[] = {'L', 'J', 'B', 'J', 'B', 'L'};
  return int(type) <= 5 ? kY[int(type)] : 'L';
}
bool ChartShowsLongitudes(TGraphicType type) { return type == 0 || type == 1 || type == 4 || type == 5; }
bool ChartShowsLatitudes(TGraphicType type) { return type >= 2 && type <= 5; }
TGraphicMarkerOrie ChartMarkerOrientation(TGraphicType type) {
  return type == _Date_Longitude || type == _Latitude_Date || type == _Latitude_Longitude ? _FromLeft : _Normal;
}

// ---------------------------------------------------------- drawing order

void RenumberDrawingOrder(TGraFilesList& list) {
  // Entries with equal indices keep their list order, so 5, 5, 9 become 1, 2, 3. Afterwards the
  // index of an entry is its place in the list plus one, which PlotFiles relies on.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a->mData.mFilePositionIndex < b->mData.mFilePositionIndex;
  });
  for (size_t i = 0; i < list.size(); ++i) list[i]->mData.mFilePositionIndex = int32_t(i + 1);
}

// Entries named in the order come first and the others follow in their former order. With the list
// A, B, C and the order C, X the result is C, A, B; the unknown X is passed over.
void ApplyDrawingOrder(TGraFilesList& list, const QStringList& order) {
  if (order.isEmpty()) return;
  TGraFilesList sorted;
  for (const QString& name : order) {
    for (auto& e : list) {
      if (e && e->mFileName_WIDE == name) {
        // The moved entry leaves a null pointer in the old list, which is why both loops test e. A
        // name given twice can therefore not take the same entry again.
        sorted.push_back(std::move(e));
        break;
      }
    }
  }
  for (auto& e : list)
    if (e) sorted.push_back(std::move(e));
  list = std::move(sorted);
  for (size_t i = 0; i < list.size(); ++i) list[i]->mData.mFilePositionIndex = int32_t(i + 1);
}

// ------------------------------------------------------------------- run

struct TClassGraphic::TFileRun {
  // Carries what the passes over one file share from record to record. Entry and file are held by
  // reference, so both must outlive the run, as they do within PlotFile.
  TFileRun(const TClassGraFilesListElement& e, TClassObjectFileAbstract& f, const QString& name)
      : entry(e), file(f), fileName(name) {}
  const TClassGraFilesListElement& entry;
  TClassObjectFileAbstract& file;
  QString fileName;
  // An inclusive index range; these defaults describe an empty one.
  int first = 0, last = -1;
  TRecordChartShift shift;
  // Set by the polyline pass only; previous has no meaning until this is true.
  bool havePrevious = false;
  QPoint previous;
  std::optional<TGraphicMarkerStamp> marker;  // the file's marker, for the marker pass
};

TClassGraphic::TClassGraphic(const TClassConfig& config, TPlanet planet, const TViewerEnvironment* env)
    : mConfig(config),
      mPlanet(planet),
      mTransformation(std::make_unique<TClassGraphicTransformation>(planet, env)),
      mSettings(std::make_unique<TClassConfigGraphic>(planet)) {
  platform::InstallFontSubstitutes();
  // The neutral selection entry: every orientation used, no offsets.
  mNeutralOffsets.mUseOfsSR = mNeutralOffsets.mUseOfsSV = mNeutralOffsets.mUseOfsNR = true;
  mNeutralOffsets.mUseOfsNV = mNeutralOffsets.mUseOfsIR = true;
}

TClassGraphic::~TClassGraphic() = default;

QString TClassGraphic::Text(TStringID id) const { return mConfig.GetIDString(id); }

QFont TClassGraphic::FontOf(const TClassTextInfo& text) const {
  QFont font;
  text.CopyToFont(font);
  return font;
}

// The quantity is one of the letters of ChartQuantityOnX and ChartQuantityOnY; whatever is neither
// J nor L is taken as a latitude.
int TClassGraphic::PixelX(char quantity, double value) const {
  switch (quantity) {
    case 'J': return mTransformation->GetXFromJD(value);
    case 'L': return mTransformation->GetXFromLongitude(value);
    default: return mTransformation->GetXFromLatitude(value);
  }
}

int TClassGraphic::PixelY(char quantity, double value) const {
  switch (quantity) {
    case 'J': return mTransformation->GetYFromJD(value);
    case 'L': return mTransformation->GetYFromLongitude(value);
    default: return mTransformation->GetYFromLatitude(value);
  }
}

// The order of the steps is fixed: the settings are copied, the transformation takes them, open
// date ends are completed from the files, and only then are the layout and page made from the
// final ranges. An empty file list returns early with the result's default state and no image.
TChartRunResult TClassGraphic::getImage(const TClassConfigGraphic& settings, TProgress& progress) {
  TChartRunResult result;
  if (progress.Stopped()) {
    result.mState = _ChartStopped;
    return result;
  }
  TakeSettings(settings, result.mDrawingOrder);
  if (mSettings->mDataFilesList.empty()) return result;
  mDrawnPositions = 0;

  if (!SetUpTransformation(result)) return result;
  mRangeRecords.clear();
  // The records kept by the range search live only for this drawing.
  struct TForget {
    // The keys are addresses of entries owned by mSettings, which the next TakeSettings replaces.
    // Clearing in a destructor covers each way out, including a stop or a page that could not be
    // made.
    std::map<const TClassGraFilesListElement*, TReadRecords>& kept;
    ~TForget() { kept.clear(); }
  } forget{mRangeRecords};
  if (!CompleteRanges(progress)) {
    result.mState = _ChartStopped;
    return result;
  }

  std::unique_ptr<QImage> image = CreatePage(result);
  if (!image) return result;
  QPainter canvas(image.get());
  canvas.setRenderHint(QPainter::Antialiasing, false);
  DrawPlotBackground(canvas);
  if (!PlotFiles(canvas, progress, result)) {
    canvas.end();
    // A stopped drawing hands back a fresh result, so skipped files gathered so far are not
    // reported; only the drawing order is kept.
    TChartRunResult stopped;
    stopped.mState = _ChartStopped;
    stopped.mDrawingOrder = result.mDrawingOrder;
    return stopped;
  }
  DrawPageOverData(canvas);
  // The painter has to let go of the image before the image is handed on.
  canvas.end();

  FinishResult(result, std::move(image));
  return result;
}

void TClassGraphic::TakeSettings(const TClassConfigGraphic& settings, QStringList& drawingOrder) {
  // Sorting and renumbering work on this own copy and leave the caller's settings as they are; the
  // caller learns the new order from the names collected here.
  mSettings = std::make_unique<TClassConfigGraphic>(mPlanet);
  mSettings->CopyData(settings);
  RenumberDrawingOrder(mSettings->mDataFilesList);
  for (const auto& e : mSettings->mDataFilesList) drawingOrder << e->mFileName_WIDE;
}

bool TClassGraphic::SetUpTransformation(TChartRunResult& result) {
  TClassGraphicTransformation& tr = *mTransformation;
  tr.ClearObjectPositions();
  if (!tr.SetDriftChartData(mSettings->mData, mSettings->mData2, mSettings->mModData)) {
    result.mState = _ChartInvalidGeometry;
    result.mMessage = Text(_DlgGraphicNoPlotArea);
    return false;
  }
  TObjectPositionModificationData& m = tr.mGraModData.mData;
  // Brings the start below the end by whole turns: 350 to 20 becomes -10 to 20, and 800 to 20
  // becomes -280 to 20. A start exactly one turn above the end gives an empty span, which
  // CompleteRanges then widens to a full turn. Infinite limits are left out because the
  // subtraction would turn them into NaN.
  if (std::isfinite(m.mSelLongFrom) && std::isfinite(m.mSelLongTo) && m.mSelLongFrom > m.mSelLongTo)
    m.mSelLongFrom -= 360.0 * std::ceil((m.mSelLongFrom - m.mSelLongTo) / 360.0);
  return true;
}

std::unique_ptr<QImage> TClassGraphic::CreatePage(TChartRunResult& result) {
  TClassGraphicTransformation& tr = *mTransformation;
  mLayout = ComputeLayout();
  tr.mDriftChartSelectionsFilesDirRelativ_WIDE = mSettings->mSelectionsFilesDirRelativ_WIDE;
  tr.mDriftChartMeansFilesDirRelativ_WIDE = mSettings->mMeansFilesDirRelativ_WIDE;
  if (!tr.SetDriftChartRect(mLayout.mPlot, mLayout.mWidth, mLayout.mHeight)) {
    result.mState = _ChartInvalidGeometry;
    result.mMessage = Text(_DlgGraphicNoPlotArea);
    return nullptr;
  }
  // Computed in 64 bits, so a huge page cannot overflow the product before it is compared. An
  // oversized page gets a null image and so ends in the same branch as a failed allocation.
  const qint64 bytes = qint64(mLayout.mWidth) * qint64(mLayout.mHeight) * 3;
  auto image = bytes > kMaxChartImageBytes
                   ? std::make_unique<QImage>()
                   : std::make_unique<QImage>(mLayout.mWidth, mLayout.mHeight, QImage::Format_RGB888);
  const TGraphicSettings& d = mSettings->mData;
  if (image->isNull()) {
    result.mState = _ChartTooLarge;
    result.mMessage = FormatValues(Text(_DlgGraphicTooLarge), {d.mWidth, d.mHeight});
    return nullptr;
  }
  image->fill(ColorToQColor(d.mSiteBackgroundColor));
  return image;
}

void TClassGraphic::DrawPlotBackground(QPainter& canvas) {
  const TGraRect& r = mLayout.mPlot;
  canvas.fillRect(QRect(r.mLeft, r.mTop, r.mRight - r.mLeft, r.mBottom - r.mTop),
                  ColorToQColor(mSettings->mData.mGraphicBackgroundColor));
  DrawGrid(canvas);
  DrawHelpLines(canvas);
}

bool TClassGraphic::PlotFiles(QPainter& canvas, TProgress& progress, TChartRunResult& result) {
  TGraFilesList& files = mSettings->mDataFilesList;
  const int n = int(files.size());
  progress.SetMaximum(n);
  // Counting down draws the file with index 1 last, so it lies on top of the others. With three
  // files the order is 3, 2, 1 while the progress runs 1, 2, 3; unused files count as steps too.
  for (int k = n; k >= 1; --k) {
    progress.SetPosition(n - k + 1);
    const TClassGraFilesListElement* entry = nullptr;
    for (const auto& e : files)
      if (e->mData.mFilePositionIndex == k) entry = e.get();
    // The renumbering has given each index from 1 to n once, and slot k - 1 holds the entry with
    // index k, so this names the same entry as the search.
    if (!entry) entry = files[size_t(k - 1)].get();
    if (!entry->mData.mUse) continue;
    if (!PlotFile(canvas, *entry, progress, result)) return false;
  }
  return true;
}

void TClassGraphic::DrawPageOverData(QPainter& canvas) {
  // Drawn before ClearPage, so any part of this text outside the plot is painted over. Titles,
  // legend and scales have to follow ClearPage, or it would wipe them from the margins.
  DrawCopyrightText(canvas);
  ClearPage(canvas);
  DrawTitle(canvas);
  DrawLegend(canvas);
  DrawModRotSystemText(canvas);
  DrawLimitsText(canvas);
  DrawXAxisTitle(canvas);
  DrawYAxisTitle(canvas);
  DrawScales(canvas);
}

void TClassGraphic::FinishResult(TChartRunResult& result, std::unique_ptr<QImage> image) const {
  result.mState = _ChartDrawn;
  result.mImage = std::move(image);
  // Finding no positions does not make the drawing fail: the image is delivered with a message,
  // which may share the text with the one about skipped files.
  result.mNoPositionsInRange = mDrawnPositions == 0;
  QStringList messages;
  if (result.mNoPositionsInRange) messages << Text(_DlgGraphicNoPositions);
  if (!result.mSkippedFiles.isEmpty())
    messages << FormatText(Text(_DlgGraphicSkippedFiles), {result.mSkippedFiles.join(QStringLiteral(", "))});
  result.mMessage = messages.join(QLatin1Char('\n'));
}

// Replaces open date ends by the dates found in the files and widens spans that are too narrow.
// False means only that the user's stop was seen; files that cannot be read are passed over here
// and reported by PlotFile.
bool TClassGraphic::CompleteRanges(TProgress& progress) {
  TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  if (m.mSelJDFromMin || m.mSelJDToMax) {
    const double jdA = m.mSelJDFromMin ? kFirstValidJD : m.mSelJDFrom;
    const double jdB = m.mSelJDToMax ? kLastValidJD : m.mSelJDTo;
    // The two start crossed, so lo <= hi later proves that at least one record was read.
    double lo = kLastValidJD, hi = kFirstValidJD;
    const auto& files = mSettings->mDataFilesList;
    progress.SetMaximum(int64_t(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
      progress.SetPosition(int64_t(i + 1));
      if (!files[i]->mData.mUse) continue;
      auto file = OpenChartFile(*mSettings, *files[i]);
      int first = 0, last = -1;
      if (!Readable(file.get()) || !OpenIndexRange(*file, jdA, jdB, first, last)) continue;
      // A sorted file's earliest and latest records of the range are its ends.
      const bool sorted = file->IsSorted();
      // An unsorted file is read whole here: its records are kept for the drawing.
      size_t kept = 0;
      // The limit holds for the sum over all files, not for each. A file that would exceed it is
      // still searched here, but is read again from disk when drawn.
      for (const auto& [entry, read] : mRangeRecords) kept += read.records.size();
      TReadRecords* keep = nullptr;
      if (!sorted && kept + size_t(std::max(last - first + 1, 0)) <= kMaxKeptRecords) {
        keep = &mRangeRecords[files[i].get()];
        keep->first = first;
        keep->records.reserve(size_t(std::max(last - first + 1, 0)));
      }
      // A sorted file visits only its two ends: with 10 to 50 the index goes 10, 50, 51. With a
      // single record at 10 it goes from 10 to 11 and the loop ends.
      for (int index = first; index <= last; index = sorted && index == first ? std::max(last, first + 1) : index + 1) {
        if (progress.Stopped()) return false;
        // An unsorted file needs one seek, since its records are then read in sequence; a sorted
        // file jumps and must seek each time.
        if ((index == first || sorted) && !file->SeekObjectFile(index)) break;
        auto record = file->ReadObjectPosition(true);
        if (!record) break;
        lo = std::min(lo, record->GetJulianDate());
        hi = std::max(hi, record->GetJulianDate());
        if (keep) keep->records.push_back(std::move(record));
      }
      file->CloseObjectFile();
    }
    // Without any record the range stays as the settings give it: an axis
    // from the data would run backwards.
    if (lo <= hi) {
      // Five percent of the span on either side, but at least one day: 100 days of data get 5
      // days, and a single date gets one day before and after, so the axis has some length.
      const double margin = std::max(0.05 * (hi - lo), 1.0);
      if (m.mSelJDFromMin) m.mSelJDFrom = lo - margin;
      if (m.mSelJDToMax) m.mSelJDTo = hi + margin;
    }
  }
  // This also applies when both dates are fixed. A longitude range of 20 to 20 becomes 20 to 380,
  // and latitudes 10 to 10.5 become 10 to 11.
  if (std::fabs(m.mSelLongFrom - m.mSelLongTo) < 1.0) m.mSelLongTo = m.mSelLongFrom + 360.0;
  if (std::fabs(m.mSelLatFrom - m.mSelLatTo) < 1.0) m.mSelLatTo = m.mSelLatFrom + 1.0;
  return true;
}

bool TClassGraphic::PlotFile(QPainter& canvas, const TClassGraFilesListElement& entry, TProgress& progress,
                             TChartRunResult& result) {
  auto file = OpenChartFile(*mSettings, entry);
  if (!file) return true;  // a kind that charts do not draw
  const TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  // The open-end flags stay set after CompleteRanges, so the same search dates are used again and
  // yield the first index under which the records were kept.
  const double jdA = m.mSelJDFromMin ? kFirstValidJD : m.mSelJDFrom;
  const double jdB = m.mSelJDToMax ? kLastValidJD : m.mSelJDTo;
  TFileRun run(entry, *file, QFileInfo(entry.mFileName_WIDE).fileName());
  if (!Readable(file.get()) || !OpenIndexRange(*file, jdA, jdB, run.first, run.last)) {
    // An unreadable file is noted and the chart goes on; false is returned only when a pass was
    // stopped.
    result.mSkippedFiles << entry.mFileName_WIDE;
    return true;
  }
  run.shift.mLongitudeShiftInDeg = entry.mData.mLongitudeShiftInDeg;
  run.shift.mLatitudeShiftInDeg = entry.mData.mLatitudeShiftInDeg;
  bool going = true;
  // The polyline has a pass of its own before the markers, so that lines never cross over the
  // markers of the same file.
  if (entry.mData.mWithChronPolygon) going = ReadPass(run, true, canvas, progress);
  if (going) {
    // PrepareMarkers changes the pen and brush for the whole pass; the restore keeps them from
    // reaching whatever is drawn next.
    canvas.save();
    PrepareMarkers(canvas, entry.mData.mMarkerType, entry.mData.mMarkerColor, mSettings->mData.mGraphicBackgroundColor);
    // The stamp exists only from here on, after the polyline pass. The marker size is passed a
    // second time as the marker width.
    run.marker.emplace(entry.mData.mMarkerType, entry.mData.mMarkerSize, entry.mData.mMarkerColor,
                       mSettings->mData.mGraphicBackgroundColor, ChartMarkerOrientation(mSettings->mData.mType),
                       entry.mData.mMarkerSize);
    going = ReadPass(run, false, canvas, progress);
    canvas.restore();
  }
  file->CloseObjectFile();
  return going;
}

bool TClassGraphic::ReadPass(TFileRun& run, bool polyline, QPainter& canvas, TProgress& progress) {
  if (const auto kept = mRangeRecords.find(&run.entry);
      kept != mRangeRecords.end() && kept->second.first == run.first) {
    // Read whole by the range search; a record it could not read ended the file there, as it would here.
    const auto& records = kept->second.records;
    // Kept records are consecutive from run.first, so k gives back the file index that the
    // position's record number is made from.
    for (size_t k = 0; k < records.size() && run.first + int(k) <= run.last; ++k) {
      if (progress.Stopped()) return false;
      PlotPoint(canvas, run, *records[k], run.first + int(k), polyline);
    }
    return true;
  }
  // Each pass seeks anew, because the pass before it left the file behind its last record. An
  // empty range or a failed seek draws nothing and does not count as a stop.
  if (run.first > run.last || !run.file.SeekObjectFile(run.first)) return true;
  for (int index = run.first; index <= run.last; ++index) {
    if (progress.Stopped()) return false;
    const auto record = run.file.ReadObjectPosition(true);
    if (!record) break;
    PlotPoint(canvas, run, *record, index, polyline);
  }
  return true;
}

// Draws one record in every turn of longitude that falls in the selected range. The longitude
// selects even on charts that do not show it, since the loop over the copies runs on it.
void TClassGraphic::PlotPoint(QPainter& canvas, TFileRun& run, const TClassObjectPositionAbstract& record,
                              int recordIndex, bool polyline) {
  const TClassObjectPositionModification& mod = mTransformation->mGraModData;
  const TObjectPositionModificationData& m = mod.mData;
  const TGraphicType type = mSettings->mData.mType;
  if (!record.IsInModSystemLimits(mod, &mNeutralOffsets, run.shift)) return;
  if (ChartShowsLatitudes(type) && !record.HasOriginalLatitude()) return;

  const double t = record.GetJulianDate();
  const double lambda = record.GetLongitudeInSystem(m.mModSystem, true);
  const TGraFileData& f = run.entry.mData;
  // The latitude costs a region look-up per record: only where it shows.
  double phi = 0.0;
  if (ChartShowsLatitudes(type) || (mSettings->mData.mWithDataPointText && f.mWithLatDataPointText)) {
    phi = record.GetLatitude();
    if (std::fabs(phi) < 90.0) phi = LatitudeOfKind(record.GetPlanet(), phi, mod.mData2.mLatitudeType);
  }
  // Subtracts the moving zero of the chart's system: with a zero of 30, a drift of 0.5 per day and
  // 10 days since mModJDNull, the zero is at 35 and a longitude of 50 becomes 15.
  double lm = lambda - (m.mModLongNull + m.mModDriftDegPerDay * (t - m.mModJDNull));
  if (ChartShowsLongitudes(type) && run.shift.mLongitudeShiftInDeg != 0.0) lm += run.shift.mLongitudeShiftInDeg;
  if (ChartShowsLatitudes(type) && run.shift.mLatitudeShiftInDeg != 0.0) phi += run.shift.mLatitudeShiftInDeg;
  // A NaN or infinite longitude could not be placed by the turn arithmetic below.
  if (!std::isfinite(lm)) return;

  const char qx = ChartQuantityOnX(type), qy = ChartQuantityOnY(type);
  const auto valueOf = [&](char q, double lc) { return q == 'J' ? t : q == 'L' ? lc : phi; };
  // trunc rounds towards zero, so the first value lies either within a turn above the start or
  // less than a turn below it. With a start of -10, 740 becomes 20, while -200 stays and is passed
  // over until the next turn gives 160. A range of 0 to 720 shows 50 twice, at 50 and 410.
  double lc = lm - 360.0 * std::trunc((lm - m.mSelLongFrom) / 360.0);
  for (int copy = 0; lc <= m.mSelLongTo && copy < kMaxCopies; lc += 360.0, ++copy) {
    if (lc < m.mSelLongFrom) continue;
    const int x = PixelX(qx, valueOf(qx, lc)), y = PixelY(qy, valueOf(qy, lc));
    if (polyline) {
      // No line starts from a previous point with a negative pixel coordinate. The current point
      // is stored all the same, so the polyline resumes with the next record.
      if (run.havePrevious && run.previous.x() >= 0 && run.previous.y() >= 0)
        DrawLineAt(canvas, run.previous.x(), run.previous.y(), x, y, _psSolid, f.mPolygonColor, 1);
      run.havePrevious = true;
      run.previous = QPoint(x, y);
      return;  // the polyline joins the first copies only
    }
    // Error bars come before the marker, which then covers their middle. Each bar runs along the
    // axis that carries its quantity.
    if (f.mWithErrorIndicator) {
      if (ChartShowsLongitudes(type)) {
        const double e = record.GetLongitudeError();
        if (qx == 'L')
          DrawLineAt(canvas, PixelX('L', lc - e), y, PixelX('L', lc + e), y, _psSolid, f.mMarkerColor, 1);
        else
          DrawLineAt(canvas, x, PixelY('L', lc - e), x, PixelY('L', lc + e), _psSolid, f.mMarkerColor, 1);
      }
      if (ChartShowsLatitudes(type)) {
        const double e = record.GetLatitudeError();
        if (qx == 'B')
          DrawLineAt(canvas, PixelX('B', phi - e), y, PixelX('B', phi + e), y, _psSolid, f.mMarkerColor, 1);
        else
          DrawLineAt(canvas, x, PixelY('B', phi - e), x, PixelY('B', phi + e), _psSolid, f.mMarkerColor, 1);
      }
    }
    if (run.marker)
      run.marker->DrawAt(canvas, x, y);
    else
      DrawMarkerAt(canvas, x, y, f.mMarkerType, f.mMarkerSize, f.mMarkerColor, mSettings->mData.mGraphicBackgroundColor,
                   ChartMarkerOrientation(type), f.mMarkerSize);
    // The text starts one and a half marker sizes to the right in whole pixels: 7 for a size of 5.
    DrawDataPointText(canvas, run.entry, x + (3 * f.mMarkerSize) / 2, y, t, lc, phi);
    // Counts drawn copies, not records; a record shown in two turns adds two.
    ++mDrawnPositions;
    if (mSettings->mData3.mSaveObjectPositions) {
      const auto* generic = dynamic_cast<const TClassObjectPositionGeneric*>(&record);
      auto info = std::make_unique<TObjectPositionInfo>();
      info->mXCursor = x;
      info->mYCursor = y;
      info->mLongitudeShiftInDeg = float(f.mLongitudeShiftInDeg);
      info->mLatitudeShiftInDeg = float(f.mLatitudeShiftInDeg);
      info->mFileName = run.fileName;
      info->mRecordNumber = recordIndex + 1;
      // Only positions of the generic type that the info object accepts are handed to the
      // transformation, which takes ownership.
      if (generic && info->SetObjectPosition(*generic)) mTransformation->AddObjectPosition(std::move(info));
    }
  }
}

void TClassGraphic::DrawDataPointText(QPainter& canvas, const TClassGraFilesListElement& entry, int x, int y, double t,
                                      double lon, double lat) {
  const TGraFileData& f = entry.mData;
  if (!mSettings->mData.mWithDataPointText ||
      !(f.mWithJDDataPointText || f.mWithLongDataPointText || f.mWithLatDataPointText))
    return;
  QStringList texts;
  if (f.mWithJDDataPointText)
    texts << (mSettings->mData.mShowTimAsJD ? QString::asprintf("%.4f", t)
                                            : mConfig.GetFullDatumStr(t) + QLatin1Char(' ') + mConfig.GetUTStr(t));
  if (f.mWithLongDataPointText) texts << FormatValues(Text(_DlgGraphic109), {lon});
  if (f.mWithLatDataPointText) texts << FormatValues(Text(_DlgGraphic109), {lat});
  QColor color;
  QFont font;
  mSettings->mDataPointText.CopyToFont(font, &color);
  const QFontMetrics fm(font, canvas.device());
  const int h = fm.height();
  // Centres the block of lines on the point: with a line height of 10, one line starts 5 pixels
  // above y, two start 10 and three start 15.
  const int top = texts.size() == 1 ? y - h / 2 : texts.size() == 2 ? y - h : y - (3 * h) / 2;
  canvas.save();
  canvas.setFont(font);
  canvas.setPen(color);
  // drawText takes the baseline, hence the ascent added to the top of each line.
  for (int i = 0; i < texts.size(); ++i) canvas.drawText(x, top + i * h + fm.ascent(), texts[i]);
  canvas.restore();
}

void TClassGraphic::ClearPage(QPainter& canvas) {
  const TGraRect& r = mLayout.mPlot;
  const int w = mLayout.mWidth, h = mLayout.mHeight;
  const QColor site = ColorToQColor(mSettings->mData.mSiteBackgroundColor);
  // Four bands around the plot paint over markers, error bars and texts that ran past its edges,
  // so the data can be drawn without a clip, which the marker stamp needs for its fast copying.
  canvas.fillRect(QRect(0, 0, w, r.mTop), site);
  canvas.fillRect(QRect(0, 0, r.mLeft, h), site);
  canvas.fillRect(QRect(r.mRight, 0, w - r.mRight, h), site);
  canvas.fillRect(QRect(0, r.mBottom, w, h - r.mBottom), site);
  canvas.save();
  canvas.setPen(QPen(ColorToQColor(mSettings->mData.mScalesColor), 1));
  canvas.setBrush(Qt::NoBrush);
  // A one-pixel outline covers one pixel more than the rectangle's width and height. For a plot
  // from 100 to 200 the width is 99 and the frame covers 100 to 199, the plot's own outermost
  // pixels.
  canvas.drawRect(QRect(r.mLeft, r.mTop, r.mRight - r.mLeft - 1, r.mBottom - r.mTop - 1));
  canvas.restore();
}
