// Texts, legend and auxiliary drift lines of a position chart.

#include "charts/chart_texts.h"

#include "astro/ephemeris_engine.h"
#include "astro/ephemeris_parameter.h"
#include "astro/planet_constants.h"
#include "base/system_helpers.h"
#include "base/text_format.h"
#include "charts/chart_layout.h"
#include "charts/position_chart.h"
#include "ephemwin/value_format.h"
#include "numerics/angles.h"
#include "records/measurement_files.h"
#include "settings/config.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Sets font and colour of a text block on the painter while it lives; the
// brush stays as the caller had it (text is drawn without a background).
class TTextBlockScope {
 public:
  // save() comes before the font and pen are changed, so the restore() in the destructor brings
  // back the caller's state on each way out of the drawing method. Copying is ruled out because a
  // second destructor would restore once too often.
  TTextBlockScope(QPainter& canvas, const TClassTextInfo& text) : mCanvas(canvas) {
    QFont font;
    QColor color;
    text.CopyToFont(font, &color);
    canvas.save();
    canvas.setFont(font);
    canvas.setPen(color);
  }
  ~TTextBlockScope() { mCanvas.restore(); }
  TTextBlockScope(const TTextBlockScope&) = delete;
  TTextBlockScope& operator=(const TTextBlockScope&) = delete;
  // Height and Width measure with the painter's current font, so they fit the text block only
  // while this scope is the innermost one on the canvas.
  int Height() const { return mCanvas.fontMetrics().height(); }
  int Width(const QString& s) const { return mCanvas.fontMetrics().horizontalAdvance(s); }

 private:
  QPainter& mCanvas;
};
}  // namespace

// Works in three steps: the line's L0 is carried into the system of modData at mJD0, the line
// drifts from there to jd, and the place of the modified zero meridian at jd is subtracted.
// Example within one system: L0 100, drift 0.5 and 10 days give 105; a modified zero meridian
// resting at 20 leaves 85.
double getLongFromJD(const TClassGraHelpLinesListElement& line, double jd,
                     const TClassObjectPositionModification& modData, TPlanet forPlanet) {
  const TGraHelpLineData& l = line.mData;
  const TObjectPositionModificationData& m = modData.mData;
  // Both system numbers serve as indexes, less one, into tables of three, so a stored value
  // outside 1 to 3 is forced into that range first.
  const int sm = std::clamp(int(m.mModSystem), 1, 3), ss = std::clamp(int(l.mSystem), 1, 3);
  const bool known = IsPlanetIndex(forPlanet);
  const double rateDiff =
      known ? PlanetSystemRotationRate[forPlanet][sm - 1] - PlanetSystemRotationRate[forPlanet][ss - 1] : 0.0;
  const bool retrograde = known && PlanetRotationReversed[forPlanet] != 0;
  // A line that rests in its own system still moves in another one, by the difference of the two
  // rotation rates. With rates of 870 for the chart's system and 878 for the line's, a drift of
  // 0.5 becomes -7.5 degrees per day; on a body with reversed rotation the difference counts the
  // other way and gives 8.5.
  const double drift = retrograde ? l.mDriftL_DegPerDay - rateDiff : l.mDriftL_DegPerDay + rateDiff;
  double lm = l.mL0;
  if (sm != ss && known) {
    // The central meridians of the systems are needed at the line's own reference date, not at jd,
    // because the drift term covers the days from mJD0 on.
    TClassEphem ephem(forPlanet, l.mJD0, 0.0, 0.0, _PlanetEarth, false);
    const double cm[3] = {ephem.mParameter->mL01Deg, ephem.mParameter->mL02Deg, ephem.mParameter->mL03Deg};
    // The distance from the central meridian is the same in both systems at one instant. With
    // central meridians of 50 (line) and 200 (chart), L0 80 lies 30 beyond the meridian and
    // becomes 230.
    lm = Mod360(cm[sm - 1] + (l.mL0 - cm[ss - 1]));
  } else {
    lm = Mod360(l.mL0);
  }
  // Only the start value was reduced to one turn. The sum is left unreduced so that two dates of
  // one line give ends that can be joined by a straight segment; reducing each end by itself would
  // break a line that passes 360.
  return lm + drift * (jd - l.mJD0) - (m.mModLongNull + m.mModDriftDegPerDay * (jd - m.mModJDNull));
}

// IsPlanetIndex is tested first, so the settings are asked only for a valid body; other values
// fall back to degrees per day. A drift of 0.0123 per day is shown as 0.369 for 30 days.
QString ChartDriftText(const TClassConfig& config, TPlanet planet, double degPerDay) {
  const bool perMonth = IsPlanetIndex(planet) && config.Data(planet).mDriftUnit == _DegreePerMonth;
  if (perMonth)
    return FormatText(config.GetIDString(_ViewModObjectPositions04), {SignedFloatStr(30.0 * degPerDay, 7, 3, "+")});
  return FormatText(config.GetIDString(_ViewModObjectPositions03), {SignedFloatStr(degPerDay, 7, 4, "+")});
}

// ------------------------------------------------------- auxiliary lines

void TClassGraphic::DrawHelpLines(QPainter& canvas) {
  const TGraphicType type = mSettings->mData.mType;
  // Relies on the order of TGraphicType: the types after _Latitude_Date get no auxiliary lines,
  // and DrawLegend leaves out their texts by the same comparison.
  if (type > _Latitude_Date) return;
  const TClassObjectPositionModification& mod = mTransformation->mGraModData;
  const TObjectPositionModificationData& m = mod.mData;
  const TGraRect& r = mLayout.mPlot;
  const QRect plot(r.mLeft, r.mTop, r.mRight - r.mLeft, r.mBottom - r.mTop);
  const bool dateOnX = ChartQuantityOnX(type) == 'J';
  const char value = ChartShowsLongitudes(type) ? 'L' : 'B';
  // Takes both ends as date and value and puts the date on whichever axis carries it, so the loop
  // below needs no separate branch for the two orientations.
  const auto segment = [&](const TGraHelpLineData& l, double jd1, double v1, double jd2, double v2) {
    const QPoint a =
        dateOnX ? QPoint(PixelX('J', jd1), PixelY(value, v1)) : QPoint(PixelX(value, v1), PixelY('J', jd1));
    const QPoint b =
        dateOnX ? QPoint(PixelX('J', jd2), PixelY(value, v2)) : QPoint(PixelX(value, v2), PixelY('J', jd2));
    // Copies that miss the plot would be painted over by the page anyway.
    const QRect box = QRect(a, b).normalized().adjusted(-l.mLineWidth, -l.mLineWidth, l.mLineWidth, l.mLineWidth);
    if (!box.intersects(plot)) return;
    DrawLineAt(canvas, a.x(), a.y(), b.x(), b.y(), l.mLineStyle, l.mLineColor, l.mLineWidth);
  };
  for (const auto& line : mSettings->mHelpLinesList) {
    const TGraHelpLineData& l = line->mData;
    if (!l.mUse) continue;
    // The later start and the earlier end count: a line valid from 100 to 200 on a chart from 150
    // to 300 is drawn from 150 to 200.
    const double jd1 = std::max(l.mJDmin, m.mSelJDFrom), jd2 = std::min(l.mJDmax, m.mSelJDTo);
    if (value == 'L' && l.mType == _Longitude) {
      double d = getLongFromJD(*line, jd1, mod, mPlanet), f = getLongFromJD(*line, jd2, mod, mPlanet);
      // Without this test an infinite or undefined longitude would go into the count of turns and
      // on to the pixel conversion.
      if (!std::isfinite(d) || !std::isfinite(f)) continue;
      // Whole turns that bring the start into 0 to 360: 800 gives 2 turns and becomes 80, -30
      // gives -1 and becomes 330, and 360 itself stays. The end is moved by the same turns, not
      // reduced by itself, which keeps the slope.
      const double turns = d > 360.0 ? std::ceil((d - 360.0) / 360.0) : d < 0.0 ? -std::ceil(-d / 360.0) : 0.0;
      d -= 360.0 * turns, f -= 360.0 * turns;
      // A line that leaves the longitude axis on one side has to come in again on the other, so it
      // is repeated at each full turn. From 350 to 370, the copy for i = -1 runs from -10 to 10
      // and supplies the part after zero; segment drops the copies that miss the plot.
      for (int i = -500; i <= 500; ++i) segment(l, jd1, d + 360.0 * i, jd2, f + 360.0 * i);
    } else if (value == 'B' && l.mType == _Latitude) {
      // Latitudes do not wrap round, so one segment is enough, and the modified rotation system
      // plays no part.
      segment(l, jd1, line->getLatFromJD(jd1), jd2, line->getLatFromJD(jd2));
    }
  }
}

// ------------------------------------------------------------- the texts

QString TClassGraphic::DateText(double jd) const {
  return mSettings->mData.mShowTimAsJD ? QString::asprintf("%.1f", jd) : mConfig.GetFullDatumAndDecimalDayStr(jd);
}

QString TClassGraphic::AxisTitle(char quantity) const {
  const TClassObjectPositionModification& mod = mTransformation->mGraModData;
  if (quantity == 'J') return Text(mSettings->mData.mShowTimAsJD ? _DlgGraphic98 : _DlgGraphic99);
  if (quantity == 'L') {
    // The modified longitude is tested before the number of systems, so a body with a single
    // system also gets this title once its longitudes are modified.
    if (mod.IsModifiedLongitude()) return Text(_DlgGraphic107);
    if (NumberOfLongitudeSystems(mPlanet) < 2) return Text(_DlgGraphic101);
    return FormatValues(Text(_DlgGraphic100), {int(mod.mData.mModSystem)});
  }
  // Any quantity other than 'J' and 'L' ends up here and is titled as a latitude.
  return Text(mod.mData2.mLatitudeType == _ML_Planetographisch ? _DlgGraphic102 : _DlgGraphic103);
}

void TClassGraphic::DrawCopyrightText(QPainter& canvas) {
  if (!mSettings->mData.mWithCopyrightText) return;
  const TTextBlockScope scope(canvas, mSettings->mCopyrightText);
  const QStringList lines = ChartTextLines(mSettings->mCopyrightText.mText_WIDE);
  const TGraRect& r = mLayout.mPlot;
  const int n = int(lines.size()), th = scope.Height();
  // The block grows upwards from the lower right corner, each line aligned to the right by its own
  // width. With two lines of height 12 the first starts 30 above the plot's bottom and the second
  // 18 above it, which leaves half a line free below.
  for (int i = 0; i < n; ++i)
    DrawTextTopLeft(canvas, r.mRight - scope.Width(lines[i]) - th, r.mBottom - th * (n - i) - th / 2, lines[i]);
}

void TClassGraphic::DrawTitle(QPainter& canvas) {
  if (!mSettings->mData.mWithTitelText || mSettings->mTitelText.mText_WIDE.isEmpty()) return;
  const TTextBlockScope scope(canvas, mSettings->mTitelText);
  const QStringList lines = ChartTextLines(mSettings->mTitelText.mText_WIDE);
  // Lines run down from the image's upper edge. DrawLegend starts at mTitleHeight, so the title
  // must fit into that height to stay clear of the legend.
  for (int i = 0; i < lines.size(); ++i) DrawTextTopLeft(canvas, mLayout.mPlot.mLeft, scope.Height() * i, lines[i]);
}

QString TClassGraphic::LegendFileText(const TClassGraFilesListElement& entry) const {
  const TGraphicType type = mSettings->mData.mType;
  QString text = entry.mFileName_WIDE;
  // Shifts are named only on charts that show the quantity concerned, and a shift of exactly zero
  // adds nothing.
  if (ChartShowsLongitudes(type) && entry.mData.mLongitudeShiftInDeg != 0.0)
    text += FormatValues(Text(_DlgGraphic104), {entry.mData.mLongitudeShiftInDeg});
  if (ChartShowsLatitudes(type) && entry.mData.mLatitudeShiftInDeg != 0.0)
    text += FormatValues(Text(_DlgGraphic105), {entry.mData.mLatitudeShiftInDeg});
  if (IsChartSelectionFileType(entry.mFileType)) {
    const TClassObjectFileWSE file(mPlanet, mSettings->GetDataFilePath(entry), true, false, false);
    // The header address may span several lines, while DrawLegend gives each entry a single row;
    // hence the line breaks are replaced. An address that is empty after trimming adds no
    // separator either.
    const QString address = ReplaceLineBreaks(TrimBlanksAndControls(file.GetHeaderAddress()));
    if (file.IsValid() && !address.isEmpty()) text += QStringLiteral("  -  ") + address;
  }
  return text;
}

// An empty result means that the line's kind does not suit the chart's value axis. DrawLegend
// relies on this to skip the row, in step with DrawHelpLines, which draws no such line.
QString TClassGraphic::HelpLineText(const TClassGraHelpLinesListElement& line) const {
  const TGraHelpLineData& l = line.mData;
  const TGraphicType type = mSettings->mData.mType;
  const QString d0 = DateText(l.mJD0), dMin = DateText(l.mJDmin), dMax = DateText(l.mJDmax);
  const bool graphicBody = HasPlanetographicLatitudes(mPlanet);
  const QString b0 = FormatLatitude(l.mB0, mPlanet, false);
  if ((type == _Date_Longitude || type == _Longitude_Date) && l.mType == _Longitude) {
    const QString drift = ChartDriftText(mConfig, mPlanet, l.mDriftL_DegPerDay);
    const QString l0 = FormatLongitude(l.mL0, mPlanet, false, true);
    // The two templates take different numbers of values: a body with fewer than two longitude
    // systems gets five, the others get the system number in front as a sixth. Template and list
    // must be changed together.
    QString text =
        NumberOfLongitudeSystems(mPlanet) < 2
            ? FormatText(Text(_ViewModObjectPositions12b), {l0, drift, d0, dMin, dMax})
            : FormatText(Text(_ViewModObjectPositions12), {QString::number(l.mSystem), l0, drift, d0, dMin, dMax});
    if (line.mData2.mLatDriftDataValid)
      text += FormatText(Text(graphicBody ? _ViewModObjectPositions17 : _ViewModObjectPositions18), {b0});
    return text;
  }
  if ((type == _Date_Latitude || type == _Latitude_Date) && l.mType == _Latitude) {
    const QString drift = ChartDriftText(mConfig, mPlanet, l.mDriftB_DegPerDay);
    return FormatText(Text(graphicBody ? _ViewModObjectPositions13b : _ViewModObjectPositions13),
                      {b0, drift, d0, dMin, dMax});
  }
  return QString();
}

void TClassGraphic::DrawLegend(QPainter& canvas) {
  if (!mSettings->mData.mWithLegend) return;
  const TTextBlockScope scope(canvas, mSettings->mLegendText);
  const int h = scope.Height(), left = mLayout.mPlot.mLeft;
  int y = mLayout.mTitleHeight;
  for (const auto& entry : mSettings->mDataFilesList) {
    if (!entry->mData.mUse) continue;
    const QString path = mSettings->GetDataFilePath(*entry);
    // An entry without an existing file takes no row, so the rows below move up.
    if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
    // The marker is centred 30 right of the plot's edge, the middle of the 60 pixel line samples
    // further down, so both kinds of sample line up before the texts at 70.
    DrawMarkerAt(canvas, left + 30, y + h / 2, entry->mData.mMarkerType, entry->mData.mMarkerSize,
                 entry->mData.mMarkerColor, mSettings->mData.mSiteBackgroundColor, _Normal, entry->mData.mMarkerSize);
    DrawTextTopLeft(canvas, left + 70, y, LegendFileText(*entry));
    y += h;
  }
  // Leaves one and a half rows between the data files and the auxiliary lines, also when no file
  // was listed.
  y += (3 * h) / 2;
  if (mSettings->mData.mType > _Latitude_Date) return;
  for (const auto& line : mSettings->mHelpLinesList) {
    if (!line->mData.mUse) continue;
    const QString text = HelpLineText(*line);
    if (text.isEmpty()) continue;
    const TGraHelpLineData& l = line->mData;
    DrawLineAt(canvas, left, y + h / 2, left + 60, y + h / 2, l.mLineStyle, l.mLineColor, l.mLineWidth);
    DrawTextTopLeft(canvas, left + 70, y, text);
    y += h;
  }
}

QString TClassGraphic::ModRotSystemText() const {
  const TClassObjectPositionModification& mod = mTransformation->mGraModData;
  const TObjectPositionModificationData& m = mod.mData;
  QString text;
  if (mod.IsModifiedLongitude()) {
    const QString drift = ChartDriftText(mConfig, mPlanet, m.mModDriftDegPerDay);
    const QString date = DateText(m.mModJDNull);
    const QString l0 = FormatLongitude(m.mModLongNull, mPlanet, false, true);
    text = NumberOfLongitudeSystems(mPlanet) < 2
               ? FormatText(Text(_ViewModObjectPositions11a), {l0, drift, date})
               : FormatText(Text(_ViewModObjectPositions11), {QString::number(m.mModSystem), l0, drift, date});
  } else {
    text = FormatText(Text(_ViewModObjectPositions01b), {QString::number(m.mModSystem)});
  }
  return text;
}

void TClassGraphic::DrawModRotSystemText(QPainter& canvas) {
  if (!mSettings->mData.mWithModRotSystemText) return;
  const QString text = ModRotSystemText();
  const TTextBlockScope scope(canvas, mSettings->mLegendText);
  const int S = mSettings->mData.mScaleSize;
  // Stacked upwards from the plot: two scale sizes, the height of the limits text, then one and a
  // half rows. With S 10, limits height 20 and text height 12 it starts 58 above the plot;
  // DrawLimitsText, without the limits height, starts 38 above it.
  DrawTextTopLeft(canvas, mLayout.mPlot.mLeft,
                  mLayout.mPlot.mTop - 2 * S - mLayout.mLimitsHeight - (3 * scope.Height()) / 2, text);
}

// Names the selection that the axes do not show: latitudes for charts of date and longitude,
// longitudes with their system for charts of date and latitude, and the date range for the
// remaining types.
QString TClassGraphic::LimitsText() const {
  const TObjectPositionModificationData& m = mTransformation->mGraModData.mData;
  const TGraphicType type = mSettings->mData.mType;
  QString text;
  if (type == _Date_Longitude || type == _Longitude_Date)
    text = FormatText(Text(_DlgGraphic94),
                      {SignedFloatStrPadded(m.mSelLatFrom, 0, 1, "+"), SignedFloatStrPadded(m.mSelLatTo, 0, 1, "+")});
  else if (type == _Date_Latitude || type == _Latitude_Date)
    text = FormatValues(Text(_DlgGraphic95), {m.mSelLongFrom, m.mSelLongTo, int(m.mModSystem)});
  else if (mSettings->mData.mShowTimAsJD)
    text = FormatValues(Text(_DlgGraphic97), {m.mSelJDFrom, m.mSelJDTo});
  else
    text = FormatText(Text(_DlgGraphic96), {mConfig.GetFullDatumAndDecimalDayStr(m.mSelJDFrom),
                                            mConfig.GetFullDatumAndDecimalDayStr(m.mSelJDTo)});
  return text;
}

void TClassGraphic::DrawLimitsText(QPainter& canvas) {
  if (!mSettings->mData.mWithUsedLongLatIntervalls) return;
  const QString text = LimitsText();
  const TTextBlockScope scope(canvas, mSettings->mLegendText);
  const int S = mSettings->mData.mScaleSize;
  DrawTextTopLeft(canvas, mLayout.mPlot.mLeft, mLayout.mPlot.mTop - 2 * S - (3 * scope.Height()) / 2, text);
}

void TClassGraphic::DrawXAxisTitle(QPainter& canvas) {
  if (!mSettings->mData.mWithXAxisText) return;
  const TTextBlockScope scope(canvas, mSettings->mXAxisText);
  const QString title = AxisTitle(ChartQuantityOnX(mSettings->mData.mType));
  const TGraRect& r = mLayout.mPlot;
  // Centred on the plot, not on the image: a plot from 100 to 500 and a title 80 wide start at
  // 260.
  DrawTextTopLeft(canvas, (r.mLeft + r.mRight) / 2 - scope.Width(title) / 2,
                  mLayout.mHeight - mLayout.mXAxisTitleHeight - 1, title);
}

void TClassGraphic::DrawYAxisTitle(QPainter& canvas) {
  if (!mSettings->mData.mWithYAxisText) return;
  const TTextBlockScope scope(canvas, mSettings->mXAxisText);
  const QString title = AxisTitle(ChartQuantityOnY(mSettings->mData.mType));
  const TGraRect& r = mLayout.mPlot;
  // The start lies half the title's width below the plot's middle, so that a title running upwards
  // from there is centred: a plot from 100 to 500 and a width of 80 give 340.
  DrawTextTurned(canvas, 0, (r.mTop + r.mBottom) / 2 + scope.Width(title) / 2, title);
}
