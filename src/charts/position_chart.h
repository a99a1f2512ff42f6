#pragma once
// The position-chart renderer: draws one chart of the current body into a new
// 24-bit image (longitudes or latitudes of selection and positional-average
// files against time or each other, in a possibly drifting rotation system,
// with markers, error bars, polylines, labels, grid, scales, texts, legend
// and auxiliary drift lines) and fills the transformation by which the viewer
// turns a pixel back into date, longitude and latitude.
//
// getImage runs on a worker: it draws from its own copy of the settings,
// reports a step per data file, tests the stop request before every record
// and never asks anything; the window asks its questions and shows the
// messages of the result. Methods are grouped by file: position_chart.cpp
// (the run and the data points), chart_layout.cpp (layout, grid, scales) and
// chart_texts.cpp (texts, legend, auxiliary lines).

#include "base/progress.h"
#include "charts/graphic_tools.h"
#include "settings/config_graphic.h"
#include "viewer/graphic_transformation.h"

#include <QFont>
#include <QImage>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

class QPainter;
class TClassConfig;
class TViewerEnvironment;

// Charts larger than this many bytes of pixels are refused before any
// allocation (a macro's settings may ask for 16000 x 16000).
constexpr qint64 kMaxChartImageBytes = qint64(512) * 1024 * 1024;

enum TChartRunState : uint8_t {
  _ChartDrawn = 0,
  _ChartNoDataFiles,      // the data-file list is empty: nothing drawn, no message
  _ChartStopped,          // the stop request came
  _ChartTooLarge,         // the image could not be allocated
  _ChartInvalidGeometry,  // the plot area or an axis range is empty
};

struct TChartRunResult {
  TChartRunState mState = _ChartNoDataFiles;
  std::unique_ptr<QImage> mImage;  // only with _ChartDrawn
  // Used data files that could not be drawn: missing, unreadable, or of
  // another body (names as the settings keep them).
  QStringList mSkippedFiles;
  // The chart was drawn but no position lay in its ranges.
  bool mNoPositionsInRange = false;
  // The data files in drawing order (drawing index = position + 1), for the
  // window to apply to its settings with ApplyDrawingOrder.
  QStringList mDrawingOrder;
  // What the window shows (empty for a plain success or a stop).
  QString mMessage;
};

// Sorts the list by drawing index (stable: equal indexes keep their order)
// and numbers the entries 1, 2, 3 ... in that order.
void RenumberDrawingOrder(TGraFilesList& list);
// Puts the entries named in order first, in that order and numbered 1, 2,
// 3 ...; entries not named follow, in their order, numbered on. Names suffice:
// the list holds each file once. An empty order (a run that ended before it
// sorted) leaves the list as it is.
void ApplyDrawingOrder(TGraFilesList& list, const QStringList& order);

// Which quantity a chart type puts on an axis: 'J' date, 'L' longitude,
// 'B' latitude.
char ChartQuantityOnX(TGraphicType type);
char ChartQuantityOnY(TGraphicType type);
bool ChartShowsLongitudes(TGraphicType type);
bool ChartShowsLatitudes(TGraphicType type);
TGraphicMarkerOrie ChartMarkerOrientation(TGraphicType type);

class TClassGraphic : public TClassGraphicTools {
 public:
  // config supplies texts, date formats and the drift unit and must outlive
  // the renderer; env (may be null) serves the transformation's readout.
  TClassGraphic(const TClassConfig& config, TPlanet planet, const TViewerEnvironment* env);
  ~TClassGraphic();
  TClassGraphic(const TClassGraphic&) = delete;
  TClassGraphic& operator=(const TClassGraphic&) = delete;

  TChartRunResult getImage(const TClassConfigGraphic& settings, TProgress& progress);

  // Reflects the last run that got past an empty data-file list.
  const TClassGraphicTransformation& Transformation() const { return *mTransformation; }
  TClassGraphicTransformation& Transformation() { return *mTransformation; }

  // ---- layout, grid and scales (chart_layout.cpp) ----
  struct TLayout {
    int mWidth = 0, mHeight = 0;  // of the image
    TGraRect mPlot;
    int mYAxisTitleWidth = 0, mYScaleWidth = 0, mXScaleOverhang = 0;
    int mXAxisTitleHeight = 0, mXScaleHeight = 0, mTitleHeight = 0;
    int mModRotSystemHeight = 0, mLimitsHeight = 0, mLegendHeight = 0;
    int mRightMargin = 0;
  };
  // Sizes from the settings and the transformation's ranges as they stand.
  TLayout ComputeLayout() const;

 private:
  struct TFileRun;

  // Run steps (position_chart.cpp). Those taking the result fill in its
  // state and message where they fail.
  void TakeSettings(const TClassConfigGraphic& settings, QStringList& drawingOrder);
  bool SetUpTransformation(TChartRunResult& result);
  bool CompleteRanges(TProgress& progress);
  // The layout, the transformation's rectangle and the page in its colour;
  // null when the geometry is invalid or the image too large.
  std::unique_ptr<QImage> CreatePage(TChartRunResult& result);
  void DrawPlotBackground(QPainter& canvas);
  // The files in use, the last index first; false when stopped.
  bool PlotFiles(QPainter& canvas, TProgress& progress, TChartRunResult& result);
  // Page texts, legend and scales, drawn over the data.
  void DrawPageOverData(QPainter& canvas);
  void FinishResult(TChartRunResult& result, std::unique_ptr<QImage> image) const;
  bool PlotFile(QPainter& canvas, const TClassGraFilesListElement& entry, TProgress& progress, TChartRunResult& result);
  bool ReadPass(TFileRun& run, bool polyline, QPainter& canvas, TProgress& progress);
  void PlotPoint(QPainter& canvas, TFileRun& run, const TClassObjectPositionAbstract& record, int recordIndex,
                 bool polyline);
  void DrawDataPointText(QPainter& canvas, const TClassGraFilesListElement& entry, int x, int y, double t, double lon,
                         double lat);
  void ClearPage(QPainter& canvas);

  // Layout, grid, scales (chart_layout.cpp).
  bool LabelsVertical() const;
  void DrawGrid(QPainter& canvas);
  void DrawScales(QPainter& canvas);
  void DrawTick(QPainter& canvas, bool horizontalAxis, char quantity, double value, bool major, int majorIndex);

  // Texts, legend, auxiliary lines (chart_texts.cpp).
  void DrawHelpLines(QPainter& canvas);
  void DrawCopyrightText(QPainter& canvas);
  void DrawTitle(QPainter& canvas);
  void DrawLegend(QPainter& canvas);
  void DrawModRotSystemText(QPainter& canvas);
  void DrawLimitsText(QPainter& canvas);
  void DrawXAxisTitle(QPainter& canvas);
  void DrawYAxisTitle(QPainter& canvas);
  QString DateText(double jd) const;

 public:
  // The texts of the last run's chart.
  QString AxisTitle(char quantity) const;
  QString LegendFileText(const TClassGraFilesListElement& entry) const;
  QString HelpLineText(const TClassGraHelpLinesListElement& line) const;
  QString ModRotSystemText() const;
  QString LimitsText() const;

  // Shared by the three files and the tests.
  int PixelX(char quantity, double value) const;
  int PixelY(char quantity, double value) const;
  QFont FontOf(const TClassTextInfo& text) const;
  QString Text(TStringID id) const;
  const TClassConfigGraphic& Settings() const { return *mSettings; }
  TClassConfigGraphic& Settings() { return *mSettings; }
  const TLayout& Layout() const { return mLayout; }

 private:
  const TClassConfig& mConfig;
  TPlanet mPlanet;
  std::unique_ptr<TClassGraphicTransformation> mTransformation;
  std::unique_ptr<TClassConfigGraphic> mSettings;
  TLayout mLayout;
  TRecordOrientationOffsets mNeutralOffsets;
  int mDrawnPositions = 0;
  bool mVerticalLabels = false;
  // Records of unsorted files that finding the date range read already, kept
  // for the drawing so that such a file is read once (bounded in number).
  struct TReadRecords {
    int first = 0;
    std::vector<std::unique_ptr<TClassObjectPositionAbstract>> records;
  };
  std::map<const TClassGraFilesListElement*, TReadRecords> mRangeRecords;
  static constexpr size_t kMaxKeptRecords = 250000;
};
