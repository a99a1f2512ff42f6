#pragma once
// The drift-rate chart renderer: draws the drift-chart settings of a body into
// a new 24-bit image, either drifts against latitude (global and min/max
// drifts of drift-data and drift-averages files, single drifts) or drifts in
// longitude ranges against longitude (one coloured polyline of markers per
// latitude record), with grid, scales, titles, legend, limits line, copyright
// block and labels beside the points; and leaves the transformation by which
// the viewer turns a pixel back into latitude or longitude and drift.
//
// getImage runs on a worker from its own copy of the settings: it reports a
// step per data file, tests the stop request before every record and asks
// nothing; the window asks its questions, applies the renumbered drawing
// order and shows the messages of the result. Methods are grouped by file:
// drift_chart.cpp (the run and the data points) and drift_chart_frame.cpp
// (layout, grid, scales, texts and legend).

#include <QFont>
#include <QImage>
#include <QStringList>
#include <memory>
#include <vector>

#include "base/progress.h"
#include "driftextract/drift_chart_scales.h"
#include "driftextract/drift_graphic_tools.h"
#include "settings/config_drift_graphic.h"
#include "viewer/graphic_transformation.h"

class QPainter;
class TClassConfig;
class TClassDriftDataFile;
class TClassDriftDataRecord;
class TViewerEnvironment;

enum TDriftChartRunState : uint8_t {
  _DriftChartDrawn = 0,
  _DriftChartNoDataFiles,      // the data-file list is empty: nothing drawn, no message
  _DriftChartStopped,          // the stop request came
  _DriftChartTooLarge,         // the image could not be allocated
  _DriftChartInvalidGeometry,  // the plot area is under 3 pixels or an axis range is empty
  _DriftChartOtherBody,        // the settings belong to another body
};

// One data-file entry after a run, in the renumbered drawing order (position
// index = place in the list + 1).
struct TDriftChartEntryState {
  int32_t mListIndex = -1;  // the entry's place in the list the run was given
  QString mFilePathAndNameRelative_WIDE;
  bool mUse = false;
  bool mIsValid = false;  // in use and fit for the chart
  TDriftDataTypeFileListElement mDataType = _feUnknown;
};

struct TDriftChartRunResult {
  TDriftChartRunState mState = _DriftChartNoDataFiles;
  std::unique_ptr<QImage> mImage;  // only with _DriftChartDrawn
  std::vector<TDriftChartEntryState> mEntries;
  // Entries in use that could not be drawn (missing, unreadable, another
  // body, kind, colour channel or system), as the settings keep them, and the
  // messages naming them.
  QStringList mSkippedFiles;
  QStringList mSkippedFileMessages;
  QString mMessage;  // what the window shows (empty for a plain success or a stop)
};

// Takes the entries out in list order and puts them back by rising position
// index (the first met on equal indices first), numbered 1, 2, 3 ...; empty
// entries are dropped.
void SortDataFilesByPosition(TDriftGraFilesList& list);
// Puts the renumbered order of a run onto the list the run was given (the
// window's settings), entry by entry: the same file listed twice keeps each
// entry's place. An empty order (a run that ended before it sorted) leaves
// the list as it is.
void ApplyDriftChartOrder(TDriftGraFilesList& list, const std::vector<TDriftChartEntryState>& order);

class TClassDriftGraphic : public TClassDriftGraphicTools {
 public:
  // config supplies texts and the data folder and must outlive the renderer;
  // the chart is of config's current body; env (may be null) serves the
  // transformation's readout.
  TClassDriftGraphic(const TClassConfig& config, const TViewerEnvironment* env);
  ~TClassDriftGraphic();
  TClassDriftGraphic(const TClassDriftGraphic&) = delete;
  TClassDriftGraphic& operator=(const TClassDriftGraphic&) = delete;

  TDriftChartRunResult getImage(const TClassConfigDriftGraphic& settings, TProgress& progress);
  // Reflects the last run that got past an empty data-file list.
  const TClassGraphicTransformation& Transformation() const { return *mTransformation; }
  TClassGraphicTransformation& Transformation() { return *mTransformation; }

  // ---- layout, grid, scales, texts (drift_chart_frame.cpp) ----
  struct TLayout {
    int mWidth = 0, mHeight = 0;  // of the image
    TGraRect mPlot;
    int mTitleHeight = 0, mLimitsHeight = 0, mLegendHeight = 0;
    int mXAxisTextHeight = 0, mYAxisTextWidth = 0, mXScaleHeight = 0, mXScaleWidth = 0, mYScaleWidth = 0;
  };
  TLayout ComputeLayout() const;
  // The texts of the last run's chart.
  QString GetXAxisText() const;
  QString GetYAxisText() const;
  QString GetColourChannelText() const;
  QString LimitsText() const;

 private:
  struct TFileRun;

  // The run and the data (drift_chart.cpp).
  void CheckEntries(TDriftChartRunResult& result, const std::vector<const TClassDriftGraFilesListElement*>& given);
  bool PlotFile(QPainter& canvas, const TClassDriftGraFilesListElement& entry, TProgress& progress);
  bool PlotSingleDrifts(QPainter& canvas, const TClassDriftGraFilesListElement& entry, const QString& name,
                        TProgress& progress);
  bool PlotPolylines(QPainter& canvas, TFileRun& run, TProgress& progress);
  bool PlotMarkers(QPainter& canvas, TFileRun& run, TProgress& progress);
  void PlotGlobalRecord(QPainter& canvas, const TFileRun& run, const TClassDriftDataRecord& record);
  void PlotMinMaxRecord(QPainter& canvas, const TFileRun& run, const TClassDriftDataRecord& record);
  void PlotRangeMarkers(QPainter& canvas, const TFileRun& run, const TClassDriftDataRecord& record);
  // The pixel of a (latitude or longitude, drift) pair by the chart's axes.
  QPoint PointOf(double place, double drift) const;
  void ErrorBar(QPainter& canvas, QPoint at, double place, double drift, double error, TColor color);
  double RecordLatitude(const TClassDriftDataRecord& record) const;
  bool IsLatitudeInRange(double latitude) const;
  // The longitudes of the window a range at longitude l repeats at.
  std::vector<double> Repetitions(double l) const;
  double RangeValue(const TClassDriftDataRecord& record, int range, double deltaDrift) const;
  void DrawDataPointText(QPainter& canvas, const TClassDriftGraFilesListElement& entry, int x, int y, double drift,
                         int driftSystem, double longitude, int longSystem, double latitude, const QString& name);
  QString AbsoluteName(const TClassDriftGraFilesListElement& entry) const;

  // Frame (drift_chart_frame.cpp).
  QString Text(TStringID id) const;
  QFont FontOf(const TClassTextInfo& text) const;
  int GetLegendHeight(const QPaintDevice* device) const;
  int LegendColumns(int plotWidth, const QFont& legend, const QPaintDevice* device) const;
  QString AxisText(TDriftAxisQuantity q) const;
  void DrawGrid(QPainter& canvas);
  void DrawScales(QPainter& canvas);
  void DrawTitle(QPainter& canvas);
  void DrawLegend(QPainter& canvas);
  void DrawLimits(QPainter& canvas);
  void DrawXAxisText(QPainter& canvas);
  void DrawYAxisText(QPainter& canvas);
  void DrawCopyright(QPainter& canvas);
  void PaintMargins(QPainter& canvas);
  int AxisPixel(bool onX, TDriftAxisQuantity q, double value) const;

  const TClassConfig& mConfig;
  TPlanet mPlanet;
  std::unique_ptr<TClassGraphicTransformation> mTransformation;
  std::unique_ptr<TClassConfigDriftGraphic> mSettings;
  TLayout mLayout;
  TDriftGraphicMarkerOrie mOrie = _Normal;
  int mLineColorCounter = -1;
  int mMarkerColorCounter = -1;
};
