// The page around a map: margins for scales and texts, the coordinate grid,
// the scales with their labels, title, legend, copyright and the axis
// description, and the merge of the drawn page with the stacked image data.
// Lines drawn white on the mask show on top of the data; the rest of the page
// shows only where no image data lies.

#include "astro/planet_constants.h"
#include "base/color.h"
#include "base/text_info.h"
#include "maps/map_engine.h"
#include "maps/map_run.h"
#include "numerics/angles.h"
#include "settings/config.h"
#include "settings/config_map_computation.h"
#include "viewer/graphic_transformation.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Most meridians and parallels a grid draws: a tiny grid width from a file
// would otherwise draw millions of lines.
constexpr int kMaxMeridians = 3600;
// Either cap is reached once the grid width falls to 0.1 degrees, as 360 / 0.1 = 3600 and 180 /
// 0.1 = 1800.
constexpr int kMaxParallels = 1800;

// The language texts' Format slots (%s, %d, %.2f, ...) filled in order with
// values already written as text.
QString FillSlots(const QString& format, const QStringList& values) {
  // The "%%" alternative comes first so that an escaped percent sign never uses up a value. Flags,
  // width and precision are matched only to be dropped, since the caller has already formatted the
  // value.
  static const QRegularExpression slot(QStringLiteral("%%|%[-+ 0#]*\\d*(?:\\.\\d+)?[sdfgeuxn]"));
  QString out;
  qsizetype last = 0;
  int next = 0;
  auto it = slot.globalMatch(format);
  while (it.hasNext()) {
    const auto m = it.next();
    out += format.mid(last, m.capturedStart() - last);
    // QStringList::value gives an empty string past the end, so a text with more slots than values
    // gets blanks there. "%d of 5%%" with {"3"} becomes "3 of 5%".
    out += m.captured() == QLatin1String("%%") ? QStringLiteral("%") : values.value(next++);
    last = m.capturedEnd();
  }
  // Adds the text behind the last slot; a format without slots comes back whole, as last is still
  // 0.
  return out + format.mid(last);
}

// Rounds to fixed decimals, then pads on the left with blanks up to width; longer text is not cut.
// With no decimals, -0.3 would print as "-0" and is turned into "0". Number(5, 0, true, 2) gives
// "+5", Number(5, 0, false, 3) gives "  5".
QString Number(double v, int decimals, bool plus, int width = 0) {
  QString t = QString::number(v, 'f', decimals);
  if (t == QLatin1String("-0")) t = QStringLiteral("0");
  if (plus && v > 0 && !t.startsWith(u'-')) t.prepend(u'+');
  return t.rightJustified(width, u' ');
}

// Measuring and drawing both take their font from here, so the reserved space fits the drawn text.
// The size methods pass nullptr for color because they need only the metrics.
QFont FontOf(const TClassTextInfo& info, QColor* color) {
  QFont font;
  info.CopyToFont(font, color);
  return font;
}

// Accepts both line endings; getCurrentXAxisDescription joins its lines with "\r\n". An empty text
// still gives one empty line, so callers that want no space for it must test for that first.
QStringList Lines(const QString& text) {
  QString t = text;
  t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return t.split(u'\n');
}

// Decides between the two ways of drawing: on these projections meridians are straight lines from
// edge to edge and parallels are level lines, while any other projection is drawn as a disc around
// a pole.
bool IsStrip(TMapProjection p) { return p == _MP_Zylinderprojektion || p == _MP_QuadratischePlattkarte; }

// The grid's meridians and parallels, bounded.
std::vector<double> Meridians(double g) {
  // Holds multiples of g from 0 up to below 360, so the meridian at 0 is not repeated as 360: g =
  // 30 gives 0 to 330, g = 50 gives 0 to 350.
  std::vector<double> v;
  // Written as a negation so that NaN is turned away along with zero and negative widths, before
  // the division.
  if (!(g > 0)) return v;
  // The minimum is taken as a double, before the cast, because a quotient beyond the range of int
  // could not be converted.
  const int n = int(std::min<double>(std::ceil(360.0 / g), kMaxMeridians));
  for (int i = 0; i < n; ++i) v.push_back(i * g);
  return v;
}
// Counts up from the multiple of g at or below -90, so the equator falls on a line for ordinary
// widths, and drops what lies beyond the poles. For g = 40, m = 3 and n = 5 give -120 to 80, of
// which -80, -40, 0, 40 and 80 stay.
std::vector<double> Parallels(double g) {
  std::vector<double> v;
  if (!(g > 0)) return v;
  const int n = int(std::min<double>(std::ceil(180.0 / g), kMaxParallels));
  const int m = int(std::ceil(90.0 / g));
  for (int i = 0; i <= n; ++i) {
    const double b = -m * g + i * g;
    if (std::fabs(b) <= 90.0) v.push_back(b);
  }
  return v;
}
}  // namespace

// Reserves one line more than the text has, as a gap to what follows: a title of two lines takes
// three line heights. DrawLegend starts at this height, so it must stay in step with DrawTitle.
QSize TClassMapComputation::getTitleSize() const {
  const TClassConfigMapComputation& s = Settings();
  if (!s.mData2.mWithTitelText || s.mTitelText.mText_WIDE.isEmpty()) return QSize(0, 0);
  const QFontMetrics fm(FontOf(s.mTitelText, nullptr));
  const QStringList lines = Lines(s.mTitelText.mText_WIDE);
  int w = 0;
  for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line + QStringLiteral("   ")));
  return {w, int(lines.size() + 1) * fm.height()};
}

// The page reserves the width with trailing blanks, while DrawLegend asks for it without them to
// centre the block. Inactive entries count for neither width nor height.
QSize TClassMapComputation::getLegendSize(bool withBlanks) const {
  const TClassConfigMapComputation& s = Settings();
  if (!s.mData2.mWithLegend || s.mImageMeasurementList.empty()) return QSize(0, 0);
  const QFontMetrics fm(FontOf(s.mLegendText, nullptr));
  const int lh = fm.height();
  int w = fm.horizontalAdvance(mConfig.GetIDString(_DlgMapComputation95));
  if (withBlanks) w += fm.horizontalAdvance(QStringLiteral("   "));
  int active = 0;
  for (const auto& e : s.mImageMeasurementList) {
    if (!e->mData.mActive) continue;
    ++active;
    w = std::max(w, fm.horizontalAdvance(LegendLine(*e)));
  }
  // Besides the entries there are the heading, a blank line below it and a blank line at the end;
  // each note adds its own line and a blank one. Four active entries with the drift note take 4 +
  // 3 + 2 = 9 lines.
  int h = lh * active;
  if (active > 0) {
    h += 3 * lh;
    if (s.mData5.mApplyDriftCorrection) h += 2 * lh;
    if (s.mData6.mApplyMapShifting) h += 2 * lh;
  }
  return {w, h};
}

QSize TClassMapComputation::getScaleLabelSize() const {
  const TClassConfigMapComputation& s = Settings();
  QFont font(s.mMapTextFontName_WIDE);
  font.setPointSize(std::max(1, s.mData.mMapTextSize));
  const QFontMetrics fm(font);
  const QString sample = QStringLiteral(" +90\" ");
  return {fm.horizontalAdvance(sample), fm.height()};
}

// Empty unless both scales and text are on, the same test as in DrawXAxisDescription. The extra
// line height leaves room around the text, and DrawCopyright uses this height to stay above it on
// polar maps.
QSize TClassMapComputation::getXAxisDescriptionSize() const {
  const TClassConfigMapComputation& s = Settings();
  if (!s.mData.mMapWithText || !s.mData.mMapWithScales) return QSize(0, 0);
  QFont font(s.mMapTextFontName_WIDE);
  font.setPointSize(std::max(1, s.mData.mMapTextSize));
  const QFontMetrics fm(font);
  QString text;
  getCurrentXAxisDescription(text);
  const QStringList lines = Lines(text);
  int w = 0;
  for (const QString& line : lines) w = std::max(w, fm.horizontalAdvance(line + QStringLiteral("   ")));
  return {w, int(lines.size() + 1) * fm.height()};
}

// Builds the page outward from the bare map: A and H are the page size so far, left and top the
// map's offset in it. Every margin put on the left or top must go into both the size and the
// offset, or the drawing methods, which add mMapLeft and mMapTop, would miss the map.
TMapPageGeometry TClassMapComputation::getPageGeometry() const {
  const TClassConfigMapComputation& s = Settings();
  const int32_t mapWidth = s.mData.mMapWidth;
  int32_t A = mapWidth, H = getMapHeight(A), left = 0, top = 0;
  TMapPageGeometry g;
  g.mMapAreaWidth = mapWidth;
  g.mMapAreaHeight = H;
  const bool polar2 = s.mData.mMapProjectionType == _MP_Polarprojektion;
  if (Planet() == _Saturn && polar2 && s.mData4.mPolarProjectionWithRing) {
    // The offsets are half of the growth and need the old A and H, so they come before the two are
    // enlarged. A factor of 2 on a width of 1000 would give 500 on the left and a page width of
    // 2000.
    left += int32_t(pixmath::Round(A * kMapRingRadius / 2 - A / 2.0));
    top += int32_t(pixmath::Round(H * kMapRingRadius / 2 - H / 2.0));
    A = int32_t(pixmath::Round(A * kMapRingRadius));
    H = int32_t(pixmath::Round(H * kMapRingRadius));
  }
  if (s.mData.mMapWithScales) {
    A += 2 * s.mData.mMapScaleSize, H += 2 * s.mData.mMapScaleSize;
    left += s.mData.mMapScaleSize, top += s.mData.mMapScaleSize;
    if (s.mData.mMapWithText) {
      const QSize label = getScaleLabelSize(), description = getXAxisDescriptionSize();
      A += 2 * label.width();
      // The three label heights are shared evenly above and below the map, hence the 1.5 added to
      // top; the description lies at the bottom and leaves top alone.
      H += 3 * label.height() + description.height();
      left += label.width();
      top += int32_t(pixmath::Round(1.5 * label.height()));
      // The description is centred on the map, so half of it must fit left of the map's middle.
      // With a map width of 400, left = 50 and a text of 600, the middle at 250 is less than 300,
      // so left becomes 300 - 200 = 100.
      if (mapWidth / 2 + left < description.width() / 2) left = description.width() / 2 - mapWidth / 2;
      A = std::max(A, int32_t(description.width()));
    }
  }
  // Title and legend stand above the map, so their height moves it down. On _MP_Polarprojektion
  // they are centred and may need a wider left margin; otherwise they start at the map's left edge
  // and the page must reach left plus their width. DrawTitle and DrawLegend make the same
  // distinction. An empty size changes nothing.
  auto block = [&](QSize size) {
    H += size.height(), top += size.height();
    if (polar2) {
      if (mapWidth / 2 + left < size.width() / 2) left = size.width() / 2 - mapWidth / 2;
      A = std::max(A, int32_t(size.width()));
    } else {
      A = std::max(A, int32_t(size.width()) + left);
    }
  };
  block(getTitleSize());
  block(getLegendSize(true));
  g.mPageWidth = A;
  g.mPageHeight = H;
  g.mMapLeft = left;
  g.mMapTop = top;
  return g;
}

// Leaves text empty when both the longitude offset and the drift are below their thresholds;
// getCurrentXAxisDescription takes that as "not modified".
void TClassMapComputation::GetLongitudeModificationsString(QString& text) const {
  text.clear();
  const TClassConfigMapComputation& s = Settings();
  const TMapComputationSettings7& m = s.mData7;
  if (!(std::fabs(m.mModLongNull) > 0.001 || std::fabs(m.mModDriftDegPerDay) > 1e-8)) return;
  const bool perMonth = mConfig.Data(Planet()).mDriftUnit == _DegreePerMonth;
  // The drift is kept in degrees per day and shown per month of 30 days where the planet's unit
  // asks for it: 0.1 per day becomes "+3.000" per month, padded to 7 characters.
  const QString drift =
      perMonth
          ? FillSlots(mConfig.GetIDString(_ViewModObjectPositions04), {Number(30 * m.mModDriftDegPerDay, 3, true, 7)})
          : FillSlots(mConfig.GetIDString(_ViewModObjectPositions03), {Number(m.mModDriftDegPerDay, 4, true, 7)});
  const QString l0 = Number(m.mModLongNull, 1, false);
  const QString date = mConfig.GetFullDatumAndDecimalDayStr(m.mModJDNull);
  // FillSlots fills by position, so the order of values must follow the language text. Only the
  // text for planets with several systems has a slot for the system number.
  if (NumberOfLongitudeSystems(Planet()) <= 1)
    text = FillSlots(mConfig.GetIDString(_ViewModObjectPositions11a), {l0, drift, date});
  else
    text = FillSlots(mConfig.GetIDString(_ViewModObjectPositions11),
                     {QString::number(s.mData.mMapLongitudeSystem), l0, drift, date});
}

// Gives two lines, the longitude system with the kind of latitude and then the projection. The
// size method and the drawing method both call it, so the space always belongs to the same text. A
// modified system is marked with "*" where the planet has several, as in LegendLine.
void TClassMapComputation::getCurrentXAxisDescription(QString& text) const {
  const TClassConfigMapComputation& s = Settings();
  QString modification;
  GetLongitudeModificationsString(modification);
  QString first;
  if (NumberOfLongitudeSystems(Planet()) > 1) {
    first = mConfig.GetIDString(_DlgMapComputation68) + u' ' + QString::number(s.mData.mMapLongitudeSystem);
    if (!modification.isEmpty()) first += QStringLiteral("* [ ") + modification + QStringLiteral(" ]");
    first += QStringLiteral(", ");
  } else if (!modification.isEmpty()) {
    first = mConfig.GetIDString(_DlgMapComputation68) + u' ' + modification + QStringLiteral(", ");
  }
  first +=
      mConfig.GetIDString(s.mData.mMapLatitudes == _ML_Planetozentrisch ? _DlgMapComputation66 : _DlgMapComputation67);
  // Indexed by the projection's number, so the order must follow the enum; the clamp below keeps
  // an unknown number inside the table. From index 2 on the projections are polar and the pole is
  // named too.
  static constexpr TStringID kNames[4] = {_DlgMapComputationCylindricalProjection,
                                          _DlgMapComputationSimpleCylindricalProjection,
                                          _DlgMapComputationPolarProjection, _DlgMapComputationSimplePolarProjection};
  const int p = std::clamp(int(s.mData.mMapProjectionType), 0, 3);
  // The names come from dialog texts, where "&" marks the shortcut key and would otherwise be
  // printed.
  QString second = mConfig.GetIDString(kNames[p]).remove(u'&');
  if (p >= 2)
    second += QStringLiteral(" (") +
              mConfig.GetIDString(s.mData.mMapOrientation == _MO_NordOben ? _DlgMapComputationNorthPole
                                                                          : _DlgMapComputationSouthPole) +
              u')';
  text = first + QStringLiteral("\r\n") + second;
}

// Pads or cuts the parts to fixed numbers of characters so that columns line up in a fixed-pitch
// font. getLegendSize measures the very string that DrawLegend draws.
QString TClassMapComputation::LegendLine(const TConfigMapComputationImageMeasurementSettings& entry) const {
  const TClassConfigMapComputation& s = Settings();
  const TClassConfigImageMeasurement& ims = entry.mImageMeasurementConfig;
  // Indexed by the channel's number, which does not follow the order of the text identifiers;
  // sorting this table would name the wrong channels.
  static constexpr TStringID kChannels[5] = {_DlgMapComputation26, _DlgMapComputation28, _DlgMapComputation29,
                                             _DlgMapComputation30, _DlgMapComputation27};
  const QString channel = mConfig.GetIDString(kChannels[std::clamp(int(entry.mData.mColorChannel), 0, 4)]).left(15);
  double von = entry.mData.mVonBreite, bis = entry.mData.mBisBreite;
  if (!IsStrip(s.mData.mMapProjectionType)) {
    // Only the latitudes of the map's own hemisphere are shown.
    const bool north = s.mData.mMapOrientation == _MO_NordOben;
    // On a northern map a range from -20 to 60 reads 0 to 60, on a southern one -20 to 0. A range
    // wholly in the other hemisphere shrinks to 0 to 0.
    if (north ? von < 0 : von > 0) von = 0;
    if (north ? bis < 0 : bis > 0) bis = 0;
  }
  // The observer's text is put in last, so a "%1" typed in it is not taken for a place to fill.
  const QString text = QStringLiteral("%1  %2  %3")
                           .arg(mConfig.GetDatumStr(ims.mData.mJD), 9)
                           .arg(mConfig.GetUTStr(ims.mData.mJD), 7)
                           .arg(ims.mBeobachter_WIDE.left(24), -24) +
                       QStringLiteral("  ") + channel.leftJustified(15) + QStringLiteral("  ") +
                       Number(entry.mData.mVonLaenge, 0, false, 3) + QStringLiteral("°...") +
                       Number(entry.mData.mBisLaenge, 0, false, 3) + QStringLiteral("° ") +
                       QStringLiteral(" %1").arg(entry.mData.mSystem) +
                       (s.IsModifiedRotationalSystem() ? QStringLiteral("*") : QStringLiteral(" ")) +
                       QStringLiteral("  ") + Number(von, 0, true, 2) + QStringLiteral("°...") +
                       Number(bis, 0, true, 2) + QStringLiteral("°");
  return text;
}

// Later steps paint over earlier ones, so the grid comes first and texts stay readable on it. Each
// step opens its own painters and closes them on return, as a paint device takes only one active
// painter at a time.
void TClassMapComputation::DrawPage(TRun& run) const {
  DrawGrid(run);
  DrawTitle(run);
  DrawLegend(run);
  DrawCopyright(run);
  DrawScales(run);
  DrawXAxisDescription(run);
}

void TClassMapComputation::DrawGrid(TRun& run) const {
  const TClassConfigMapComputation& s = *run.settings;
  if (!s.mData.mMapWithGrid) return;
  const TMapPageGeometry& g = run.geometry;
  QPainter page(&run.page), mask(&run.mask);
  page.setPen(ColorToQColor(s.mData.mMapGridColor));
  mask.setPen(Qt::white);
  page.setBrush(Qt::NoBrush);
  mask.setBrush(Qt::NoBrush);
  // Converts to whole page pixels, with the map's offset added; false means the projection has no
  // place for the point, and the caller then leaves the line out.
  auto point = [&](double l, double b, QPointF& p) {
    double x = 0, y = 0;
    if (!GetMapCoordinates(l, b, run.params, x, y)) return false;
    p = QPointF(pixmath::Round(x) + g.mMapLeft, pixmath::Round(y) + g.mMapTop);
    return true;
  };
  auto line = [&](QPointF a, QPointF b) {
    page.drawLine(a, b);
    mask.drawLine(a, b);
  };
  const bool strip = IsStrip(s.mData.mMapProjectionType);
  const bool north = s.mData.mMapOrientation == _MO_NordOben;
  for (double l : Meridians(s.mData.mMapGridWidthForLongitudes)) {
    QPointF a, b;
    // A strip's meridian runs from pole to pole, a polar map's only from the equator to the pole
    // in its middle. If either end has no place, the meridian is skipped.
    const bool ok = strip ? point(l, -90, a) && point(l, 90, b) : point(l, 0, a) && point(l, north ? 90 : -90, b);
    if (ok) line(a, b);
  }
  // Pixel centres count from 0, so the middle of a map 5 pixels wide is 2, not 2.5.
  const double cx = (s.mData.mMapWidth - 1) / 2.0 + g.mMapLeft, cy = (g.mMapAreaHeight - 1) / 2.0 + g.mMapTop;
  for (double b : Parallels(s.mData.mMapGridWidthForLatitudes)) {
    QPointF p;
    if (!point(0, b, p)) continue;
    if (strip) {
      line(QPointF(g.mMapLeft, p.y()), QPointF(g.mMapLeft + s.mData.mMapWidth, p.y()));
      continue;
    }
    if (!point(s.mData.mMapLongitudeLeft, b, p)) continue;
    // A parallel is a circle around the pole, so one point on it is enough to find its radius.
    const double r = std::hypot(p.x() - cx, p.y() - cy);
    page.drawEllipse(QPointF(cx, cy), r, r);
    mask.drawEllipse(QPointF(cx, cy), r, r);
  }
}

// Strips get a frame with marks on all four sides, polar maps a circle with radial marks. The
// polar circle and marks also go onto the mask, so they stay visible where image data lies beneath
// them.
void TClassMapComputation::DrawScales(TRun& run) const {
  const TClassConfigMapComputation& s = *run.settings;
  if (!s.mData.mMapWithScales) return;
  const TMapPageGeometry& g = run.geometry;
  QPainter page(&run.page), mask(&run.mask);
  page.setPen(ColorToQColor(s.mData.mMapScalesColor));
  page.setBrush(Qt::NoBrush);
  mask.setPen(Qt::white);
  QFont font(s.mMapTextFontName_WIDE);
  font.setPointSize(std::max(1, s.mData.mMapTextSize));
  page.setFont(font);
  const QFontMetrics fm(font);
  const bool withText = s.mData.mMapWithText;
  const int W = s.mData.mMapWidth, Hm = g.mMapAreaHeight, size = s.mData.mMapScaleSize;
  auto mapPoint = [&](double l, double b, QPointF& p) {
    double x = 0, y = 0;
    if (!GetMapCoordinates(l, b, run.params, x, y)) return false;
    p = QPointF(pixmath::Round(x) + g.mMapLeft, pixmath::Round(y) + g.mMapTop);
    return true;
  };
  const bool moon = run.planet == _Moon;
  auto plain = [&](double l) { return moon ? Mod180(l) : l; };
  auto endValue = [&](double l) { return moon ? Mod180Upper(l + 360) : Mod360NoZero(l + 360); };
  auto longitudeLabel = [&](double v) {
    return u' ' + FillSlots(mConfig.GetIDString(_DlgMapComputation75), {Number(v, 0, false)});
  };
  if (IsStrip(s.mData.mMapProjectionType)) {
    page.drawRect(QRect(QPoint(g.mMapLeft - 1, g.mMapTop - 1), QPoint(g.mMapLeft + W + 1, g.mMapTop + Hm + 1)));
    const bool north = s.mData.mMapOrientation == _MO_NordOben;
    // South up and a reversed longitude direction each mirror the map from left to right, so the
    // two together cancel out.
    bool swap = !north;
    if (IsLongitudeReversed(run.planet)) swap = !swap;
    for (double l : Meridians(s.mData.mMapGridWidthForLongitudes)) {
      // Mod360 is needed because Meridians counts from 0, while the left longitude may be
      // negative, as on the Moon. This meridian is the seam and gets a second mark at the left
      // edge.
      const bool atLeft = std::fabs(Mod360(s.mData.mMapLongitudeLeft) - l) < 0.05;
      for (int side = 0; side < 2; ++side) {  // 0: bottom (latitude -90), 1: top
        QPointF p;
        if (!mapPoint(l, side == 0 ? -90 : 90, p)) continue;
        // Latitude -90 is at the bottom only with north up; with south up, side 0 gives false and
        // its marks go above the map.
        const bool below = (side == 0) == north;
        const double y0 = below ? g.mMapTop + Hm + 1 : g.mMapTop - 1;
        const double y1 = below ? g.mMapTop + Hm + size : g.mMapTop - size;
        std::vector<double> xs{p.x()};
        if (atLeft) xs.push_back(g.mMapLeft);
        for (size_t k = 0; k < xs.size(); ++k) {
          page.drawLine(QPointF(xs[k], y0), QPointF(xs[k], y1));
          if (!withText) continue;
          const bool extra = k == 1;
          // Without swap the mark at the projected place gets plain(l) and the extra one at the
          // left edge endValue(l); with swap it is the other way round, so the seam's two ends
          // keep their own numbers.
          const double v = (extra != swap) ? endValue(l) : plain(l);
          const QString t = longitudeLabel(v);
          const int tw = fm.horizontalAdvance(t);
          // drawText takes the baseline: adding the ascent hangs the text below the mark,
          // subtracting the descent stands it on top.
          const double ty = below ? y1 + fm.ascent() : y1 - fm.descent();
          page.drawText(QPointF(xs[k] - tw / 2.0, ty), t);
        }
      }
    }
    for (double b : Parallels(s.mData.mMapGridWidthForLatitudes)) {
      QPointF p;
      if (!mapPoint(0, b, p)) continue;
      page.drawLine(QPointF(g.mMapLeft - 1, p.y()), QPointF(g.mMapLeft - size - 1, p.y()));
      page.drawLine(QPointF(g.mMapLeft + W, p.y()), QPointF(g.mMapLeft + W + size, p.y()));
      if (!withText) continue;
      const QString t = FillSlots(mConfig.GetIDString(_DlgMapComputation74a), {Number(b, 0, true, 2)});
      const double ty = p.y() + fm.height() / 2.0 - fm.descent();
      page.drawText(QPointF(g.mMapLeft - size - 1 - fm.horizontalAdvance(t), ty), t);
      page.drawText(QPointF(g.mMapLeft + W + size, ty), t);
    }
    return;
  }
  mask.setBrush(Qt::NoBrush);
  const QPointF c((W - 1) / 2.0 + g.mMapLeft, (Hm - 1) / 2.0 + g.mMapTop);
  // One pixel more than the map's own radius, so the circle encloses the map: a width of 101 gives
  // 51 around a centre at 50.
  const double R = (W - 1) / 2.0 + 1;
  page.drawEllipse(c, R, R);
  mask.drawEllipse(c, R, R);
  // Half the diagonal of a box the size of a three-digit label. Centred that far beyond the mark's
  // end, a label clears it at any angle.
  const double labelR =
      pixmath::Round(std::hypot(fm.height() / 2.0, fm.horizontalAdvance(QStringLiteral("300\"")) / 2.0));
  for (double l : Meridians(s.mData.mMapGridWidthForLongitudes)) {
    QPointF p;
    if (!mapPoint(l, 0, p)) continue;
    const double d = std::hypot(p.x() - c.x(), p.y() - c.y());
    // The direction from the centre to the meridian's point on the equator gives the unit vector
    // u, along which the mark and its label are placed.
    const double a = ArcTan2Pos(p.y() - c.y(), p.x() - c.x());
    const QPointF u(std::cos(a), std::sin(a));
    page.drawLine(c + (d + 1) * u, c + (d + size) * u);
    mask.drawLine(c + (d + 1) * u, c + (d + size) * u);
    if (!withText) continue;
    const QString t = FillSlots(mConfig.GetIDString(_DlgMapComputation73a), {Number(plain(l), 0, false)});
    const QPointF at = c + (labelR + d + size) * u;
    page.drawText(QPointF(at.x() - fm.horizontalAdvance(t) / 2.0, at.y() + fm.height() / 2.0 - fm.descent()), t);
  }
  if (!withText || !s.mData.mMapWithGrid) return;
  const std::vector<double> parallels = Parallels(s.mData.mMapGridWidthForLatitudes);
  const bool north = s.mData.mMapOrientation == _MO_NordOben;
  // The condition i + 1 < size also holds back an empty list, where size - 1 would wrap around.
  for (size_t i = 1; i + 1 < parallels.size(); ++i) {
    const double b = parallels[i];
    // Leaves out the other hemisphere, the equator and the pole, where a label would fall on the
    // outer circle or the centre.
    if ((north ? !(b > 0.1) : !(b < -0.1)) || !(std::fabs(b) < 89.9)) continue;
    QPointF p;
    if (!mapPoint(s.mData.mMapLongitudeLeft, b, p)) continue;
    const QString t = FillSlots(mConfig.GetIDString(_DlgMapComputation75), {Number(b, 0, true)});
    page.drawText(QPointF(p.x() - fm.horizontalAdvance(t) / 2.0, p.y() + fm.height() / 2.0 - fm.descent()), t);
  }
}

void TClassMapComputation::DrawTitle(TRun& run) const {
  const TClassConfigMapComputation& s = *run.settings;
  if (!s.mData2.mWithTitelText || s.mTitelText.mText_WIDE.isEmpty()) return;
  QPainter page(&run.page);
  QColor color;
  page.setFont(FontOf(s.mTitelText, &color));
  page.setPen(color);
  const QFontMetrics fm(page.font());
  const QStringList lines = Lines(s.mTitelText.mText_WIDE);
  // Centres on the map and not on the page, whose left and right margins can differ.
  const double middle = run.geometry.mMapLeft + (s.mData.mMapWidth - 1) / 2.0;
  for (int i = 0; i < lines.size(); ++i) {
    const double x = s.mData.mMapProjectionType == _MP_Polarprojektion ? middle - fm.horizontalAdvance(lines[i]) / 2.0
                                                                       : run.geometry.mMapLeft;
    page.drawText(QPointF(x, i * fm.height() + fm.ascent()), lines[i]);
  }
}

void TClassMapComputation::DrawLegend(TRun& run) const {
  const TClassConfigMapComputation& s = *run.settings;
  if (!s.mData2.mWithLegend || s.mImageMeasurementList.empty()) return;
  QPainter page(&run.page);
  QColor color;
  page.setFont(FontOf(s.mLegendText, &color));
  page.setPen(color);
  const QFontMetrics fm(page.font());
  const int lh = fm.height();
  // The legend follows the title directly, in the order in which getPageGeometry stacks them; an
  // absent title has height 0.
  const int y0 = getTitleSize().height();
  double x = run.geometry.mMapLeft;
  if (s.mData.mMapProjectionType == _MP_Polarprojektion)
    x = run.geometry.mMapLeft + (s.mData.mMapWidth - 1) / 2.0 - getLegendSize(false).width() / 2.0;
  auto lineAt = [&](int k, const QString& text) { page.drawText(QPointF(x, y0 + k * lh + fm.ascent()), text); };
  lineAt(0, mConfig.GetIDString(_DlgMapComputation95));
  // Holds the index of the last line written after the heading and its blank line, and -1 while no
  // active entry has been found.
  int k = -1;
  for (const auto& e : s.mImageMeasurementList) {
    if (!e->mData.mActive) continue;
    ++k;
    lineAt(2 + k, LegendLine(*e));
  }
  if (k < 0) return;
  // The notes stand under the list from one image on (their space is reserved from one).
  const double ref = mTransformation->mData3.mMapReferenceJD;
  if (s.mData5.mApplyDriftCorrection) {
    lineAt(2 + k + 2, mConfig.GetIDString(_DlgMapComputation102) + u' ' +
                          FillSlots(mConfig.GetIDString(_DlgMapComputation103),
                                    {mConfig.GetDatumStr(ref), mConfig.GetUTStr(ref)}));
    k += 2;
  }
  if (s.mData6.mApplyMapShifting) {
    const double target = s.mData6.mMapShiftingReferenceJD;
    lineAt(2 + k + 2, mConfig.GetIDString(_DlgMapComputation104) + u' ' +
                          FillSlots(mConfig.GetIDString(_DlgMapComputation111),
                                    {mConfig.GetFullDatumAndDecimalDayStr(ref),
                                     mConfig.GetFullDatumAndDecimalDayStr(target), Number(target - ref, 2, false)}));
  }
}

// Draws the text on page and mask with the same font and at the same place, so that the merge
// lifts out exactly these letters above the image data.
void TClassMapComputation::DrawCopyright(TRun& run) const {
  const TClassConfigMapComputation& s = *run.settings;
  if (!s.mData2.mWithCopyrightText) return;
  const TMapPageGeometry& g = run.geometry;
  QPainter page(&run.page), mask(&run.mask);
  QColor color;
  const QFont font = FontOf(s.mCopyrightText, &color);
  page.setFont(font);
  mask.setFont(font);
  page.setPen(color);
  mask.setPen(Qt::white);
  const QFontMetrics fm(font);
  const QStringList lines = Lines(s.mCopyrightText.mText_WIDE);
  const int n = int(lines.size());
  const int dh = getXAxisDescriptionSize().height();
  for (int i = 0; i < n; ++i) {
    const int h = fm.height(), w = fm.horizontalAdvance(lines[i]);
    double x, y;
    if (IsStrip(s.mData.mMapProjectionType)) {
      x = g.mMapLeft + s.mData.mMapWidth - 1 - w - h;
      y = g.mMapTop + g.mMapAreaHeight - 1 - h * (n - i) - h / 2;
    } else {
      x = g.mPageWidth - w - h;
      y = g.mPageHeight - dh - h * (n - i);
    }
    page.drawText(QPointF(x, y + fm.ascent()), lines[i]);
    mask.drawText(QPointF(x, y + fm.ascent()), lines[i]);
  }
}

void TClassMapComputation::DrawXAxisDescription(TRun& run) const {
  const TClassConfigMapComputation& s = *run.settings;
  if (!s.mData.mMapWithText || !s.mData.mMapWithScales) return;
  QPainter page(&run.page);
  QFont font(s.mMapTextFontName_WIDE);
  font.setPointSize(std::max(1, s.mData.mMapTextSize));
  page.setFont(font);
  page.setPen(ColorToQColor(s.mData.mMapScalesColor));
  const QFontMetrics fm(font);
  QString text;
  getCurrentXAxisDescription(text);
  const QStringList lines = Lines(text);
  const int n = int(lines.size()), h = fm.height();
  const double middle = run.geometry.mMapLeft + (s.mData.mMapWidth - 1) / 2.0;
  for (int i = 0; i < n; ++i) {
    // Counts from the page's lower edge, with half a line left free: on a page 1000 high with two
    // lines of 20, the bottoms lie at 970 and 990.
    const double bottom = run.geometry.mPageHeight - h / 2.0 - h * (n - i - 1);
    page.drawText(QPointF(middle - fm.horizontalAdvance(lines[i]) / 2.0, bottom - fm.descent()), lines[i]);
  }
}

// Copies page pixels into the stacked image wherever the mask is not black. ProjectEntry blackens
// the mask under image data, so white lines must be drawn after it or they would be wiped out.
// run.stacked must be set, both pictures must hold 3 bytes per pixel, and the page must be at
// least as large as the mask, as only map and mask bound the loops.
void TClassMapComputation::MergePageIntoMap(TRun& run) const {
  ImageT& map = *run.stacked;
  for (int32_t y = 0; y < map.Height() && y < run.mask.height(); ++y) {
    const uchar* m = run.mask.constScanLine(y);
    const uchar* p = run.page.constScanLine(y);
    for (int32_t x = 0; x < map.Width() && x < run.mask.width(); ++x) {
      // A single zero byte keeps the map's value. Grey edge pixels of smoothed letters pass the
      // test and bring the page's blended colour with them.
      if (m[3 * x] == 0 || m[3 * x + 1] == 0 || m[3 * x + 2] == 0) continue;
      // Widens 8 bits to the map's 16 bits per channel; full white becomes 255 * 256 = 65280, just
      // under the 65535 of full scale.
      map.SetPoint(x, y,
                   ImageT::RGBPoint(int64_t(p[3 * x]) * 256, int64_t(p[3 * x + 1]) * 256, int64_t(p[3 * x + 2]) * 256));
    }
  }
}
