// The frame of a drift-rate chart: page layout, grid, scales, titles, limits
// line, legend and copyright block.

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "base/paths.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "charts/chart_layout.h"
#include "driftextract/drift_chart.h"
#include "records/drift_data_files.h"
#include "settings/config.h"

namespace {
// Measures the margins of a drift-rate chart and paints all that surrounds or underlies its data.
// ComputeLayout adds up text heights, scale widths and legend rows to get the image size and plot
// rectangle; the drawing methods then read that layout from mLayout, so it has to be filled before
// them. Switches, ranges and colours of the chart come from the settings held in mTransformation,
// whereas fonts, wordings and the file list come from mSettings. Grid and scales turn values into
// pixels through AxisPixel, so the transformation must already be set to the same plot. Space is
// reserved in one method and used in another, so a change to a row height or gap has to be made in
// both.
int TextHeight(const QFont& font, const QPaintDevice* device) { return QFontMetrics(font, device).height(); }
int TextWidth(const QFont& font, const QPaintDevice* device, const QString& text) {
  return QFontMetrics(font, device).horizontalAdvance(text);
}

// The widest scale label of a quantity, for measuring only.
QString ScaleSample(TDriftAxisQuantity q) {
  // The samples are fixed, so the margins do not depend on the range or tick step chosen. A change
  // to the label format needs a matching sample, or longer labels outgrow the width reserved for
  // them.
  switch (q) {
    case _daqLatitude: return QStringLiteral("+00.0°");
    case _daqLongitude: return QStringLiteral("000.0°");
    case _daqDriftPerDay: return QStringLiteral("+00.00°/d");
    case _daqDriftPerMonth: return QStringLiteral("+000.0°/m");
    default: return QStringLiteral("+000.0 m/s");
  }
}

// The legend's latitude table: a column per latitude text.
QString LegendColumnSample() { return QStringLiteral("+90.00°"); }
// Marker symbols are centred in this column, 25 pixels right of the plot's left edge; the min/max
// marker, from 10 to 40 pixels, has the same centre.
constexpr int kLegendMarkerColumn = 50;
constexpr int kLegendTextColumn = 70;
// Has to hold the 25 pixels that DrawLegend puts between a column's start and its latitude text,
// which leaves 5 pixels before the next column.
constexpr int kLegendColumnGap = 30;
}  // namespace

QString TClassDriftGraphic::Text(TStringID id) const { return mConfig.GetIDString(id); }

// Gives the font without the text's colour, which is enough for measuring; UseText is the
// counterpart that sets both on a painter.
QFont TClassDriftGraphic::FontOf(const TClassTextInfo& text) const {
  QFont font;
  text.CopyToFont(font);
  return font;
}

// From top to bottom the image holds title, legend, limits line, plot, scale labels and x-axis
// text; from left to right the turned y-axis text, scale labels, plot and right margin. A part
// that is switched off counts as 0, so the rest closes up.
TClassDriftGraphic::TLayout TClassDriftGraphic::ComputeLayout() const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  // The chart's image cannot exist before its size is known, so fonts are measured against a tiny
  // QImage instead, which gives the pixel metrics of an image rather than those of a screen.
  const QImage scratch(1, 1, QImage::Format_RGB888);
  const QFont legend = FontOf(mSettings->mLegendText), axis = FontOf(mSettings->mXAxisText);
  TLayout l;
  const QStringList title = ChartTextLines(mSettings->mTitelText.mText_WIDE);
  if (d.mWithTitelText && !title.isEmpty())
    l.mTitleHeight = int(title.size() + 1) * TextHeight(FontOf(mSettings->mTitelText), &scratch);
  // One and a half text heights; DrawLimits steps up from the plot by the same amount, which puts
  // the line directly below the legend.
  if (d.mWithLimits) l.mLimitsHeight = (3 * TextHeight(legend, &scratch)) / 2;
  l.mLegendHeight = GetLegendHeight(&scratch);
  if (d.mWithXAxisText) l.mXAxisTextHeight = TextHeight(axis, &scratch);
  // The y-axis text is turned by a quarter, so the width it takes up is its font height. It shares
  // the font of the x-axis text.
  if (d.mWithYAxisText) l.mYAxisTextWidth = TextHeight(axis, &scratch);
  l.mXScaleHeight = TextHeight(legend, &scratch);
  // The underscores on both sides add a little clearance to the measured label.
  const auto wide = [&](TDriftAxisQuantity q) {
    return TextWidth(legend, &scratch, QLatin1Char('_') + ScaleSample(q) + QLatin1Char('_'));
  };
  l.mXScaleWidth = wide(DriftChartQuantityOnX(d, d2));
  l.mYScaleWidth = wide(DriftChartQuantityOnY(d, d2));

  const int s = d.mScaleSizeInPixel, w = d.mWidthInPixel, h = d.mHeightInPixel;
  // A label centred under a tick at the right edge sticks out by half its width, so the margin
  // must hold that as well as the ticks. With a scale size of 10 and a label width of 60 it is
  // max(20, 30 + 10) = 40 pixels.
  const int right = std::max(2 * s, l.mXScaleWidth / 2 + s);
  l.mWidth = l.mYAxisTextWidth + l.mYScaleWidth + 2 * s + right + w;
  // The four scale sizes are two above the plot and two below it, room for the ticks on both
  // edges.
  l.mHeight = l.mXAxisTextHeight + l.mXScaleHeight + 4 * s + h + l.mTitleHeight + l.mLimitsHeight + l.mLegendHeight;
  // The plot is placed from the bottom and right edges inwards; what remains above it is title,
  // legend, limits line and two scale sizes, and what remains at the left is axis text, scale
  // labels and two scale sizes.
  const int bottom = l.mHeight - l.mXAxisTextHeight - l.mXScaleHeight - 2 * s;
  l.mPlot = {l.mWidth - right - w, bottom - h, l.mWidth - right, bottom};
  return l;
}

// Number of latitude columns that fit between the legend's text column and the right edge of the
// plot. With a plot of 800 pixels and a sample text of 60, a column takes 90 and (800 - 70) / 90
// gives 8. GetLegendHeight and DrawLegend both divide their rows by this number.
int TClassDriftGraphic::LegendColumns(int plotWidth, const QFont& legend, const QPaintDevice* device) const {
  const int columnWidth = TextWidth(legend, device, LegendColumnSample()) + kLegendColumnGap;
  // A plot too narrow for one column still lists its latitudes one a row.
  return std::max(1, (plotWidth - kLegendTextColumn) / std::max(1, columnWidth));
}

// Counts the legend's rows before anything is drawn: one per entry that is in use and valid, plus
// the latitude tables of longitude-range files. For these the files are read through, since the
// number of latitudes in range is known only from their records. mIsValid must therefore be up to
// date before the layout is computed.
int TClassDriftGraphic::GetLegendHeight(const QPaintDevice* device) const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  if (!d.mWithLegend) return 0;
  const QFont legend = FontOf(mSettings->mLegendText);
  int n = 0;
  for (const auto& e : mSettings->mDataFilesList)
    if (e->mData.mUse && e->mIsValid) ++n;
  if (d.mDataType == _dgdDriftsInLongitudeRanges && !mSettings->mDataFilesList.empty()) {
    // The width is taken from the transformation's rectangle, because mLayout.mPlot is still being
    // worked out when ComputeLayout calls this. DrawLegend uses mLayout.mPlot, so both must have
    // the same width or the columns, and with them the rows, differ.
    const TGraRect& r = mTransformation->mData.mGraRect;
    const int columns = LegendColumns(r.mRight - r.mLeft, legend, device);
    for (const auto& e : mSettings->mDataFilesList) {
      if (!e->mData.mUse || !e->mIsValid || e->mDataType != _feDriftsInLongitudeRanges) continue;
      const QString name = ResolveStoredPathAgainst(mConfig.GetDataPath(), e->mFilePathAndNameRelative_WIDE);
      std::unique_ptr<TClassDriftDataFile> file;
      if (GetFileTypeFromFileName(name) == _ftTaliskorDaf)
        file = std::make_unique<TClassDriftAveragesFile>(mPlanet, name, true, false);
      else
        file = std::make_unique<TClassOriginalDriftDataFile>(mPlanet, name, true, false);
      if (!file->IsValid() || !file->OpenDriftDataFileForRead()) continue;
      int k = 0;
      // The same latitude test as in DrawLegend; a different filter here would reserve too many or
      // too few rows.
      while (auto record = file->ReadDriftDataRecord())
        if (IsLatitudeInRange(RecordLatitude(*record))) ++k;
      file->CloseDriftDataFile();
      // A file without a latitude in range still takes one empty row, as DrawLegend moves on by a
      // row in that case too.
      k = std::max(k, 1);
      // Rows rounded up, plus one for the heading above the latitudes. Seven latitudes in 3
      // columns give (7 + 2) / 3 = 3 rows and 4 with the heading.
      n += (k + columns - 1) / columns + 1;
    }
  }
  // Each row is one and a half text heights, and one spare row separates the legend from what
  // follows. Two rows at a text height of 20 give 3 * 20 * 3 / 2 = 90 pixels.
  return ((n + 1) * TextHeight(legend, device) * 3) / 2;
}

// Common way from an axis value to a pixel for grid and ticks, whichever quantity lies on the
// axis. All drift units take the default branch; nothing is converted here, so the value must be
// in the unit of the quantity passed.
int TClassDriftGraphic::AxisPixel(bool onX, TDriftAxisQuantity q, double value) const {
  const TClassGraphicTransformation& t = *mTransformation;
  switch (q) {
    case _daqLatitude: return onX ? t.GetXFromLatitude(value) : t.GetYFromLatitude(value);
    case _daqLongitude: return onX ? t.GetXFromLongitude(value) : t.GetYFromLongitude(value);
    default: return onX ? t.GetXFromDrift(value) : t.GetYFromDrift(value);
  }
}

void TClassDriftGraphic::DrawGrid(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  const TGraRect& r = mLayout.mPlot;
  // Each quantity has its own grid spacing, so changing the drift unit also changes which setting
  // governs the lines.
  const auto widthOf = [&](TDriftAxisQuantity q) {
    switch (q) {
      case _daqLatitude: return d.mGridWidthForLatitudeInDeg;
      case _daqLongitude: return d.mGridWidthForLogitudeInDeg;
      case _daqDriftPerDay: return d.mGridWidthForDriftInDegPerDay;
      case _daqDriftPerMonth: return d2.mGridWidthForDriftInDegPerMonth;
      default: return d2.mGridWidthForDriftInMeterPerSecond;
    }
  };
  if (d.mWithGridX) {
    const TDriftAxisQuantity q = DriftChartQuantityOnX(d, d2);
    for (double v : DriftChartGridValues(DriftChartAxisRange(q, d, d2), widthOf(q))) {
      const int x = AxisPixel(true, q, v);
      DrawLineAt(canvas, x, r.mTop, x, r.mBottom, _psSolid, d.mGridColor, 1);
    }
  }
  if (d.mWithGridY) {
    const TDriftAxisQuantity q = DriftChartQuantityOnY(d, d2);
    for (double v : DriftChartGridValues(DriftChartAxisRange(q, d, d2), widthOf(q))) {
      const int y = AxisPixel(false, q, v);
      DrawLineAt(canvas, r.mLeft, y, r.mRight, y, _psSolid, d.mGridColor, 1);
    }
  }
}

// Ticks are drawn outwards on all four edges, but labels only below and at the left. They lie in
// the margins, so PaintMargins would wipe them out if it ran afterwards.
void TClassDriftGraphic::DrawScales(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  const TGraRect& r = mLayout.mPlot;
  const int s = d.mScaleSizeInPixel;
  QFont font;
  QColor color;
  mSettings->mLegendText.CopyToFont(font, &color);
  canvas.save();
  canvas.setFont(font);
  const QFontMetrics fm(font, canvas.device());
  // Latitude and longitude get no unit text here; only the drift quantities pass one on to the
  // label.
  const auto unitOf = [&](TDriftAxisQuantity q) {
    switch (q) {
      case _daqDriftPerDay: return Text(_DlgDriftComputation12);
      case _daqDriftPerMonth: return Text(_DlgDriftComputation13);
      case _daqVelocity: return Text(_DlgDriftComputation11);
      default: return QString();
    }
  };
  for (bool onX : {true, false}) {
    const TDriftAxisQuantity q = onX ? DriftChartQuantityOnX(d, d2) : DriftChartQuantityOnY(d, d2);
    const TDriftAxisRange range = DriftChartAxisRange(q, d, d2);
    // The tick spacing follows from the span of the axis, and its major step is also handed to the
    // label, so labels and ticks rest on the same levels.
    const TDriftChartLevels levels = DriftChartTickLevels(q, DriftChartAxisSpan(range));
    for (const TDriftChartTick& tick : DriftChartTicks(range, levels, q)) {
      const int p = AxisPixel(onX, q, tick.mValue);
      // Minor ticks have half the length and end their turn before the label.
      const int len = tick.mMajor ? s : s / 2;
      if (onX) {
        DrawLineAt(canvas, p, r.mBottom, p, r.mBottom + len, _psSolid, d.mScalesColor, 1);
        DrawLineAt(canvas, p, r.mTop, p, r.mTop - len, _psSolid, d.mScalesColor, 1);
      } else {
        DrawLineAt(canvas, r.mLeft, p, r.mLeft - len, p, _psSolid, d.mScalesColor, 1);
        DrawLineAt(canvas, r.mRight, p, r.mRight + len, p, _psSolid, d.mScalesColor, 1);
      }
      if (!tick.mMajor) continue;
      const QString label = DriftChartTickLabel(q, tick.mValue, levels.mMajor, unitOf(q));
      const int w = fm.horizontalAdvance(label), h = fm.height();
      // Set anew for each label, so the text has its own colour whatever pen the tick lines left
      // behind.
      canvas.setPen(color);
      if (onX)
        DrawTextTopLeft(canvas, p - w / 2, r.mBottom + s + h / 3, label);
      else
        DrawTextTopLeft(canvas, r.mLeft - s - w - h / 3, p - h / 2, label);
    }
  }
  canvas.restore();
}

// Wording of an axis by its quantity. Longitudes name the system of the data, drifts and
// velocities the system of the output; drift per day and per month share one text, as their unit
// appears on the scale labels.
QString TClassDriftGraphic::AxisText(TDriftAxisQuantity q) const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
  switch (q) {
    case _daqLatitude: return Text(d2.mLatitudeType == _ML_Planetozentrisch ? _DlgGraphic103 : _DlgGraphic102);
    case _daqLongitude:
      // Venus has two longitude systems, Jupiter and Saturn three.
      if (mPlanet != _Venus && mPlanet != _Jupiter && mPlanet != _Saturn) return Text(_DlgGraphic101);
      return FormatText(Text(_DlgGraphic100), {QString::number(d.mDataLongitudeSystem)});
    case _daqVelocity: return FormatText(Text(_DlgDriftGraphic63), {QString::number(d.mOutputDriftSystem)});
    default: return FormatText(Text(_DlgDriftGraphic62), {QString::number(d.mOutputDriftSystem)});
  }
}

QString TClassDriftGraphic::GetXAxisText() const {
  return AxisText(DriftChartQuantityOnX(mTransformation->mDataLongitudeDriftChart.mData,
                                        mTransformation->mDataLongitudeDriftChart.mData2));
}

QString TClassDriftGraphic::GetYAxisText() const {
  return AxisText(DriftChartQuantityOnY(mTransformation->mDataLongitudeDriftChart.mData,
                                        mTransformation->mDataLongitudeDriftChart.mData2));
}

QString TClassDriftGraphic::GetColourChannelText() const {
  static const TStringID kChannel[] = {_DlgDriftGraphic36, _DlgMeasurementFarbwahlRed, _DlgMeasurementFarbwahlGreen,
                                       _DlgMeasurementFarbwahlBlue, _DlgMeasurementFarbwahlGrey};
  // Keeps the index inside the five texts: a stored value of -1 reads as the first entry and 9 as
  // the last.
  const int c = std::clamp(int(mTransformation->mDataLongitudeDriftChart.mData.mDataColourChannel), 0, 4);
  return Text(_DlgDriftGraphic35) + QStringLiteral(": ") + Text(kChannel[c]);
}

QString TClassDriftGraphic::LimitsText() const {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  QString text = GetColourChannelText();
  // Only the chart against longitude needs its latitude limits written out; with latitude on an
  // axis the scale already shows them.
  if (d.mDataType == _dgdDriftsInLongitudeRanges) {
    const QString plus = QStringLiteral("+");
    text +=
        QStringLiteral(" / ") + FormatText(Text(_DlgGraphic94), {SignedFloatStrPadded(d.mFromLatidudeInDeg, 0, 2, plus),
                                                                 SignedFloatStrPadded(d.mToLatidudeInDeg, 0, 2, plus)});
  }
  return text;
}

namespace {
// Applies a text's font and colour for writing.
QFontMetrics UseText(QPainter& canvas, const TClassTextInfo& info) {
  QFont font;
  QColor color;
  info.CopyToFont(font, &color);
  canvas.setFont(font);
  canvas.setPen(color);
  canvas.setBrush(Qt::NoBrush);
  return QFontMetrics(font, canvas.device());
}
}  // namespace

// Lines start at the top edge of the image, aligned with the plot's left edge. ComputeLayout
// reserves one line more than there are, so two lines of 20 pixels fill 40 of 60 and the rest is
// the gap above the legend.
void TClassDriftGraphic::DrawTitle(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  if (!d.mWithTitelText) return;
  canvas.save();
  const int h = UseText(canvas, mSettings->mTitelText).height();
  const QStringList lines = ChartTextLines(mSettings->mTitelText.mText_WIDE);
  for (int i = 0; i < lines.size(); ++i) DrawTextTopLeft(canvas, mLayout.mPlot.mLeft, i * h, lines[i]);
  canvas.restore();
}

void TClassDriftGraphic::DrawLimits(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  if (!d.mWithLimits) return;
  canvas.save();
  const int h = UseText(canvas, mSettings->mLegendText).height();
  // Two scale sizes stay free for the ticks on the upper edge, then the line's own height of one
  // and a half texts is taken off.
  DrawTextTopLeft(canvas, mLayout.mPlot.mLeft, mLayout.mPlot.mTop - 2 * d.mScaleSizeInPixel - (3 * h) / 2,
                  LimitsText());
  canvas.restore();
}

void TClassDriftGraphic::DrawXAxisText(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  if (!d.mWithXAxisText) return;
  canvas.save();
  const QFontMetrics fm = UseText(canvas, mSettings->mXAxisText);
  const QString text = GetXAxisText();
  const TGraRect& r = mLayout.mPlot;
  DrawTextTopLeft(canvas, (r.mLeft + r.mRight) / 2 - fm.horizontalAdvance(text) / 2,
                  mLayout.mHeight - mLayout.mXAxisTextHeight - 1, text);
  canvas.restore();
}

void TClassDriftGraphic::DrawYAxisText(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  if (!d.mWithYAxisText) return;
  canvas.save();
  // The x-axis font is intended here too: ComputeLayout measured the width of this text strip with
  // it.
  const QFontMetrics fm = UseText(canvas, mSettings->mXAxisText);
  const QString text = GetYAxisText();
  const TGraRect& r = mLayout.mPlot;
  // The start lies half the text's length below the plot's middle, so that the text, running
  // upwards, is centred. For a plot from 100 to 500 and a text of 120 pixels it starts at 300 + 60
  // = 360.
  DrawTextTurned(canvas, 0, (r.mTop + r.mBottom) / 2 + fm.horizontalAdvance(text) / 2, text);
  canvas.restore();
}

// The block stands inside the plot in its lower right corner, each line right-aligned one text
// height from the edge. It takes no room in the layout and covers data drawn before it.
void TClassDriftGraphic::DrawCopyright(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  if (!d.mWithCopyrightText) return;
  canvas.save();
  const QFontMetrics fm = UseText(canvas, mSettings->mCopyrightText);
  const QStringList lines = ChartTextLines(mSettings->mCopyrightText.mText_WIDE);
  const int n = int(lines.size()), h = fm.height();
  const TGraRect& r = mLayout.mPlot;
  for (int i = 0; i < n; ++i)
    DrawTextTopLeft(canvas, r.mRight - fm.horizontalAdvance(lines[i]) - h, r.mBottom - (h * (n - i) + h / 2), lines[i]);
  canvas.restore();
}

// Fills the four strips around the plot and so cuts off markers and lines that reach beyond it. It
// has to come after the data and before everything that is written into the margins. The pixel
// column mRight and the pixel row mBottom count as margin and are painted over as well.
void TClassDriftGraphic::PaintMargins(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  const TGraRect& r = mLayout.mPlot;
  const int w = mLayout.mWidth, h = mLayout.mHeight;
  const QColor site = ColorToQColor(d.mSiteBackgroundColor);
  canvas.fillRect(QRect(0, 0, w, r.mTop), site);
  canvas.fillRect(QRect(0, 0, r.mLeft, h), site);
  canvas.fillRect(QRect(r.mRight, 0, w - r.mRight, h), site);
  canvas.fillRect(QRect(0, r.mBottom, w, h - r.mBottom), site);
}

// Writes the rows for which GetLegendHeight reserved space, starting right below the title. Each
// entry gets a marker and its file name; a longitude-range file is read again and adds a table of
// its latitudes with their line colours.
void TClassDriftGraphic::DrawLegend(QPainter& canvas) {
  const TDriftGraphicSettings& d = mTransformation->mDataLongitudeDriftChart.mData;
  if (!d.mWithLegend) return;
  canvas.save();
  const QFontMetrics fm = UseText(canvas, mSettings->mLegendText);
  const QColor textColor = canvas.pen().color();
  const int h = fm.height();
  const TGraRect& r = mLayout.mPlot;
  // Must be the same width that LegendColumns divides by, or the columns would run past the plot's
  // right edge or leave room unused.
  const int columnWidth = fm.horizontalAdvance(LegendColumnSample()) + kLegendColumnGap;
  const int columns = LegendColumns(r.mRight - r.mLeft, canvas.font(), canvas.device());
  const int markerX = r.mLeft + kLegendMarkerColumn / 2, textX = r.mLeft + kLegendTextColumn;
  int y = mLayout.mTitleHeight;
  // Runs on through all files rather than starting again for each, so the colour of a latitude
  // depends on how many latitudes in range came before it.
  int colorCounter = -1;
  const TDriftGraFilesList& files = mSettings->mDataFilesList;
  // Goes from the last entry to the first, so the legend shows the list in reverse order.
  for (int k = int(files.size()); k >= 1; --k) {
    const TClassDriftGraFilesListElement& e = *files[size_t(k - 1)];
    if (!e.mData.mUse || !e.mIsValid) continue;
    const TDriftGraFileData& m = e.mData;
    const int mid = y + h / 2;
    switch (e.mDataType) {
      case _feGlobalDrift:
      case _feSingleDrifts:
        // Single drifts have no marker settings of their own in the legend; they use the type,
        // size and colour of the global drift.
        DrawMarkerAt(canvas, markerX, mid, GetSingleValuesFromGlobalDriftMarker(m.mMarkerTypeGlobalDrift),
                     m.mMarkerSizeGlobalDrift, m.mMarkerColorGlobalDrift, d.mSiteBackgroundColor, _Normal,
                     m.mMarkerSizeGlobalDrift);
        break;
      case _feMinMaxDrift:
        DrawMinMaxMarkerAt(canvas, r.mLeft + 10, mid, r.mLeft + 40, mid, m.mMarkerTypeMinMax, m.mMarkerSizeMinMax,
                           m.mMarkerColorMin, m.mMarkerColorMax, m.mMarkerColorMinMaxBar, d.mSiteBackgroundColor,
                           _Normal, m.mMarkerSizeMinMax);
        break;
      case _feDriftsInLongitudeRanges:
        // The entry has no single colour to show, as each latitude record gets its own; those
        // colours appear in the table below.
        DrawMarkerAt(canvas, markerX, mid, m.mMarkerTypeSingleValues, m.mMarkerSizeSingleValues, 0,
                     d.mSiteBackgroundColor, _Normal, m.mMarkerSizeSingleValues);
        break;
      default: break;
    }
    QString text = ExtractFileName(e.mFilePathAndNameRelative_WIDE);
    // An offset applied to the file is noted behind its name, with the unit text chosen by the
    // output drift type; the clamp keeps that index within the three texts.
    if (m.mDeltaDriftInDegPerDay != 0) {
      static const TStringID kUnit[] = {_DlgDriftGraphic70a, _DlgDriftGraphic70b, _DlgDriftGraphic70c};
      text += FormatText(Text(kUnit[std::clamp(int(d.mOutputDriftType), 0, 2)]),
                         {mSettings->GetDeltaDriftString(m.mDeltaDriftInDegPerDay)});
    }
    // The marker was drawn with other colours, so the text colour saved at the start is put back.
    canvas.setPen(textColor);
    DrawTextTopLeft(canvas, textX, y, text);
    y += (3 * h) / 2;
    if (e.mDataType != _feDriftsInLongitudeRanges) continue;

    const TDriftGraphicSettings2& d2 = mTransformation->mDataLongitudeDriftChart.mData2;
    DrawTextTopLeft(canvas, textX, y, Text(d2.mLatitudeType == _ML_Planetozentrisch ? _DlgGraphic103 : _DlgGraphic102));
    y += (3 * h) / 2;
    int rowTop = y;
    const QString name = ResolveStoredPathAgainst(mConfig.GetDataPath(), e.mFilePathAndNameRelative_WIDE);
    std::unique_ptr<TClassDriftDataFile> file;
    if (GetFileTypeFromFileName(name) == _ftTaliskorDaf)
      file = std::make_unique<TClassDriftAveragesFile>(mPlanet, name, true, false);
    else
      file = std::make_unique<TClassOriginalDriftDataFile>(mPlanet, name, true, false);
    if (file->IsValid() && file->OpenDriftDataFileForRead()) {
      int index = -1;
      while (auto record = file->ReadDriftDataRecord()) {
        const double latitude = RecordLatitude(*record);
        // Skipped before index and colour counter move on, so a latitude out of range leaves no
        // hole in the table and uses up no colour.
        if (!IsLatitudeInRange(latitude)) continue;
        ++index;
        // Fills the table row by row. With 3 columns, index 7 falls in row 7 / 3 = 2 and column 7
        // % 3 = 1; at a text height of 20 that row lies 60 pixels below the first.
        rowTop = ((3 * h) / 2) * (index / columns) + y;
        const int x0 = textX + (index % columns) * columnWidth;
        DrawLineAt(canvas, x0, rowTop + h / 2, x0 + 15, rowTop + h / 2, m.mSingleValuesPolygonStyle,
                   DriftChartRecordColor(++colorCounter), 10);
        canvas.setPen(textColor);
        DrawTextTopLeft(canvas, x0 + 25, rowTop,
                        SignedFloatStrPadded(latitude, 0, 2, QStringLiteral("+")) + QStringLiteral("°"));
      }
      file->CloseDriftDataFile();
    }
    // Continues below the last row written. If no latitude was in range, rowTop is still the first
    // row and one empty row is passed over.
    y = rowTop + (3 * h) / 2;
  }
  canvas.restore();
}
