#include "imgproc/object_region_search.h"

#include "astro/disc_coordinates.h"
#include "astro/planet_constants.h"
#include "imgproc/image_analysis_state.h"
#include "imgproc/object_model.h"
#include "imgproc/write_out.h"
#include "numerics/angles.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180;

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
  double Lat(double row) const { return MapRowToLatitude(BD.zp_ProjTyp, row + 1, mQ, Rows()); }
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

  BilddatenT& BD;
  const ObjektModellT& OM;
  TWriteOutBase* mOutput;
  const TDialogEnvironment* mConfig;
  const double mQ;
  std::vector<SearchedArea> mSearched;
};

bool RegionSearch::Searched(HelligkeitsT h, ObjektT k, double lon, double lat, const ObjektModellListElementT& m) {
  for (const SearchedArea& a : mSearched) {
    if (a.h != h || a.k != k || a.p1 != m.FilterParam.p1 || a.p2 != m.FilterParam.p2) continue;
    if (std::fabs(Mod180(lon - a.lon)) <= a.intL / 2 && std::fabs(lat - a.lat) <= a.intB / 2) return true;
  }
  mSearched.push_back({h, k, lon, lat, m.FilterParam.p1, m.FilterParam.p2, m.IntL, m.IntB});
  return false;
}

bool RegionSearch::PruefeRegion(ObjektT k, const RegionenT& r, int index, double lat, double lon, double latExtent,
                                double lonExtent) {
  const BandRegionT R = GetRegionFromLatitude(lat);
  const HelligkeitsT H = r.nw >= r.nd ? _D : _W;
  const double jd = BD.EphemRecord().mJd;
  const ObjektModellListElementT* m = nullptr;
  while (OM.ObjektklasseInObjektModell(k, jd, m)) {
    if (m->Helligk != H && m->Helligk != _HelligkeitUnbekannt) continue;
    const bool anyLatitude = m->Region == _RegionUnbekannt && !IsValidLatitude(m->Breite);
    if (!anyLatitude && !(std::fabs(lat - m->Breite) <= m->IntB / 2 || m->Region == R)) continue;
    const double p1 = m->FilterParam.p1, p2 = m->FilterParam.p2;
    const bool sized = k != _BAR ? (latExtent >= 0 && latExtent <= 1.25 * p2 && lonExtent >= 0 && lonExtent <= 1.25 * p1)
                                 : (latExtent >= 0 && latExtent <= 2 * p2 && lonExtent >= 0.2 * p1 && lonExtent <= 1.5 * p1);
    if (!sized || Searched(H, k, lon, lat, *m)) continue;
    const double contrast = (std::fabs(r.skd) + std::fabs(r.skw)) / std::max(1, r.nd + r.nw);
    const SichtbarkeitsT vis = contrast >= 40 ? _1 : (contrast >= 20 ? _2 : _3);
    const QString name = BilddatenT::ObjektNameStr(H, _C, vis, k, index, R);
    FilterparameterT fp = m->FilterParam;
    fp.p1 = std::fabs(Col(lon + p1 / 2, lat) - Col(lon - p1 / 2, lat)) / 2;
    fp.p2 = std::fabs(Row(lat + p2 / 2) - Row(lat - p2 / 2)) / 2;
    fp.PB = p1 != 0 ? m->FilterParam.PB * fp.p1 / p1 : fp.PB;
    ObjektModellListElementT model = *m;
    model.Objektklasse = _Objektklasse, model.Objekt = k, model.MessP = _C;
    if (!SucheObjektImFenster(r.xs, r.ys, m->IntL, m->IntB, fp, H == _W ? _Hell : _Dunkel, model, H, name, index,
                              p1 / 2, p2 / 2))
      return false;
  }
  return true;
}

bool RegionSearch::SucheObjektImFenster(double x, double y, double width, double height, const FilterparameterT& fp,
                                        FHelligkeitsT brightness, const ObjektModellListElementT& m, HelligkeitsT h,
                                        const QString& name, int subTyp, double xRadius, double yRadius) {
  const double lat = Lat(y), lon = Lon(x, lat);
  const double H = std::fabs(Row(lat + height / 2) - Row(lat - height / 2));
  const double W = std::fabs(Col(lon + width / 2, lat) - Col(lon - width / 2, lat));
  const RoIT window{int32_t(std::nearbyint(x - W / 2)), int32_t(std::nearbyint(x + W / 2)),
                    int32_t(std::nearbyint(y - H / 2)), int32_t(std::nearbyint(y + H / 2))};
  std::unique_ptr<ImageT> regions;
  if (!FilterObjectClass(BD.Bild_ZP.get(), regions, m.Channel, window, fp, 1.0, brightness, m.FilterArt, m.sw1, m.sw2,
                         m.WichtungsTyp, name, mOutput, mConfig)) {
    if (mOutput != nullptr) mOutput->WriteError(OrbelText(mConfig, _OrbelError), QStringLiteral("Objektfilterung ") + name);
    return false;
  }
  regions->DeleteIrrelevantObjects(window, (m.Objekt == _SPOT || m.Objekt == _BAR) && h == _D);
  AppendParamsT p;
  p.ProjT = BD.zp_ProjTyp, p.Okl = _Objektklasse, p.Helligk = h, p.MessP = _C, p.minFA = m.sw2;
  p.Objekt = m.Objekt, p.SubTyp = subTyp, p.xRadius = xRadius, p.yRadius = yRadius, p.FilterParam = fp;
  p.sw1 = m.sw1, p.sw2 = m.sw2, p.FilterArt = m.FilterArt, p.WichtungsTyp = m.WichtungsTyp;
  BD.AppendObjectsFromImage(regions.get(), p);
  return true;
}

bool RegionSearch::SearchRegions(double dw) {
  if (mOutput != nullptr) mOutput->WriteString(QStringLiteral("Suche nach Objekten im Regionenbild ..."));
  const double r0 = std::sin(dw * kDeg);
  const EllipseT& e = *BD.Umrandung;
  const double cmz = CentralMeridianOf(BD.EphemRecord(), BD.zp_System);
  for (int i = 0; i < BD.Bild_OR->RegionenAnz; ++i) {
    RegionenT* r = (*BD.Bild_OR->Regionenparameter)[size_t(i)].get();
    if (r == nullptr) continue;
    const double lat = Lat(r->ys), lon = Lon(r->xs, lat);
    if (r->xk == -1000 || r->yk == -1000) {
      if (lon >= 1.0e10) continue;
      double z;
      LonLatToDiskVector(lon, cmz, lat, mQ, r->xk, r->yk, z, PlanetLongitudeReversed[_Jupiter] != 0, e.mDejRad);
    }
    if (std::sqrt(r->xk * r->xk + r->yk * r->yk / (mQ * mQ)) > r0) continue;
    const double latExtent = std::fabs(Lat(r->ymax) - Lat(r->ymin));
    double lonMin = Lon(r->xmin, lat), lonMax = Lon(r->xmax, lat);
    if (lonMin > lonMax) lonMin -= 360;
    const double lonExtent = lonMax - lonMin;
    if (r->f > 1 && !PruefeRegion(_SPOT, *r, i, lat, lon, latExtent, lonExtent)) return false;
    if ((r->f < 1 || r->nr != r->f || (r->u >= 7 && r->u < 2 * r->f + 2)) &&
        !PruefeRegion(_OVAL, *r, i, lat, lon, latExtent, lonExtent))
      return false;
    if (r->f > 3 && !PruefeRegion(_BAR, *r, i, lat, lon, latExtent, lonExtent)) return false;
  }
  return true;
}

}  // namespace

bool SucheObjekteImRegionenbild(BilddatenT& Bilddaten, const ObjektModellT& Objektmodell, double dw,
                                TWriteOutBase* output, const TDialogEnvironment* config) {
  if (Bilddaten.Bild_OR == nullptr || Bilddaten.Bild_OR->Regionenparameter == nullptr ||
      Bilddaten.Bild_ZP == nullptr || Bilddaten.Bild_HD == nullptr || Bilddaten.Umrandung == nullptr)
    return false;
  RegionSearch search(Bilddaten, Objektmodell, output, config);
  return search.SearchRegions(dw);
}
