/*
 * Draws a drift chart into an RGB image from the data files listed in the settings, either drift
 * against latitude or drifts in longitude ranges. getImage works on its own copy of the settings:
 * it sorts and checks the entries, computes the layout, then has the files read record by record
 * and their values placed through PointOf. The plot methods share the transformation, the layout,
 * the marker orientation and two colour counters, which getImage sets before the first file, so
 * one object can draw only one image at a time. They return false just for a stop request; a file
 * that cannot be read is passed over.
 */
#include "driftextract/drift_chart.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/paths.h"
#include "base/text_format.h"
#include "charts/position_chart.h"
#include "platform/font_substitutes.h"
#include "records/drift_data_files.h"
#include "records/single_drift_file.h"
#include "settings/config.h"

namespace {
// No value for a label line.
constexpr double kNoValue = -1.0e300;
// A longitude window of many turns repeats each range this often at most.
constexpr int kMaxRepetitions = 1000;
}  // namespace

// A drift-data or drift-averages file while it is plotted.
struct TClassDriftGraphic::TFileRun {
  const TClassDriftGraFilesListElement* entry = nullptr;
  std::unique_ptr<TClassDriftDataFile> file;
  // Holds its default until the file has proved valid; PlotMarkers then chooses the kind of
  // drawing by it.
  TDriftDataType type = _GlobalDrift;
};

// Null entries go first, because the comparison dereferences both sides. Entries with equal
// positions keep their list order, and the positions are renumbered from 1 without gaps: 5, 2, 2
// becomes the two 2s in their old order, then the 5, numbered 1, 2, 3.
void SortDataFilesByPosition(TDriftGraFilesList& list) {
  list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a->mData.mFilePositionIndex < b->mData.mFilePositionIndex;
  });
  int32_t index = 1;
  for (auto& e : list) e->mData.mFilePositionIndex = index++;
}

// Brings the caller's list into the order a run reported. Indices outside the list are ignored,
// and an entry already moved out is null, so a repeated index is ignored too. Entries the order
// does not name follow behind in their old sequence: A, B, C with indices 2, 0 gives C, A, B,
// numbered 1, 2, 3. An empty order changes nothing, not even the numbers.
void ApplyDriftChartOrder(TDriftGraFilesList& list, const std::vector<TDriftChartEntryState>& order) {
  if (order.empty()) return;
  TDriftGraFilesList sorted;
  for (const TDriftChartEntryState& s : order) {
    if (s.mListIndex < 0 || size_t(s.mListIndex) >= list.size() || !list[size_t(s.mListIndex)]) continue;
    auto& e = list[size_t(s.mListIndex)];
    e->mIsValid = s.mIsValid;
    e->mDataType = s.mDataType;
    sorted.push_back(std::move(e));
  }
  for (auto& e : list)
    if (e) sorted.push_back(std::move(e));
  list = std::move(sorted);
  int32_t index = 1;
  for (auto& e : list) e->mData.mFilePositionIndex = index++;
}

TClassDriftGraphic::TClassDriftGraphic(const TClassConfig& config, const TViewerEnvironment* env)
    : mConfig(config),
      mPlanet(config.mGlobalData.mApplicationPlanet),
      mTransformation(std::make_unique<TClassGraphicTransformation>(mPlanet, env)),
      mSettings(std::make_unique<TClassConfigDriftGraphic>(mPlanet)) {
  // Done here so that the substitutes are in place before getImage measures or draws text.
  platform::InstallFontSubstitutes();
}

TClassDriftGraphic::~TClassDriftGraphic() = default;

QString TClassDriftGraphic::AbsoluteName(const TClassDriftGraFilesListElement& entry) const {
  return ResolveStoredPathAgainst(mConfig.GetDataPath(), entry.mFilePathAndNameRelative_WIDE);
}

// Tests the entries in use and reports all of them, in sorted order. A file that fails is not an
// error of the run: it is named in the result and left out of the drawing.
void TClassDriftGraphic::CheckEntries(TDriftChartRunResult& result,
                                      const std::vector<const TClassDriftGraFilesListElement*>& given) {
  for (auto& e : mSettings->mDataFilesList) {
    if (e->mData.mUse) {
      e->mIsValid = mSettings->isValidFile(AbsoluteName(*e), e->mDataType);
      if (!e->mIsValid) {
        result.mSkippedFiles << e->mFilePathAndNameRelative_WIDE;
        result.mSkippedFileMessages << FormatText(Text(_DlgDriftGraphicSkipped),
                                                  {QDir::toNativeSeparators(AbsoluteName(*e))});
      } else if (e->mDataType != _feSingleDrifts) {
        // A cut file is drawn with the records it still holds, and named.
        const QString cut =
            DriftDataFileCountMessage(TPlanet(mPlanet), AbsoluteName(*e), [this](TStringID id) { return Text(id); });
        if (!cut.isEmpty()) result.mSkippedFileMessages << cut;
      }
    }
    // The entry's index before sorting, which ApplyDriftChartOrder needs to find it again. Entries
    // with positions 3, 1, 2 are reported with the indices 1, 2, 0. The valid flag is combined
    // with mUse because an unused entry was not tested and may carry an old mIsValid.
    const auto place = std::find(given.begin(), given.end(), e.get()) - given.begin();
    result.mEntries.push_back(
        {int32_t(place), e->mFilePathAndNameRelative_WIDE, e->mData.mUse, e->mData.mUse && e->mIsValid, e->mDataType});
  }
}

// The caller's settings stay unchanged; the new order and the validity of the entries travel back
// in mEntries. Each early return sets its own state, except for an empty list, which returns the
// result as constructed. The image is handed over only after everything has been drawn.
TDriftChartRunResult TClassDriftGraphic::getImage(const TClassConfigDriftGraphic& settings, TProgress& progress) {
  TDriftChartRunResult result;
  if (progress.Stopped()) {
    result.mState = _DriftChartStopped;
    return result;
  }
  // The transformation and mSettings were built for mPlanet, so settings of another body are
  // refused before they are copied.
  if (settings.GetPlanet() != mPlanet) {
    result.mState = _DriftChartOtherBody;
    result.mMessage = Text(_DlgDriftGraphicOtherBody);
    return result;
  }
  mSettings->CopyData(settings);
  // Each entry's place in the given list, for writing the order back by entry.
  std::vector<const TClassDriftGraFilesListElement*> given;
  // Sorting moves the owning pointers and not the elements, so these addresses still identify the
  // entries afterwards.
  for (const auto& e : mSettings->mDataFilesList) given.push_back(e.get());
  SortDataFilesByPosition(mSettings->mDataFilesList);
  if (mSettings->mDataFilesList.empty()) return result;
  CheckEntries(result, given);

  TClassGraphicTransformation& tr = *mTransformation;
  tr.ClearObjectPositions();
  tr.SetLongitudeDriftChartData(*mSettings);
  // The plot methods read their ranges from this copy in the transformation, not from mSettings,
  // so it has to be normalised before the layout is computed and anything is placed.
  NormaliseDriftChartRanges(tr.mDataLongitudeDriftChart.mData, tr.mDataLongitudeDriftChart.mData2);
  mLayout = ComputeLayout();
  const bool plotTooSmall = mSettings->mData.mWidthInPixel < 3 || mSettings->mData.mHeightInPixel < 3;
  if (plotTooSmall || !tr.SetDriftChartRect(mLayout.mPlot, mLayout.mWidth, mLayout.mHeight)) {
    result.mState = _DriftChartInvalidGeometry;
    result.mMessage = Text(_DlgDriftGraphicPlotTooSmall);
    return result;
  }
  // Computed in 64 bits, since the product can exceed an int: 40000 by 40000 pixels need
  // 4,800,000,000 bytes. An image over the limit is replaced by a null one, so it ends in the same
  // message as a failed allocation.
  const qint64 bytes = qint64(mLayout.mWidth) * qint64(mLayout.mHeight) * 3;
  auto image = bytes > kMaxChartImageBytes
                   ? std::make_unique<QImage>()
                   : std::make_unique<QImage>(mLayout.mWidth, mLayout.mHeight, QImage::Format_RGB888);
  if (image->isNull()) {
    result.mState = _DriftChartTooLarge;
    result.mMessage =
        FormatText(Text(_DlgDriftGraphicNoBitmap), {QString::number(mLayout.mWidth), QString::number(mLayout.mHeight)});
    return result;
  }

  const TDriftGraphicSettings& d = tr.mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = tr.mDataLongitudeDriftChart.mData2;
  const TGraRect& r = mLayout.mPlot;
  image->fill(ColorToQColor(d.mSiteBackgroundColor));
  QPainter canvas(image.get());
  canvas.setRenderHint(QPainter::Antialiasing, false);
  canvas.fillRect(QRect(r.mLeft, r.mTop, r.mRight - r.mLeft, r.mBottom - r.mTop),
                  ColorToQColor(d.mDriftGraphicBackgroundColor));
  DrawGrid(canvas);

  const bool latitudeChart = d.mDataType == _dgdDriftVersusLatitute;
  mOrie = (latitudeChart && d.mGraphicTypeNormal == _Latitude_Drift) ||
                  (!latitudeChart && d2.mGraphicTypeLongitudeRanges == _Drift_Longitude)
              ? _FromLeft
              : _Normal;
  // Both counters are raised before use, so the first record gets colour 0. They run on from file
  // to file and are reset only here.
  mLineColorCounter = mMarkerColorCounter = -1;
  const TDriftGraFilesList& files = mSettings->mDataFilesList;
  const int n = int(files.size());
  progress.SetMaximum(n);
  // Position 1 is drawn last, on top of the others.
  for (int k = n; k >= 1; --k) {
    // Runs from 1 to n while k falls from n to 1, and counts skipped files too, so the progress
    // reaches its maximum.
    progress.SetPosition(n - k + 1);
    const TClassDriftGraFilesListElement& entry = *files[size_t(k - 1)];
    if (!entry.mData.mUse || !entry.mIsValid) continue;
    // A stop gives up the half-drawn image and the messages, but keeps the entries, so the caller
    // can still take over the sorted order.
    if (!PlotFile(canvas, entry, progress)) {
      canvas.end();
      TDriftChartRunResult stopped;
      stopped.mState = _DriftChartStopped;
      stopped.mEntries = std::move(result.mEntries);
      return stopped;
    }
  }
  DrawCopyright(canvas);
  // No clip is set on the canvas, so marks can run past the edge of the plot. The margins are
  // therefore painted after the data, and the frame, title, legend and scales after the margins,
  // which would otherwise cover them.
  PaintMargins(canvas);
  canvas.setPen(ColorToQColor(d.mScalesColor));
  canvas.setBrush(Qt::NoBrush);
  // QPainter strokes a rectangle one pixel beyond its width and height. Without the adjustment a
  // plot from 10 to 110, filled in columns 10 to 109, would get its right edge in column 110.
  canvas.drawRect(QRect(r.mLeft, r.mTop, r.mRight - r.mLeft, r.mBottom - r.mTop).adjusted(0, 0, -1, -1));
  DrawTitle(canvas);
  DrawLegend(canvas);
  DrawLimits(canvas);
  DrawXAxisText(canvas);
  DrawYAxisText(canvas);
  DrawScales(canvas);
  // The painter must let go of the image before it passes to the caller.
  canvas.end();
  result.mState = _DriftChartDrawn;
  result.mImage = std::move(image);
  return result;
}

// Returns false only when stopped. For drifts in longitude ranges the file is read twice, lines
// first and markers second, so that the markers of a file lie on top of its lines.
bool TClassDriftGraphic::PlotFile(QPainter& canvas, const TClassDriftGraFilesListElement& entry, TProgress& progress) {
  const QString name = AbsoluteName(entry);
  if (entry.mDataType == _feSingleDrifts) return PlotSingleDrifts(canvas, entry, name, progress);
  TFileRun run;
  run.entry = &entry;
  if (GetFileTypeFromFileName(name) == _ftTaliskorDaf)
    run.file = std::make_unique<TClassDriftAveragesFile>(mPlanet, name, true, false);
  else
    run.file = std::make_unique<TClassOriginalDriftDataFile>(mPlanet, name, true, false);
  // CheckEntries has tested the file already, but it is opened anew here and may have changed
  // since; it is then left out and the run goes on.
  if (!run.file->IsValid()) return true;
  run.type = run.file->GetDriftDataType();
  // Only drifts in longitude ranges have lines; the other chart reads no
  // second time for them.
  if (mTransformation->mDataLongitudeDriftChart.mData.mDataType == _dgdDriftsInLongitudeRanges &&
      !PlotPolylines(canvas, run, progress))
    return false;
  return PlotMarkers(canvas, run, progress);
}

double TClassDriftGraphic::RecordLatitude(const TClassDriftDataRecord& record) const {
  return mTransformation->mDataLongitudeDriftChart.mData2.mLatitudeType == _ML_Planetozentrisch
             ? record.GetPlanetocentricLatitudeInDeg()
             : record.GetPlanetographicLatitudeInDeg();
}

// In the chart of longitude ranges latitude is no axis, so the limits select records instead. The
// margin lets in values that would round to a limit at two decimals: with a lower limit of 10,
// 9.996 passes and 9.99 does not.
bool TClassDriftGraphic::IsLatitudeInRange(double latitude) const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  return latitude >= d.mFromLatidudeInDeg - 0.005 && latitude <= d.mToLatidudeInDeg + 0.005;
}

// The place is a latitude or a longitude, depending on the chart type. The choice of axes is
// settled here, so callers pass place and drift in the same order for either orientation.
QPoint TClassDriftGraphic::PointOf(double place, double drift) const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  const TClassGraphicTransformation& t = *mTransformation;
  if (d.mDataType == _dgdDriftVersusLatitute)
    return d.mGraphicTypeNormal == _Latitude_Drift ? QPoint(t.GetXFromLatitude(place), t.GetYFromDrift(drift))
                                                   : QPoint(t.GetXFromDrift(drift), t.GetYFromLatitude(place));
  return d2.mGraphicTypeLongitudeRanges == _Longitude_Drift
             ? QPoint(t.GetXFromLongitude(place), t.GetYFromDrift(drift))
             : QPoint(t.GetXFromDrift(drift), t.GetYFromLongitude(place));
}

// The bar spans drift minus error to drift plus error along the drift axis. Its other coordinate
// is taken from the marker's own point, so that the bar runs exactly through the marker.
void TClassDriftGraphic::ErrorBar(QPainter& canvas, QPoint at, double place, double drift, double error, TColor color) {
  const QPoint a = PointOf(place, drift - error), b = PointOf(place, drift + error);
  // Relies on the drift quantities being numbered from _daqDriftPerDay upwards, after the others.
  const bool driftOnX = DriftChartQuantityOnX(mTransformation->mDataLongitudeDriftChart.mData,
                                              mTransformation->mDataLongitudeDriftChart.mData2) >= _daqDriftPerDay;
  if (driftOnX)
    DrawLineAt(canvas, a.x(), at.y(), b.x(), at.y(), _psSolid, color, 1);
  else
    DrawLineAt(canvas, at.x(), a.y(), at.x(), b.y(), _psSolid, color, 1);
}

bool TClassDriftGraphic::PlotSingleDrifts(QPainter& canvas, const TClassDriftGraFilesListElement& entry,
                                          const QString& name, TProgress& progress) {
  TClassSingleDriftFile file(mPlanet, name, true, false);
  if (!file.IsValid() || !file.OpenSingleDriftFileForRead()) return true;
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  const TDriftGraFileData& m = entry.mData;
  const int system = d.mOutputDriftSystem;
  while (auto record = file.ReadSingleDriftRecord()) {
    // Both drifts must be valid for a record to be drawn, although only the one in longitude is
    // plotted.
    if (!record->isLongDriftValid() || !record->isLatDriftValid()) continue;
    if (progress.Stopped()) return false;
    double drift = 0, error = 0, latitude = 0, longitude = kNoValue;
    bool ok = false;
    switch (d.mOutputDriftType) {
      case _odtDriftInDegPerDay:
        ok = record->GetLongitudeDriftInDegPerDayInSystem(system, drift);
        // A missing error does not drop the record; its error bar merely shrinks to a point.
        if (!record->GetLongitudeDriftErrorInDegPerDay(error)) error = 0;
        break;
      case _odtDriftInDegPerMonth:
        ok = record->GetLongitudeDriftInDegPerMonthInSystem(system, drift);
        if (!record->GetLongitudeDriftErrorInDegPerMonth(error)) error = 0;
        break;
      default:
        ok = record->GetLongitudeVelocityInMeterPerSecondInSystem(system, drift);
        if (!record->GetLongitudeVelocityErrorInMeterPerSecond(error)) error = 0;
        break;
    }
    const bool withLatitude = d2.mLatitudeType == _ML_Planetozentrisch
                                  ? record->GetPlanetocentricLatitudeInDeg(latitude)
                                  : record->GetPlanetographicLatitudeInDeg(latitude);
    if (!ok || !withLatitude) continue;
    // The longitude serves the text alone, so a record without one is still drawn and just loses
    // that label line.
    if (!record->GetLongitudeAtReferenceTime(longitude)) longitude = kNoValue;
    const QPoint at = PointOf(latitude, drift);
    if (m.mWithErrorIndicatorGlobalDrift) ErrorBar(canvas, at, latitude, drift, error, m.mMarkerColorGlobalDrift);
    DrawMarkerAt(canvas, at.x(), at.y(), GetSingleValuesFromGlobalDriftMarker(m.mMarkerTypeGlobalDrift),
                 m.mMarkerSizeGlobalDrift, m.mMarkerColorGlobalDrift, d.mDriftGraphicBackgroundColor, mOrie,
                 m.mMarkerSizeGlobalDrift);
    // The text starts one and a half marker sizes to the right of the point: 12 pixels for a
    // marker of size 8.
    DrawDataPointText(canvas, entry, at.x() + (m.mMarkerSizeGlobalDrift * 3) / 2, at.y(), drift, system, longitude,
                      record->getSystem(), latitude, record->GetObjectName());
  }
  file.CloseSingleDriftFile();
  return true;
}

// Gives all places in the longitude window where l appears, in rising order, one turn apart. With
// a window from 180 to 540, 15 gives 375; with one from 0 to 720 it gives 15 and 375. Limits that
// are not finite, or a window whose end lies before its start, give none.
std::vector<double> TClassDriftGraphic::Repetitions(double l) const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const double from = d.mFromLongitudeInDeg, to = d.mToLongitudeInDeg;
  std::vector<double> places;
  if (!std::isfinite(l) || !std::isfinite(from) || !std::isfinite(to)) return places;
  // Brings l to less than one turn from the start of the window, on either side. It may still lie
  // below the start, which the test in the loop sorts out. Stepping there turn by turn could use
  // up the repetitions for a distant l.
  l -= std::trunc((l - from) / 360.0) * 360.0;
  for (int n = 0; l <= to && n < kMaxRepetitions; l += 360.0, ++n)
    if (l >= from) places.push_back(l);
  return places;
}

// Converts the range's drift from the record's global system to the chart's output system, with
// the file's correction applied. A month counts as 30 days, so 0.1 degrees per day is plotted as 3
// degrees per month. The velocity is also computed from the drift in degrees per day.
double TClassDriftGraphic::RangeValue(const TClassDriftDataRecord& record, int range, double deltaDrift) const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const double drift = record.mListDriftsInLongitudeRanges[size_t(range)].GetDriftInGlobalSystemInDegPerDay();
  const int from = record.GetGlobalDriftSystem(), to = d.mOutputDriftSystem;
  switch (d.mOutputDriftType) {
    case _odtDriftInDegPerDay: return record.GetCorrectedDriftValue(drift, from, to, deltaDrift);
    case _odtDriftInDegPerMonth: return 30.0 * record.GetCorrectedDriftValue(drift, from, to, deltaDrift);
    default: return record.GetCorrectedVelocityValue(drift, from, to, deltaDrift);
  }
}

namespace {
// The stored count is held to the entries the list really has, so callers may index it without a
// further test; a negative count becomes 0.
int RangeCountOf(const TClassDriftDataRecord& record) {
  return std::clamp(int(record.mData.RangeCount()), 0, int(record.mListDriftsInLongitudeRanges.size()));
}
}  // namespace

// Draws one line per record through the means of its ranges. The file is closed at the end because
// PlotMarkers opens it again for its own pass.
bool TClassDriftGraphic::PlotPolylines(QPainter& canvas, TFileRun& run, TProgress& progress) {
  if (!run.file->OpenDriftDataFileForRead()) return true;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  const TDriftGraFileData& m = run.entry->mData;
  const bool longitudeOnX = d2.mGraphicTypeLongitudeRanges == _Longitude_Drift;
  while (true) {
    if (progress.Stopped()) return false;
    auto record = run.file->ReadDriftDataRecord();
    if (!record) break;
    if (!record->IsRangeKind()) continue;
    if (!IsLatitudeInRange(RecordLatitude(*record))) continue;
    // Must be raised for the same records as mMarkerColorCounter in PlotRangeMarkers, including
    // those without a usable range. Otherwise the lines and markers of later records no longer
    // share a colour.
    const TColor color = DriftChartRecordColor(++mLineColorCounter);
    const int count = RangeCountOf(*record);
    bool havePrev = false;
    QPoint prev;
    // The line starts from the last range, since longitudes close into a circle. In a window from
    // 180 to 540 a last range at 345 and a first one at 15, placed at 375, are joined across the
    // zero meridian. In a window from 0 to 360 the same step would run backwards and is not drawn.
    if (count > 0 && record->mListDriftsInLongitudeRanges[size_t(count - 1)].IsValid()) {
      const auto& last = record->mListDriftsInLongitudeRanges[size_t(count - 1)];
      const std::vector<double> places = Repetitions(last.GetMeanLongitudeInDeg());
      if (!places.empty()) {
        prev = PointOf(places.front(), RangeValue(*record, count - 1, m.mDeltaDriftInDegPerDay));
        havePrev = true;
      }
    }
    for (int i = 0; i < count; ++i) {
      const auto& range = record->mListDriftsInLongitudeRanges[size_t(i)];
      bool drawn = false;
      if (range.IsValid()) {
        const double v = RangeValue(*record, i, m.mDeltaDriftInDegPerDay);
        const std::vector<double> places = Repetitions(range.GetMeanLongitudeInDeg());
        for (size_t j = 0; j < places.size(); ++j) {
          const QPoint at = PointOf(places[j], v);
          bool connect = true;
          // Never backwards across the wrap of the longitudes.
          if (havePrev && longitudeOnX) connect = d2.mInvertXAxis ? at.x() <= prev.x() : at.x() >= prev.x();
          // Pixel rows grow downwards, so on an axis that is not inverted a larger longitude has a
          // smaller y, and the comparison is the reverse of the one for x.
          if (havePrev && !longitudeOnX) connect = d2.mInvertYAxis ? at.y() >= prev.y() : at.y() <= prev.y();
          drawn = true;
          // Only the first repetition carries the line. The end point moves on even when no
          // segment was drawn, so the line resumes from here after the wrap.
          if (j == 0) {
            if (havePrev && connect && m.mSingleValuesWithPolygon)
              DrawLineAt(canvas, prev.x(), prev.y(), at.x(), at.y(), m.mSingleValuesPolygonStyle, color,
                         2 * m.mSingleValuesPolygonWidth);
            prev = at;
            havePrev = true;
          }
        }
      }
      // An invalid range, or one with no place in the window, breaks the line instead of being
      // bridged.
      if (!drawn) havePrev = false;
    }
  }
  run.file->CloseDriftDataFile();
  return true;
}

// Reads the file from its start and draws the records that suit the chart: family 2 in the chart
// of longitude ranges, families 0 and 1 in the latitude chart. Other combinations draw nothing and
// are no error.
bool TClassDriftGraphic::PlotMarkers(QPainter& canvas, TFileRun& run, TProgress& progress) {
  if (!run.file->OpenDriftDataFileForRead()) return true;
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const int family = DriftDataFamily(run.type);
  while (true) {
    if (progress.Stopped()) return false;
    auto record = run.file->ReadDriftDataRecord();
    if (!record) break;
    if (d.mDataType == _dgdDriftsInLongitudeRanges) {
      if (family == 2) PlotRangeMarkers(canvas, run, *record);
    } else if (family == 0) {
      PlotGlobalRecord(canvas, run, *record);
    } else if (family == 1) {
      PlotMinMaxRecord(canvas, run, *record);
    }
  }
  run.file->CloseDriftDataFile();
  return true;
}

// The file's correction dD goes into the drift but not into the error, as a constant offset leaves
// the spread unchanged.
void TClassDriftGraphic::PlotGlobalRecord(QPainter& canvas, const TFileRun& run, const TClassDriftDataRecord& r) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraFileData& m = run.entry->mData;
  const int system = d.mOutputDriftSystem;
  const double dD = m.mDeltaDriftInDegPerDay;
  double drift = 0, error = 0;
  switch (d.mOutputDriftType) {
    case _odtDriftInDegPerDay:
      drift = r.GetGlobalDriftInDegPerDayInSystem(system, dD);
      error = r.GetGlobalDriftErrorInDegPerDay();
      break;
    case _odtDriftInDegPerMonth:
      drift = r.GetGlobalDriftInDegPerMonthInSystem(system, dD);
      error = r.GetGlobalDriftErrorInDegPerMonth();
      break;
    default:
      drift = r.GetGlobalVelocityInMeterPerSecondInSystem(system, dD);
      error = r.GetGlobalVelocityErrorInMeterPerSecond();
      break;
  }
  const double latitude = RecordLatitude(r);
  const QPoint at = PointOf(latitude, drift);
  if (m.mWithErrorIndicatorGlobalDrift) ErrorBar(canvas, at, latitude, drift, error, m.mMarkerColorGlobalDrift);
  DrawMarkerAt(canvas, at.x(), at.y(), GetSingleValuesFromGlobalDriftMarker(m.mMarkerTypeGlobalDrift),
               m.mMarkerSizeGlobalDrift, m.mMarkerColorGlobalDrift, d.mDriftGraphicBackgroundColor, mOrie,
               m.mMarkerSizeGlobalDrift);
  // Such a record has no longitude of its own; kNoValue suppresses that label line even when the
  // entry asks for it, so the system number 0 is not shown.
  DrawDataPointText(canvas, *run.entry, at.x() + (m.mMarkerSizeGlobalDrift * 3) / 2, at.y(), drift, system, kNoValue, 0,
                    latitude, QString());
}

// Both ends are converted to the output unit and system before they are placed, and share one
// latitude. Marker and bar are drawn in a single call, and each end then gets its own text.
void TClassDriftGraphic::PlotMinMaxRecord(QPainter& canvas, const TFileRun& run, const TClassDriftDataRecord& r) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraFileData& m = run.entry->mData;
  const int system = d.mOutputDriftSystem;
  const double dD = m.mDeltaDriftInDegPerDay;
  double lo = 0, hi = 0;
  switch (d.mOutputDriftType) {
    case _odtDriftInDegPerDay: r.GetMinMaxDriftInDegPerDayInSystem(system, dD, lo, hi); break;
    case _odtDriftInDegPerMonth: r.GetMinMaxDriftInDegPerMonthInSystem(system, dD, lo, hi); break;
    default: r.GetMinMaxVelocityInMeterPerSecondInSystem(system, dD, lo, hi); break;
  }
  const double latitude = RecordLatitude(r);
  const QPoint a = PointOf(latitude, lo), b = PointOf(latitude, hi);
  DrawMinMaxMarkerAt(canvas, a.x(), a.y(), b.x(), b.y(), m.mMarkerTypeMinMax, m.mMarkerSizeMinMax, m.mMarkerColorMin,
                     m.mMarkerColorMax, m.mMarkerColorMinMaxBar, d.mDriftGraphicBackgroundColor, mOrie,
                     m.mMarkerSizeMinMax);
  const int shift = (m.mMarkerSizeMinMax * 3) / 2;
  DrawDataPointText(canvas, *run.entry, a.x() + shift, a.y(), lo, system, kNoValue, 0, latitude, QString());
  DrawDataPointText(canvas, *run.entry, b.x() + shift, b.y(), hi, system, kNoValue, 0, latitude, QString());
}

// Draws a marker for each valid range at every repetition within the window, whereas the line pass
// follows the first repetition only.
void TClassDriftGraphic::PlotRangeMarkers(QPainter& canvas, const TFileRun& run, const TClassDriftDataRecord& r) {
  const double latitude = RecordLatitude(r);
  if (!IsLatitudeInRange(latitude)) return;
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraFileData& m = run.entry->mData;
  // Raised after the latitude test and before the ranges are looked at, in step with
  // PlotPolylines.
  const TColor color = DriftChartRecordColor(++mMarkerColorCounter);
  const int count = RangeCountOf(r);
  for (int i = 0; i < count; ++i) {
    const auto& range = r.mListDriftsInLongitudeRanges[size_t(i)];
    if (!range.IsValid()) continue;
    const double v = RangeValue(r, i, m.mDeltaDriftInDegPerDay);
    const double l = range.GetMeanLongitudeInDeg();
    for (double place : Repetitions(l)) {
      const QPoint at = PointOf(place, v);
      DrawMarkerAt(canvas, at.x(), at.y(), m.mMarkerTypeSingleValues, m.mMarkerSizeSingleValues, color,
                   d.mDriftGraphicBackgroundColor, mOrie, m.mMarkerSizeSingleValues);
      // The text gives the place in the window, not the stored mean: a range at 15 drawn at 375 is
      // labelled 375.
      DrawDataPointText(canvas, *run.entry, at.x() + (m.mMarkerSizeSingleValues * 3) / 2, at.y(), v,
                        d.mOutputDriftSystem, place, d.mDataLongitudeSystem, latitude, QString());
    }
  }
}

// Writes up to four lines beside a data point: name, drift, longitude and latitude. The chart's
// switch and the entry's own switches must both allow a line, and values of kNoValue or an empty
// name leave theirs out.
void TClassDriftGraphic::DrawDataPointText(QPainter& canvas, const TClassDriftGraFilesListElement& entry, int x, int y,
                                           double drift, int driftSystem, double longitude, int longSystem,
                                           double latitude, const QString& name) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  const TDriftGraFileData& m = entry.mData;
  if (!d2.mWithDataPointText) return;
  if (!m.mWithNameDataPointText && !m.mWithDriftDataPointText && !m.mWithLongDataPointText && !m.mWithLatDataPointText)
    return;
  QStringList lines;
  const QString trimmed = name.trimmed();
  if (m.mWithNameDataPointText && !trimmed.isEmpty()) lines << trimmed;
  // The strict comparison rejects the marker value itself and also a NaN, which compares false.
  if (m.mWithDriftDataPointText && drift > kNoValue) {
    switch (d.mOutputDriftType) {
      case _odtDriftInDegPerDay: lines << QString::asprintf("D%d = %.4f°/d", driftSystem, drift); break;
      case _odtDriftInDegPerMonth: lines << QString::asprintf("D%d = %.3f°/m", driftSystem, drift); break;
      default: lines << QString::asprintf("D%d = %.3f m/s", driftSystem, drift); break;
    }
  }
  if (m.mWithLongDataPointText && longitude > kNoValue)
    lines << QString::asprintf("L%d = %.1f°", longSystem, longitude);
  // Follows the same setting as RecordLatitude, so the symbol matches the kind of latitude passed
  // in.
  if (m.mWithLatDataPointText && latitude > kNoValue)
    lines << QString::asprintf(d2.mLatitudeType == _ML_Planetozentrisch ? "B = %.1f°" : "B\" = %.1f°", latitude);
  if (lines.isEmpty()) return;
  QFont font;
  QColor color;
  mSettings->mDataPointText.CopyToFont(font, &color);
  // Saved and restored so that the text's font and pen do not leak into the marks drawn next.
  canvas.save();
  canvas.setFont(font);
  canvas.setPen(color);
  const int h = QFontMetrics(font, canvas.device()).height();
  // The block is centred on the point's row.
  static const int kFirstOffsetHalves[] = {0, -1, -2, -3, -4};  // in half text heights
  const int count = int(lines.size());
  int top = y + (kFirstOffsetHalves[count] * h) / 2;
  if (count == 3) top = y - (3 * h) / 2;
  if (count == 1) top = y - h / 2;
  // The very wide rectangle and TextDontClip keep long names whole, as the length of the text is
  // not measured.
  for (int i = 0; i < count; ++i)
    canvas.drawText(QRect(x, top + i * h, 10000, h), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, lines[i]);
  canvas.restore();
}
