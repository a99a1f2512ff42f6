// Layout, grid and scales of a position chart.

#include "charts/chart_layout.h"

#include "base/system_helpers.h"
#include "charts/position_chart.h"
#include "ephemwin/value_format.h"
#include "numerics/julian_date.h"
#include "settings/config.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// No axis or grid walks more steps than this, whatever its range.
constexpr int kMaxWalkSteps = 2000000;

// The indexes returned by LongitudeSteps point into this table: index 3 is 50 tenths, 5 degrees.
// In the pairs it returns, the major step is a whole multiple of the minor one, and DrawScales
// relies on that to find the labelled ticks.
constexpr int kLongitudeTenths[] = {1, 5, 10, 50, 100, 500, 1000, 5000, 10000, 50000};
// The same for LatitudeSteps, ending at 30 degrees.
constexpr int kLatitudeTenths[] = {1, 5, 10, 50, 100, 300};

// One line of a step table. Rows must stand in rising order of limit, since the first one that
// fits is taken.
struct TSpanRow {
  double limit;
  bool inclusive;  // "at most" rather than "below"
  TChartSteps steps;
};

// A span that fits no row, NaN included because its comparisons are false, gets otherwise, the
// coarsest steps of the calling table.
TChartSteps FromTable(const TSpanRow* rows, int count, double span, TChartSteps otherwise) {
  for (int i = 0; i < count; ++i)
    if (rows[i].inclusive ? span <= rows[i].limit : span < rows[i].limit) return rows[i].steps;
  return otherwise;
}

// The digits of a degree sample from the larger end of the range.
QString DegreeSample(double from, double to, bool decimal, int maxDigits) {
  // The end with the larger absolute value decides the digits: -120 to 30 gives 120, which passes
  // the limits 10 and 100, so three digits and "+000*". The plus sign keeps room for a sign, and
  // maxDigits caps the width for huge ranges.
  const double a = std::max(std::fabs(from), std::fabs(to));
  int digits = 1;
  for (double limit = 10.0; a >= limit && digits < maxDigits; limit *= 10.0) ++digits;
  return QStringLiteral("+") + QString(digits, QLatin1Char('0')) +
         (decimal ? QStringLiteral(".0*") : QStringLiteral("*"));
}

// Measured for the given device, since a font's pixel size can depend on the device's resolution.
int TextHeight(const QFont& font, const QPaintDevice* device) { return QFontMetrics(font, device).height(); }
int TextWidth(const QFont& font, const QPaintDevice* device, const QString& text) {
  return QFontMetrics(font, device).horizontalAdvance(text);
}

// Multiples of step at or above start (in tenths), while at most end.
template <class F>
void ForEachMultiple(long long start, long long end, long long step, F&& visit) {
  if (step <= 0) return;
  // Integer division cuts towards zero, so the two signs need their own way of rounding up: with
  // step 5, a start of 17 gives (17 + 4) / 5 * 5 = 20, and -17 gives -(17 / 5) * 5 = -15.
  long long b = start >= 0 ? ((start + step - 1) / step) * step : -((-start) / step) * step;
  for (int n = 0; b <= end && n < kMaxWalkSteps; b += step, ++n) visit(b);
}
}  // namespace

// -------------------------------------------------------------- tables

TChartSteps TimeSteps(double span) {
  // Limits are in days. A span of 400 days takes the row below 732: labels on the first of the
  // month, short ticks on day 1 and the days divisible by 10. From 73050 days on, centuries are
  // labelled and decades ticked. The sign of the span does not matter.
  static const TSpanRow rows[] = {{21, false, {0, 0}},   {62, false, {1, 0}},   {732, false, {2, 1}},
                                  {1830, false, {3, 2}}, {7305, false, {3, 3}}, {18263, false, {4, 3}},
                                  {73050, false, {4, 4}}};
  return FromTable(rows, 7, std::fabs(span), {5, 4});
}

TChartSteps LongitudeSteps(double span) {
  // A span of exactly 25 degrees still takes {3, 2}, labels at 5 degrees and ticks at 1; exactly
  // 51 is no longer below its limit and takes {4, 3}, labels at 10 and ticks at 5.
  static const TSpanRow rows[] = {{1, true, {1, 0}},     {2, true, {2, 0}},     {10, true, {2, 1}},
                                  {15, true, {2, 2}},    {25, true, {3, 2}},    {51, false, {4, 2}},
                                  {101, false, {4, 3}},  {501, false, {5, 4}},  {1001, false, {6, 5}},
                                  {3001, false, {7, 6}}, {10001, false, {8, 7}}};
  return FromTable(rows, 11, std::fabs(span), {9, 8});
}

TChartSteps LatitudeSteps(double span) {
  // Here the limits themselves belong to their rows: 90 degrees gives labels at 10 and ticks at 5,
  // while 180 falls through to labels at 30 and ticks at 10.
  static const TSpanRow rows[] = {{1, true, {1, 0}},  {2, true, {2, 0}},  {10, true, {2, 1}}, {15, true, {2, 2}},
                                  {25, true, {3, 2}}, {40, true, {4, 2}}, {90, true, {4, 3}}};
  return FromTable(rows, 7, std::fabs(span), {5, 4});
}

int LongitudeStepTenths(int index) { return kLongitudeTenths[std::clamp(index, 0, 9)]; }
int LatitudeStepTenths(int index) { return kLatitudeTenths[std::clamp(index, 0, 5)]; }

bool IsTimeStepDay(int index, int day, int month, int year) {
  // The choices are nested: a day selected by one index is selected by the lower ones too, so
  // coarse marks fall on finer ones. An index outside 0 to 4 is treated as 5.
  switch (index) {
    case 0: return true;
    case 1: return day == 1 || day % 10 == 0;
    case 2: return day == 1;
    case 3: return day == 1 && month == 1;
    case 4: return day == 1 && month == 1 && year % 10 == 0;
    default: return day == 1 && month == 1 && year % 100 == 0;
  }
}

double TimeStepDays(int index) {
  // LabelsVertical takes these as the distance between labels. Index 1 counts as one day because
  // day 30 and the following day 1 can be neighbours; index 2 uses the shortest month.
  static const double kDays[] = {1.0, 1.0, 28.0, 365.25, 3652.5, 36525.0};
  return kDays[std::clamp(index, 0, 5)];
}

void ForEachDayStart(double from, double to, const std::function<void(double, int, int, int)>& visit) {
  // An infinite end would otherwise keep the loop running up to kMaxWalkSteps.
  if (!std::isfinite(from) || !std::isfinite(to)) return;
  // Julian days begin at noon, so 0h dates end in .5. From 2451544.7 the first try is 2451544.5,
  // which lies before the start and moves on to 2451545.5; from 2451545.0 it is 2451545.5 at once.
  double a = std::trunc(from) + 0.5;
  if (a < from) a += 1.0;
  for (int n = 0; a <= to && n < kMaxWalkSteps; a += 1.0, ++n) {
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
    // Half a day after 0h is noon of the same date, far from the day borders where rounding could
    // give the neighbouring day.
    JDToDateTimeTenths(a + 0.5, false, day, month, year, hour, minute, tenth);
    visit(a, day, month, year);
  }
}

// The forms must follow the labels DrawTick writes for the same major index: full date up to 1,
// year and month for 2, the year alone above. Otherwise the layout reserves the wrong room.
QString DateAxisSample(bool asJulianDate, int majorTimeIndex) {
  if (asJulianDate) return QStringLiteral("0000000.0");
  if (majorTimeIndex <= 1) return QStringLiteral("2006 APR 01");
  if (majorTimeIndex == 2) return QStringLiteral("2006 APR");
  return QStringLiteral("2006");
}

QString LongitudeAxisSample(double from, double to, int majorIndex) {
  // Indexes 0 and 1 are steps of 0.1 and 0.5 degrees, whose labels need a decimal; from 1 degree
  // up whole numbers do.
  return DegreeSample(from, to, majorIndex <= 1, 5);
}

QString LatitudeAxisSample(double from, double to, int majorIndex) {
  return DegreeSample(from, to, majorIndex <= 1, 2);
}

QStringList ChartTextLines(const QString& text) {
  QString t = text;
  // CR LF is tested before the single characters; removing just the LF would leave a CR that
  // counts as another line break. One break at most is dropped, so a text ending in two keeps an
  // empty last line. An empty text gives one empty line.
  if (t.endsWith(QLatin1String("\r\n")))
    t.chop(2);
  else if (t.endsWith(QLatin1Char('\n')) || t.endsWith(QLatin1Char('\r')))
    t.chop(1);
  return t.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

void DrawTextTopLeft(QPainter& canvas, int x, int y, const QString& text) {
  // QPainter places text by its baseline, so the ascent is added to get from the top edge to it.
  canvas.drawText(x, y + canvas.fontMetrics().ascent(), text);
}

void DrawTextTurned(QPainter& canvas, int x, int y, const QString& text) {
  canvas.save();
  canvas.translate(x, y);
  // After the turn the text runs up the page and its downward direction points right, so the
  // ascent moves the baseline to the right of x. The saved state undoes both transformations.
  canvas.rotate(-90.0);
  canvas.drawText(0, canvas.fontMetrics().ascent(), text);
  canvas.restore();
}

// -------------------------------------------------------------- layout

namespace {
struct TAxisSamples {
  QString x, y;
};

// The sample of the quantity on an axis, and its major step in axis units.
QString SampleOf(char q, const TObjectPositionModificationData& m, bool asJD) {
  // The major index comes from the same step functions as in DrawScales, so the sample has the
  // form of the labels drawn later. A quantity other than J or L is handled as latitude.
  if (q == 'J') return DateAxisSample(asJD, TimeSteps(m.mSelJDTo - m.mSelJDFrom).mMajor);
  if (q == 'L')
    return LongitudeAxisSample(m.mSelLongFrom, m.mSelLongTo, LongitudeSteps(m.mSelLongTo - m.mSelLongFrom).mMajor);
  return LatitudeAxisSample(m.mSelLatFrom, m.mSelLatTo, LatitudeSteps(m.mSelLatTo - m.mSelLatFrom).mMajor);
}

}  // namespace

bool TClassGraphic::LabelsVertical() const {
  const TGraphicSettings& d = mSettings->mData;
  const TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  // A one-pixel image serves as the device for measuring, so no canvas is needed yet.
  const QImage scratch(1, 1, QImage::Format_RGB888);
  const char q = ChartQuantityOnX(d.mType);
  const int w = TextWidth(FontOf(mSettings->mLegendText), &scratch, SampleOf(q, m, d.mShowTimAsJD));
  double start = 0, step = 0;
  if (q == 'J') start = m.mSelJDFrom, step = TimeStepDays(TimeSteps(m.mSelJDTo - m.mSelJDFrom).mMajor);
  if (q == 'L')
    start = m.mSelLongFrom, step = LongitudeStepTenths(LongitudeSteps(m.mSelLongTo - m.mSelLongFrom).mMajor) / 10.0;
  if (q == 'B')
    start = m.mSelLatFrom, step = LatitudeStepTenths(LatitudeSteps(m.mSelLatTo - m.mSelLatFrom).mMajor) / 10.0;
  // The pixel distance between two neighbouring labels; a constant offset in PixelX drops out of
  // the difference, and fabs below covers an axis that runs backwards. With a label 80 pixels wide
  // the limit is 106.4: at 100 pixels apart the labels are turned, at 110 they stay flat.
  const double dist = PixelX(q, start + step) - PixelX(q, start);
  return 1.33 * w > std::fabs(dist);
}

TClassGraphic::TLayout TClassGraphic::ComputeLayout() const {
  const TGraphicSettings& d = mSettings->mData;
  const TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  const QImage scratch(1, 1, QImage::Format_RGB888);
  const QFont legend = FontOf(mSettings->mLegendText);
  const QFont axis = FontOf(mSettings->mXAxisText);
  const QString xSample = SampleOf(ChartQuantityOnX(d.mType), m, d.mShowTimAsJD);
  const QString ySample = SampleOf(ChartQuantityOnY(d.mType), m, d.mShowTimAsJD);
  const bool vertical = LabelsVertical();
  // The plot keeps its set width and height; the parts around it are measured first, and the
  // picture's size is their sum.
  const int S = d.mScaleSize;
  TLayout l;
  if (d.mWithYAxisText) l.mYAxisTitleWidth = TextHeight(axis, &scratch);
  l.mYScaleWidth = TextWidth(legend, &scratch, QLatin1Char('_') + ySample + QLatin1Char('_'));
  // Room across the axis for one label: two line heights when turned, else the sample with a
  // space-like margin of one underscore on both sides.
  l.mXScaleOverhang = vertical ? 2 * TextHeight(legend, &scratch)
                               : TextWidth(legend, &scratch, QLatin1Char('_') + xSample + QLatin1Char('_'));
  if (d.mWithXAxisText) l.mXAxisTitleHeight = TextHeight(axis, &scratch);
  l.mXScaleHeight = vertical ? TextWidth(legend, &scratch, xSample) : TextHeight(legend, &scratch);
  // One line height more than the text has lines, so a title of two lines takes three. A title
  // that is switched on but empty takes no room.
  if (d.mWithTitelText && !mSettings->mTitelText.mText_WIDE.isEmpty())
    l.mTitleHeight = (int(ChartTextLines(mSettings->mTitelText.mText_WIDE).size()) + 1) *
                     TextHeight(FontOf(mSettings->mTitelText), &scratch);
  const int h = TextHeight(legend, &scratch);
  if (d.mWithModRotSystemText) l.mModRotSystemHeight = (3 * h) / 2;
  if (d.mWithUsedLongLatIntervalls) l.mLimitsHeight = (3 * h) / 2;
  if (d.mWithLegend) {
    int allSel = 0, usedSel = 0, allMeans = 0, usedMeans = 0;
    mSettings->getNumberOfSelectionsFiles(allSel, usedSel);
    mSettings->getNumberOfMeansFiles(allMeans, usedMeans);
    const int lines = mSettings->getNumberOfUsedHelpLines();
    // One line for each used selection, mean and help line, plus one and a half, and as much again
    // when there are help lines. With h = 16, two selections, one mean and one help line this is
    // 64 + 24 + 24 = 112.
    l.mLegendHeight = (usedSel + usedMeans + lines) * h + (3 * h) / 2 + (lines > 0 ? (3 * h) / 2 : 0);
  }
  // A label centred on a tick at the right edge reaches half its width past the plot, so the
  // margin holds that half plus one tick length.
  l.mRightMargin = std::max(2 * S, l.mXScaleOverhang / 2 + S);
  l.mWidth = l.mYAxisTitleWidth + l.mYScaleWidth + 2 * S + l.mRightMargin + d.mWidth;
  // Of the 4 * S, two lie below the plot, as mBottom shows, and two above it. The heights of
  // title, system line, limits and legend end up above the plot.
  l.mHeight = l.mXAxisTitleHeight + l.mXScaleHeight + 4 * S + d.mHeight + l.mTitleHeight + l.mModRotSystemHeight +
              l.mLimitsHeight + l.mLegendHeight;
  // Counted back from the right edge: with a title of 16, a scale of 50, S = 8, a right margin of
  // 53 and a plot of 500, mWidth is 635 and the plot runs from 82 to 582.
  l.mPlot.mLeft = l.mWidth - l.mRightMargin - d.mWidth;
  l.mPlot.mRight = l.mWidth - l.mRightMargin;
  l.mPlot.mBottom = l.mHeight - l.mXAxisTitleHeight - l.mXScaleHeight - 2 * S;
  l.mPlot.mTop = l.mPlot.mBottom - d.mHeight;
  return l;
}

// ---------------------------------------------------------------- grid

void TClassGraphic::DrawGrid(QPainter& canvas) {
  // Uses the plot rectangle in mLayout, so the layout must be in place before the grid is drawn.
  const TGraphicSettings& d = mSettings->mData;
  const TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  const TGraRect& r = mLayout.mPlot;
  // across means a line for a value on the x axis: it stands upright at x = p over the plot's full
  // height.
  const auto line = [&](bool across, int p) {
    if (across)
      DrawLineAt(canvas, p, r.mTop, p, r.mBottom, _psSolid, d.mGridColor, 1);
    else
      DrawLineAt(canvas, r.mLeft, p, r.mRight, p, _psSolid, d.mGridColor, 1);
  };
  // One axis' lines; false when a degree step of 0 or less ends the grid.
  const auto axis = [&](bool onX, char q) {
    const auto pixel = [&](double v) { return onX ? PixelX(q, v) : PixelY(q, v); };
    if (q == 'J') {
      ForEachDayStart(m.mSelJDFrom, m.mSelJDTo, [&](double a, int day, int month, int year) {
        // The grid follows the step index from the settings, not the one TimeSteps picks for the
        // scales, so lines and ticks may differ.
        if (IsTimeStepDay(d.mGridWidthForTime, day, month, year)) line(onX, pixel(a));
      });
      return true;
    }
    const double step = q == 'L' ? d.mGridWidthForLogitude : d.mGridWidthForLatitude;
    // Written as a negation so that NaN is refused as well.
    if (!(step > 0.0)) return false;
    const double from = q == 'L' ? m.mSelLongFrom : m.mSelLatFrom;
    const double to = q == 'L' ? m.mSelLongTo : m.mSelLatTo;
    // A step below 0.05 degrees rounds to no tenths: such a grid has no lines.
    const long long t = std::llround(10.0 * step);
    // The ends must be finite before they are converted to integers below.
    if (t <= 0 || !std::isfinite(from) || !std::isfinite(to)) return true;
    // Rounded inwards to whole tenths, so no line falls outside the range: 12.34 to 13.56 with a
    // step of 0.5 becomes 124 to 135 by 5, with lines at 12.5, 13.0 and 13.5. Counting in integers
    // keeps rounding errors from adding up.
    ForEachMultiple(std::llround(std::ceil(10.0 * from)), (long long)std::floor(10.0 * to), t,
                    [&](long long b) { line(onX, pixel(double(b) / 10.0)); });
    return true;
  };
  // A refused degree step on the x axis also leaves out the lines of the y axis.
  if (d.mWithGridX && !axis(true, ChartQuantityOnX(d.mType))) return;
  if (d.mWithGridY) axis(false, ChartQuantityOnY(d.mType));
}

// -------------------------------------------------------------- scales

void TClassGraphic::DrawScales(QPainter& canvas) {
  const TGraphicSettings& d = mSettings->mData;
  const TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  const TChartSteps time = TimeSteps(m.mSelJDTo - m.mSelJDFrom);
  const TChartSteps lon = LongitudeSteps(m.mSelLongTo - m.mSelLongFrom);
  const TChartSteps lat = LatitudeSteps(m.mSelLatTo - m.mSelLatFrom);
  // DrawTick reads this flag, so it must be set before the first tick. ComputeLayout asks the same
  // function, which keeps the reserved room and the drawn labels in agreement.
  mVerticalLabels = LabelsVertical();
  for (const bool horizontal : {true, false}) {
    const char q = horizontal ? ChartQuantityOnX(d.mType) : ChartQuantityOnY(d.mType);
    if (q == 'J') {
      // The ends are put in order first, so a range given backwards gets its ticks too.
      ForEachDayStart(std::min(m.mSelJDFrom, m.mSelJDTo), std::max(m.mSelJDFrom, m.mSelJDTo),
                      [&](double a, int day, int month, int year) {
                        // The two tests are independent: a labelled day that also matches the
                        // minor step gets the long tick drawn over the short one.
                        if (IsTimeStepDay(time.mMinor, day, month, year)) DrawTick(canvas, horizontal, q, a, false, 0);
                        if (IsTimeStepDay(time.mMajor, day, month, year))
                          DrawTick(canvas, horizontal, q, a, true, time.mMajor);
                      });
      continue;
    }
    const TChartSteps steps = q == 'L' ? lon : lat;
    const int minorT = q == 'L' ? LongitudeStepTenths(steps.mMinor) : LatitudeStepTenths(steps.mMinor);
    const int majorT = q == 'L' ? LongitudeStepTenths(steps.mMajor) : LatitudeStepTenths(steps.mMajor);
    const double from = q == 'L' ? m.mSelLongFrom : m.mSelLatFrom;
    const double to = q == 'L' ? m.mSelLongTo : m.mSelLatTo;
    // Skips this axis alone; the other one is still drawn.
    if (!std::isfinite(from) || !std::isfinite(to)) continue;
    ForEachMultiple(std::llround(10.0 * std::min(from, to)), (long long)std::floor(10.0 * std::max(from, to)), minorT,
                    [&](long long i) {
                      DrawTick(canvas, horizontal, q, double(i) / 10.0, false, 0);
                      // Labels are looked for among the minor positions, which is why the major
                      // step must be a multiple of the minor one. For longitudes 12 to 32 the
                      // steps are 10 and 50 tenths: i runs 120, 130, 140, 150, and 150 gives the
                      // first label, at 15 degrees.
                      if (i % majorT == 0) DrawTick(canvas, horizontal, q, double(i) / 10.0, true, steps.mMajor);
                    });
  }
}

// Draws one tick outwards from the plot, its label if it is a major one, and the matching tick on
// the opposite side. majorIndex affects the label's form alone, so minor ticks pass 0.
void TClassGraphic::DrawTick(QPainter& canvas, bool horizontalAxis, char quantity, double value, bool major,
                             int majorIndex) {
  const TGraphicSettings& d = mSettings->mData;
  const TGraRect& r = mLayout.mPlot;
  const int S = d.mScaleSize;
  const int L = major ? S : S / 2;
  const int p = horizontalAxis ? PixelX(quantity, value) : PixelY(quantity, value);
  if (horizontalAxis)
    DrawLineAt(canvas, p, r.mBottom, p, r.mBottom + L, _psSolid, d.mScalesColor, 1);
  else
    DrawLineAt(canvas, r.mLeft, p, r.mLeft - L, p, _psSolid, d.mScalesColor, 1);
  if (major) {
    QString label;
    if (quantity == 'J') {
      int day = 0, month = 0, year = 0, hour = 0, minute = 0, tenth = 0;
      // Noon of the labelled day, as in ForEachDayStart; month and year serve the two shorter date
      // forms.
      JDToDateTimeTenths(value + 0.5, false, day, month, year, hour, minute, tenth);
      if (d.mShowTimAsJD)
        label = QString::asprintf("%.0f", value);
      else if (majorIndex <= 1)
        label = mConfig.GetFullDatumStr(value);
      else if (majorIndex == 2)
        label = QStringLiteral("%1 %2").arg(year).arg(mConfig._EphFnktMonthStrShort(month));
      else
        label = QString::number(year);
    } else if (quantity == 'L') {
      // Steps below one degree keep the fraction; above that the value is a whole number of
      // degrees and is passed as an integer.
      label = majorIndex <= 1 ? FormatValues(Text(_DlgGraphic109), {value})
                              : FormatValues(Text(_DlgGraphic108), {qlonglong(std::llround(value))});
    } else {
      const double v = majorIndex <= 1 ? value : double(std::llround(value));
      label = FormatValues(Text(_DlgGraphic110), {SignedFloatStrPadded(v, 0, majorIndex <= 1 ? 1 : 0, "+")});
    }
    QColor color;
    QFont font;
    mSettings->mLegendText.CopyToFont(font, &color);
    // The label's font and pen must not stay on the caller's canvas.
    canvas.save();
    canvas.setFont(font);
    canvas.setPen(color);
    // Measured on the real canvas, so the placing matches the text as drawn there.
    const QFontMetrics fm(font, canvas.device());
    const int th = fm.height(), tw = fm.horizontalAdvance(label);
    if (!horizontalAxis) {
      // The label ends a third of its height short of the tick's outer end and is centred on p.
      // With mLeft = 82, S = 8, tw = 40 and th = 15 it starts at 29 and ends at 69, while the tick
      // reaches to 74.
      DrawTextTopLeft(canvas, r.mLeft - S - tw - th / 3, p - th / 2, label);
    } else if (mVerticalLabels) {
      // DrawTextTurned covers y - width to y, so tw is added to make the label's upper end lie
      // just below the tick.
      DrawTextTurned(canvas, p - th / 2, th / 3 + r.mBottom + S + tw, label);
    } else {
      DrawTextTopLeft(canvas, p - tw / 2, r.mBottom + S + th / 3, label);
    }
    canvas.restore();
  }
  // The opposite edge gets a tick of the same length, without a label.
  if (horizontalAxis)
    DrawLineAt(canvas, p, r.mTop, p, r.mTop - L, _psSolid, d.mScalesColor, 1);
  else
    DrawLineAt(canvas, r.mRight, p, r.mRight + L, p, _psSolid, d.mScalesColor, 1);
}
