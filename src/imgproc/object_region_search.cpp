/*
 * Finds features in the map images by running object models at places the images themselves
 * suggest, and appends them to the feature list of the analysis state. RegionSearch first collects
 * projection candidates along one map row, thins them by distance, searches around each one and
 * merges what was found there. It then walks the regions of the labelled map, compares their size
 * and place with the object-class models and filters a window around each match. Both paths end in
 * SucheObjektImFenster, which converts degrees to pixels, filters, labels and appends. A failed
 * filter run there ends the whole search, while features already appended remain.
 */
#include "imgproc/object_region_search.h"

#include <cmath>
#include <vector>

#include "astro/disc_coordinates.h"
#include "astro/image_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/disc_map.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/object_model.h"
#include "imgproc/region_labelling.h"
#include "imgproc/write_out.h"
#include "numerics/angle_constants.h"
#include "numerics/angles.h"

namespace {

// A place already filtered, with the key under which it counts as done. The extents are the full
// window sizes in degrees.
struct SearchedArea {
  HelligkeitsT h;
  ObjektT k;
  double lon, lat, p1, p2, intL, intB;
};

class RegionSearch {
 public:
  RegionSearch(BilddatenT& bd, const ObjektModellT& om, TWriteOutBase* output, const TDialogEnvironment* config)
      : BD(bd), OM(om), mOutput(output), mConfig(config), mQ(bd.AxisRatio()) {}

  bool SearchRegions(double dw);

 private:
  double Rows() const { return BD.Bild_ZP->Zeilen; }
  double Cols() const { return BD.Bild_ZP->Spalten; }
  // Rows and columns count from 0 in this class and from 1 in the map functions, hence the +1 here
  // and the -1 on the way back.
  double Lat(double row) const { return MapRowToLatitude(BD.zp_ProjTyp, row + 1, mQ, Rows()); }
  // The column of a longitude may depend on the latitude in the map projection, so the latitude
  // has to be worked out first.
  double Lon(double col, double lat) const {
    return MapColumnToLongitude(BD.zp_ProjTyp, col + 1, BD.zp_la, BD.zp_le, Cols(), lat);
  }
  double Row(double lat) const { return LatitudeToMapRow(BD.zp_ProjTyp, lat, mQ, Rows()) - 1; }
  double Col(double lon, double lat) const {
    return LongitudeToMapColumn(BD.zp_ProjTyp, lon, BD.zp_la, BD.zp_le, Cols(), lat) - 1;
  }
  bool PruefeRegion(ObjektT k, const RegionenT& r, int index, double lat, double lon, double latExtent,
                    double lonExtent);
  bool Searched(HelligkeitsT h, ObjektT k, double lon, double lat, const ObjektModellListElementT& m);
  bool SucheObjektImFenster(double x, double y, double width, double height, const FilterparameterT& fp,
                            FHelligkeitsT brightness, const ObjektModellListElementT& m, HelligkeitsT h,
                            const QString& name, int subTyp, double xRadius, double yRadius);

  // Spreads longitudes -90 to 90 over the map width, whatever zp_la and zp_le are. Columns made
  // here must go back through RelLon, not Lon, to give the same relative longitude.
  double RelCol(double lon, double lat) const {
    return LongitudeToMapColumn(BD.zp_ProjTyp, lon, -90, 90, Cols(), lat) - 1;
  }
  double RelLon(double col, double lat) const {
    return MapColumnToLongitude(BD.zp_ProjTyp, col + 1, -90, 90, Cols(), lat);
  }
  FilterparameterT ProjectionFilter(const ObjektModellListElementT& m, double centreLat, double p2Lat0, double p2Lat1,
                                    double p3Lat0, double p3Lat1, double& w) const;
  void ProjectionCandidates();
  bool ProjectionSearch();
  void MergeNewest(size_t count);
  void Offer(const ObjektModellListElementT* model, double score, double x, double y, double radius);

 public:
  bool SearchProjections();

 private:
  struct Candidate {
    // Points into the records of OM, which must therefore outlive the search and stay unchanged
    // during it.
    const ObjektModellListElementT* model;
    double score, x, y;
  };
  std::vector<Candidate> mCandidates;  // head first
  BilddatenT& BD;
  const ObjektModellT& OM;
  TWriteOutBase* mOutput;
  const TDialogEnvironment* mConfig;
  const double mQ;
  std::vector<SearchedArea> mSearched;
};

// Drops bar regions whose grey profile across the bar has a slope or a curvature.
void PruefeBalken(ImageT& regions, const ImageT& grey, const FilterparameterT& fp) {
  if ((fp.FilterTyp != _BARF && fp.FilterTyp != _BARNF) || regions.Regionenparameter == nullptr) return;
  auto filter = FilterT::Create(fp, 1.0, nullptr, nullptr);
  if (filter == nullptr) return;
  const double theta = fp.p3 * kDeg;
  for (int i = 0; i < regions.RegionenAnz; ++i) {
    RegionenT* r = (*regions.Regionenparameter)[size_t(i)].get();
    if (r == nullptr || r->f == 0) continue;
    double S = 0, St = 0, Stt = 0, Stv = 0, Sv = 0, Sq = 0, Sttv = 0;
    for (int j = filter->ymin; j <= filter->ymax; ++j)
      for (int k = filter->xmin; k <= filter->xmax; ++k) {
        const double w = filter->F(k, j);
        if (!(w > 0)) continue;
        int64_t p;
        grey.GetPoint(int32_t(std::nearbyint(r->xs + k)), int32_t(std::nearbyint(r->ys + j)), p);
        // 8-bit levels, as the filter reads them.
        const double v = double((r->FAChannel == _Red_Channel     ? ImageT::RedValue(p)
                                 : r->FAChannel == _Green_Channel ? ImageT::GreenValue(p)
                                 : r->FAChannel == _Blue_Channel  ? ImageT::BlueValue(p)
                                                                  : ImageT::RankValue(p)) >>
                                8);
        // Position along one axis of the kernel, turned by p3. At an angle of 0 it is simply the
        // column offset k.
        const double t = k * std::cos(theta) - j * std::sin(theta);
        S += w, St += w * t, Stt += w * t * t, Stv += w * t * v, Sv += w * v, Sq += w * t * t * t * t;
        Sttv += w * t * t * v;
      }
    const double d1 = S * Stt - St * St, d2 = S * Sq - Stt * Stt;
    // A zero determinant means that the samples cannot fix a slope; it then counts as 0 and does
    // not reject the region.
    const double slope = d1 != 0 ? std::fabs((S * Stv - St * Sv) / d1) : 0;
    const double curvature = d2 != 0 ? std::fabs((S * Sttv - Stt * Sv) / d2) : 0;
    // The permitted slope grows with the response: at maxRH 100 it is 0.732 + 0.744 = 1.476 levels
    // per pixel. The curvature limit is fixed.
    if (slope > 0.00732 * r->maxRH + 0.744 || curvature > 0.6) r->f = 0, r->hs = 0;
  }
}

// Tests and records in one call: a place not yet covered is entered at once and counts as searched
// from then on. Only p1 and p2 stand for the kernel, so models that differ in other parameters
// count as the same search.
bool RegionSearch::Searched(HelligkeitsT h, ObjektT k, double lon, double lat, const ObjektModellListElementT& m) {
  for (const SearchedArea& a : mSearched) {
    if (a.h != h || a.k != k || a.p1 != m.FilterParam.p1 || a.p2 != m.FilterParam.p2) continue;
    // The half extents are those of the earlier search. One made at latitude 10 with intB 6 covers
    // 7 to 13, ends included.
    if (std::fabs(Mod180(lon - a.lon)) <= a.intL / 2 && std::fabs(lat - a.lat) <= a.intB / 2) return true;
  }
  mSearched.push_back({h, k, lon, lat, m.FilterParam.p1, m.FilterParam.p2, m.IntL, m.IntB});
  return false;
}

// Tries every object-class model of k that is valid at the image date. A model that does not fit
// is passed over; false means only that a filter run failed, not that nothing was found.
bool RegionSearch::PruefeRegion(ObjektT k, const RegionenT& r, int index, double lat, double lon, double latExtent,
                                double lonExtent) {
  const BandRegionT R = GetRegionFromLatitude(lat);
  // Equal counts make the region dark.
  const HelligkeitsT H = r.nw >= r.nd ? _D : _W;
  const double jd = BD.EphemRecord().mJd;
  const ObjektModellListElementT* m = nullptr;
  while (OM.ObjektklasseInObjektModell(k, jd, m)) {
    if (m->Helligk != H && m->Helligk != _HelligkeitUnbekannt) continue;
    // A model without region and valid latitude applies everywhere. Otherwise the region must lie
    // within half of IntB of the model latitude or in the model's region.
    const bool anyLatitude = m->Region == _RegionUnbekannt && !IsValidLatitude(m->Breite);
    if (!anyLatitude && !(std::fabs(lat - m->Breite) <= m->IntB / 2 || m->Region == R)) continue;
    const double p1 = m->FilterParam.p1, p2 = m->FilterParam.p2;
    // Compares the extents in degrees with the kernel size. For p1 10 a bar may be 2 to 15 degrees
    // long, another object 0 to 12.5. Negative extents are refused.
    const bool sized = k != _BAR
                           ? (latExtent >= 0 && latExtent <= 1.25 * p2 && lonExtent >= 0 && lonExtent <= 1.25 * p1)
                           : (latExtent >= 0 && latExtent <= 2 * p2 && lonExtent >= 0.2 * p1 && lonExtent <= 1.5 * p1);
    // Searched must come last, since it records the place. Asked earlier, it would mark areas as
    // done that the size test then rejects.
    if (!sized || Searched(H, k, lon, lat, *m)) continue;
    // The divisor is at least 1, which avoids a division by zero when both counts are 0.
    const double contrast = (std::fabs(r.skd) + std::fabs(r.skw)) / std::max(1, r.nd + r.nw);
    const SichtbarkeitsT vis = contrast >= 40 ? _1 : (contrast >= 20 ? _2 : _3);
    const QString name = BilddatenT::ObjektNameStr(H, _C, vis, k, index, R);
    FilterparameterT fp = m->FilterParam;
    // Turns full sizes in degrees into half sizes in pixels at this latitude. With 2 pixels per
    // degree, a p1 of 10 degrees spans 20 columns and becomes 10. PB is scaled by the same factor
    // as p1.
    fp.p1 = std::fabs(Col(lon + p1 / 2, lat) - Col(lon - p1 / 2, lat)) / 2;
    fp.p2 = std::fabs(Row(lat + p2 / 2) - Row(lat - p2 / 2)) / 2;
    fp.PB = p1 != 0 ? m->FilterParam.PB * fp.p1 / p1 : fp.PB;
    // Works on a copy so that the record in OM stays as read. MessP becomes _C whatever the model
    // says.
    ObjektModellListElementT model = *m;
    model.Objektklasse = _Objektklasse, model.Objekt = k, model.MessP = _C;
    if (!SucheObjektImFenster(r.xs, r.ys, m->IntL, m->IntB, fp, H == _W ? _Hell : _Dunkel, model, H, name, index,
                              p1 / 2, p2 / 2))
      return false;
  }
  return true;
}

// Takes the centre in map pixels, the window size in degrees and a kernel already scaled to
// pixels. Finding nothing still returns true; false means that filtering or labelling failed.
bool RegionSearch::SucheObjektImFenster(double x, double y, double width, double height, const FilterparameterT& fp,
                                        FHelligkeitsT brightness, const ObjektModellListElementT& m, HelligkeitsT h,
                                        const QString& name, int subTyp, double xRadius, double yRadius) {
  const double lat = Lat(y), lon = Lon(x, lat);
  // Measures the window between its two edges at the place itself, since the scale can vary over
  // the map. The absolute value makes the direction in which rows or columns run irrelevant.
  const double H = std::fabs(Row(lat + height / 2) - Row(lat - height / 2));
  const double W = std::fabs(Col(lon + width / 2, lat) - Col(lon - width / 2, lat));
  const RoIT window{int32_t(std::nearbyint(x - W / 2)), int32_t(std::nearbyint(x + W / 2)),
                    int32_t(std::nearbyint(y - H / 2)), int32_t(std::nearbyint(y + H / 2))};
  std::unique_ptr<ImageT> regions;
  if (!FilterObjectClass(BD.Bild_ZP.get(), regions, m.Channel, window, fp, 1.0, brightness, m.FilterArt, m.sw1, m.sw2,
                         m.WichtungsTyp, name, mOutput, mConfig)) {
    if (mOutput != nullptr)
      mOutput->WriteError(OrbelText(mConfig, _OrbelError), QStringLiteral("Objektfilterung ") + name);
    return false;
  }
  regions->DeleteIrrelevantObjects(window, (m.Objekt == _SPOT || m.Objekt == _BAR) && h == _D);
  // Has to run before the regions are appended, because the bar check marks rejected regions in
  // the same table.
  PruefeBalken(*regions, *BD.Bild_ZP, fp);
  AppendParamsT p;
  p.ProjT = BD.zp_ProjTyp, p.Okl = m.Objektklasse, p.Helligk = h, p.MessP = m.MessP, p.minFA = m.sw2;
  p.Objekt = m.Objekt, p.SubTyp = subTyp, p.xRadius = xRadius, p.yRadius = yRadius, p.FilterParam = fp;
  p.sw1 = m.sw1, p.sw2 = m.sw2, p.FilterArt = m.FilterArt, p.WichtungsTyp = m.WichtungsTyp;
  BD.AppendObjectsFromImage(regions.get(), p);
  return true;
}

bool RegionSearch::SearchRegions(double dw) {
  if (mOutput != nullptr) mOutput->WriteString(QStringLiteral("Suche nach Objekten im Regionenbild ..."));
  // The map position is compared as a distance on a disc of radius 1, so a dw of 60 degrees gives
  // a limit of 0.866.
  const double r0 = std::sin(dw * kDeg);
  const EllipseT& e = *BD.Umrandung;
  const double cmz = CentralMeridianOf(BD.EphemRecord(), BD.zp_System);
  for (int i = 0; i < BD.Bild_OR->RegionenAnz; ++i) {
    RegionenT* r = (*BD.Bild_OR->Regionenparameter)[size_t(i)].get();
    if (r == nullptr) continue;
    const double lat = Lat(r->ys), lon = Lon(r->xs, lat);
    // A value of -1000 marks a disc position not yet worked out. The result is stored in the
    // region itself, so it is computed only once.
    if (r->xk == -1000 || r->yk == -1000) {
      if (lon >= 1.0e10) continue;
      double z;
      LonLatToDiskVector(lon, cmz, lat, mQ, r->xk, r->yk, z, PlanetLongitudeReversed[_Jupiter] != 0, e.mDejRad);
    }
    // Dividing yk squared by the squared axis ratio stretches the flattened disc to a circle
    // before the distance is taken.
    if (std::sqrt(r->xk * r->xk + r->yk * r->yk / (mQ * mQ)) > r0) continue;
    const double latExtent = std::fabs(Lat(r->ymax) - Lat(r->ymin));
    double lonMin = Lon(r->xmin, lat), lonMax = Lon(r->xmax, lat);
    // Handles a region that crosses the zero meridian: 350 and 10 become -10 and 10, an extent of
    // 20 degrees.
    if (lonMin > lonMax) lonMin -= 360;
    const double lonExtent = lonMax - lonMin;
    // The three tests are independent, so one region can be tried as a spot, an oval and a bar.
    // With f 6 and u 10 the last oval condition holds, as 10 lies between 7 and 14.
    if (r->f > 1 && !PruefeRegion(_SPOT, *r, i, lat, lon, latExtent, lonExtent)) return false;
    if ((r->f < 1 || r->nr != r->f || (r->u >= 7 && r->u < 2 * r->f + 2)) &&
        !PruefeRegion(_OVAL, *r, i, lat, lon, latExtent, lonExtent))
      return false;
    if (r->f > 3 && !PruefeRegion(_BAR, *r, i, lat, lon, latExtent, lonExtent)) return false;
  }
  return true;
}

// Converts the heights p2 and p3 from latitude spans to rows. It also hands back w, the columns
// covered by half of the model's IntL, which ProjectionCandidates uses as its suppression radius.
FilterparameterT RegionSearch::ProjectionFilter(const ObjektModellListElementT& m, double centreLat, double p2Lat0,
                                                double p2Lat1, double p3Lat0, double p3Lat1, double& w) const {
  FilterparameterT fp = m.FilterParam;
  fp.FilterTyp = _PROJF;
  fp.p2 = std::fabs(Row(p2Lat1) - Row(p2Lat0));
  fp.p3 = std::fabs(Row(p3Lat1) - Row(p3Lat0));
  w = std::fabs(RelCol(m.IntL / 4, centreLat) - RelCol(-m.IntL / 4, centreLat));
  // Ratio of the vertical to the horizontal map scale. If p3 is 5 degrees or 10 rows, and half of
  // IntL is 10 degrees or 30 columns, u is 10 / 30 * 10 / 5 = 0.67. It is 0 when w or p3 is 0.
  const double u = w > 0 && m.FilterParam.p3 != 0 ? fp.p3 / w * (m.IntL / 2) / m.FilterParam.p3 : 0;
  fp.p1 = std::atan(TanSafe(m.FilterParam.p1 * u * kDeg)) / kDeg;
  fp.p4 = std::atan(TanSafe(m.FilterParam.p4 * u * kDeg)) / kDeg;
  return fp;
}

// Keeps one candidate per suppression radius: the one of the highest score.
void RegionSearch::Offer(const ObjektModellListElementT* model, double score, double x, double y, double radius) {
  const Candidate fresh{model, score, x, y};
  int replaced = -1;
  for (size_t i = 0; i < mCandidates.size();) {
    Candidate& c = mCandidates[i];
    if (std::hypot(c.x - x, c.y - y) > radius || int(i) == replaced) {
      ++i;
      continue;
    }
    if (c.score >= score) {
      if (replaced >= 0) mCandidates.erase(mCandidates.begin() + replaced);
      return;
    }
    if (replaced < 0) {
      c = fresh, replaced = int(i), ++i;
    } else {
      mCandidates.erase(mCandidates.begin() + ptrdiff_t(i));
    }
  }
  if (replaced < 0) mCandidates.insert(mCandidates.begin(), fresh);
}

// Runs every valid projection kernel over four windows of 35 degrees each. A kernel or filter
// result that cannot be made is skipped here, whereas in ProjectionSearch it ends the search.
void RegionSearch::ProjectionCandidates() {
  const auto& table = BandEdgeTable();
  const double S8 = table[8].modelSouth, S7 = table[7].modelSouth, e = (S7 + S8) / 2;
  const double jd = BD.EphemRecord().mJd;
  const double windows[4][2] = {{-70, -35}, {-35, 0}, {0, 35}, {35, 70}};
  for (const auto& lon : windows) {
    RoIT window{int32_t(std::nearbyint(RelCol(lon[0], e))), int32_t(std::nearbyint(RelCol(lon[1], e))),
                int32_t(std::nearbyint(Row(S8 - 5))), int32_t(std::nearbyint(Row(S8 + 8)))};
    // Rows may run against latitude, so the limits are put in order before use.
    if (window.ymin > window.ymax) std::swap(window.ymin, window.ymax);
    if (FindProfileEdgeRow(BD.Bild_ZPk.get(), window) < 1) continue;
    // The tall window served only to check that an edge exists. Filtering is confined to a single
    // row, 1.5 degrees from S8.
    window.ymin = window.ymax = int32_t(std::nearbyint(Row(S8 + 1.5)));
    const auto& records = OM.Records();
    for (auto m = records.rbegin(); m != records.rend(); ++m) {
      if (m->Objekt != _PROJ || m->FilterParam.FilterTyp != _PROJF || !(m->JDa <= jd && jd <= m->JDe)) continue;
      double w = 0;
      FilterparameterT fp =
          ProjectionFilter(*m, e, e - m->FilterParam.p2 / 2, e + m->FilterParam.p2 / 2, S8 - m->FilterParam.p3, S8, w);
      // ProjectionFilter leaves PB in the model's units; it is switched off here, while
      // ProjectionSearch scales it to rows.
      fp.PB = 0;
      auto filter = FilterT::Create(fp, 1.0, mOutput, mConfig);
      if (filter == nullptr) continue;
      // Uses a fixed threshold of 80 instead of the model's own. In the complete mode only the
      // second of the two values has an effect.
      auto filtered = filter->Bild_Filtern(BD.Bild_HD.get(), window, _Best_Channel, _Dunkel, _Vollstaendig, 80, 80);
      if (filtered == nullptr) continue;
      auto regions =
          CreateRegionImage(filtered.get(), window, _Rank_Value, 0, 0, true, _SchwerpunktMaximum, mOutput, mConfig);
      if (regions == nullptr || regions->Regionenparameter == nullptr) continue;
      for (int i = 0; i < regions->RegionenAnz; ++i) {
        const RegionenT* r = (*regions->Regionenparameter)[size_t(i)].get();
        if (r != nullptr && r->f > 0 && r->hs > 0) Offer(&*m, r->maxRH, r->xs, r->ys, w);
      }
    }
  }
}

// The newest `count` features become one, weighted by their contrasts.
void RegionSearch::MergeNewest(size_t count) {
  // Without new features the list may be empty, and front() would then be undefined.
  if (count == 0) return;
  ObjektListElementT merged = BD.ObjektList.front();
  double sw = 0, rx = 0, ry = 0, xp = 0, yp = 0, xk = 0, yk = 0, xzp = 0, yzp = 0, wmax = 0;
  auto it = BD.ObjektList.begin();
  for (size_t i = 0; i < count; ++i, ++it) {
    const double w = -it->vd;
    sw += w, wmax = std::max(wmax, w);
    rx += w * it->rx, ry += w * it->ry, xp += w * it->xp, yp += w * it->yp;
    xk += w * it->xk, yk += w * it->yk, xzp += w * it->xzp, yzp += w * it->yzp;
  }
  // When the weights add up to 0, the position of the newest feature is kept, avoiding a division
  // by zero.
  if (sw != 0) {
    merged.rx = rx / sw, merged.ry = ry / sw, merged.xp = xp / sw, merged.yp = yp / sw;
    merged.xk = xk / sw, merged.yk = yk / sw, merged.xzp = xzp / sw, merged.yzp = yzp / sw;
  }
  const TClassEphemeridenParameter& e = BD.EphemRecord();
  // Longitudes are derived from the averaged image position instead of being averaged, as the mean
  // of 359 and 1 would be 180.
  if (!ImageToLonLat(merged.xp, merged.yp, merged.l1, merged.l2, merged.l3, merged.b2, e.mL01Deg, e.mL02Deg, e.mL03Deg,
                     mQ, PlanetLongitudeReversed[_Jupiter] != 0, *BD.Umrandung))
    merged.l1 = merged.l2 = merged.l3 = -1, merged.b2 = 0;
  merged.vd = -wmax;
  // The sizes are cleared because the merged feature may come from several kernels.
  merged.FilterParam.p1 = merged.FilterParam.p2 = merged.FilterParam.p3 = merged.FilterParam.p4 = 0;
  merged.System = LatitudeNotExcluded(merged.b2) ? _Sy2 : _Sy1;
  merged.Region = GetRegionFromLatitude(merged.b2);
  for (size_t i = 0; i < count; ++i) BD.ObjektList.pop_front();
  BD.ObjektList.push_front(merged);
}

bool RegionSearch::ProjectionSearch() {
  const auto& table = BandEdgeTable();
  const double S8 = table[8].modelSouth, M8 = table[8].measuredSouth;
  const double jd = BD.EphemRecord().mJd;
  for (Candidate& c : mCandidates) {
    const double lat = Lat(c.y), lon = RelLon(c.x, lat);
    // The limit of 62 keeps the window of 15 degrees to either side within 77 degrees of the
    // centre, inside the range that RelCol spans.
    if (c.model->Objekt == _PROJ && lon >= -62 && lon <= 62) {
      RoIT window{int32_t(std::nearbyint(RelCol(lon - 15, lat))), int32_t(std::nearbyint(RelCol(lon + 15, lat))),
                  int32_t(std::nearbyint(Row(lat - 5))), int32_t(std::nearbyint(Row(lat + 7)))};
      if (window.ymin > window.ymax) std::swap(window.ymin, window.ymax);
      const int32_t row = FindProfileEdgeRow(BD.Bild_ZPk.get(), window);
      // The row found from the edge profile replaces the one fixed in ProjectionCandidates;
      // without an edge the candidate keeps its row.
      if (row >= 1) c.y = row;
    }
    // The list size before the models run tells MergeNewest how many features belong to this
    // candidate alone.
    const size_t before = BD.ObjektList.size();
    const auto& records = OM.Records();
    for (auto m = records.rbegin(); m != records.rend(); ++m) {
      if (m->Objekt != _PROJ || m->FilterParam.FilterTyp != _PROJF || !(m->JDa <= jd && jd <= m->JDe)) continue;
      // A measured edge is preferred; a value of -90 or less counts as not measured and falls back
      // on the model edge.
      const double o = (M8 > -90 ? M8 : S8) + m->FilterParam.p2 / 2;
      double w = 0;
      FilterparameterT fp = ProjectionFilter(*m, o, o - m->FilterParam.p2 / 2, o + m->FilterParam.p2 / 2,
                                             o - m->FilterParam.p3 / 2, o + m->FilterParam.p3 / 2, w);
      fp.PB = m->FilterParam.p2 != 0 ? m->FilterParam.PB * fp.p2 / m->FilterParam.p2 : fp.PB;
      const QString name =
          BilddatenT::ObjektNameStr(m->Helligk, m->MessP, _SichtbarkeitUnbekannt, m->Objekt, m->SubTyp, m->Region);
      ObjektModellListElementT model = *m;
      // A stronger candidate lowers the threshold, but never below the model's sw2. With sw2 5, a
      // score of 150 gives 80.2 - 71.55 = 8.65, rounded to 9; scores up to about 101 give the cap
      // of 32.
      model.sw1 = model.sw2 = int32_t(std::nearbyint(std::max<double>(m->sw2, std::min(32.0, 80.2 - 0.477 * c.score))));
      if (!SucheObjektImFenster(c.x, c.y, m->IntL, m->IntB, fp, m->Helligk == _D ? _Dunkel : _Hell, model, m->Helligk,
                                name, m->SubTyp, 2 * m->FilterParam.p3, 2 * m->FilterParam.p3))
        return false;
    }
    MergeNewest(BD.ObjektList.size() - before);
  }
  return true;
}

bool RegionSearch::SearchProjections() {
  if (mOutput != nullptr) mOutput->WriteString(QStringLiteral("Suche nach Projektionen am NEBs ..."));
  ProjectionCandidates();
  return ProjectionSearch();
}

}  // namespace

bool SucheObjekteImRegionenbild(BilddatenT& Bilddaten, const ObjektModellT& Objektmodell, double dw,
                                TWriteOutBase* output, const TDialogEnvironment* config) {
  if (Bilddaten.Bild_OR == nullptr || Bilddaten.Bild_OR->Regionenparameter == nullptr || Bilddaten.Bild_ZP == nullptr ||
      Bilddaten.Bild_HD == nullptr || Bilddaten.Umrandung == nullptr)
    return false;
  // A new RegionSearch per call means that candidates and searched areas do not carry over to the
  // next call.
  RegionSearch search(Bilddaten, Objektmodell, output, config);
  // Projections come first, and the regions are not searched at all if that step fails.
  return search.SearchProjections() && search.SearchRegions(dw);
}
